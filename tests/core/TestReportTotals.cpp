/*
 * Checks the totals of Rapor over a range of days: amounts exact to the ten-thousandth, both end
 * days included, empty values as zero, and an error when a sum leaves 64 bits. Tests write records
 * through SettledAccounts and compare a whole ReportTotals at once or field by field. The last
 * test draws random records and holds the SQL statement against walkTotals(), which adds the same
 * records one at a time through a Dataset. Every test works on a new database through m_db.
 */
#include "SettledAccounts.h"
#include "TempDatabase.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "store/Database.h"
#include "store/Dataset.h"
#include "takings/ReportTotals.h"
#include "takings/ReportTotalsQuery.h"

#include <QRandomGenerator>
#include <QTest>
#include <limits>
#include <memory>

namespace {
const QDate Day(2024, 3, 15);

// The same totals by walking the dataset's records from the first to the end, adding each amount as
// it is stored; it leaves the last record current. The reference the statement is checked against.
ReportTotals walkTotals(Dataset& dataset)
{
    ReportTotals totals;
    // The fields are fetched once before the loop and give the values of whichever record is
    // current, so next() is enough to move all three on.
    Field ucret = dataset.field(Schema::Rapor::Ucret);
    Field alinan = dataset.field(Schema::Rapor::Alinan);
    Field kalan = dataset.field(Schema::Rapor::Kalan);
    // The addition reports when the result does not fit; the wrapped value left in sum is never
    // seen, because the throw abandons the totals.
    auto addTo = [](qint64& sum, qint64 units) {
        if (__builtin_add_overflow(sum, units, &sum))
            throw KorvelantError(ReportTotals::overflowMessage());
    };
    dataset.first();
    while (!dataset.eof()) {
        ++totals.count;
        // An empty value adds 0, but its record has already been counted.
        addTo(totals.fee, ucret.isNull() ? 0 : ucret.asMoney());
        addTo(totals.received, alinan.isNull() ? 0 : alinan.asMoney());
        addTo(totals.owed, kalan.isNull() ? 0 : kalan.asMoney());
        dataset.next();
    }
    return totals;
}
} // namespace

// QCOMPARE picks up this overload to print both sides when totals differ; QTest releases the text
// it returns.
char* toString(const ReportTotals& totals)
{
    return QTest::toString(QStringLiteral("count %1, fee %2, received %3, owed %4")
                               .arg(totals.count)
                               .arg(totals.fee)
                               .arg(totals.received)
                               .arg(totals.owed));
}

class TestReportTotals : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void amountsOfEachColumnStayExact_data();
    void amountsOfEachColumnStayExact();
    void aTotalIsTheSumOfItsRows();
    void emptyValuesCountAsZero();
    void bothEndsAreInclusive();
    void noRecordsGiveZero_data();
    void noRecordsGiveZero();
    void sumsPassThe32BitRange();
    void overflowIsAnError();
    void oneQueryServesEveryRange();
    void statementEqualsTheWalk_data();
    void statementEqualsTheWalk();

private:
    std::unique_ptr<TempDatabase> m_fixture;
    // Points into m_fixture and does not own it; valid only between init() and cleanup().
    Database* m_db = nullptr;
};

void TestReportTotals::init()
{
    m_fixture = std::make_unique<TempDatabase>();
    m_db = &m_fixture->db();
}

void TestReportTotals::cleanup()
{
    // Cleared first, so the pointer never outlives the database it refers to.
    m_db = nullptr;
    m_fixture.reset();
}

void TestReportTotals::amountsOfEachColumnStayExact_data()
{
    QTest::addColumn<qint64>("units");
    // The two ends of the range also show that no floating-point step is involved: a double can't
    // hold the largest qint64 exactly.
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    QTest::newRow("2.5") << qint64(25000);
    QTest::newRow("3.5") << qint64(35000);
    QTest::newRow("-2.5") << qint64(-25000);
    QTest::newRow("0.5") << qint64(5000);
    // 12.4999 and, in the next row, -0.0001: any rounding to whole or half units would change
    // them.
    QTest::newRow("just below a half") << qint64(124999);
    QTest::newRow("fraction of a negative") << qint64(-1);
    QTest::newRow("whole") << qint64(70000);
    QTest::newRow("zero") << qint64(0);
    QTest::newRow("largest") << max;
    QTest::newRow("smallest") << min;
}

// Each value alone in one record, in each of the three columns: the total is the amount itself,
// no whole number of it.
void TestReportTotals::amountsOfEachColumnStayExact()
{
    QFETCH(qint64, units);
    SettledAccounts::insert(*m_db, Day, units, units, units);
    const ReportTotals totals = ReportTotals::select(*m_db, Day, Day);
    QCOMPARE(totals, (ReportTotals{1, units, units, units}));
}

