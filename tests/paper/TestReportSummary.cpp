// The summary on paper: a line a day for up to two months, a line a month beyond, each with the
// exact sums and the deletions made that day; the totals equal the full report's; the PDF reads
// back in Turkish whatever the environment says.
#include "AccountFixture.h"
#include "ExternalTool.h"
#include "SettledAccounts.h"
#include "ShiftFixture.h"

#include "paper/ReportSummary.h"
#include "takings/ReportTotals.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QDateTime PrintedAt(QDate(2027, 4, 2), QTime(9, 41));
} // namespace

class TestReportSummary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void aLineADayWithItsDeletions();
    void aLineAMonthForALongRange();
    void refundsAndTheNetBesideTheMoneyReceived();
    void pdfReadsBackInTurkish();
};

void TestReportSummary::aLineADayWithItsDeletions()
{
    AccountFixture f;
    SettledAccounts::insert(f.db, QDate(2027, 3, 1), 30000, 25000, 5000);
    SettledAccounts::insert(f.db, QDate(2027, 3, 1), Money::fromWhole(123752), Money::fromWhole(123752), 0);
    SettledAccounts::insert(f.db, QDate(2027, 3, 3), 125000, 125000, 0);
    SettledAccounts::insert(f.db, QDate(2027, 2, 20), 250000, 250000, 0, QStringLiteral("Eski"));
    f.rapor->refresh();
    QVERIFY(f.rapor->locate(QStringLiteral("Kullanici"), QStringLiteral("Eski")));
    // A sale of February deleted on 2 March is one of the 2nd's deletions.
    f.clock.set(QDateTime(QDate(2027, 3, 2), QTime(18, 0)));
    f.rapor->remove();

    ReportSummary summary(f.db, QDate(2027, 3, 1), QDate(2027, 3, 3), ReportHeader{}, PrintedAt);
    QCOMPARE(summary.step(), ChartSeries::Step::Day);
    QCOMPARE(summary.lines().size(), 3);
    QCOMPARE(ReportSummary::cells(summary.lines().at(0)),
             (QStringList{"01.03.2027 Pzt", "2", "123.755 TL", "123.754,50 TL", "0,50 TL", "", ""}));
    QCOMPARE(ReportSummary::cells(summary.lines().at(1)),
             (QStringList{"02.03.2027 Sal", "0", "0 TL", "0 TL", "0 TL", "1 · 25 TL", ""}));
    QCOMPARE(ReportSummary::cells(summary.totals()),
             (QStringList{"Toplam", "3", "123.767,50 TL", "123.767 TL", "0,50 TL", "1 · 25 TL", ""}));
    const ReportTotals totals = ReportTotals::select(f.db, QDate(2027, 3, 1), QDate(2027, 3, 3));
    QCOMPARE(summary.totals().fee, totals.fee);
    QCOMPARE(summary.totals().received, totals.received);
    QCOMPARE(summary.totals().owed, totals.owed);
    QCOMPARE(summary.pageCount(), 1);
}

void TestReportSummary::aLineAMonthForALongRange()
{
    AccountFixture f;
    SettledAccounts::insert(f.db, QDate(2027, 1, 31), 10000, 10000, 0);
    SettledAccounts::insert(f.db, QDate(2027, 12, 31), 25000, 0, 25000);
    f.open(QStringLiteral("Ali"));
    f.clock.set(QDateTime(QDate(2027, 6, 15), QTime(12, 0)));
    f.hesap->first();
    f.hesap->remove(); // an open account deleted unsettled
    ReportSummary summary(f.db, QDate(2027, 1, 1), QDate(2027, 12, 31), ReportHeader{}, PrintedAt);
    QCOMPARE(summary.step(), ChartSeries::Step::Month);
    QCOMPARE(summary.lines().size(), 12);
    QCOMPARE(summary.lines().first().period, QStringLiteral("Ocak 2027"));
    QCOMPARE(summary.lines().at(5).deleted.openAccounts, 1);
    QCOMPARE(ReportSummary::cells(summary.lines().last()),
             (QStringList{"Aralık 2027", "1", "2,50 TL", "0 TL", "2,50 TL", "", ""}));
    QCOMPARE(summary.totals().count, 2);
    QCOMPARE(summary.totals().deleted.openAccounts, 1);
}

