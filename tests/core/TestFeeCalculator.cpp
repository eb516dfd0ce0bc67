/*
 * Checks the price of a session, worked out from its start time, the clock, an hourly rate and a
 * rounding step. ComputeFee is tested with typed arguments, and then priceRow, which takes the
 * rate, start and date as texts of a board row. The expected fee is the time charge by whole
 * minutes plus one full step. A slot ending in _data fills a table, and its partner runs once per
 * row of that table. The pairs share no state, so their order does not matter. A result that is
 * not ok must carry a reason.
 */
#include "board/FeeCalculator.h"
#include "board/NumberFormat.h"

#include <QTest>
#include <cmath>

// Qt Test finds its tests among the private slots, so a test declared under another access label
// would not run. A slot named like another one plus _data is no test of its own but supplies that
// test's rows.
class TestFeeCalculator : public QObject
{
    Q_OBJECT
private slots:
    void sameDay_data();
    void sameDay();
    void acrossDays_data();
    void acrossDays();
    void noRoundingStep_data();
    void noRoundingStep();
    void unparseableTimes_data();
    void unparseableTimes();
    void startAfterTheClock_data();
    void startAfterTheClock();
    void parseTimeText_data();
    void parseTimeText();
    void priceRowReadsTheMirror_data();
    void priceRowReadsTheMirror();
};

// The fee in each row is hours * rate + minutes * rate / 60 + unit. For "hour and a quarter" that
// is 1 * 1500000 + 15 * 25000 + 250000 = 2125000. Elapsed minutes run from 1 to 60, not from 0 to
// 59, so a full hour is 0 hours and 60 minutes.
void TestFeeCalculator::sameDay_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("unit");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("now");
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<double>("fee");
    QTest::addColumn<qint64>("truncated"); // what the close command stores
    QTest::addColumn<QString>("shown");    // column 12 on a Turkish system

    // No minute has passed, which is expressed as -1 hours and 60 minutes. The two cancel out,
    // -1500000 + 60 * 25000 = 0, and the single step of 250000 remains.
    QTest::newRow("start minute") << 1500000 << 250000.0 << "14:05:00"
                                  << "14:05:40" << -1 << 60 << 250000.0 << qint64(250000) << "250.000 TL";
    QTest::newRow("one minute") << 1500000 << 250000.0 << "14:05:00"
                                << "14:06:00" << 0 << 1 << 275000.0 << qint64(275000) << "275.000 TL";
    QTest::newRow("one hour") << 1500000 << 250000.0 << "14:05:00"
                              << "15:05:10" << 0 << 60 << 1750000.0 << qint64(1750000) << "1.750.000 TL";
    QTest::newRow("hour and a quarter")
        << 1500000 << 250000.0 << "14:05:00"
        << "15:20:30" << 1 << 15 << 2125000.0 << qint64(2125000) << "2.125.000 TL";
    // The clock's minute is below the start's: 10 - 50 = -40, and the hour between them turns that
    // into 20.
    QTest::newRow("minutes wrap") << 1500000 << 250000.0 << "14:50:00"
                                  << "15:10:00" << 0 << 20 << 750000.0 << qint64(750000) << "750.000 TL";
    // 7 minutes at 1000000 an hour cost 116666.67, with the step 366666.67. The stored amount
    // drops the fraction while the shown text rounds it, so here they differ by 1.
    QTest::newRow("fractional fee") << 1000000 << 250000.0 << "14:00:00"
                                    << "14:07:00" << 0 << 7 << 366666.6666666667 << qint64(366666)
                                    << "366.667 TL";
    // Just one second passes, yet the minute readings differ by 1, so a whole minute is charged.
    QTest::newRow("seconds do not count")
        << 1500000 << 250000.0 << "14:05:59"
        << "14:06:00" << 0 << 1 << 275000.0 << qint64(275000) << "275.000 TL";
    // At rate 0 the 8 hours and 42 minutes add nothing, and the step alone is charged.
    QTest::newRow("no tariff") << 0 << 250000.0 << "09:00:00"
                               << "17:42:00" << 8 << 42 << 250000.0 << qint64(250000) << "250.000 TL";
}

