#pragma once

#include <QStringList>
#include <QTextStream>

// The database tool's report command, for a scheduled export:
//   report [FILE] --from YYYY-MM-DD --to YYYY-MM-DD [--pdf OUT] [--csv OUT] [--summary] [--force],
// one or both of the outputs; the CSV's product lines go beside it, OUT-urunler.csv. --summary makes the PDF the summary, a line a day or a month. An
// existing OUT is kept unless --force is given. After the files it prints the range's totals.
// Returns 0 on success, 1 when the export failed, 2 for bad arguments (a bad date, a reversed range)
// after the message and the usage text. Drawing
// the PDF needs a QGuiApplication.
namespace ReportCommand {

int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace ReportCommand
