/*
 * Makes, checks, prunes and restores copies of a SQLite database file. copy() is the core: it
 * fills a temporary file through SQLite's backup interface, checks it and renames it into place,
 * and the daily copy, the second copy and restore() all go through it. The two daily paths prune
 * their folder only once the new copy stands. restore() moves the present file aside under the
 * database's lock, and brings it back when a KorvelantError stops the work. What copies exist is
 * read from file names and times at each call, not kept in memory.
 */
#include "DatabaseBackup.h"

#include "DatabaseBuilder.h"
#include "SchemaUpgrade.h"
#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/DatabaseFiles.h"
#include "store/DatabaseLock.h"
#include "store/Schema.h"
#include "takings/DeletionJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>

namespace DatabaseBackup {

namespace {

// The endings SQLite adds to a database's file name for its write-ahead log, shared memory and
// rollback journal. It finds these files by name alone, so they have to be moved or removed along
// with the database.
const char* const Companions[] = {"-wal", "-shm", "-journal"};

// A raw SQLite connection, closed when it goes out of scope.
class Connection
{
public:
    Connection() = default;
    ~Connection()
    {
        if (m_db)
            sqlite3_close_v2(m_db);
    }
    // Two objects holding one handle would close it twice.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Can be called again on the same object, as copy() does when it falls back from read-write to
    // read-only; the earlier handle is closed first. SQLite usually leaves a handle even when
    // opening fails, and error() reads the reason from it.
    bool open(const QString& path, int flags)
    {
        if (m_db) {
            sqlite3_close_v2(m_db);
            m_db = nullptr;
        }
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
        if (rc == SQLITE_OK) {
            // Another connection's lock is waited out for up to 5000 ms, or 5 seconds, before a
            // statement reports busy.
            sqlite3_busy_timeout(m_db, 5000);
            // Results now carry a detail above the low byte, so a test for a general kind of error
            // has to mask them with 0xFF.
            sqlite3_extended_result_codes(m_db, 1);
        }
        return rc == SQLITE_OK;
    }
    void close()
    {
        if (m_db)
            sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    sqlite3* handle() const { return m_db; }
    QString error() const
    {
        // There is no handle when SQLite could not allocate one.
        return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("bellek yetmedi");
    }

    // The rows of a statement's first column, joined by newlines; false on an error.
    bool query(const char* sql, QString* result)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            return false;
        // The result is written only after the statement has been prepared; when stepping fails
        // later, it holds the rows read so far and the return value is false.
        QStringList rows;
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        if (result)
            *result = rows.join(QLatin1Char('\n'));
        return rc == SQLITE_DONE;
    }

private:
    sqlite3* m_db = nullptr;
};

// The number of records in each table of a database file, -1 for a table it cannot read: what the
// restore notes of the file it replaces.
QList<QPair<QString, qint64>> recordCounts(const QString& path)
{
    QStringList names;
    for (const TableDef& table : Schema::tables())
        names << table.name;
    names << Schema::journalTable().name;
    Connection connection;
    const bool opened = connection.open(path, SQLITE_OPEN_READONLY);
    QList<QPair<QString, qint64>> counts;
    for (const QString& name : std::as_const(names)) {
        QString result;
        bool ok = false;
        // An empty table gives 0, while a file that did not open or a table that is missing leaves
        // ok false and gives -1. The UTF-8 text is a temporary that lives until the end of this
        // whole expression, which is long enough for the query.
        const qint64 count = opened && connection.query(QStringLiteral("select count(*) from %1")
                                                            .arg(Schema::quotedName(name))
                                                            .toUtf8()
                                                            .constData(),
                                                        &result)
                                 ? result.toLongLong(&ok)
                                 : -1;
        counts.append({name, ok ? count : -1});
    }
    return counts;
}

// The head of the ledger of a database file, as the restore notes of the file it replaces; nothing
// when the file has no ledger or it cannot be read.
std::optional<Ledger::Head> ledgerHead(const QString& path)
{
    Connection connection;
    if (!connection.open(path, SQLITE_OPEN_READONLY))
        return std::nullopt;
    QString result;
    // The three values come back as one text such as "12 abc 500", since query() returns only the
    // first column. The highest Sira is the head.
    if (!connection.query(
            QStringLiteral("select %1 || ' ' || %2 || ' ' || %3 from %4 order by %1 desc limit 1")
                .arg(Schema::quotedName(Schema::Defter::Sira), Schema::quotedName(Schema::Defter::Ozet),
                     Schema::quotedName(Schema::Defter::Toplam), Schema::quotedName(Ledger::tableName()))
                .toUtf8()
                .constData(),
            &result))
        return std::nullopt;
    Ledger::Head head;
    // An empty head and nullopt mean different things: a ledger without entries, and no readable
    // ledger.
    if (result.isEmpty())
        return head; // a ledger with no entry yet
    const QStringList parts = result.split(QLatin1Char(' '));
    bool siraOk = false;
    bool toplamOk = false;
    // A space inside the middle value would make more than three parts, and the head then counts
    // as unreadable.
    if (parts.size() != 3)
        return std::nullopt;
    head.sira = parts[0].toLongLong(&siraOk);
    head.ozet = parts[1];
    head.toplam = parts[2].toLongLong(&toplamOk);
    if (!siraOk || !toplamOk)
        return std::nullopt;
    return head;
}

// Files that do not exist are passed over, so this also clears up after a copy that never got far.
void removeWithCompanions(const QString& path)
{
    QFile::remove(path);
    for (const char* suffix : Companions)
        QFile::remove(path + QLatin1String(suffix));
}

// A rename lasts a power cut only once its folder is on the disk.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

[[noreturn]] void fail(const QString& source, const QString& dest, const QString& why)
{
    throw KorvelantError(QStringLiteral("Yedek alınamadı: %1 → %2 (%3)")
                             .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(dest), why));
}

// The first group is the day and the second is ".tmp" on an unfinished copy. The day must follow
// the first hyphen directly, so a file set aside as Korvelant-eski-2024-03-05-140709.mdb does not
// match and is not pruned.
const QRegularExpression& dailyPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^Korvelant-(\\d{4}-\\d{2}-\\d{2})\\.mdb(\\.tmp)?$"));
    return pattern;
}

