#include "DailyBackupJob.h"

#include "DatabaseBackup.h"
#include "base/KorvelantError.h"

#include <QMetaObject>
#include <QThread>

DailyBackupJob::DailyBackupJob(QObject* parent) : QObject(parent) {}

DailyBackupJob::~DailyBackupJob()
{
    wait();
}

bool DailyBackupJob::start(const QString& databasePath, const QDate& today)
{
    if (isRunning() || !DatabaseBackup::isDailyDue(databasePath, today))
        return false;
    wait();
    m_thread.reset(QThread::create([this, databasePath, today] {
        QString made;
        QString error;
        try {
            made = DatabaseBackup::makeDaily(databasePath, today);
        } catch (const KorvelantError& e) {
            error = e.message();
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        // The job outlives this thread (it waits for it); a job gone before the queued call is
        // delivered drops it.
        QMetaObject::invokeMethod(
            this, [this, made, error] { emit finished(made, error); }, Qt::QueuedConnection);
    }));
    m_thread->start();
    return true;
}

bool DailyBackupJob::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

void DailyBackupJob::wait()
{
    if (m_thread)
        m_thread->wait();
}
