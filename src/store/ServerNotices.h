#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSqlDriver>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class Database;
struct ServerProbe;

// What the other counters of a server write, as the server's notifications bring it, and the
// state of the connection they come over. check() looks at the connection (it asks the server
// nothing while the connection is up) and opens a lost one again once a probe on a thread of its
// own has reached the server, so the window thread never waits for a server that is away; the
// program calls it from a watch timer of its own, never from the metering tick.
//
// Notifications are gathered: a table is reported at most once per interval however many
// notifications name it, and a payload that names none of the program's tables is dropped.
class ServerNotices : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 IntervalMs = 500;

    explicit ServerNotices(Database& db, QObject* parent = nullptr);
    ~ServerNotices() override;

    bool isLost() const { return m_lost; }
    void check();

    // Milliseconds of a clock that only moves forward; the system's steady clock unless set.
    void setTimeSource(std::function<qint64()> source) { m_now = std::move(source); }

signals:
    void changed(const QString& table); // another counter wrote the table
    void lost();                        // once per loss of the connection
    void restored();                    // the connection is back; what was missed must be read again
    void replaced(); // back, to another database under the same name: nothing more is written

private:
    void subscribe();
    void heard(const QString& table);
    void flush();
    void flushWhenDue();

    Database& m_db;
    QPointer<QSqlDriver> m_driver; // the driver whose notifications are connected
    bool m_lost = false;
    std::function<qint64()> m_now;
    QSet<QString> m_pending; // tables named since the last report
    qint64 m_lastFlush = 0;
    bool m_flushed = false;     // a report was given once
    bool m_flushQueued = false; // a report waits for the event loop
    QTimer m_due; // a report held back by the interval is given when it ends
    std::shared_ptr<ServerProbe> m_probe;
    QByteArray m_connectionInfo;
};