// A day with one payment of 2,5 among whole ones: the rows add up to 123.754,5 and so does the total.
void TestReportTotals::aTotalIsTheSumOfItsRows()
{
    // Fees: 123000 + 752 + 3 = 123755, stored as 1237550000. Received: 123000 + 750 + 2.5 =
    // 123752.5, stored as 1237525000. Owed: 2 + 0.5.
    SettledAccounts::insert(*m_db, Day, Money::fromWhole(123000), Money::fromWhole(123000), qint64(0));
    SettledAccounts::insert(*m_db, Day, Money::fromWhole(752), Money::fromWhole(750), Money::fromWhole(2));
    SettledAccounts::insert(*m_db, Day, Money::fromWhole(3), qint64(25000), qint64(5000));
    QCOMPARE(ReportTotals::select(*m_db, Day, Day),
             (ReportTotals{3, 1237550000, 1237525000, Money::fromWhole(2) + 5000}));
    QCOMPARE(Money::amountText(ReportTotals::select(*m_db, Day, Day).received, Money::turkish()),
             QStringLiteral("123.752,50"));
}

void TestReportTotals::emptyValuesCountAsZero()
{
    // A record with three empty amounts still counts as one; in the second only the received
    // amount is empty, so its fee and its negative debt come through unchanged.
    SettledAccounts::insert(*m_db, Day, QVariant(), QVariant(), QVariant());
    SettledAccounts::insert(*m_db, Day, qint64(30000), QVariant(), qint64(-20000));
    QCOMPARE(ReportTotals::select(*m_db, Day, Day), (ReportTotals{2, 30000, 0, -20000}));
}

void TestReportTotals::bothEndsAreInclusive()
{
    const QDate from = Day;
    const QDate to = Day.addDays(3);
    // The fees are 1, 2, 4, 8, 16 and 32 whole units, so the sum tells exactly which records were
    // taken: 30 means the middle four, without the 1 before the range or the 32 after it.
    SettledAccounts::insert(*m_db, from.addDays(-1), qint64(10000), qint64(0), qint64(0));
    SettledAccounts::insert(*m_db, from, qint64(20000), qint64(0), qint64(0));
    SettledAccounts::insert(*m_db, from.addDays(1), qint64(40000), qint64(0), qint64(0));
    SettledAccounts::insert(*m_db, to, qint64(80000), qint64(0), qint64(0));
    // A date written with a time of day still belongs to its day.
    SettledAccounts::insert(*m_db, to.toString(Qt::ISODate) + QStringLiteral(" 23:59:59"), qint64(160000),
                            qint64(0), qint64(0));
    SettledAccounts::insert(*m_db, to.addDays(1), qint64(320000), qint64(0), qint64(0));
    const ReportTotals totals = ReportTotals::select(*m_db, from, to);
    QCOMPARE(totals.count, 4);
    QCOMPARE(totals.fee, Money::fromWhole(2 + 4 + 8 + 16));
}

void TestReportTotals::noRecordsGiveZero_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::newRow("from after to") << Day.addDays(1) << Day;
    // An invalid date at either end gives no records; it is not read as an open end.
    QTest::newRow("no from") << QDate() << Day;
    QTest::newRow("no to") << Day << QDate();
    QTest::newRow("days without records") << Day.addDays(10) << Day.addDays(20);
}

void TestReportTotals::noRecordsGiveZero()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    // Records lie on both days, so a reversed range that was quietly swapped would find two of
    // them and fail.
    SettledAccounts::insert(*m_db, Day, qint64(50000), qint64(50000), qint64(0));
    SettledAccounts::insert(*m_db, Day.addDays(1), qint64(50000), qint64(50000), qint64(0));
    QCOMPARE(ReportTotals::select(*m_db, from, to), ReportTotals{});
}

// A month of 30 computers at 1,500,000 an hour.
void TestReportTotals::sumsPassThe32BitRange()
{
    // 1,080,000,000 lira a day, ten thousand times that in stored units. The LL suffix matters in
    // the monthly products below: 33,480,000,000 no longer fits in 32 bits. The debt is negative
    // to test the other direction too.
    const qint64 daily = Money::fromWhole(1500000LL * 24 * 30);
    for (int day = 0; day < 31; ++day)
        SettledAccounts::insert(*m_db, Day.addDays(day), daily, daily, -daily);
    const ReportTotals totals = ReportTotals::select(*m_db, Day, Day.addDays(30));
    QCOMPARE(totals.fee, Money::fromWhole(1500000LL * 24 * 30 * 31));
    QCOMPARE(totals.received, Money::fromWhole(1500000LL * 24 * 30 * 31));
    QCOMPARE(totals.owed, -Money::fromWhole(1500000LL * 24 * 30 * 31));
    QVERIFY(totals.fee > std::numeric_limits<qint32>::max());
}