// Builds a free name beside the target. Korvelant.mdb set aside on 5 March 2024 at 14:07:09
// becomes Korvelant-eski-2024-03-05-140709.mdb, and if that is taken, the same with -2 before the
// ending, then -3.
QString keptName(const QFileInfo& target, const QDateTime& now)
{
    const QString base =
        QStringLiteral("%1-eski-%2")
            .arg(target.completeBaseName(), now.toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
    const QString suffix = target.suffix().isEmpty() ? QString() : QLatin1Char('.') + target.suffix();
    QDir folder = target.absoluteDir();
    QString name = folder.filePath(base + suffix);
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = folder.filePath(QStringLiteral("%1-%2%3").arg(base).arg(n).arg(suffix));
    return name;
}

// Moves a database file and whatever SQLite keeps beside it under another name, together.
bool moveWithCompanions(const QString& from, const QString& to)
{
    // The database goes first, so when this rename fails nothing has moved. The companions have to
    // follow because a write-ahead log can hold committed changes that are not yet in the main
    // file.
    if (!QFile::rename(from, to))
        return false;
    for (const char* suffix : Companions) {
        const QString companion = from + QLatin1String(suffix);
        if (QFileInfo::exists(companion))
            QFile::rename(companion, to + QLatin1String(suffix));
    }
    return true;
}

} // namespace

// Only builds the path, made absolute so that it does not depend on the working directory;
// makeDaily() creates the folder.
QString dailyFolder(const QString& databasePath)
{
    return QFileInfo(QFileInfo(databasePath).absoluteFilePath())
        .absoluteDir()
        .filePath(QStringLiteral("Yedek"));
}

