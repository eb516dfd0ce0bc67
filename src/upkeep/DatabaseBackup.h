#pragma once

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

class Database;

// Whole copies of the database made with SQLite's online backup, on a connection of their own, so
// the program may go on writing while one is made.
namespace DatabaseBackup {

// The daily copies: "Yedek/" beside the database, one "Korvelant-YYYY-MM-DD.mdb" a day, the newest
// Kept of them kept.
constexpr int Kept = 30;
QString dailyFolder(const QString& databasePath);
QString dailyFileName(const QDate& day);
// Whether today's copy is still to be made.
bool isDailyDue(const QString& databasePath, const QDate& today);
// The daily copies in the database's backup folder, by day, oldest first.
QMap<QDate, QString> dailyCopies(const QString& databasePath);
// The newest daily copy; empty when there is none.
QString newestDaily(const QString& databasePath);

// Copies the database source into dest: written under a temporary name beside dest, checked with
// PRAGMA quick_check and only then given its name. Refuses an existing dest. Raises
// KorvelantError, leaving no part of a copy behind.
void copy(const QString& source, const QString& dest);

// The result of PRAGMA quick_check on the file, opened read-only: empty when it is sound.
QString quickCheck(const QString& path);

// Today's copy when it is due, then the older daily copies past the newest Kept removed, and no
// other file. Returns the path of the copy made, or an empty text when none was due. Raises
// KorvelantError when the copy could not be made.
QString makeDaily(const QString& databasePath, const QDate& today);

// The day's copy daily also put into secondFolder (a stick, another disk), unless it is there
// already; returns the path written, or an empty text when none was needed. The folder must exist:
// a missing mount point is never made on the disk the copy is meant to leave. Raises KorvelantError
// with the cause (no folder, a full disk) otherwise.
QString copyToSecondPlace(const QString& daily, const QString& secondFolder, const QDate& today);

// Removes the daily copies of folder past the newest keep by when they were written (not by the day
// in their names, which a wrong clock gave them), and what is left of interrupted ones; justMade is
// kept whatever its age and counts among keep. Returns the paths removed.
QStringList prune(const QString& folder, int keep = Kept, const QString& justMade = QString());

// The daily copies of folder whose names carry a day after today, oldest first, and the warning
// about them (empty when there are none).
QStringList laterDated(const QString& folder, const QDate& today);
QString laterDatedWarning(const QStringList& copies, const QDate& today);

// Puts the copy backup in the place of target, after checking that it is a sound database of the
// program. The file it replaces stays beside it as "<name>-eski-YYYY-MM-DD-HHmmss.mdb" (with its
// -wal and -shm); its path is returned, or an empty text when there was no file. The restored
// database's journal gets a record naming the backup, the replaced file and its record counts.
// Refuses while a program holds the database, through any link or name, and a folder or other
// non-file as target. Raises KorvelantError, leaving target as it was. approved, when given, writes
// the approval of the restore into the restored database, in the journal record's transaction.
QString restore(const QString& backup, const QString& target, const QDateTime& now,
                const std::function<void(Database&)>& approved = {});

} // namespace DatabaseBackup
