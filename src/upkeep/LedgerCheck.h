#pragma once

#include <QObject>
#include <QString>
#include <thread>

// Verifies the ledger after start-up on a connection and a thread of its own, so the board goes on
// meanwhile. The result is delivered on the object's own thread.
class LedgerCheck : public QObject
{
    Q_OBJECT
public:
    // A file's path or a server's connection URI.
    explicit LedgerCheck(const QString& location, QObject* parent = nullptr);
    ~LedgerCheck() override; // waits for a check still running

    void start();
    // Blocks until the check is over and delivers its result now, if that has not happened yet.
    void wait();

    bool isDone() const { return m_delivered; }
    // The first finding; empty when the ledger is intact or could not be read (which proves nothing).
    QString firstFinding() const { return m_finding; }
    int findings() const { return m_count; }

    // The operator's one warning for a broken ledger.
    static QString warningMessage(const QString& firstFinding, int findings);

signals:
    void finished();

private:
    void run();
    void deliver();

    QString m_location;
    std::thread m_thread;
    // Written by the thread before it ends, read after it is joined.
    QString m_resultFinding;
    int m_resultCount = 0;
    QString m_finding;
    int m_count = 0;
    bool m_delivered = false;
};
