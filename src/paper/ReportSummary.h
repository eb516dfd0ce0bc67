#pragma once

#include "LedgerLine.h"
#include "PaperReport.h"
#include "takings/ChartSeries.h"
#include "takings/DeletionJournal.h"

#include <QList>
#include <QStringList>

class Database;

// The takings of a range in a few pages: one line a day for a range of up to two months, one line a
// month for a longer one, each with the count, the fees, the money received, the amounts owed and
// what was deleted then, and the totals of the range after the last line. A range with refunds
// shows them and the net beside the money received, by the day they were made.
class ReportSummary : public PaperReport
{
public:
    ReportSummary(Database& db, const QDate& from, const QDate& to, const ReportHeader& header,
                  const QDateTime& printedAt);

    struct Line
    {
        QString period; // "01.03.2027 Pzt", "Mart 2027", "Toplam"
        qint64 count = 0;
        qint64 fee = 0; // ten-thousandths
        qint64 received = 0;
        qint64 owed = 0;
        DeletionJournal::Deletions deleted;
    };

    ChartSeries::Step step() const { return m_step; }
    const QList<Line>& lines() const { return m_lines; }
    const Line& totals() const { return m_totals; }
    // Whether the range had refunds: then the refunds and the net follow the money received.
    bool hasRefunds() const { return m_totals.deleted.refunds > 0; }
    // The line's cells as the page shows them, in the order of columnTitles().
    static QStringList cells(const Line& line, bool withRefunds = false);
    QStringList columnTitles() const;

    static int rowsPerPage();
    int pageCount() const override;
    QString title() const override { return QStringLiteral("Gelir Özeti"); }
    QString fileStem() const override { return QStringLiteral("Ozet"); }
    void paintPage(QPainter& painter, int page) override;

private:
    ChartSeries::Step m_step;
    QList<Line> m_lines;
    Line m_totals;
    std::optional<Ledger::Head> m_ledger;
};
