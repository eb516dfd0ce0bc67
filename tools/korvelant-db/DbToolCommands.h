#pragma once

#include <QStringList>
#include <QTextStream>
#include <optional>

// The database tool's commands for the journal of deletions, backups and restores; each takes the
// arguments after its name and returns the exit code as DbTool::run does.
namespace DbTool {

// Writes why and the usage text to err; returns 2.
int badArguments(QTextStream& err, const QString& why);

// The one database file among files, absolute, "Korvelant.mdb" in the working folder when none is
// given; a bad-arguments exit code when there are more or the name is empty.
std::optional<int> databaseArgument(const QStringList& files, QString* path, QTextStream& err);

//   journal [FILE | --file FILE] [--from YYYY-MM-DD] [--to YYYY-MM-DD]
// --file names another file, such as the one a restore replaced and kept.
int journalCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);
//   backup [FILE] DEST
int backupCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);
//   operator add|pin|disable|list [FILE] ...; a new PIN is read from in, or, without one, from
//   standard input (asked twice without echo on a terminal)
int operatorCommand(const QStringList& arguments, QTextStream* in, QTextStream& out, QTextStream& err);
//   shifts [FILE] [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--operators]
// --operators prints each operator's summary of the range instead of the shifts.
int shiftsCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);
//   restore BACKUP [FILE]
int restoreCommand(const QStringList& arguments, QTextStream* in, QTextStream& out, QTextStream& err);
//   verify [FILE|URI] [--head S DIGEST] [--against BACKUP]
int verifyCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace DbTool
