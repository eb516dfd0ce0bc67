#pragma once

#include <QString>
#include <QStringList>

// The files that make up an SQLite database on the disk (the file and what SQLite keeps beside it),
// and the guard that keeps every write of ours (exports, backups, copies, restores) off them while a
// database is open. Files are compared by identity (device and inode), so a hard link, a symbolic
// link or another spelling of the same path is caught.
namespace DatabaseFiles {

// "-wal", "-shm", "-journal": the companions SQLite keeps beside a database.
QStringList companionSuffixes();
// The database itself and its companions.
QStringList filesOf(const QString& database);

// Why nothing may be written at dest, or an empty text when it may: dest is one of the files of a
// database in openDatabases (files; addresses are skipped), or a database file, a companion of one,
// or what SQLite would take for one, that a program (this one included) has open.
QString writeRefusal(const QString& dest, const QStringList& openDatabases = {});
// Raises KorvelantError with the refusal.
void refuseWrite(const QString& dest, const QStringList& openDatabases = {});

// Whether any process that this user may look at has the file open (by identity).
bool isOpenByAnyProcess(const QString& path);

// For a path that is there but no plain file: what it is ("bir klasör", "bir FIFO", ...). Empty
// for a plain file or nothing at all.
QString nonFileKind(const QString& path);

} // namespace DatabaseFiles
