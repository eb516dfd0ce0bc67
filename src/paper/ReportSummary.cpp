/*
 * Builds a table of takings with one line per day or month and draws it page by page. The
 * constructor does the database reading: it matches the sales buckets with the deletions of the
 * same period by a date key and adds both into the totals, so painting works from stored lines.
 * Titles, cells and column widths each have a form with refunds and one without, chosen by
 * hasRefunds(), and the three must agree in number and order. pageCount() and paintPage() must
 * likewise agree on the room the totals take.
 */
#include "ReportSummary.h"

#include "PaperSheet.h"
#include "base/Money.h"
#include "store/Database.h"

#include <QPainter>

namespace {

using S = PaperSheet;

constexpr qreal FontSize = 7.5;
// The last column runs to the right edge of the content whatever its width here; the widths before
// it set where each column starts.
constexpr qreal ColumnWidths[7] = {78, 44, 84, 84, 78, 92, 55};
// With the refunds and the net after the money received.
constexpr qreal RefundColumnWidths[9] = {62, 28, 60, 60, 60, 60, 55, 66, 64.28};

bool isNumberColumn(int column)
{
    return column >= 1;
}

QString periodText(ChartSeries::Step step, const QDate& start)
{
    const QLocale& turkish = Money::turkish();
    if (step == ChartSeries::Step::Day)
        return start.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') +
               turkish.dayName(start.dayOfWeek(), QLocale::ShortFormat);
    return turkish.standaloneMonthName(start.month()) + QLatin1Char(' ') + QString::number(start.year());
}

} // namespace

ReportSummary::ReportSummary(Database& db, const QDate& from, const QDate& to, const ReportHeader& header,
                             const QDateTime& printedAt)
    : PaperReport(from, to, header, printedAt), m_step(ChartSeries::stepFor(from, to)),
      m_ledger(LedgerLine::read(db))
{
    // An ISO date cut to 10 characters names a day, 2027-03-01, and cut to 7 a month, 2027-03. The
    // bucket's key below must be cut to the same length as the journal's, or the deletions would
    // not find their line.
    const int keyLength = m_step == ChartSeries::Step::Day ? 10 : 7;
    const QMap<QString, DeletionJournal::Deletions> deleted =
        DeletionJournal::deletionsByPeriod(db, from, to, keyLength);
    m_totals.period = QStringLiteral("Toplam");
    for (const ChartSeries::Bucket& bucket : ChartSeries::select(db, from, to)) {
        Line line;
        line.period = periodText(m_step, bucket.start);
        line.count = bucket.count;
        line.fee = bucket.fee;
        line.received = bucket.received;
        line.owed = bucket.owed;
        line.deleted = deleted.value(bucket.start.toString(Qt::ISODate).left(keyLength));
        m_totals.count += line.count;
        m_totals.fee = Money::add(m_totals.fee, line.fee);
        m_totals.received = Money::add(m_totals.received, line.received);
        m_totals.owed = Money::add(m_totals.owed, line.owed);
        m_totals.deleted += line.deleted;
        m_lines << line;
    }
}

QStringList ReportSummary::cells(const Line& line, bool withRefunds)
{
    const QLocale& turkish = Money::turkish();
    // No deletions leave the cell empty instead of showing a zero; the count and the money columns
    // are filled even at zero.
    const QString sales = line.deleted.sales == 0
                              ? QString()
                              : QStringLiteral("%1 · %2").arg(turkish.toString(line.deleted.sales),
                                                              moneyText(line.deleted.fee));
    QStringList cells{line.period,
                      turkish.toString(line.count),
                      moneyText(line.fee),
                      moneyText(line.received),
                      moneyText(line.owed),
                      sales,
                      line.deleted.openAccounts == 0 ? QString()
                                                     : turkish.toString(line.deleted.openAccounts)};
    if (withRefunds) {
        const QString refunds = line.deleted.refunds == 0
                                    ? QString()
                                    : QStringLiteral("%1 · %2").arg(turkish.toString(line.deleted.refunds),
                                                                    moneyText(line.deleted.refunded));
        // The refunds go in at 4, right after the money received, then the net at 5, which moves
        // the amount owed to 6. columnTitles() inserts at the same places, so change both
        // together. With 900 TL received and 100 TL refunded the net is 800 TL.
        cells.insert(4, refunds);
        cells.insert(5, moneyText(Money::subtract(line.received, line.deleted.refunded)));
    }
    return cells;
}

