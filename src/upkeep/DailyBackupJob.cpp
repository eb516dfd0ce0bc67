/*
 * Makes the day's database copy, and its second copy when a folder is given, on a worker thread.
 * start() decides whether anything is due and hands the work to a new QThread; the results travel
 * back as a queued call that emits finished() on the job's own thread. One run goes at a time, and
 * both start() and the destructor wait for the earlier thread.
 */
#include "DailyBackupJob.h"

#include "DatabaseBackup.h"
#include "base/KorvelantError.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>

DailyBackupJob::DailyBackupJob(QObject* parent) : QObject(parent) {}

DailyBackupJob::~DailyBackupJob()
{
    wait();
}

namespace {

// Either missing copy makes the job due, so a second folder that was absent this morning gets its
// copy at a later start on the same day.
bool isDue(const QString& databasePath, const QDate& today, const QString& secondFolder)
{
    if (DatabaseBackup::isDailyDue(databasePath, today))
        return true;
    return !secondFolder.isEmpty() &&
           !QFileInfo::exists(QDir(secondFolder).filePath(DatabaseBackup::dailyFileName(today)));
}

// Has to be given a captured exception, since rethrowing a null pointer is not allowed.
QString messageOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const KorvelantError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace

bool DailyBackupJob::start(const QString& databasePath, const QDate& today, const QString& secondFolder)
{
    if (isRunning() || !isDue(databasePath, today, secondFolder))
        return false;
    // A QThread must not be destroyed before it has ended, so the earlier one is joined before
    // reset() deletes it.
    wait();
    // The paths and the day are captured by value, because the caller's references may be gone
    // while the thread runs.
    m_thread.reset(QThread::create([this, databasePath, today, secondFolder] {
        QString made;
        QString error;
        QString secondError;
        try {
            made = DatabaseBackup::makeDaily(databasePath, today);
        } catch (...) {
            error = messageOf(std::current_exception());
        }
        // An empty made with no error means today's copy was there already, and the second place
        // can still need it. The path is therefore built again below instead of taken from made.
        if (error.isEmpty() && !secondFolder.isEmpty()) {
            const QString daily =
                QDir(DatabaseBackup::dailyFolder(databasePath)).filePath(DatabaseBackup::dailyFileName(today));
            try {
                DatabaseBackup::copyToSecondPlace(daily, secondFolder, today);
            } catch (...) {
                secondError = messageOf(std::current_exception());
            }
        }
        const QStringList later = DatabaseBackup::laterDated(DatabaseBackup::dailyFolder(databasePath), today);
        // The job outlives this thread (it waits for it); a job gone before the queued call is
        // delivered drops it.
        QMetaObject::invokeMethod(
            this, [this, made, error, secondError, later] { emit finished(made, error, secondError, later); },
            Qt::QueuedConnection);
    }));
    m_thread->start();
    return true;
}

bool DailyBackupJob::isRunning() const
{
    // There is no thread object before the first start.
    return m_thread && m_thread->isRunning();
}

void DailyBackupJob::wait()
{
    if (m_thread)
        m_thread->wait();
}
