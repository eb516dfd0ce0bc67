/*
 * Lays out the full report as a table of equal rows with a totals block on the last page. The
 * constructor reads the totals, product sums and ledger head once, and the page count follows from
 * them without touching the records. Records are fetched while drawing, either by print in one
 * forward pass or by paintPage for a single page, and both hand their rows to paint. totalsRows
 * ties the parts together: pageCount reserves that many rows, and the paint methods must fill no
 * more.
 */
#include "ReportPrintout.h"

#include "PaperSheet.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "store/Database.h"
#include "takings/RefundSums.h"
#include "takings/ReportTotalsQuery.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace {

using S = PaperSheet;

// The grid's columns in points, money wide enough for a year's totals.
constexpr qreal ColumnWidths[10] = {48, 75, 46, 42, 38, 38, 62, 62, 58, 46};
constexpr qreal TableFontSize = 7.5;
// The columns that cells() fills with moneyText; they are right-aligned and shrink instead of
// being cut.
bool isMoneyColumn(int column)
{
    return column >= 6 && column <= 8;
}

// Gives eleven edges for ten columns, so column c runs from lefts[c] to lefts[c + 1]. The widths
// add up to 515 points and the content is 515.28 wide; taking the last edge from the margin gives
// the last column the remainder and ends it flush with the rules.
QList<qreal> columnLefts()
{
    QList<qreal> lefts;
    qreal x = S::Margin;
    for (qreal width : ColumnWidths) {
        lefts << x;
        x += width;
    }
    lefts << S::Margin + S::ContentWidth;
    return lefts;
}

// The order must match ReportRecords::titles(), ColumnWidths and isMoneyColumn, which are all
// addressed by the same index.
QStringList cells(const ReportRecord& record)
{
    return {ReportRecords::dateText(record.tarih),
            record.kullanici,
            record.bilgisayar,
            record.secim,
            record.basla,
            record.bitir,
            ReportPrintout::moneyText(record.ucret),
            ReportPrintout::moneyText(record.alinan),
            ReportPrintout::moneyText(record.kalan),
            record.yonetici};
}

} // namespace

ReportPrintout::ReportPrintout(Database& db, const QDate& from, const QDate& to, const ReportHeader& header,
                               const QDateTime& printedAt)
    : PaperReport(from, to, header, printedAt), m_db(db), m_totals(ReportTotalsQuery(db).select(from, to)),
      m_products(ProductTakings::select(db, from, to)), m_ledger(LedgerLine::read(db))
{
}

// Must agree with what paintProducts and paintRefunds draw. With products at two VAT rates and
// with refunds it is 2 + 2 + 2 + 2 = 8; with neither it is 2.
int ReportPrintout::totalsRows() const
{
    int rows = S::TotalsRows;
    if (!m_products.products.isEmpty())
        rows += 2 + int(m_products.vatByRate().size());
    if (m_totals.refunds > 0)
        rows += 2;
    return rows;
}

int ReportPrintout::rowsPerPage()
{
    // The room is 779.89 - 126 - 16 = 637.89 points, which at 12.5 a row gives 51 whole rows; the
    // cast drops the rest.
    return int((S::TableBottom - S::TableTop - S::TitleRowHeight) / S::RowHeight);
}

int ReportPrintout::pageCount() const
{
    const qint64 rows = m_totals.count;
    const int perPage = rowsPerPage();
    // Rounds up, and keeps one page for a range without records so that its totals still print.
    qint64 pages = qMax<qint64>(1, (rows + perPage - 1) / perPage);
    // If the last page's records and the totals block do not fit together, the block moves to a
    // page of its own. With 51 rows a page and a two-row block, 49 records fit on one page, while
    // 50 need a second that holds only the totals.
    if (rows - (pages - 1) * perPage + totalsRows() > perPage)
        ++pages;
    return int(pages);
}

bool ReportPrintout::print(QPagedPaintDevice& device, const ExportProgress& progress)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw KorvelantError(QStringLiteral("Yazdırma başlatılamadı."));
    const int pages = pageCount();
    const int perPage = rowsPerPage();
    // One reader serves all pages, so each page takes up where the one before stopped and the
    // pages must be drawn in order. The count limits it to the number of records the page count
    // was worked out from.
    ReportRecords records(m_db, from(), to(), 0, m_totals.count);
    QList<ReportRecord> rows;
    rows.reserve(perPage);
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !device.newPage()) {
            painter.end();
            throw KorvelantError(QStringLiteral("Yeni sayfaya geçilemedi."));
        }
        rows.clear();
        ReportRecord record;
        // The size is tested first: the other way round, a record would be read and lost at every
        // page break. A page that holds only totals gets an empty list.
        while (rows.size() < perPage && records.next(&record))
            rows << record;
        paint(painter, page, rows);
        if (progress && !progress(page + 1, pages)) {
            painter.end();
            return false;
        }
    }
    painter.end();
    return true;
}

void ReportPrintout::paintPage(QPainter& painter, int page)
{
    const int perPage = rowsPerPage();
    const qint64 first = qint64(page) * perPage;
    QList<ReportRecord> rows;
    // A last page with only totals starts at or past the record count, so there is nothing to
    // read. For other pages the limit is what remains: with 60 records, page 1 starts at 51 and
    // reads 9.
    if (first < m_totals.count) {
        ReportRecords records(m_db, from(), to(), first, qMin<qint64>(perPage, m_totals.count - first));
        ReportRecord record;
        while (records.next(&record))
            rows << record;
    }
    paint(painter, page, rows);
}

