// The main window beside other counters on one server: the board follows what they write.
#include "TForm1.h"

#include "accounts/TBitir.h"
#include "board/AccountFlow.h"
#include "dbwidgets/MessageBox.h"
#include "store/Database.h"
#include "store/Dataset.h"
#include "store/Schema.h"
#include "store/ServerNotices.h"

#include <QTimer>

namespace {

constexpr int WatchMilliseconds = 1000;

} // namespace

void TForm1::startServerWatch()
{
    if (!m_db.isServer() || m_notices)
        return;
    m_notices = std::make_unique<ServerNotices>(m_db);
    connect(m_notices.get(), &ServerNotices::changed, this, [this](const QString& table) {
        if (table == QLatin1String("Hesap"))
            boardChangedElsewhere();
        else
            sharedTableChangedElsewhere(table);
    });
    connect(m_notices.get(), &ServerNotices::lost, this, [this] {
        // The write that met the loss has said so already.
        if (m_db.lossTold())
            return;
        // Shown from the event loop, so the watch goes on trying while the box is open.
        QMetaObject::invokeMethod(
            this,
            [this] {
                MessageBox::warning(this,
                                    QStringLiteral("Veritabanı sunucusuyla bağlantı koptu (%1). Bağlantı "
                                                   "yeniden kuruluyor; kurulunca tahta kendiliğinden "
                                                   "yenilenir.")
                                        .arg(m_db.path()));
            },
            Qt::QueuedConnection);
    });
    // The board stays as it was read from the old database; the new one is not ours to write.
    connect(m_notices.get(), &ServerNotices::replaced, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { MessageBox::error(this, Database::replacedMessage(m_db.path())); },
            Qt::QueuedConnection);
    });
    // What the other counters wrote meanwhile was never announced here.
    connect(m_notices.get(), &ServerNotices::restored, this, [this] {
        boardChangedElsewhere();
        for (Dataset* dataset : sharedDatasets()) {
            if (dataset)
                m_staleShared.insert(dataset);
        }
        refreshSharedDatasets();
    });
    watchDatasetStates();
    m_serverWatch = new QTimer(this);
    m_serverWatch->setInterval(WatchMilliseconds);
    connect(m_serverWatch, &QTimer::timeout, this, &TForm1::watchServer);
    m_serverWatch->start();
}

void TForm1::bindDatasets(const SharedDatasets& shared)
{
    m_shared = shared;
    // A dataset no longer bound has no refresh to wait for.
    const QList<Dataset*> bound = sharedDatasets();
    m_staleShared.removeIf([&bound](Dataset* dataset) { return !bound.contains(dataset); });
    if (m_notices)
        watchDatasetStates();
}

void TForm1::watchDatasetStates()
{
    // A refresh that waited for a dialog or an edit runs as soon as that ends, from the event
    // loop, once the dialog has finished with the dataset. Datasets bound later are watched as they
    // come.
    for (Dataset* dataset : QList<Dataset*>{Table1} + sharedDatasets()) {
        if (dataset)
            connect(dataset, &Dataset::stateChanged, this, &TForm1::runWaitingRefreshes,
                    Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    }
}

void TForm1::watchServer()
{
    if (m_notices)
        m_notices->check();
    runWaitingRefreshes();
}

void TForm1::runWaitingRefreshes()
{
    if (m_boardStale)
        boardChangedElsewhere();
    if (!m_staleShared.isEmpty())
        refreshSharedDatasets();
}

void TForm1::dialogEnded()
{
    if (m_notices && (m_boardStale || !m_staleShared.isEmpty()))
        QMetaObject::invokeMethod(this, &TForm1::runWaitingRefreshes, Qt::QueuedConnection);
}

bool TForm1::boardBusy() const
{
    // A new account being typed, or the close dialog on its account: their pending values are the
    // operator's, and a refresh would store them.
    return Table1->state() == Dataset::State::Insert || closeDialogHolds();
}

bool TForm1::closeDialogHolds() const
{
    return Bitir.existing() && Bitir->isVisible() && Bitir->accountKod() != 0;
}

void TForm1::boardChangedElsewhere()
{
    if (!m_shown || m_exiting || (m_notices && m_notices->isLost()))
        return;
    // A new account being typed waits: it is the dataset's last record, and its dialog is modal
    // and short.
    if (Table1->state() == Dataset::State::Insert) {
        m_boardStale = true;
        return;
    }
    if (closeDialogHolds()) {
        m_boardStale = !refreshAroundCloseDialog();
        return;
    }
    m_boardStale = false;
    Yenile1Click();
    if (m_cycle)
        m_cycle->setRefreshedElsewhere(true);
}

bool TForm1::refreshAroundCloseDialog()
{
    const qint64 kod = Bitir->accountKod();
    const bool onHeld = Table1->recNo() > 0 && Table1->field(Schema::Hesap::Kod).asInteger() == kod;
    if (Table1->state() == Dataset::State::Edit && !onHeld)
        return false; // the dialog is on its way back to its account; the refresh comes after
    // The dialog holds the metering while it is active; the refresh does not take that back.
    const bool metering = !Bitir->CloseDialogActive;
    Timer1->stop();
    if (m_cycle)
        m_cycle->setRefreshedElsewhere(false);
    bool held = true;
    if (Table1->state() == Dataset::State::Edit) {
        held = m_board.reloadAroundEdit(*Table1);
        if (!held) {
            // Gone at another counter: its pending values have nowhere to go.
            Bitir->accountGoneElsewhere();
            Table1->cancel();
            m_board.reload(*Table1);
        }
    } else {
        m_board.reload(*Table1);
        held = AccountFlow::goToAccount(*Table1, kod);
        if (!held)
            Bitir->accountGoneElsewhere();
    }
    ToolButton1Click();
    if (m_cycle)
        m_cycle->setRefreshedElsewhere(true);
    if (metering)
        Timer1->start();
    return true;
}

QList<Dataset*> TForm1::sharedDatasets() const
{
    return {m_shared.ayarlar, m_shared.bilgisayar, m_shared.ucretler};
}

void TForm1::sharedTableChangedElsewhere(const QString& table)
{
    for (Dataset* dataset : sharedDatasets()) {
        if (dataset && dataset->table().name == table)
            m_staleShared.insert(dataset);
    }
    refreshSharedDatasets();
}

void TForm1::refreshSharedDatasets()
{
    if (!m_shown || m_exiting || (m_notices && m_notices->isLost()))
        return;
    const QSet<Dataset*> stale = m_staleShared;
    for (Dataset* dataset : stale) {
        // What is being typed into it, or into a dialog's account that looks up in it, is the
        // operator's; a refresh would store it or move it. A closed one is read when it opens.
        if (dataset->isOpen() && (dataset->state() != Dataset::State::Browse || boardBusy()))
            continue;
        m_staleShared.remove(dataset);
        if (dataset->isOpen())
            dataset->refresh();
    }
}