QStringList ReportSummary::columnTitles() const
{
    QStringList titles{m_step == ChartSeries::Step::Day ? QStringLiteral("Gün") : QStringLiteral("Ay"),
                       QStringLiteral("Kayıt"),
                       QStringLiteral("Ücret"),
                       QStringLiteral("Alınan"),
                       QStringLiteral("Kalan"),
                       QStringLiteral("Silinen satış"),
                       QStringLiteral("Silinen açık")};
    if (hasRefunds()) {
        titles.insert(4, QStringLiteral("İade"));
        titles.insert(5, QStringLiteral("Net"));
    }
    return titles;
}

int ReportSummary::rowsPerPage()
{
    return int((S::TableBottom - S::TableTop - S::TitleRowHeight) / S::RowHeight);
}

int ReportSummary::pageCount() const
{
    const qint64 rows = m_lines.size();
    const int perPage = rowsPerPage();
    // Rounds up, with one page even for no rows, and adds a page when the last one has no room
    // left for the totals. If a page held 40 rows and TotalsRows were 2, 39 rows would need 41
    // places, so the totals would stand alone on a second page.
    qint64 pages = qMax<qint64>(1, (rows + perPage - 1) / perPage);
    if (rows - (pages - 1) * perPage + S::TotalsRows > perPage)
        ++pages;
    return int(pages);
}

void ReportSummary::paintPage(QPainter& painter, int page)
{
    const int pages = pageCount();
    painter.save();
    PaperSheet sheet(painter);
    paintFrame(sheet, page, pages);
    LedgerLine::paint(sheet, m_ledger);

    // Taken from the totals of the whole range, so the columns are the same on each page, even one
    // whose own lines have no refund.
    const bool refunds = hasRefunds();
    QList<qreal> lefts;
    qreal x = S::Margin;
    for (qreal width : refunds ? QList<qreal>(std::begin(RefundColumnWidths), std::end(RefundColumnWidths))
                               : QList<qreal>(std::begin(ColumnWidths), std::end(ColumnWidths))) {
        lefts << x;
        x += width;
    }
    lefts << S::Margin + S::ContentWidth;
    const auto drawLine = [&](const QStringList& texts, qreal y, qreal height, bool amounts) {
        for (int c = 0; c < texts.size(); ++c)
            sheet.text(QRectF(lefts[c], y, lefts[c + 1] - lefts[c], height), texts.at(c),
                       isNumberColumn(c) ? Qt::AlignRight : Qt::AlignLeft, amounts && isNumberColumn(c));
    };

    sheet.fill(QRectF(S::Margin, S::TableTop, S::ContentWidth, S::TitleRowHeight), QColor(225, 225, 225));
    sheet.setFont(FontSize, true);
    drawLine(columnTitles(), S::TableTop, S::TitleRowHeight, false);
    sheet.setFont(FontSize);
    const int perPage = rowsPerPage();
    qreal y = S::TableTop + S::TitleRowHeight;
    for (qsizetype i = qsizetype(page) * perPage; i < qMin<qsizetype>(m_lines.size(), (page + 1) * perPage);
         ++i) {
        drawLine(cells(m_lines.at(i), refunds), y, S::RowHeight, true);
        y += S::RowHeight;
        sheet.setPen(QColor(200, 200, 200), 0.3);
        sheet.line(S::Margin, y, S::Margin + S::ContentWidth, y);
        sheet.setPen(Qt::black, 0.5);
    }
    if (page == pages - 1) {
        // Leaves TotalsRows - 1 rows empty, so the totals line ends within the room pageCount()
        // kept for it.
        y += S::RowHeight * (S::TotalsRows - 1);
        sheet.line(S::Margin, y, S::Margin + S::ContentWidth, y);
        sheet.setFont(FontSize, true);
        drawLine(cells(m_totals, refunds), y, S::RowHeight, true);
    }
    painter.restore();
}
