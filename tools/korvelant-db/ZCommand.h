#pragma once

#include <QStringList>
#include <QTextStream>

// The database tool's z command: a closed shift's Z report as a PDF,
//   z [FILE|URI] KOD --pdf OUT [--force].
// An existing OUT is kept unless --force is given, and no file of the database is ever written.
// After the file it prints the shift's figures as the shifts command does. Returns 0 on success,
// 1 when the shift or the file failed, 2 for bad arguments. Drawing the PDF needs a QGuiApplication.
namespace ZCommand {

int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace ZCommand