QString dailyFileName(const QDate& day)
{
    return QStringLiteral("Korvelant-%1.mdb").arg(day.toString(QStringLiteral("yyyy-MM-dd")));
}

bool isDailyDue(const QString& databasePath, const QDate& today)
{
    return !QFileInfo::exists(QDir(dailyFolder(databasePath)).filePath(dailyFileName(today)));
}

// Returns an empty text for a sound file and otherwise what is wrong. SQLite reads little when it
// opens a file, so one that is not a database usually shows itself only at the query.
QString quickCheck(const QString& path)
{
    Connection db;
    if (!db.open(path, SQLITE_OPEN_READONLY))
        return db.error();
    QString result;
    if (!db.query("PRAGMA quick_check", &result))
        return db.error();
    return result == QLatin1String("ok") ? QString() : result;
}

// Throws with the reason on any failure and leaves no temporary file behind. The destination gets
// its name only after the copy has passed its check, so a file under that name is a finished one.
void copy(const QString& source, const QString& dest)
{
    const QString from = QFileInfo(source).absoluteFilePath();
    const QString to = QFileInfo(dest).absoluteFilePath();
    const QString sourceKind = DatabaseFiles::nonFileKind(from);
    if (!sourceKind.isEmpty())
        fail(from, to, QStringLiteral("kaynak %1, bir veritabanı dosyası değil").arg(sourceKind));
    if (!QFileInfo(from).isFile())
        fail(from, to, QStringLiteral("kaynak dosya yok"));
    const QString destKind = DatabaseFiles::nonFileKind(to);
    if (!destKind.isEmpty())
        fail(from, to, QStringLiteral("hedef %1; yedek yeni bir dosyaya yazılır").arg(destKind));
    const QString refusal = DatabaseFiles::writeRefusal(to, {from});
    if (!refusal.isEmpty())
        fail(from, to, refusal);
    // exists() follows links and is false for a link whose target is gone, so links are tested
    // separately.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        fail(from, to, QStringLiteral("hedef zaten var, üzerine yazılmaz"));
    const QString temporary = to + QStringLiteral(".tmp");
    // A temporary file from an interrupted run would otherwise be opened and written over, with
    // its old journal beside it.
    removeWithCompanions(temporary);

    QString why;
    {
        Connection in;
        // Read-write lets SQLite read a WAL file's companions as usual; the copy never writes to it.
        if (!in.open(from, SQLITE_OPEN_READWRITE) && !in.open(from, SQLITE_OPEN_READONLY))
            fail(from, to, in.error());
        Connection out;
        // From here on a failure is noted in why instead of thrown, so that both connections are
        // closed before the temporary file is removed.
        if (!out.open(temporary, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) {
            why = out.error();
        } else if (sqlite3_backup* backup = sqlite3_backup_init(out.handle(), "main", in.handle(), "main")) {
            // All pages in one step: one read transaction, so the copy is one consistent state of
            // the file while the program goes on writing beside it.
            int rc;
            int busy = 0;
            // The backup is tried again while the file is locked: 100 pauses of 50 ms make 5
            // seconds, and the 101st busy answer ends the loop with rc still busy, which is
            // reported below.
            while ((rc = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                if (++busy > 100)
                    break;
                sqlite3_sleep(50);
            }
            // The backup has to be finished before the connections it uses are closed.
            sqlite3_backup_finish(backup);
            // The low byte is the general error code, whatever detail is set above it.
            if ((rc & 0xFF) == SQLITE_FULL)
                why = QStringLiteral("diskte yer kalmadı");
            else if (rc != SQLITE_DONE)
                why = QString::fromUtf8(sqlite3_errstr(rc));
        } else {
            why = out.error();
        }
        // A copy of its own, one file: no WAL companions to carry along.
        QString result;
        // The pages bring the source's header with them, which can mark the file as using a
        // write-ahead log, so the mode is changed in the copy itself.
        if (why.isEmpty() && !out.query("PRAGMA journal_mode = DELETE", &result))
            why = out.error();
        if (why.isEmpty() && !out.query("PRAGMA quick_check", &result))
            why = out.error();
        else if (why.isEmpty() && result != QLatin1String("ok"))
            why = QStringLiteral("denetim: %1").arg(result);
        // Closed before the rename, so SQLite no longer holds the file under its temporary name.
        out.close();
    }
    // The temporary file lies in the destination's own folder, so the rename stays on one file
    // system and happens in one step.
    if (why.isEmpty() &&
        ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(to).constData()) != 0)
        why = QString::fromLocal8Bit(std::strerror(errno));
    // A full disk is said as such; SQLite's own words for it name no disk.
    if (!why.isEmpty()) {
        const QStorageInfo disk(QFileInfo(to).absolutePath());
        if (disk.isValid() && disk.bytesAvailable() == 0)
            why = QStringLiteral("diskte yer kalmadı");
    }
    if (!why.isEmpty()) {
        removeWithCompanions(temporary);
        fail(from, to, why);
    }
    syncFolder(QFileInfo(to).absolutePath());
}

namespace {

// Finished copies by the day in their name, earliest first, as the map sorts its keys. The pattern
// checks digits only, so a name with 2024-02-31 matches it and is dropped by the test for a valid
// day.
QMap<QDate, QString> copiesIn(const QString& folder)
{
    QMap<QDate, QString> daily;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = dailyPattern().match(name);
        const QDate day = QDate::fromString(match.captured(1), Qt::ISODate);
        if (match.hasMatch() && match.captured(2).isEmpty() && day.isValid())
            daily.insert(day, QDir(folder).filePath(name));
    }
    return daily;
}

} // namespace

