// The chart's series: per day and per month over a range that crosses a month, each against the
// same sums worked out from the rows as SQL returns them.
#include "SettledAccounts.h"
#include "SettledProducts.h"
#include "TempDatabase.h"

#include "base/Money.h"
#include "takings/ChartSeries.h"
#include "takings/ProductTakings.h"
#include "takings/ReportTotals.h"

#include <QMap>
#include <QTest>

// Checks the chart's series against figures reached by another route: sums added up here from the
// raw rows, the report's totals and the range's product takings. init() builds the same records
// before every test function and every data row, so what one test adds is not there for the next.
// stepFor() is tested alone at its limit, and series() then relies on it to decide whether its
// expected buckets are days or months. Amounts are whole numbers of ten-thousandths, so the sums
// compare exactly.
class TestChartSeries : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void stepFollowsTheLength_data();
    void stepFollowsTheLength();
    void series_data();
    void series();
    void bucketsAddUpToTheStatusBarTotals();
    void emptyAndReversedRanges();
    void productsAreSplitFromTime();

private:
    std::unique_ptr<TempDatabase> m_fixture;
};

void TestChartSeries::init()
{
    m_fixture = std::make_unique<TempDatabase>();
    Database& db = m_fixture->db();
    // Across February into March and on to May: halves, change given back, empty values, and
    // records just outside the ranges.
    const QList<std::tuple<QString, QVariant, QVariant>> records = {
        {"2027-01-31", 990000, 0},          {"2027-02-01", 25000, 25000},     {"2027-02-26", 35000, -15000},
        {"2027-02-26", 125000, QVariant()}, {"2027-02-28", QVariant(), 5000}, {"2027-03-01", 15000, 15000},
        {"2027-03-01", 1000000, -250000},   {"2027-03-04", 45000, 0},         {"2027-03-05", 990000, 990000},
        {"2027-04-30", 77770000, 5000},     {"2027-05-01", 30000, 30000},     {"2027-05-31", 20000, 0},
        {"2027-06-01", 990000, 0}};
    // The two amounts travel as QVariant so that a record can have an empty one. Such a record
    // adds nothing to that sum but still counts as a record.
    for (const auto& [day, ucret, kalan] : records)
        SettledAccounts::insert(db, day, ucret, 0, kalan);
}

// Both ends of a range count. March and April have 31 + 30 = 61 days, so 1 March to 1 May is 62
// and still goes by day; one day more makes 63 and turns to months.
void TestChartSeries::stepFollowsTheLength_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<bool>("byMonth");
    QTest::newRow("one day") << QDate(2027, 3, 1) << QDate(2027, 3, 1) << false;
    QTest::newRow("a month") << QDate(2027, 3, 1) << QDate(2027, 3, 31) << false;
    QTest::newRow("62 days") << QDate(2027, 3, 1) << QDate(2027, 5, 1) << false;
    QTest::newRow("63 days") << QDate(2027, 3, 1) << QDate(2027, 5, 2) << true;
    QTest::newRow("ten years") << QDate(2020, 1, 1) << QDate(2029, 12, 31) << true;
}

void TestChartSeries::stepFollowsTheLength()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(bool, byMonth);
    QCOMPARE(ChartSeries::stepFor(from, to) == ChartSeries::Step::Month, byMonth);
}

void TestChartSeries::series_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("buckets");
    // 25 to 28 February is 4 days and 1 to 4 March another 4, so 8 buckets.
    QTest::newRow("per day across a month") << QDate(2027, 2, 25) << QDate(2027, 3, 4) << 8;
    QTest::newRow("per month, partial ends") << QDate(2027, 2, 1) << QDate(2027, 5, 31) << 4;
    // 75 days, past the limit for days. It touches 4 months, though January gives only its last
    // day and April only its first half.
    QTest::newRow("per month from mid-month") << QDate(2027, 1, 31) << QDate(2027, 4, 15) << 4;
}

void TestChartSeries::series()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, buckets);
    const bool byMonth = ChartSeries::stepFor(from, to) == ChartSeries::Step::Month;

    // The expected sums from the raw rows: each amount exactly as stored.
    QMap<QDate, ChartSeries::Bucket> expected;
    // Each day or month gets its bucket before any row is read, because the series must show quiet
    // periods as zeros. By month the key is the first of the month, which can lie before from: 31
    // January starts this loop at 1 January.
    for (QDate day = byMonth ? QDate(from.year(), from.month(), 1) : from; day <= to;
         day = byMonth ? day.addMonths(1) : day.addDays(1))
        expected.insert(day, ChartSeries::Bucket{day});
    for (const QVariantMap& row : m_fixture->rows(QStringLiteral("Rapor"))) {
        const QDate day = QDate::fromString(row.value("Tarih").toString(), Qt::ISODate);
        // The record's own day decides, not its bucket's. With a range ending on 15 April, the
        // record of 30 April stays out although April has a bucket.
        if (day < from || day > to)
            continue;
        ChartSeries::Bucket& bucket = expected[byMonth ? QDate(day.year(), day.month(), 1) : day];
        bucket.fee += row.value("Ucret").toLongLong();
        bucket.received += row.value("Alinan").toLongLong();
        bucket.owed += row.value("Kalan").toLongLong();
        ++bucket.count;
    }
    const QList<ChartSeries::Bucket> series = ChartSeries::select(m_fixture->db(), from, to);
    // Compared with a count worked out by hand, since the expected buckets above take their step
    // from stepFor() too.
    QCOMPARE(series.size(), buckets);
    // QMap keeps its keys sorted, so values() comes in date order, which the series must follow.
    QCOMPARE(series, expected.values());
}

