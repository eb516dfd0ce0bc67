#pragma once

#include "LedgerLine.h"
#include "PaperReport.h"
#include "takings/ProductTakings.h"
#include "takings/ReportRecords.h"
#include "takings/ReportTotals.h"

#include <QList>

class Database;

// The full report of a range: a table of the records in the grid's columns, titled in Turkish, and
// on the last page the totals and the count, to the kuruş; where the range sold products, the fee
// total split into time and products and the VAT inside the products per rate; where refunds were made on the
// range's days, their count and sum and the net. Every row has the same height,
// so the page count follows from the record count, and the rows of a page are read from the database as that
// page is drawn.
class ReportPrintout : public PaperReport
{
public:
    ReportPrintout(Database& db, const QDate& from, const QDate& to, const ReportHeader& header,
                   const QDateTime& printedAt);

    static int rowsPerPage();
    int pageCount() const override;
    QString title() const override { return QStringLiteral("Gelir Raporu"); }
    QString fileStem() const override { return QStringLiteral("Rapor"); }
    const ReportTotals& totals() const { return m_totals; }
    const ProductTakings& products() const { return m_products; }

    // The lines the last page keeps below its records: a gap and the totals, then, with products,
    // time, products and a line per VAT rate, then, with refunds, the refunds and the net.
    int totalsRows() const;

    // Reads the records forward as it goes, not page by page.
    bool print(QPagedPaintDevice& device, const ExportProgress& progress = {}) override;
    // Reads only that page's rows.
    void paintPage(QPainter& painter, int page) override;

private:
    void paint(QPainter& painter, int page, const QList<ReportRecord>& rows);
    void paintProducts(PaperSheet& sheet, qreal y) const;
    void paintRefunds(PaperSheet& sheet, qreal y) const;

    Database& m_db;
    ReportTotals m_totals;
    ProductTakings m_products;
    std::optional<Ledger::Head> m_ledger;
};