void TestFeeCalculator::sameDay()
{
    QFETCH(int, rate);
    QFETCH(double, unit);
    QFETCH(QString, start);
    QFETCH(QString, now);
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(double, fee);
    QFETCH(qint64, truncated);
    QFETCH(QString, shown);

    const FeeResult result = ComputeFee(rate, start, now, unit);
    QVERIFY(result.ok);
    QCOMPARE(result.ElapsedHours, hours);
    QCOMPARE(result.ElapsedMinutes, minutes);
    // QCOMPARE allows doubles a tiny relative difference, so the rounded literal of "fractional
    // fee" still matches.
    QCOMPARE(result.Fee, fee);
    QCOMPARE(qint64(std::trunc(result.Fee)), truncated);
    // The locale is passed in, so the grouping dots do not depend on the machine the test runs on.
    QCOMPARE(NumberFormat::feeText(result.Fee, QLocale(QLocale::Turkish, QLocale::Turkey)), shown);
    // Hours and minutes together must give back the difference of the two clock readings, seconds
    // left out. For the start minute that is 60 * -1 + 60 = 0.
    QCOMPARE(60 * result.ElapsedHours + result.ElapsedMinutes,
             60 * (now.left(2).toInt() - start.left(2).toInt()) + now.mid(3, 2).toInt() -
                 start.mid(3, 2).toInt());
}

void TestFeeCalculator::acrossDays_data()
{
    QTest::addColumn<QDate>("startDate");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QDate>("nowDate");
    QTest::addColumn<QString>("now");
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");

    const QDate day(2024, 3, 21);
    QTest::newRow("forty minutes past midnight")
        << day << "23:30:00" << day.addDays(1) << "00:10:00" << 0 << 40;
    // Exactly 60 minutes stay 0 hours and 60 minutes across a change of date too.
    QTest::newRow("an hour over midnight") << day << "23:30:00" << day.addDays(1) << "00:30:00" << 0 << 60;
    QTest::newRow("start minute just past midnight")
        << day.addDays(1) << "00:00:00" << day.addDays(1) << "00:00:30" << -1 << 60;
    QTest::newRow("two days") << day << "10:00:00" << day.addDays(2) << "10:15:00" << 48 << 15;
    QTest::newRow("same date") << day << "14:05:00" << day << "15:20:30" << 1 << 15;
    // 2024 is a leap year, so 1 March follows 29 February directly: 2 hours to midnight and 1:01
    // after it make 3:01.
    QTest::newRow("month end") << QDate(2024, 2, 29) << "22:00:00" << QDate(2024, 3, 1) << "01:01:00" << 3
                               << 1;
}

void TestFeeCalculator::acrossDays()
{
    QFETCH(QDate, startDate);
    QFETCH(QString, start);
    QFETCH(QDate, nowDate);
    QFETCH(QString, now);
    QFETCH(int, hours);
    QFETCH(int, minutes);

    const FeeResult result = ComputeFee(1500000, start, now, 250000, startDate, nowDate);
    QVERIFY(result.ok);
    QCOMPARE(result.ElapsedHours, hours);
    QCOMPARE(result.ElapsedMinutes, minutes);
    // The rate of 1500000 an hour is 25000 a minute. The row with -1 and 60 gives -1500000 +
    // 1500000 + 250000, one step.
    QCOMPARE(result.Fee, hours * 1500000.0 + minutes * 25000.0 + 250000.0);
}

void TestFeeCalculator::noRoundingStep_data()
{
    QTest::addColumn<double>("unit");
    QTest::addColumn<QString>("now");
    QTest::addColumn<double>("fee");
    // From 14:05 to 15:20 the charge is 1500000 + 15 * 25000 = 1875000.
    QTest::newRow("step 0") << 0.0 << "15:20:30" << 1875000.0;
    // A negative step would take a step off the time charge, and in the first minutes give a
    // negative fee; it counts as no step.
    QTest::newRow("negative step") << -250000.0 << "15:20:30" << 1875000.0;
    QTest::newRow("negative step, start minute") << -250000.0 << "14:05:40" << 0.0;
}