// A sum past the 64-bit range is refused, never shown wrapped.
void TestReportTotals::overflowIsAnError()
{
    // Two such fees already pass 64 bits; the other two columns stay 0, so only the fee can cause
    // the error.
    const qint64 max = std::numeric_limits<qint64>::max();
    Transaction transaction(*m_db);
    for (int i = 0; i < 10001; ++i)
        SettledAccounts::insert(*m_db, Day, max, qint64(0), qint64(0));
    transaction.commit();
    // Both ways of summing refuse with the same clear message.
    for (const bool walk : {false, true}) {
        try {
            if (walk) {
                Dataset rapor(*m_db, QStringLiteral("Rapor"));
                // Opened without a range, which gives the same records as the statement since all
                // of them lie on Day.
                rapor.open();
                walkTotals(rapor);
            } else {
                ReportTotals::select(*m_db, Day, Day);
            }
            // Reached only when nothing was thrown, that is, when a sum that can't fit was
            // returned as a result.
            QFAIL(walk ? "the walk summed past 64 bits" : "the statement summed past 64 bits");
        } catch (const KorvelantError& error) {
            QCOMPARE(error.message(), ReportTotals::overflowMessage());
        }
    }
}

// The window keeps one prepared statement; each range binds afresh, and records written in
// between are counted.
void TestReportTotals::oneQueryServesEveryRange()
{
    // One object is used for all the ranges in this test, so a value left bound from an earlier
    // range would show up in a later result.
    ReportTotalsQuery query(*m_db);
    SettledAccounts::insert(*m_db, Day, qint64(20000), qint64(30000), qint64(-10000));
    SettledAccounts::insert(*m_db, Day.addDays(1), qint64(50000), qint64(50000), qint64(0));
    QCOMPARE(query.select(Day, Day), (ReportTotals{1, 20000, 30000, -10000}));
    QCOMPARE(query.select(Day.addDays(1), Day.addDays(1)), (ReportTotals{1, 50000, 50000, 0}));
    // An empty range after two filled ones must give zeros, not the previous totals.
    QCOMPARE(query.select(Day.addDays(1), Day), ReportTotals{});
    SettledAccounts::insert(*m_db, Day, qint64(25000), qint64(0), qint64(25000));
    // The record written after the earlier calls is included: fees 20000 + 50000 + 25000 = 95000,
    // received 30000 + 50000 = 80000, owed -10000 + 25000 = 15000.
    QCOMPARE(query.select(Day, Day.addDays(1)), (ReportTotals{3, 95000, 80000, 15000}));
}

void TestReportTotals::statementEqualsTheWalk_data()
{
    QTest::addColumn<int>("fromDay");
    QTest::addColumn<int>("toDay");
    QTest::newRow("one day") << 3 << 3;
    QTest::newRow("a week") << 1 << 7;
    QTest::newRow("all days") << 0 << 9;
    QTest::newRow("first day only") << 0 << 0;
}

// Random money over ten days, with exact halves, negatives and empty values, summed both ways.
void TestReportTotals::statementEqualsTheWalk()
{
    QFETCH(int, fromDay);
    QFETCH(int, toDay);
    QRandomGenerator random(20240315);
    // Draws 0 to 5: empty, an exact half and a negative take one case each, and the other three
    // give zero or a positive amount.
    auto money = [&random]() -> QVariant {
        switch (random.bounded(6)) {
        case 0:
            return QVariant();
        case 1: // an exact half
            // The whole part runs from -2000 to 1999, as the upper bound is excluded; -1 gives
            // -5000, which is minus one half.
            return qint64(random.bounded(-2000, 2000)) * 10000 + 5000;
        case 2:
            return -qint64(random.bounded(1, 100000000));
        default:
            return qint64(random.bounded(0, 100000000));
        }
    };
    Transaction transaction(*m_db);
    // C++ leaves the order in which these arguments are evaluated open, so the column that gets a
    // given draw may vary by compiler. Both sums read the same stored records, so the comparison
    // still holds.
    for (int i = 0; i < 400; ++i)
        SettledAccounts::insert(*m_db, Day.addDays(random.bounded(10)), money(), money(), money());
    transaction.commit();

    const QDate from = Day.addDays(fromDay);
    const QDate to = Day.addDays(toDay);
    Dataset rapor(*m_db, QStringLiteral("Rapor"));
    rapor.setRange({Schema::Rapor::Tarih, from, to});
    rapor.open();
    const ReportTotals walked = walkTotals(rapor);
    // Two empty results would be equal as well; this makes sure that there was something to add
    // up.
    QVERIFY(walked.count > 0);
    // At the end of the walk the last record is current, so its number equals the count.
    QCOMPARE(rapor.recNo(), rapor.recordCount());
    QCOMPARE(ReportTotals::select(*m_db, from, to), walked);
}

QTEST_GUILESS_MAIN(TestReportTotals)
#include "TestReportTotals.moc"
