#include "Program.h"

#include "TAbout.h"
#include "TForm1.h"
#include "accounts/CounterShifts.h"
#include "accounts/TBaslat.h"
#include "accounts/TBitir.h"
#include "accounts/TUrunEkle.h"
#include "admin/TAyarlar.h"
#include "admin/TTanimlar1.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "dbwidgets/MessageBox.h"
#include "report/TRapor.h"
#include "settings/MainSettings.h"
#include "store/Database.h"
#include "store/DatabaseLock.h"
#include "store/Dataset.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"
#include "upkeep/DailyBackupJob.h"
#include "upkeep/DatabaseBackup.h"
#include "upkeep/IntegrityCheck.h"
#include "upkeep/LedgerCheck.h"
#include "upkeep/SchemaUpgrade.h"
#include "windows/KeyboardOwner.h"
#include "windows/LateWindow.h"
#include "windows/SharedDatasets.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// The other windows belong to the main window, so the program keeps one taskbar entry, but each is
// a window of its own.
template <typename Window> Window* asOwnWindow(Window* window)
{
    if (!window->isWindow())
        window->setWindowFlag(Qt::Window, true);
    return window;
}

} // namespace

Program::Program() : Program(Database::defaultPath(), settingsFilePath()) {}

Program::Program(const QString& databasePath, const QString& settingsPath)
    : m_databasePath(databasePath), m_settingsPath(settingsPath)
{
}

Program::~Program()
{
    destroyWindows();
}

QString Program::inUseMessage(const QString& databasePath)
{
    return QStringLiteral("Bu veritabanı başka bir Korvelant tarafından kullanılıyor: %1\n"
                          "Aynı veritabanıyla ikinci bir Korvelant açılamaz; bu kopya kapanıyor.")
        .arg(QDir::toNativeSeparators(QFileInfo(databasePath).absoluteFilePath()));
}

QString Program::databaseLocation() const
{
    const QString address = databaseAddress(m_settingsPath);
    if (address.isEmpty())
        return m_databasePath;
    if (!ServerAddress::isAddress(address))
        throw KorvelantError(QStringLiteral("Ayarlar dosyasındaki veritabanı adresi ([Veritabanı] Adres) bir "
                                            "PostgreSQL adresi değil: %1 (%2)")
                                 .arg(ServerAddress::withoutPassword(address), m_settingsPath));
    return address;
}

void Program::createWindows()
{
    const QString location = databaseLocation();
    // Before anything is made: the windows of the program that has the database are not ours.
    // Counters sharing a server each run their own program.
    if (!ServerAddress::isAddress(location)) {
        m_lock = std::make_unique<DatabaseLock>(m_databasePath);
        if (m_lock->inUse()) {
            m_lock.reset();
            throw KorvelantError(inUseMessage(m_databasePath));
        }
    }
    m_ownsWindows = true;
    KeyboardOwner::instance().install();
    try {
        m_db = std::make_unique<Database>(location, serverLimits(m_settingsPath));
        Form1 = new TForm1(*m_db);
        Form1->setSettingsPath(m_settingsPath);
        // The first pass of a new day makes that day's copy; the start made the first day's.
        QObject::connect(Form1, &TForm1::meteringPassEnded, Form1, [this] {
            if (m_backupDay.isValid() && Clock::instance().now().date() != m_backupDay)
                startDailyBackup();
        });
        Ayarlar = asOwnWindow(new TAyarlar(*m_db, Form1));
        bindMainWindow();
        SchemaUpgrade::upgrade(*m_db);
        LateWindows::setMaker([this] { makeLateWindows(); });
        m_shifts = std::make_unique<CounterShifts>(*m_db, drawerName(m_settingsPath));
        Form1->setCounterShifts(m_shifts.get());
    } catch (...) {
        destroyWindows();
        throw;
    }
}

