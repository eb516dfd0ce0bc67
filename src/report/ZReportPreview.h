#pragma once

#include <QtGlobal>

class Database;
class QWidget;
class ReportPreview;

// The print preview of a closed shift's Z report, from which it is printed or saved as a PDF.
namespace ZReportPreview {

// Opens the preview of shift vardiya's Z report over parent's window, or says in a message box why
// there is none. A dialog that opens it (the close) may go away: the preview stays over the window
// below it.
void open(QWidget* parent, Database& db, qint64 vardiya);

// The preview open() showed last, while it is still open.
ReportPreview* current();

} // namespace ZReportPreview