void ReportPrintout::paint(QPainter& painter, int page, const QList<ReportRecord>& rows)
{
    const int pages = pageCount();
    // The fonts and pens set below would otherwise stay on the caller's painter after the page.
    painter.save();
    PaperSheet sheet(painter);
    paintFrame(sheet, page, pages);
    LedgerLine::paint(sheet, m_ledger);

    // The table: titles, then the page's rows.
    const QList<qreal> lefts = columnLefts();
    const auto cell = [&](int column, qreal y) {
        return QRectF(lefts[column], y, lefts[column + 1] - lefts[column], S::RowHeight);
    };
    const QStringList& titles = ReportRecords::titles();
    sheet.fill(QRectF(S::Margin, S::TableTop, S::ContentWidth, S::TitleRowHeight), QColor(225, 225, 225));
    sheet.setFont(TableFontSize, true);
    // The edges cover ten columns, so there must not be more titles than that.
    for (int c = 0; c < titles.size(); ++c)
        sheet.text(QRectF(lefts[c], S::TableTop, lefts[c + 1] - lefts[c], S::TitleRowHeight), titles.at(c),
                   isMoneyColumn(c) ? Qt::AlignRight : Qt::AlignLeft);
    sheet.setFont(TableFontSize);
    qreal y = S::TableTop + S::TitleRowHeight;
    for (const ReportRecord& record : rows) {
        const QStringList texts = cells(record);
        for (int c = 0; c < texts.size(); ++c)
            sheet.text(cell(c, y), texts.at(c), isMoneyColumn(c) ? Qt::AlignRight : Qt::AlignLeft,
                       isMoneyColumn(c));
        y += S::RowHeight;
        sheet.setPen(QColor(200, 200, 200), 0.3);
        sheet.line(S::Margin, y, S::Margin + S::ContentWidth, y);
        // Text is drawn in the pen's colour too, so without this the next row would come out in
        // the grey of the rule.
        sheet.setPen(Qt::black, 0.5);
    }

    if (page == pages - 1) {
        // Leaves the gap row of the totals block, so y is now the top of the totals line. On a
        // page without records it counts from just below the titles.
        y += S::RowHeight * (S::TotalsRows - 1);
        sheet.line(S::Margin, y, S::Margin + S::ContentWidth, y);
        sheet.setFont(TableFontSize, true);
        // The count has the width of the first columns, so it is never set smaller to fit.
        sheet.text(QRectF(lefts[0], y, lefts[3] - lefts[0], S::RowHeight), countText(m_totals.count),
                   Qt::AlignLeft);
        sheet.text(QRectF(lefts[3], y, lefts[6] - lefts[3], S::RowHeight), QStringLiteral("Toplam:"),
                   Qt::AlignRight);
        const QList<qint64> totals = {m_totals.fee, m_totals.received, m_totals.owed};
        for (int i = 0; i < totals.size(); ++i)
            sheet.text(cell(6 + i, y), moneyText(totals.at(i)), Qt::AlignRight, true);
        paintProducts(sheet, y + S::RowHeight);
        // Skips the product lines by counting back from totalsRows(). With four product lines and
        // refunds it is 8 - 2 - 1 = 5 rows below the totals line; without products it is 4 - 2 - 1
        // = 1, directly beneath.
        paintRefunds(sheet, y + S::RowHeight * (totalsRows() - S::TotalsRows - 1));
    }
    painter.restore();
}

// Below the totals, under the fee: what of it was time and what products, then the VAT held in
// the products, one line a rate, rounded once on the rate's sum.
void ReportPrintout::paintProducts(PaperSheet& sheet, qreal y) const
{
    if (m_products.products.isEmpty())
        return;
    const QList<qreal> lefts = columnLefts();
    // Both rectangles sit at height 0 and are moved to y for each line; the lambda then advances
    // y, so the order of the calls is the order on paper.
    const QRectF label(lefts[3], 0, lefts[6] - lefts[3], S::RowHeight);
    const QRectF amount(lefts[6], 0, lefts[7] - lefts[6], S::RowHeight);
    const auto line = [&](const QString& text, qint64 units) {
        sheet.text(label.translated(0, y), text, Qt::AlignRight);
        sheet.text(amount.translated(0, y), moneyText(units), Qt::AlignRight, true);
        y += S::RowHeight;
    };
    const qint64 products = m_products.total();
    sheet.setFont(TableFontSize);
    // Time is not summed separately but is the fee total less the products, so these two lines
    // always add up to the fee printed above them.
    line(QStringLiteral("Süre:"), m_totals.fee - products);
    line(QStringLiteral("Ürünler:"), products);
    for (const ProductSums::RateSum& rate : m_products.vatByRate())
        line(QStringLiteral("KDV %%1 (%2 içinde):").arg(rate.rate).arg(moneyText(rate.amount)), rate.vat);
}

// Under the money received, after any product lines: what was handed back on the range's days and
// what the range kept.
void ReportPrintout::paintRefunds(PaperSheet& sheet, qreal y) const
{
    if (m_totals.refunds == 0)
        return;
    const QList<qreal> lefts = columnLefts();
    // Spans columns 3 to 7, so the right-aligned text ends under the received total and has 242
    // points of width before it must shrink.
    const QRectF line(lefts[3], y, lefts[8] - lefts[3], S::RowHeight);
    sheet.setFont(TableFontSize);
    sheet.text(line, RefundSums::refundsText({m_totals.refunds, m_totals.refunded}, Money::turkish()),
               Qt::AlignRight, true);
    sheet.text(line.translated(0, S::RowHeight), RefundSums::netText(m_totals.net(), Money::turkish()),
               Qt::AlignRight, true);
}
