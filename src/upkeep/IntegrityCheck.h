#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <mutex>
#include <thread>

struct sqlite3;

// Checks the database file with PRAGMA quick_check on a connection and a thread of its own, so the
// program starts as fast without it. The result is delivered on the object's own thread.
class IntegrityCheck : public QObject
{
    Q_OBJECT
public:
    explicit IntegrityCheck(const QString& databasePath, QObject* parent = nullptr);
    ~IntegrityCheck() override; // stops a check still running and waits for its thread

    void start();
    // Blocks until the check is over and delivers its result now, if that has not happened yet.
    void wait();

    bool isDone() const { return m_delivered; }
    // Only a file that SQLite itself finds damaged counts as damaged; a check that could not run
    // (the file locked or gone) proves nothing.
    bool isDamaged() const { return m_damaged; }
    QString problem() const { return m_problem; } // what the check found, a few lines

    // The same check, run here and now, as the database tool runs it.
    struct Result
    {
        bool damaged = false;
        QString problem;
    };
    static Result checkFile(const QString& databasePath, sqlite3** running = nullptr, std::mutex* mutex = nullptr,
                            const bool* stopping = nullptr);

    // The newest backup beside the database: Yedek/Korvelant-YYYY-MM-DD.mdb with the latest valid
    // date; empty when there is none.
    static QString newestBackup(const QString& databasePath);
    // The operator's message for a damaged file, pointing to the newest backup if there is one.
    static QString damageMessage(const QString& databasePath, const QString& problem);
    // Why each later write is refused.
    static QString refusalMessage(const QString& databasePath);

signals:
    void finished();

private:
    void run();
    void deliver();

    QString m_path;
    std::thread m_thread;
    std::mutex m_mutex;
    sqlite3* m_running = nullptr; // the check's connection while it runs, to interrupt it
    bool m_stopping = false;
    // Written by the thread before it ends, read after it is joined or has posted its result.
    bool m_resultDamaged = false;
    QString m_resultProblem;
    bool m_damaged = false;
    QString m_problem;
    bool m_delivered = false;
};
