#pragma once

#include <QStringList>
#include <QTextStream>

// The database tool's commands, apart from its main() so they can be run in tests:
//   init [--sample] [FILE]   makes a new database (refuses an existing file)
//   check [FILE]             lists what is missing or wrong
//   journal, backup, restore  the journal of deletions and whole copies (DbToolCommands.h)
//   copy SOURCE DEST         copies a whole database into an empty destination
//   operator, shifts         the operators and the shifts of the drawers
// A FILE may also be a PostgreSQL connection URI.
// FILE defaults to "Korvelant.mdb" in the working directory. Returns the exit code: 0 on success,
// 1 when the command failed or found problems, 2 for bad arguments (after the usage text).
namespace DbTool {

QString usage();
int run(const QStringList& arguments, QTextStream& out, QTextStream& err);
// The same with the lines of standard input given: where a command reads a PIN.
int run(const QStringList& arguments, QTextStream* in, QTextStream& out, QTextStream& err);

} // namespace DbTool
