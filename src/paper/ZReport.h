#pragma once

#include "PaperReport.h"
#include "takings/ShiftBook.h"

#include <QList>
#include <QString>

class Database;

// The end-of-shift report of one closed shift on A4 paper: the counter, the shift and who opened and
// closed it, the float, the sales, every pay-in, pay-out and refund, what the drawer should hold and what was
// counted in it by note and coin, the difference, the deletions made during the shift, the accounts
// still open on the board at the close, the products sold with their VAT, and the ledger's head.
// One page where it fits; every line has the same height, so a long shift runs on to more pages.
class ZReport : public PaperReport
{
public:
    // Which accounts the report lists as open at the close: those open now, when nothing can have
    // changed the board since (the shift was closed moments ago), or none, with a line saying why.
    enum class OpenAccounts
    {
        Now,
        Unknown
    };

    struct Line
    {
        enum class Kind
        {
            Heading,
            Item,
            Total, // bold, with a rule above
            Note
        };
        Kind kind = Kind::Item;
        QString label;
        QString detail;
        QString count;
        QString amount;
    };

    // Raises KorvelantError when the shift does not exist or is still open: an open shift's figures
    // would tell the expected amount before the count.
    ZReport(Database& db, qint64 vardiya, const ReportHeader& header, const QDateTime& printedAt,
            OpenAccounts openAccounts);

    // Whether the accounts open at printedAt are those open at the shift's close: the shift closed
    // no more than this many seconds before.
    static constexpr int JustClosedSeconds = 120;
    static OpenAccounts openAccountsFor(const ShiftBook::Shift& shift, const QDateTime& now);

    const ShiftBook::Shift& shift() const { return m_shift; }
    const ShiftBook::Figures& figures() const { return m_figures; }
    const QList<Line>& lines() const { return m_lines; }
    // The report's lines as plain text, one a line, cells separated by tabs.
    QString text() const;

    static int linesPerPage();
    int pageCount() const override;
    QString title() const override { return QStringLiteral("Z Raporu"); }
    QString fileStem() const override { return QStringLiteral("Z"); }
    QString rangeText() const override;         // "Vardiya 12 · Kasa1"
    QString suggestedFileName() const override; // "Z-12.pdf"
    void paintPage(QPainter& painter, int page) override;

    // "1 TL", "50 kuruş" count line labels and money on paper share PaperReport's forms.
    static QString dateTimeText(const QDateTime& when); // "03.01.2027 14:05:00"

private:
    ShiftBook::Shift m_shift;
    ShiftBook::Figures m_figures;
    QList<Line> m_lines;
};
