/*
 * Relays changes announced on the database's change channel and tracks the loss and return of the
 * connection. The constructor subscribes; each check() on a lost connection tries to reopen it
 * and, on success, subscribes again before emitting restored().
 */
#include "ServerNotices.h"

#include "Database.h"

#include <QSqlDriver>
#include <QVariant>

ServerNotices::ServerNotices(Database& db, QObject* parent) : QObject(parent), m_db(db)
{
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
    // A driver object that outlives a reconnect is already connected; connecting it again would
    // emit changed() twice per notification.
    if (driver != m_driver) {
        m_driver = driver;
        connect(driver, &QSqlDriver::notification, this,
                [this](const QString& name, QSqlDriver::NotificationSource source, const QVariant& payload) {
                    // This counter's own writes are already in its datasets.
                    if (name == Database::changeChannel() && source == QSqlDriver::OtherSource)
                        emit changed(payload.toString());
                });
    }
    if (!driver->subscribedToNotifications().contains(Database::changeChannel()))
        driver->subscribeToNotification(Database::changeChannel());
}

void ServerNotices::check()
{
    if (!m_db.isServer() || (!m_lost && m_db.isConnected()))
        return;
    if (!m_lost) {
        m_lost = true;
        emit lost();
    }
    if (!m_db.reconnect())
        return;
    subscribe();
    // Until this point a failed reconnect leaves m_lost set, so the next check() retries without a
    // second lost().
    m_lost = false;
    emit restored();
}