void Program::bindMainWindow()
{
    // The first frame needs the accounts and the settings record; the metering runs on them.
    m_shared = SharedDatasets();
    m_shared.hesap = Form1->Table1;
    m_shared.ayarlar = Ayarlar->ADOTable1;
    Form1->bindDatasets(m_shared);
    Ayarlar->setMetering(Form1);

    // The journal records the person in charge as the settings window holds it now.
    // While shifts are on, the operator signed in at this counter is in charge.
    Dataset* ayarlar = m_shared.ayarlar;
    m_db->setOperatorSource([this, ayarlar]() -> std::optional<QString> {
        if (m_shifts) {
            if (const std::optional<QString> signedIn = m_shifts->managerName())
                return signedIn;
        }
        if (ayarlar->isOpen() && !ayarlar->isEmpty())
            return ayarlar->field(Schema::Ayarlar::Yetkili).asString();
        return std::nullopt;
    });
}

void Program::makeLateWindows()
{
    try {
        Baslat = asOwnWindow(new TBaslat(*m_db, Form1));
        Bitir = asOwnWindow(new TBitir(*m_db, Form1));
        Rapor = asOwnWindow(new TRapor(*m_db, Form1));
        About = asOwnWindow(new TAbout(*m_db, Form1));
        Tanimlar1 = asOwnWindow(new TTanimlar1(*m_db, Form1));
        UrunEkle = asOwnWindow(new TUrunEkle(*m_db, Form1));
        bindLateWindows();
    } catch (...) {
        destroyLateWindows();
        throw;
    }
}

void Program::bindLateWindows()
{
    // Every window's datasets exist now; each window gets those of the others it works on, and the
    // windows that hold the metering get the main window.
    m_shared.rapor = Rapor->Table1;
    m_shared.bilgisayar = Tanimlar1->Table1;
    m_shared.ucretler = Tanimlar1->Table2;
    Form1->bindDatasets(m_shared);
    Baslat->bind(m_shared.hesap, m_shared.bilgisayar, m_shared.ucretler);
    Baslat->setMetering(Form1);
    Bitir->bind(m_shared.hesap, m_shared.bilgisayar, m_shared.ucretler, m_shared.rapor);
    Bitir->setMetering(Form1);
    // A product sold shows in the account's fee at once.
    QObject::connect(UrunEkle, &TUrunEkle::lineAdded, Form1, &TForm1::Yenile1Click);
    // The walk-in sale's steps follow the product dialog and the close dialog.
    QObject::connect(UrunEkle, &TUrunEkle::lineAdded, Form1, &TForm1::walkInLineAdded);
    QObject::connect(UrunEkle, &QDialog::rejected, Form1, &TForm1::walkInProductsDone);
    QObject::connect(Bitir, &TBitir::closed, Form1, &TForm1::walkInClosed);
    Rapor->setSettings(m_shared.ayarlar);
    // The report hands money back from this counter's drawer, while its operator is in the shift.
    if (CounterShifts* shifts = m_shifts.get())
        Rapor->setCounter({[shifts] { return shifts->on(); },
                           [shifts] { return shifts->mayTakeMoney() ? QString() : shifts->refusal(); },
                           shifts->drawer()});
}

void Program::destroyLateWindows()
{
    if (Form1) {
        m_shared.rapor = nullptr;
        m_shared.bilgisayar = nullptr;
        m_shared.ucretler = nullptr;
        Form1->bindDatasets(m_shared);
    }
    auto destroy = [](auto& window) {
        delete window.existing();
        window = nullptr;
    };
    destroy(UrunEkle);
    destroy(Tanimlar1);
    destroy(About);
    destroy(Rapor);
    destroy(Bitir);
    destroy(Baslat);
}

