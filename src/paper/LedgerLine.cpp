/*
 * Reads the ledger's head and formats and draws it as one line at the foot of a paper report, with
 * reading kept apart from drawing so that one head can serve every page.
 */
#include "LedgerLine.h"

#include "PaperReport.h"
#include "PaperSheet.h"
#include "store/Database.h"

namespace LedgerLine {

namespace {

constexpr qreal FontSize = 7.5;
constexpr qreal LineHeight = 10;

} // namespace

std::optional<Ledger::Head> read(Database& db)
{
    if (!Ledger::exists(db.connection()))
        return std::nullopt;
    return Ledger::head(db.connection());
}

QString text(const Ledger::Head& head)
{
    return QStringLiteral("%1 · Genel toplam: %2")
        .arg(Ledger::headText(head), PaperReport::moneyText(head.toplam));
}

void paint(PaperSheet& sheet, const std::optional<Ledger::Head>& head)
{
    if (!head)
        return;
    using S = PaperSheet;
    sheet.setFixedFont(FontSize);
    // The row runs from 779.89 to 789.89 points, exactly between the table's bottom and the page
    // number that paintFrame draws.
    sheet.text(QRectF(S::Margin, S::TableBottom, S::ContentWidth, LineHeight), text(*head), Qt::AlignLeft);
}

} // namespace LedgerLine