void TestFeeCalculator::noRoundingStep()
{
    QFETCH(double, unit);
    QFETCH(QString, now);
    QFETCH(double, fee);
    // No step is added and nothing is divided: the time charge alone.
    const FeeResult result = ComputeFee(1500000, QStringLiteral("14:05:00"), now, unit);
    QVERIFY(result.ok);
    // Dividing by a step of 0 would give infinity or NaN, which this line catches.
    QVERIFY(std::isfinite(result.Fee));
    QCOMPARE(result.Fee, fee);
}

// A time must have the form HH:MM:SS. Five of the bad starts are eight characters long, so
// checking the length would not be enough to refuse them. The last row has a good start and a bad
// clock, because both arguments are checked.
void TestFeeCalculator::unparseableTimes_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("now");

    QTest::newRow("empty start") << ""
                                 << "14:00:00";
    QTest::newRow("one-digit hour") << "9:05:00"
                                    << "14:00:00";
    QTest::newRow("dashes") << "14-05-00"
                            << "14:00:00";
    QTest::newRow("letters") << "ab:cd:ef"
                             << "14:00:00";
    QTest::newRow("hour 24") << "24:00:00"
                             << "14:00:00";
    QTest::newRow("minute 60") << "14:60:00"
                               << "14:00:00";
    QTest::newRow("trailing blank") << "14:05:0 "
                                    << "14:00:00";
    QTest::newRow("no seconds") << "14:05"
                                << "14:00:00";
    QTest::newRow("bad clock") << "14:05:00"
                               << "2:00:00 PM";
}

void TestFeeCalculator::unparseableTimes()
{
    QFETCH(QString, start);
    QFETCH(QString, now);
    const FeeResult result = ComputeFee(1500000, start, now, 250000);
    QVERIFY(!result.ok);
    // Trimmed first, so that a reason made of blanks does not pass as one.
    QVERIFY(!result.reason.trimmed().isEmpty());
    QCOMPARE(result.Fee, 0.0);
}

void TestFeeCalculator::startAfterTheClock_data()
{
    QTest::addColumn<QDate>("startDate"); // invalid: no dates, both readings of one day
    QTest::addColumn<QString>("start");
    QTest::addColumn<QDate>("nowDate");
    QTest::addColumn<QString>("now");

    const QDate day(2024, 3, 21);
    // Without the dates the two readings are of one day, so past midnight the minutes run negative.
    QTest::newRow("midnight without dates") << QDate() << "23:30:00" << QDate() << "00:10:00";
    // The two times are one second apart, but the minute readings 14:06 and 14:05 differ by -1.
    QTest::newRow("later the same day, no dates") << QDate() << "14:06:00" << QDate() << "14:05:59";
    QTest::newRow("date months ahead") << day.addMonths(3) << "10:00:00" << day << "15:00:00";
    // By time of day alone this would be 6 hours of use. With the dates the start lies 18 hours
    // ahead of the clock.
    QTest::newRow("tomorrow, earlier time") << day.addDays(1) << "09:00:00" << day << "15:00:00";
    QTest::newRow("clock set back") << day << "18:00:00" << day << "15:00:00";
}

void TestFeeCalculator::startAfterTheClock()
{
    QFETCH(QDate, startDate);
    QFETCH(QString, start);
    QFETCH(QDate, nowDate);
    QFETCH(QString, now);
    const FeeResult result = ComputeFee(1500000, start, now, 250000, startDate, nowDate);
    QVERIFY(!result.ok);
    QCOMPARE(result.reason, FeeResult::futureStartReason());
    QCOMPARE(result.Fee, 0.0);

    // The start minute itself is no negative time: one rounding step.
    const FeeResult sameMinute = ComputeFee(1500000, start, start, 250000, startDate, startDate);
    QVERIFY(sameMinute.ok);
    QCOMPARE(sameMinute.Fee, 250000.0);
}

