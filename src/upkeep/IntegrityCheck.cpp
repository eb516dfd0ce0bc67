/*
 * Runs SQLite's quick check on a database file away from the calling thread and words the outcome
 * for the operator. start() launches the thread, where run() stores what checkFile() found and
 * posts deliver() to the object's own thread; wait() reaches deliver() without the event loop.
 * deliver() joins the thread, publishes the result and emits finished() once. The mutex guards the
 * pointer to the open connection, through which the destructor interrupts a check under way, while
 * the result fields rely on the join.
 */
#include "IntegrityCheck.h"

#include "DatabaseBackup.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <sqlite3.h>

namespace {

// Extended codes keep the primary one in their low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
// 0xFF is 11, SQLITE_CORRUPT. A busy or unopenable file is not damage.
bool isDamage(int code)
{
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

QString backupFolder(const QString& databasePath)
{
    return DatabaseBackup::dailyFolder(databasePath);
}

} // namespace

IntegrityCheck::IntegrityCheck(const QString& databasePath, QObject* parent)
    : QObject(parent), m_path(QFileInfo(databasePath).absoluteFilePath())
{
}

IntegrityCheck::~IntegrityCheck()
{
    {
        // The lock must be released before the join: checkFile() takes the same mutex to clear the
        // pointer, and the two would wait for each other.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        if (m_running)
            sqlite3_interrupt(m_running);
    }
    if (m_thread.joinable())
        m_thread.join();
}

void IntegrityCheck::start()
{
    // A joined thread is no longer joinable, so m_delivered is what keeps a finished check from
    // running again.
    if (m_thread.joinable() || m_delivered)
        return;
    m_thread = std::thread([this] { run(); });
}

// Called without start(), this delivers the default result, not damaged, and a later start() does
// nothing.
void IntegrityCheck::wait()
{
    if (m_thread.joinable())
        m_thread.join();
    deliver();
}

// A caller that passes running must pass mutex and stopping too, as they are used without a check
// of their own.
IntegrityCheck::Result IntegrityCheck::checkFile(const QString& databasePath, sqlite3** running,
                                                 std::mutex* mutex, const bool* stopping)
{
    bool damaged = false;
    QStringList found;
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(QFileInfo(databasePath).absoluteFilePath());
    int rc = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
        if (running) {
            std::lock_guard<std::mutex> lock(*mutex);
            *running = db;
            if (*stopping)
                sqlite3_interrupt(db);
        }
        // Waits up to five seconds for another connection's lock; after that the check ends as
        // busy, which does not count as damage.
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* statement = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
                const QString row =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
                // A row may hold several lines, the first naming the database.
                for (const QString& line : row.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                    if (!line.startsWith(QLatin1String("*** ")))
                        found << line;
                }
            }
            // A sound file gives the single row "ok"; anything else in a check that ran to its end
            // is damage.
            if (rc == SQLITE_DONE)
                damaged = found != QStringList{QStringLiteral("ok")};
        }
        // Damage can also stop the check itself, in prepare or step. The message is read before
        // the statement is finalized.
        if (rc != SQLITE_DONE && isDamage(rc)) {
            damaged = true;
            found << QString::fromUtf8(sqlite3_errmsg(db));
        }
        sqlite3_finalize(statement);
        // Cleared under the lock before the connection is closed, so the destructor cannot
        // interrupt a closed one.
        if (running) {
            std::lock_guard<std::mutex> lock(*mutex);
            *running = nullptr;
        }
    } else if (isDamage(rc)) {
        damaged = true;
        found << QString::fromUtf8(sqlite3_errstr(rc));
    }
    // A failed open may still leave a handle to close, and closing null does nothing.
    sqlite3_close(db);
    // At most three lines are kept. A sound file yields the text "ok", so go by damaged, not by an
    // empty problem.
    return {damaged, found.mid(0, 3).join(QLatin1Char('\n'))};
}

void IntegrityCheck::run()
{
    const Result result = checkFile(m_path, &m_running, &m_mutex, &m_stopping);
    m_resultDamaged = result.damaged;
    m_resultProblem = result.problem;
    // With this as context, the call is dropped if the object is destroyed before its event loop
    // gets to it.
    QMetaObject::invokeMethod(
        this, [this] { deliver(); }, Qt::QueuedConnection);
}

void IntegrityCheck::deliver()
{
    // Both wait() and the posted call come here; the later one finds the work done.
    if (m_delivered)
        return;
    // The thread posts its result just before it ends: joining it here makes the result safe to read.
    if (m_thread.joinable())
        m_thread.join();
    m_delivered = true;
    m_damaged = m_resultDamaged;
    m_problem = m_resultProblem;
    emit finished();
}

QString IntegrityCheck::newestBackup(const QString& databasePath)
{
    return DatabaseBackup::newestDaily(databasePath);
}

QString IntegrityCheck::damageMessage(const QString& databasePath, const QString& problem)
{
    const QString backup = newestBackup(databasePath);
    const QString where =
        backup.isEmpty()
            ? QStringLiteral("%1 klasöründe yedek bulunamadı.").arg(backupFolder(databasePath))
            : QStringLiteral("En yeni yedek: %1. Programı kapatın, veritabanını bu yedekten geri yükleyin "
                             "ve programı yeniden başlatın.")
                  .arg(backup);
    return QStringLiteral("Veritabanı dosyası hasarlı: %1\n%2\nYeni kayıtlar yapılmayacak. %3")
        .arg(databasePath, problem, where);
}

QString IntegrityCheck::refusalMessage(const QString& databasePath)
{
    const QString backup = newestBackup(databasePath);
    QString message = QStringLiteral("Veritabanı dosyası hasarlı olduğu için değişiklik kaydedilmedi: %1. "
                                     "Programı sağlam bir veritabanıyla yeniden başlatın.")
                          .arg(databasePath);
    if (!backup.isEmpty())
        message += QStringLiteral(" En yeni yedek: %1").arg(backup);
    return message;
}
