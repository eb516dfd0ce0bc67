// Stored dates are read from their fixed text, which names no time zone: what the file holds is
// what the grid shows, whatever zone the machine is in, also on a day its clocks move.
#include "store/ColumnCodec.h"
#include "store/Schema.h"

#include <QDateTime>
#include <QLocale>
#include <QTest>
#include <ctime>

// Checks how a stored DateTime text turns into the text shown, the text edited and a QDateTime.
// One test takes every row through the same ColumnCodec, under a time zone with clock changes, so
// any conversion through local time would show up as a shifted hour. Text that is not a full,
// valid date has to come out exactly as stored, together with an invalid QDateTime.
class TestStoredDates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shownAsStored_data();
    void shownAsStored();
};

void TestStoredDates::initTestCase()
{
    // A zone whose clocks jump from 02:00 to 03:00 on 31 March 2024.
    qputenv("TZ", "Europe/Berlin");
    // Makes the C library take up the changed TZ; this has to happen before the first date is
    // converted.
    tzset();
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

void TestStoredDates::shownAsStored_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::newRow("date alone") << "2024-03-15"
                                << "15.03.2024" << QDate(2024, 3, 15) << QTime(0, 0);
    QTest::newRow("date and time") << "2024-03-15 14:05:09"
                                   << "15.03.2024 14:05:09" << QDate(2024, 3, 15) << QTime(14, 5, 9);
    // A stored midnight is shown without its time, so it looks the same as a date stored alone.
    QTest::newRow("midnight") << "2024-12-31 00:00:00"
                              << "31.12.2024" << QDate(2024, 12, 31) << QTime(0, 0);
    QTest::newRow("hour the clocks skip") << "2024-03-31 02:30:00"
                                          << "31.03.2024 02:30:00" << QDate(2024, 3, 31) << QTime(2, 30);
    // On this day the zone's clocks go back from 03:00 to 02:00, so 02:30 occurs twice.
    QTest::newRow("hour the clocks repeat") << "2024-10-27 02:30:00"
                                            << "27.10.2024 02:30:00" << QDate(2024, 10, 27) << QTime(2, 30);
    QTest::newRow("no such day") << "2024-02-30"
                                 << "2024-02-30" << QDate() << QTime();
    QTest::newRow("no such hour") << "2024-03-15 25:00:00"
                                  << "2024-03-15 25:00:00" << QDate() << QTime();
    QTest::newRow("not a date") << "yarın"
                                << "yarın" << QDate() << QTime();
    // The time needs its seconds; hours and minutes alone do not count as a date.
    QTest::newRow("cut short") << "2024-03-15 14:05"
                               << "2024-03-15 14:05" << QDate() << QTime();
    // Has the ten characters of a proper date, and its year would pass as a negative number, so
    // checking length and numeric value alone would let it in.
    QTest::newRow("sign in the year") << "-024-03-15"
                                      << "-024-03-15" << QDate() << QTime();
}

void TestStoredDates::shownAsStored()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    const ColumnDef column{QStringLiteral("Tarih"), ColumnType::DateTime};
    const ColumnCodec& codec = ColumnCodec::of(column);
    QCOMPARE(codec.displayText(column, stored), shown);
    QCOMPARE(codec.editText(column, stored), shown);
    const QDateTime when = codec.toDateTime(column, stored);
    // For unreadable text both sides are null dates, so this also checks that no date was made up.
    // The time is compared only for valid rows.
    QCOMPARE(when.date(), date);
    if (date.isValid())
        QCOMPARE(when.time(), time);
}

QTEST_GUILESS_MAIN(TestStoredDates)
#include "TestStoredDates.moc"
