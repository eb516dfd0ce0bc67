#pragma once

#include "takings/ExportProgress.h"
#include "takings/ReportHeader.h"
#include "takings/ReportRecords.h"
#include "takings/ReportTotals.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Database;
class QPagedPaintDevice;
class QPainter;

// The report of a range of days on A4 paper, portrait: on every page the business's block, the
// range, when and by whom it was printed, a table of the records in the grid's columns and
// "Sayfa n / m"; on the last page the totals and the count as the status bar shows them.
// Every row has the same height, so the page count follows from the record count, and the rows of
// a page are read from the database as that page is drawn.
class ReportPrintout
{
public:
    ReportPrintout(Database& db, const QDate& from, const QDate& to, const ReportHeader& header,
                   const QDateTime& printedAt);

    static int rowsPerPage();
    int pageCount() const;
    const ReportTotals& totals() const { return m_totals; }
    QDate from() const { return m_from; }
    QDate to() const { return m_to; }

    // A4, portrait, the whole sheet as the drawing area (the layout keeps its own margins).
    static void setUpPage(QPagedPaintDevice& device);

    // Draws every page on the device, reading the records forward as it goes. Returns false when
    // progress cancelled it (after the page in hand). Raises KorvelantError on a database failure.
    bool print(QPagedPaintDevice& device, const ExportProgress& progress = {});

    // Draws one page (0-based) on a painter whose device is one page, reading only that page's rows.
    void paintPage(QPainter& painter, int page);

    // The PDF into a file, through a temporary file renamed at the end.
    bool writePdf(const QString& path, const ExportProgress& progress = {});

    // "01.03.2027 – 31.03.2027".
    QString rangeText() const;
    // Money as the status bar groups it, decimals kept where the value has them: "1.234.567 TL",
    // "2,5 TL"; an empty value gives no text.
    static QString moneyText(std::optional<qint64> units);

private:
    void paint(QPainter& painter, int page, const QList<ReportRecord>& rows);

    Database& m_db;
    QDate m_from;
    QDate m_to;
    ReportHeader m_header;
    QDateTime m_printedAt;
    ReportTotals m_totals;
};