QMap<QDate, QString> dailyCopies(const QString& databasePath)
{
    return copiesIn(dailyFolder(databasePath));
}

// Newest here means the latest day in a name, unlike prune(), which goes by the time of writing.
QString newestDaily(const QString& databasePath)
{
    const QMap<QDate, QString> daily = dailyCopies(databasePath);
    return daily.isEmpty() ? QString() : daily.last();
}

// Returns the paths it removed. justMade is kept whatever its file time says, and the rest are
// kept newest first until keep is reached.
QStringList prune(const QString& folder, int keep, const QString& justMade)
{
    QStringList removed;
    // What is left of a copy that was interrupted.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = dailyPattern().match(name);
        if (match.hasMatch() && !match.captured(2).isEmpty()) {
            const QString path = QDir(folder).filePath(name);
            removeWithCompanions(path);
            removed << path;
        }
    }
    // Newest first by when each was written; the day in a name only says what the clock said then,
    // and a clock set back would make the copy just made look like the oldest.
    const QMap<QDate, QString> daily = copiesIn(folder);
    QList<std::pair<QDateTime, QString>> byAge;
    // Written in the same instant, the later day goes first.
    const QStringList paths = daily.values();
    for (auto it = paths.crbegin(); it != paths.crend(); ++it)
        byAge.append(std::pair<QDateTime, QString>(QFileInfo(*it).lastModified().toUTC(), *it));
    // The sort is stable, so copies with equal times stay in the order of the reversed list above.
    std::stable_sort(byAge.begin(), byAge.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    // Compared as text with the paths from the folder, so folder has to be absolute for the new
    // copy to be recognised.
    const QString kept = justMade.isEmpty() ? QString() : QFileInfo(justMade).absoluteFilePath();
    // The copy just made takes one of the places. With keep at 3 and five older copies, keeping
    // starts at 1, the two newest of the five stay and three are removed.
    int keeping = kept.isEmpty() || !paths.contains(kept) ? 0 : 1;
    for (const auto& [made, path] : std::as_const(byAge)) {
        if (path == kept)
            continue;
        if (keeping < keep) {
            ++keeping;
            continue;
        }
        // A copy that cannot be removed is left out of the list, and the loop goes on with the
        // next.
        if (QFile::remove(path))
            removed << path;
    }
    return removed;
}

