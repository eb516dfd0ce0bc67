/*
 * Collects the whole Z report of a closed shift into one flat list of lines, which text() writes
 * out and paintPage() draws. The constructor refuses a missing or open shift before it reads
 * anything else, then appends the sections in the order they are printed. As each line takes one
 * row whatever its kind, paging is a plain division, and a section may break across pages.
 */
#include "ZReport.h"

#include "PaperSheet.h"
#include "ZReportSections.h"
#include "base/KorvelantError.h"

#include <QPainter>

namespace {

using S = PaperSheet;
using Line = ZReport::Line;

// The four cells of a line in points: what, its detail, a count, the amount.
constexpr qreal ColumnWidths[4] = {140, 215, 65, 95.28};
constexpr qreal FontSize = 8.5;

// Adds up the widths left of the column for x and those of the spanned columns for the width;
// column + span must not exceed 4.
QRectF cell(int column, qreal y, int span = 1)
{
    qreal x = S::Margin;
    for (int c = 0; c < column; ++c)
        x += ColumnWidths[c];
    qreal width = 0;
    for (int c = column; c < column + span; ++c)
        width += ColumnWidths[c];
    return QRectF(x, y, width, S::RowHeight);
}

} // namespace

ZReport::ZReport(Database& db, qint64 vardiya, const ReportHeader& header, const QDateTime& printedAt,
                 OpenAccounts openAccounts)
    : PaperReport(QDate(), QDate(), header, printedAt)
{
    const std::optional<ShiftBook::Shift> found = ShiftBook::shift(db, vardiya);
    if (!found)
        throw KorvelantError(QStringLiteral("%1 numaralı vardiya yok.").arg(vardiya));
    if (found->isOpen())
        throw KorvelantError(
            QStringLiteral("%1 numaralı vardiya henüz kapanmadı; Z raporu vardiya kapanınca yazılır.")
                .arg(vardiya));
    m_shift = *found;
    m_figures = ShiftBook::figures(db, vardiya);
    // The sections use m_shift and m_figures, so both are set before this point. The order of
    // these calls is the order on paper.
    m_lines = ZReportSections::shiftLines(db, m_shift);
    m_lines << ZReportSections::drawerLines(db, m_shift, m_figures);
    m_lines << ZReportSections::productLines(db, m_shift);
    m_lines << ZReportSections::deletionLines(db, m_shift);
    m_lines << ZReportSections::openAccountLines(db, m_shift, openAccounts == OpenAccounts::Now, printedAt);
    m_lines << ZReportSections::ledgerLines(db);
}

ZReport::OpenAccounts ZReport::openAccountsFor(const ShiftBook::Shift& shift, const QDateTime& now)
{
    if (shift.isOpen())
        return OpenAccounts::Now;
    // A close that lies after now, as when the clock was set back, gives a negative number and
    // counts as Unknown. At 120 seconds the answer is still Now, at 121 it is Unknown.
    const qint64 since = shift.kapanis.secsTo(now);
    return since >= 0 && since <= JustClosedSeconds ? OpenAccounts::Now : OpenAccounts::Unknown;
}

QString ZReport::text() const
{
    QStringList rows;
    for (const Line& line : m_lines) {
        QStringList cells{line.label, line.detail, line.count, line.amount};
        // Drops empty cells at the end only. An empty cell between filled ones keeps its tab, so a
        // count without a detail still lands in the third column.
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        rows << cells.join(QLatin1Char('\t'));
    }
    return rows.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

int ZReport::linesPerPage()
{
    return int((S::TableBottom - S::TableTop) / S::RowHeight);
}

int ZReport::pageCount() const
{
    const int perPage = linesPerPage();
    // Rounds up: if a page held 45 lines, 45 would need one page and 46 two. An empty list still
    // gives one page.
    return qMax(1, int((m_lines.size() + perPage - 1) / perPage));
}

QString ZReport::rangeText() const
{
    // The counter's name is put in last, so a percent sign followed by a digit in it is not taken
    // for a placeholder.
    return QStringLiteral("Vardiya %1 · %2").arg(m_shift.kod).arg(m_shift.kasa);
}

QString ZReport::suggestedFileName() const
{
    return QStringLiteral("Z-%1.pdf").arg(m_shift.kod);
}

QString ZReport::dateTimeText(const QDateTime& when)
{
    return when.isValid() ? when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) : QString();
}

void ZReport::paintPage(QPainter& painter, int page)
{
    painter.save();
    PaperSheet sheet(painter);
    paintFrame(sheet, page, pageCount());
    const int perPage = linesPerPage();
    qreal y = S::TableTop;
    for (qsizetype i = qsizetype(page) * perPage; i < m_lines.size() && i < qsizetype(page + 1) * perPage;
         ++i) {
        const Line& line = m_lines.at(i);
        switch (line.kind) {
        case Line::Kind::Heading:
            sheet.fill(QRectF(S::Margin, y + 1, S::ContentWidth, S::RowHeight - 1), QColor(225, 225, 225));
            sheet.setFont(FontSize, true);
            sheet.text(cell(0, y, 4), line.label, Qt::AlignLeft);
            break;
        case Line::Kind::Note:
            sheet.setFont(FontSize - 0.5);
            sheet.text(cell(0, y, 4), line.label, Qt::AlignLeft);
            break;
        case Line::Kind::Item:
        case Line::Kind::Total:
            // The rule lies on the top edge of the total's own row, so it takes no extra height
            // and the page count holds.
            if (line.kind == Line::Kind::Total) {
                sheet.setPen(Qt::black, 0.5);
                sheet.line(S::Margin, y, S::Margin + S::ContentWidth, y);
            }
            sheet.setFont(FontSize, line.kind == Line::Kind::Total);
            sheet.text(cell(0, y), line.label, Qt::AlignLeft);
            sheet.text(cell(1, y), line.detail, Qt::AlignLeft);
            sheet.text(cell(2, y), line.count, Qt::AlignRight);
            sheet.text(cell(3, y), line.amount, Qt::AlignRight, true);
            break;
        }
        y += S::RowHeight;
    }
    painter.restore();
}