// A refund counts on the day it was made: the sale of the 1st refunded on the 2nd lowers the 2nd's
// net.
void TestReportSummary::refundsAndTheNetBesideTheMoneyReceived()
{
    ShiftFixture f;
    f.clock.set(QDateTime(QDate(2027, 3, 1), QTime(10, 0)));
    f.book.open(f.manager, Money::fromWhole(100));
    f.settle(30, Money::fromWhole(30));
    const qint64 sale = f.lastSale();
    f.settle(20, Money::fromWhole(20));
    f.book.refund(f.lastSale(), Money::fromWhole(5), QStringLiteral("erken çıktı"));
    f.clock.set(QDateTime(QDate(2027, 3, 2), QTime(11, 0)));
    f.book.refund(sale, 125000, QStringLiteral("bozuk kulaklık"));

    ReportSummary summary(f.db, QDate(2027, 3, 1), QDate(2027, 3, 3), ReportHeader{}, PrintedAt);
    QVERIFY(summary.hasRefunds());
    QCOMPARE(summary.columnTitles(), (QStringList{"Gün", "Kayıt", "Ücret", "Alınan", "İade", "Net", "Kalan",
                                                  "Silinen satış", "Silinen açık"}));
    QCOMPARE(ReportSummary::cells(summary.lines().at(0), true),
             (QStringList{"01.03.2027 Pzt", "2", "50 TL", "50 TL", "1 · 5 TL", "45 TL", "0 TL", "", ""}));
    QCOMPARE(
        ReportSummary::cells(summary.lines().at(1), true),
        (QStringList{"02.03.2027 Sal", "0", "0 TL", "0 TL", "1 · 12,50 TL", "-12,50 TL", "0 TL", "", ""}));
    QCOMPARE(ReportSummary::cells(summary.lines().at(2), true),
             (QStringList{"03.03.2027 Çar", "0", "0 TL", "0 TL", "", "0 TL", "0 TL", "", ""}));
    QCOMPARE(ReportSummary::cells(summary.totals(), true),
             (QStringList{"Toplam", "2", "50 TL", "50 TL", "2 · 17,50 TL", "32,50 TL", "0 TL", "", ""}));
    const ReportTotals totals = ReportTotals::select(f.db, QDate(2027, 3, 1), QDate(2027, 3, 3));
    QCOMPARE(summary.totals().deleted.refunded, totals.refunded);
    // A range without them keeps the columns it always had.
    QVERIFY(
        !ReportSummary(f.db, QDate(2027, 3, 3), QDate(2027, 3, 3), ReportHeader{}, PrintedAt).hasRefunds());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ozet.pdf"));
    QVERIFY(summary.writePdf(path));
    const ExternalTool::Result text = ExternalTool::run(
        QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    QVERIFY2(text.started, "pdftotext (poppler-utils) is missing");
    const QString pages = QString::fromUtf8(text.out).simplified();
    QVERIFY2(pages.contains(QStringLiteral("02.03.2027 Sal 0 0 TL 0 TL 1 · 12,50 TL -12,50 TL 0 TL")),
             qPrintable(pages));
    QVERIFY2(pages.contains(QStringLiteral("Toplam 2 50 TL 50 TL 2 · 17,50 TL 32,50 TL 0 TL")),
             qPrintable(pages));
}

void TestReportSummary::pdfReadsBackInTurkish()
{
    AccountFixture f;
    SettledAccounts::insert(f.db, QDate(2027, 3, 1), Money::fromWhole(123457) + 5000, 0, 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ozet.pdf"));
    ReportSummary summary(f.db, QDate(2027, 3, 1), QDate(2027, 3, 31), ReportHeader{}, PrintedAt);
    QVERIFY(summary.writePdf(path));
    QCOMPARE(ExternalTool::pdfPages(path), 1);
    const ExternalTool::Result text = ExternalTool::run(
        QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    QVERIFY2(text.started, "pdftotext (poppler-utils) is missing");
    const QString pages = QString::fromUtf8(text.out).simplified();
    QVERIFY2(pages.contains(QStringLiteral("Gelir Özeti")), qPrintable(pages));
    QVERIFY2(pages.contains(QStringLiteral("01.03.2027 Pzt 1 123.457,50 TL 0 TL 0 TL")), qPrintable(pages));
    QVERIFY2(pages.contains(QStringLiteral("31.03.2027 Çar 0 0 TL")), qPrintable(pages));
    QVERIFY2(pages.contains(QStringLiteral("Toplam 1 123.457,50 TL")), qPrintable(pages));
}

QTEST_MAIN(TestReportSummary)
#include "TestReportSummary.moc"