QStringList laterDated(const QString& folder, const QDate& today)
{
    QStringList later;
    const QMap<QDate, QString> daily = copiesIn(folder);
    // upperBound() starts after today's own entry: on 5 March a copy of 5 March is left out and
    // one of 6 March is listed.
    for (auto it = daily.upperBound(today); it != daily.cend(); ++it)
        later << it.value();
    return later;
}

// Expects the list in the order laterDated() gives, earliest day first, since the last entry is
// named as the newest. An empty list gives no warning.
QString laterDatedWarning(const QStringList& copies, const QDate& today)
{
    if (copies.isEmpty())
        return QString();
    return QStringLiteral(
               "Yedek klasöründe bugünden (%1) sonraki bir günün tarihini taşıyan %2 yedek var; en "
               "yenisi: %3.\nBilgisayarın tarihi ileri alınmış ya da geri alınmış olabilir; saati "
               "denetleyin. Yedekler adlarındaki tarihe göre değil, yapıldıkları sıraya göre saklanıyor; "
               "yeni yedek silinmez.")
        .arg(today.toString(QStringLiteral("dd.MM.yyyy")))
        .arg(copies.size())
        .arg(QDir::toNativeSeparators(copies.last()));
}

// Returns the new copy's path, or an empty text when today's copy is already there.
QString makeDaily(const QString& databasePath, const QDate& today)
{
    if (!isDailyDue(databasePath, today))
        return QString();
    const QString folder = dailyFolder(databasePath);
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        fail(databasePath, folder, QStringLiteral("klasör oluşturulamadı"));
    const QString dest = QDir(folder).filePath(dailyFileName(today));
    copy(databasePath, dest);
    // Reached only when copy() did not throw, so a failed backup costs no older one. Passing dest
    // keeps the new copy from being pruned.
    prune(folder, Kept, dest);
    return dest;
}

// Copies the finished daily file and not the live database, so both places hold the same state.
// Returns an empty text when the second folder already has today's copy.
QString copyToSecondPlace(const QString& daily, const QString& secondFolder, const QDate& today)
{
    const QString folder = QFileInfo(secondFolder).absoluteFilePath();
    // Throws, so nothing after a call to it runs.
    auto refuse = [&](const QString& why) {
        throw KorvelantError(QStringLiteral("Günlük yedeğin ikinci kopyası alınamadı: %1 (%2)")
                                 .arg(QDir::toNativeSeparators(folder), why));
    };
    // A stick that is not plugged in leaves its mount point empty or gone: nothing is made there, so
    // the copy never lands on the disk it is meant to leave.
    const QFileInfo info(folder);
    if (!info.exists())
        refuse(QStringLiteral("klasör yok; disk takılı mı?"));
    if (!info.isDir())
        refuse(QStringLiteral("bir klasör değil"));
    const QString dest = QDir(folder).filePath(dailyFileName(today));
    if (QFileInfo::exists(dest))
        return QString();
    if (!QFileInfo::exists(daily))
        refuse(QStringLiteral("günün yedeği yok"));
    try {
        copy(daily, dest);
    } catch (const KorvelantError&) {
        const QStorageInfo disk(folder);
        // copy() has already removed its temporary file, so the free space is measured against the
        // size needed and not against zero. With 40 MB free and a daily copy of 60 MB, the disk is
        // named as the cause.
        if (disk.isValid() && disk.bytesAvailable() < QFileInfo(daily).size())
            refuse(QStringLiteral("diskte yer kalmadı"));
        if (!QFileInfo(folder).isWritable())
            refuse(QStringLiteral("klasöre yazma izni yok"));
        // Neither cause fits, so the message from copy() goes on unchanged.
        throw;
    }
    prune(folder, Kept, dest);
    return dest;
}