void Program::showMainWindow()
{
    // The server looks after its own storage; the check reads the file.
    if (!m_check && m_db && !m_db->isServer()) {
        m_check = std::make_unique<IntegrityCheck>(m_db->path());
        QObject::connect(m_check.get(), &IntegrityCheck::finished, m_check.get(),
                         [this] { integrityChecked(); });
        m_check->start();
    }
    if (!m_ledgerCheck && m_db) {
        m_ledgerCheck = std::make_unique<LedgerCheck>(databaseLocation());
        QObject::connect(m_ledgerCheck.get(), &LedgerCheck::finished, m_ledgerCheck.get(), [this] {
            if (!m_ledgerCheck->firstFinding().isEmpty())
                MessageBox::warning(Form1, LedgerCheck::warningMessage(m_ledgerCheck->firstFinding(),
                                                                       m_ledgerCheck->findings()));
        });
        m_ledgerCheck->start();
    }
    Form1->show();
    Form1->raise();
    Form1->activateWindow();
    // The other windows come once the first frame is on screen; a main window that starts out of
    // sight has no frame to wait for.
    if (LateWindows::pending()) {
        QObject::connect(Form1, &TForm1::firstFrameShown, Form1, [] { LateWindows::make(); });
        if (!Form1->isVisible() || Form1->isMinimized())
            QMetaObject::invokeMethod(
                Form1, [] { LateWindows::make(); }, Qt::QueuedConnection);
    }
}

void Program::integrityChecked()
{
    if (!m_db || !m_check->isDamaged())
        return;
    m_db->refuseWrites(IntegrityCheck::refusalMessage(m_db->path()));
    MessageBox::error(Form1, IntegrityCheck::damageMessage(m_db->path(), m_check->problem()));
}

void Program::startDailyBackup()
{
    // Copies of the file; a server's database is backed up on the server.
    if (!m_db || m_db->isServer())
        return;
    if (!m_backup) {
        m_backup = std::make_unique<DailyBackupJob>();
        QObject::connect(
            m_backup.get(), &DailyBackupJob::finished, m_backup.get(),
            [this](const QString&, const QString& error, const QString& secondError,
                   const QStringList& laterDated) { dailyBackupFinished(error, secondError, laterDated); });
    }
    m_backupDay = Clock::instance().now().date();
    m_backup->start(m_db->path(), m_backupDay, secondBackupFolder(m_settingsPath));
}

void Program::dailyBackupFinished(const QString& error, const QString& secondError,
                                  const QStringList& laterDated)
{
    if (!error.isEmpty())
        MessageBox::warning(Form1,
                            QStringLiteral("Günlük yedek alınamadı; program çalışmaya devam ediyor ve "
                                           "yedeği yarın ya da bir sonraki açılışta yeniden dener.\n%1")
                                .arg(error));
    if (!secondError.isEmpty())
        MessageBox::warning(Form1, QStringLiteral("%1\nGünün yedeği veritabanının yanındaki Yedek klasöründe "
                                                  "duruyor; ikinci kopya yarın ya da bir sonraki açılışta "
                                                  "yeniden denenir.")
                                       .arg(secondError));
    if (!laterDated.isEmpty() && !m_laterDatedWarned) {
        m_laterDatedWarned = true;
        MessageBox::warning(Form1, DatabaseBackup::laterDatedWarning(laterDated, m_backupDay));
    }
}

void Program::destroyWindows()
{
    // A check or a copy under way finishes first; their connections are their own.
    m_check.reset();
    m_ledgerCheck.reset();
    m_backup.reset();
    if (!m_ownsWindows)
        return;
    m_ownsWindows = false;
    LateWindows::setMaker(nullptr);
    destroyLateWindows();
    delete Ayarlar;
    Ayarlar = nullptr;
    if (Form1)
        Form1->setCounterShifts(nullptr);
    delete Form1;
    Form1 = nullptr;
    m_shared = SharedDatasets();
    // The drawer's name is let go on the connection; nothing is written after the windows went.
    m_shifts.reset();
    m_db.reset();
    m_lock.reset();
}
