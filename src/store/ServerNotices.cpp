#include "ServerNotices.h"

#include "Database.h"
#include "PostgresConnection.h"
#include "Schema.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QVariant>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// A connection attempt to the server on a thread of its own. The thread is left to end by itself,
// within the connection's own timeout, so that a program ending meanwhile does not wait for it.
struct ServerProbe
{
    enum State
    {
        Running,
        Reached,
        Unreached
    };
    std::mutex mutex;
    std::condition_variable ended;
    State state = Running;

    static std::shared_ptr<ServerProbe> start(const QByteArray& connectionInfo)
    {
        auto probe = std::make_shared<ServerProbe>();
        std::thread([probe, connectionInfo] {
            const State result = PostgresConnection::reachable(connectionInfo) ? Reached : Unreached;
            std::lock_guard lock(probe->mutex);
            probe->state = result;
            probe->ended.notify_all();
        }).detach();
        return probe;
    }

    // The result, after waiting at most the given time for it.
    State result(std::chrono::milliseconds wait)
    {
        std::unique_lock lock(mutex);
        ended.wait_for(lock, wait, [this] { return state != Running; });
        return state;
    }
};

namespace {

constexpr std::chrono::milliseconds ProbeWait{150};

bool isOurTable(const QString& name)
{
    if (name == Schema::journalTable().name)
        return true;
    for (const TableDef& table : Schema::tables()) {
        if (table.name == name)
            return true;
    }
    return false;
}

} // namespace

ServerNotices::ServerNotices(Database& db, QObject* parent) : QObject(parent), m_db(db)
{
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    m_now = [started] { return started->elapsed(); };
    m_due.setSingleShot(true);
    connect(&m_due, &QTimer::timeout, this, &ServerNotices::flushWhenDue);
    subscribe();
}

ServerNotices::~ServerNotices() = default;

void ServerNotices::subscribe()
{
    if (!m_db.isServer())
        return;
    QSqlDriver* driver = m_db.connection().driver();
    if (!driver)
        return;
    if (driver != m_driver) {
        m_driver = driver;
        connect(driver, &QSqlDriver::notification, this,
                [this](const QString& name, QSqlDriver::NotificationSource source, const QVariant& payload) {
                    // This counter's own writes are already in its datasets.
                    if (name == Database::changeChannel() && source == QSqlDriver::OtherSource)
                        heard(payload.toString());
                });
    }
    // Kept from a live connection: a lost one may no longer have its parameters.
    const QByteArray info = PostgresConnection::connectionInfo(m_db.connection());
    if (!info.isEmpty())
        m_connectionInfo = info;
    if (!driver->subscribedToNotifications().contains(Database::changeChannel()))
        driver->subscribeToNotification(Database::changeChannel());
}

void ServerNotices::heard(const QString& table)
{
    // Anyone who may connect may notify on the channel: only the program's tables count.
    if (!isOurTable(table))
        return;
    m_pending.insert(table);
    if (m_flushQueued)
        return;
    if (m_flushed && m_now() - m_lastFlush < IntervalMs) {
        if (!m_due.isActive())
            m_due.start(int(qBound<qint64>(1, IntervalMs - (m_now() - m_lastFlush), IntervalMs)));
        return;
    }
    // After the notifications the driver is reading now, not in the middle of them.
    m_flushQueued = true;
    QMetaObject::invokeMethod(this, &ServerNotices::flush, Qt::QueuedConnection);
}

void ServerNotices::flush()
{
    m_flushQueued = false;
    if (m_pending.isEmpty())
        return;
    m_flushed = true;
    m_lastFlush = m_now();
    const QSet<QString> tables = std::exchange(m_pending, {});
    for (const QString& table : tables)
        emit changed(table);
}

void ServerNotices::flushWhenDue()
{
    if (m_pending.isEmpty() || m_flushQueued)
        return;
    const qint64 since = m_now() - m_lastFlush;
    if (since >= IntervalMs)
        flush();
    else
        m_due.start(int(qBound<qint64>(1, IntervalMs - since, IntervalMs)));
}

void ServerNotices::check()
{
    if (!m_db.isServer())
        return;
    if (!m_pending.isEmpty() && !m_flushQueued && m_now() - m_lastFlush >= IntervalMs)
        flush();
    if (!m_lost && m_db.isConnected())
        return;
    if (!m_lost) {
        m_lost = true;
        emit lost();
    }
    if (!m_probe)
        m_probe = ServerProbe::start(m_connectionInfo);
    // A server that is there answers at once; one that is away is waited for by the probe alone.
    const ServerProbe::State state = m_probe->result(ProbeWait);
    if (state == ServerProbe::Running)
        return;
    m_probe.reset();
    if (state != ServerProbe::Reached || !m_db.reconnect())
        return;
    subscribe();
    m_lost = false;
    if (m_db.isReplaced())
        emit replaced();
    else
        emit restored();
}