// Returns the name under which the replaced file was kept, or an empty text when there was none.
// The checks down to the lock's refusal come before the first change, so a refusal there leaves
// the target as it was.
QString restore(const QString& backup, const QString& target, const QDateTime& now,
                const std::function<void(Database&)>& approved)
{
    const QString from = QFileInfo(backup).absoluteFilePath();
    const QString to = QFileInfo(target).absoluteFilePath();
    auto refuse = [&](const QString& why) {
        throw KorvelantError(QStringLiteral("Geri yüklenmedi: %1 → %2 (%3)")
                                 .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to), why));
    };
    const QString backupKind = DatabaseFiles::nonFileKind(from);
    if (!backupKind.isEmpty())
        refuse(QStringLiteral("yedek %1, bir yedek dosyası değil").arg(backupKind));
    if (!QFileInfo(from).isFile())
        refuse(QStringLiteral("yedek dosyası yok"));
    const QString targetKind = DatabaseFiles::nonFileKind(to);
    if (!targetKind.isEmpty())
        refuse(QStringLiteral("hedef %1; yalnızca bir veritabanı dosyası geri yüklenir").arg(targetKind));
    // Canonical paths see through links. A target that does not exist has an empty canonical path,
    // which cannot equal that of the backup, known to exist by now.
    if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath())
        refuse(QStringLiteral("yedek ile veritabanı aynı dosya"));
    // Soundness is checked first, as the check of the tables after it has to read the file.
    const QString damage = quickCheck(from);
    if (!damage.isEmpty())
        refuse(QStringLiteral("yedek sağlam değil: %1").arg(damage));
    const QStringList problems = DatabaseBuilder::check(from);
    if (!problems.isEmpty())
        refuse(QStringLiteral("yedek bir Korvelant veritabanı değil: %1")
                   .arg(problems.join(QStringLiteral("; "))));

    // Held until the function returns, so it covers the move, the copy and the way back after a
    // failure.
    const DatabaseLock lock(to);
    if (lock.inUse())
        refuse(QStringLiteral("veritabanı kullanımda; önce Korvelant'ı kapatın"));
    if (lock.state() != DatabaseLock::State::Held)
        refuse(QStringLiteral("veritabanının klasörü açılamadı"));
    // Another spelling of a database that a program has open (a link to it, a companion's name).
    const QString refusal = DatabaseFiles::writeRefusal(to);
    if (!refusal.isEmpty())
        refuse(refusal);

    QString kept;
    QList<QPair<QString, qint64>> replacedCounts;
    std::optional<Ledger::Head> replacedHead;
    if (QFileInfo::exists(to)) {
        // Both are read before the move, while the file still has its name, because the journal
        // entry written into the restored database needs them.
        replacedCounts = recordCounts(to);
        replacedHead = ledgerHead(to);
        kept = keptName(QFileInfo(to), now);
        // copy() refuses a destination that exists, so the old file has to make way first. Its
        // companions go too, or SQLite would take the old log for the restored file's own.
        if (!moveWithCompanions(to, kept))
            refuse(
                QStringLiteral("var olan dosya %1 adıyla saklanamadı").arg(QDir::toNativeSeparators(kept)));
    }
    try {
        copy(from, to);
        // The restored file's journal ends where the backup was made; it says what took its place.
        // A copy made by an older program is brought up first, so its ledger takes the record.
        Database restored(to);
        SchemaUpgrade::upgrade(restored);
        DeletionJournal::migrate(restored);
        Transaction transaction(restored);
        DeletionJournal::recordRestore(restored, QDir::toNativeSeparators(from),
                                       kept.isEmpty() ? QString() : QDir::toNativeSeparators(kept),
                                       replacedCounts, replacedHead);
        // The caller's part shares the transaction with the restore's record. It can still refuse
        // by throwing a KorvelantError, and the whole restore is then undone.
        if (approved)
            approved(restored);
        transaction.commit();
    } catch (const KorvelantError& error) {
        // The transaction and the database were declared inside the try block, so both are already
        // gone here and the file is no longer open through them. The new file is cleared away
        // first, because the old one can return only to a free name.
        QFile::remove(to);
        for (const char* companion : Companions)
            QFile::remove(to + QLatin1String(companion));
        if (!kept.isEmpty())
            moveWithCompanions(kept, to);
        refuse(error.message());
    }
    return kept;
}

} // namespace DatabaseBackup