void TestFeeCalculator::parseTimeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");

    QTest::newRow("leading zeros") << "09:05:07" << true << 9 << 5 << 7;
    QTest::newRow("last second") << "23:59:59" << true << 23 << 59 << 59;
    QTest::newRow("midnight") << "00:00:00" << true << 0 << 0 << 0;
    QTest::newRow("seconds 60") << "12:00:60" << false << 0 << 0 << 0;
    // These are eight characters and QChar::isDigit accepts each digit among them, so the parser
    // has to insist on 0 to 9.
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("١٢:٠٠:٠٠") << false << 0 << 0 << 0;
    QTest::newRow("nine characters") << "12:00:000" << false << 0 << 0 << 0;
    // QString::toInt reads "+1" as 1, so converting the two characters is not enough of a check.
    QTest::newRow("sign") << "+1:00:00" << false << 0 << 0 << 0;
}

void TestFeeCalculator::parseTimeText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // No valid time has a -1 in it, so a parse that returned true without filling all three
    // outputs would be noticed.
    int h = -1, m = -1, s = -1;
    // The leading :: is needed: inside the class the plain name means the test slot, not the
    // function under test.
    QCOMPARE(::parseTimeText(text, &h, &m, &s), valid);
    if (valid) {
        QFETCH(int, hours);
        QFETCH(int, minutes);
        QFETCH(int, seconds);
        QCOMPARE(h, hours);
        QCOMPARE(m, minutes);
        QCOMPARE(s, seconds);
    }
}

void TestFeeCalculator::priceRowReadsTheMirror_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");

    QTest::newRow("same day") << "1500000"
                              << "2024-03-21" << true << 1 << 15;
    // The same times as in the first row, one date earlier: 24 hours more, so 25:15.
    QTest::newRow("from yesterday") << "1500000"
                                    << "2024-03-20" << true << 25 << 15;
    // An empty date is no error. The start then counts as being on the clock's own day.
    QTest::newRow("no date") << "1500000"
                             << "" << true << 1 << 15;
    // A negative rate is priced like another: -1500000 + 15 * -25000 + 250000 = -1625000.
    QTest::newRow("negative rate") << "-1500000"
                                   << "2024-03-21" << true << 1 << 15;
    QTest::newRow("rate no number") << "abc"
                                    << "2024-03-21" << false << 0 << 0;
    // The largest signed 32-bit value is 2147483647, so this rate must be refused rather than
    // wrapped.
    QTest::newRow("rate beyond 32 bits") << "3000000000"
                                         << "2024-03-21" << false << 0 << 0;
    QTest::newRow("empty rate") << ""
                                << "2024-03-21" << false << 0 << 0;
}

void TestFeeCalculator::priceRowReadsTheMirror()
{
    QFETCH(QString, rate);
    QFETCH(QString, date);
    QFETCH(bool, ok);

    BoardRow row;
    row.SecimUcret = rate;
    row.Basla = QStringLiteral("14:05:00");
    row.Tarih = date;
    const FeeResult result = priceRow(row, 250000, QDateTime(QDate(2024, 3, 21), QTime(15, 20, 30)));
    QCOMPARE(result.ok, ok);
    // In the rows that must fail, hours and minutes are mere fillers of 0, so they are read for
    // good rows alone.
    if (ok) {
        QFETCH(int, hours);
        QFETCH(int, minutes);
        QCOMPARE(result.ElapsedHours, hours);
        QCOMPARE(result.ElapsedMinutes, minutes);
        const double hourRate = rate.toInt();
        QCOMPARE(result.Fee, minutes * (hourRate * (1.0 / 60)) + hours * hourRate + 250000);
    } else {
        QCOMPARE(result.reason, FeeResult::badRateReason());
    }
}

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include after it is
// required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestFeeCalculator)
#include "TestFeeCalculator.moc"
