#include "Program.h"

#include "TAbout.h"
#include "TForm1.h"
#include "accounts/TBaslat.h"
#include "accounts/TBitir.h"
#include "admin/TAyarlar.h"
#include "admin/TTanimlar1.h"
#include "dbwidgets/MessageBox.h"
#include "report/TRapor.h"
#include "store/Database.h"
#include "store/IntegrityCheck.h"
#include "store/MainSettings.h"

#include <QApplication>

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

void Program::createWindows()
{
    try {
        m_db = std::make_unique<Database>(m_databasePath);
        Form1 = new TForm1(*m_db);
        Form1->setSettingsPath(m_settingsPath);
        Ayarlar = asOwnWindow(new TAyarlar(*m_db, Form1));
        Baslat = asOwnWindow(new TBaslat(*m_db, Form1));
        Bitir = asOwnWindow(new TBitir(*m_db, Form1));
        Rapor = asOwnWindow(new TRapor(*m_db, Form1));
        About = asOwnWindow(new TAbout(*m_db, Form1));
        Tanimlar1 = asOwnWindow(new TTanimlar1(*m_db, Form1));
    } catch (...) {
        destroyWindows();
        throw;
    }
}

void Program::showMainWindow()
{
    if (!m_check && m_db) {
        m_check = std::make_unique<IntegrityCheck>(m_db->path());
        QObject::connect(m_check.get(), &IntegrityCheck::finished, m_check.get(),
                         [this] { integrityChecked(); });
        m_check->start();
    }
    Form1->show();
    Form1->raise();
    Form1->activateWindow();
}

void Program::integrityChecked()
{
    if (!m_db || !m_check->isDamaged())
        return;
    m_db->refuseWrites(IntegrityCheck::refusalMessage(m_db->path()));
    MessageBox::error(Form1, IntegrityCheck::damageMessage(m_db->path(), m_check->problem()));
}

void Program::destroyWindows()
{
    m_check.reset();
    delete Tanimlar1;
    Tanimlar1 = nullptr;
    delete About;
    About = nullptr;
    delete Rapor;
    Rapor = nullptr;
    delete Bitir;
    Bitir = nullptr;
    delete Baslat;
    Baslat = nullptr;
    delete Ayarlar;
    Ayarlar = nullptr;
    delete Form1;
    Form1 = nullptr;
    m_db.reset();
}