void TestChartSeries::bucketsAddUpToTheStatusBarTotals()
{
    // One range for each step: 8 days go by day, the whole year by month.
    for (const auto& [from, to] : {std::pair{QDate(2027, 2, 25), QDate(2027, 3, 4)},
                                   std::pair{QDate(2027, 1, 1), QDate(2027, 12, 31)}}) {
        const ReportTotals totals = ReportTotals::select(m_fixture->db(), from, to);
        qint64 fee = 0, received = 0, owed = 0, count = 0;
        for (const ChartSeries::Bucket& bucket : ChartSeries::select(m_fixture->db(), from, to)) {
            fee += bucket.fee;
            received += bucket.received;
            owed += bucket.owed;
            count += bucket.count;
        }
        QCOMPARE(fee, totals.fee);
        QCOMPARE(received, totals.received);
        QCOMPARE(owed, totals.owed);
        QCOMPARE(count, totals.count);
    }
}

void TestChartSeries::emptyAndReversedRanges()
{
    // No record lies between 5 March and 30 April, so these three days must come back as buckets
    // of zeros, not be left out.
    const QList<ChartSeries::Bucket> quiet =
        ChartSeries::select(m_fixture->db(), QDate(2027, 3, 10), QDate(2027, 3, 12));
    QCOMPARE(quiet.size(), 3);
    for (const ChartSeries::Bucket& bucket : quiet)
        QCOMPARE(bucket.fee + bucket.received + bucket.owed + bucket.count, 0);
    // A reversed range or one without a valid start gives an empty list, not an error.
    QVERIFY(ChartSeries::select(m_fixture->db(), QDate(2027, 3, 5), QDate(2027, 3, 1)).isEmpty());
    QVERIFY(ChartSeries::select(m_fixture->db(), QDate(), QDate(2027, 3, 1)).isEmpty());
}

// Each period's products are the lines of its settled records; the rest of its fee is time. By day
// and by month, against the range's products.
void TestChartSeries::productsAreSplitFromTime()
{
    Database& db = m_fixture->db();
    const qint64 TL = Money::Scale;
    using SettledProducts::line;
    // Products come to 2 × 15 + 30 = 60 TL beside 20 TL of time. The day also holds two records
    // from init(), whose whole fee is time.
    SettledProducts::settle(
        db, QDate(2027, 3, 1), 20 * TL,
        {line(QStringLiteral("Çay"), 2, 15 * TL, 10), line(QStringLiteral("Kola"), 1, 30 * TL, 20)});
    // 20 × 7500 = 150000, which is 15 TL, and no time: the time of 4 March stays at the 45000 of
    // its record from init().
    SettledProducts::settle(db, QDate(2027, 3, 4), 0, {line(QStringLiteral("Baskı (sayfa)"), 20, 7500, 20)});
    SettledProducts::settle(db, QDate(2027, 4, 2), 5 * TL, {line(QStringLiteral("Tost"), 1, 60 * TL, 10)});

    const QList<ChartSeries::Bucket> days = ChartSeries::select(db, QDate(2027, 3, 1), QDate(2027, 3, 4));
    QCOMPARE(days.size(), 4);
    QCOMPARE(days.at(0).products, 60 * TL);
    // 1,50 and 100 of the fixture's records and the tea's account's 20 of time.
    QCOMPARE(days.at(0).time(), 15000 + 1000000 + 20 * TL);
    QCOMPARE(days.at(1).products, 0);
    QCOMPARE(days.at(3).products, 15 * TL);
    QCOMPARE(days.at(3).time(), 45000);

    const QList<ChartSeries::Bucket> months = ChartSeries::select(db, QDate(2027, 1, 1), QDate(2027, 6, 30));
    QCOMPARE(months.size(), 6);
    // Index 2 is March, where both accounts meet: 60 + 15 = 75 TL. Index 3 is April with its 60.
    QCOMPARE(months.at(2).products, 75 * TL);
    QCOMPARE(months.at(3).products, 60 * TL);
    qint64 products = 0;
    for (const ChartSeries::Bucket& bucket : months)
        products += bucket.products;
    QCOMPARE(products, ProductTakings::select(db, QDate(2027, 1, 1), QDate(2027, 6, 30)).total());
}

QTEST_GUILESS_MAIN(TestChartSeries)
#include "TestChartSeries.moc"
