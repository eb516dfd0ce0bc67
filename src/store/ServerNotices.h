#pragma once

#include <QObject>
#include <QPointer>
#include <QSqlDriver>
#include <QString>

class Database;

// What the other counters of a server write, as the server's notifications bring it, and the
// state of the connection they come over. check() looks at the connection (it asks the server
// nothing while the connection is up) and opens a lost one again; the program calls it from a
// watch timer of its own, never from the metering tick.
class ServerNotices : public QObject
{
    Q_OBJECT
public:
    explicit ServerNotices(Database& db, QObject* parent = nullptr);
    ~ServerNotices() override;

    bool isLost() const { return m_lost; }
    void check();

signals:
    void changed(const QString& table); // another counter wrote the table
    void lost();                        // once per loss of the connection
    void restored();                    // the connection is back; what was missed must be read again

private:
    void subscribe();

    Database& m_db;
    QPointer<QSqlDriver> m_driver; // the driver whose notifications are connected
    bool m_lost = false;
};
