#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QThread;

// The day's copy of the database, made on a thread of its own so start-up does not wait for it and
// the board meters on meanwhile. finished() comes on the thread that started the job.
class DailyBackupJob : public QObject
{
    Q_OBJECT
public:
    explicit DailyBackupJob(QObject* parent = nullptr);
    ~DailyBackupJob() override; // waits for a copy under way

    // Starts the copy when today's is due, beside the database or in secondFolder (when one is
    // given); returns whether it started.
    bool start(const QString& databasePath, const QDate& today, const QString& secondFolder = QString());
    bool isRunning() const;
    void wait();

signals:
    // made: the copy's path, or empty when none was due; error: why it failed, empty on success;
    // secondError: why the second folder got no copy; laterDated: the copies whose names carry a
    // day after today.
    void finished(const QString& made, const QString& error, const QString& secondError,
                  const QStringList& laterDated);

private:
    std::unique_ptr<QThread> m_thread;
};
