/*
 * Checks Money's conversions between amounts held as 64-bit integers, 10000 units to one whole,
 * and their texts, doubles and whole numbers. For each test Qt Test first calls the function of
 * the same name ending in _data, then runs the test once per row, and QFETCH picks the row's
 * values by column name. Texts are made with an explicit locale, so the machine's settings do not
 * decide the result. Several rows sit at the edge of Money's own range, which ends at
 * 922337203685477 whole, slightly inside what 64 bits can hold.
 */
#include "base/Money.h"

#include "base/KorvelantError.h"

#include <QTest>
#include <functional>
#include <limits>

class TestMoney : public QObject
{
    Q_OBJECT

private slots:
    void roundHalfEven_data();
    void roundHalfEven();
    void truncateToWhole_data();
    void truncateToWhole();
    void texts_data();
    void texts();
    void amountText_data();
    void amountText();
    void parse_data();
    void parse();
    void fromDouble_data();
    void fromDouble();
    void checkedArithmetic_data();
    void checkedArithmetic();

private:
    // Shared by the data functions and the tests, so an expected text built from the locale and
    // the text under test follow the same rules.
    const QLocale turkish{QLocale::Turkish, QLocale::Turkey};
};

void TestMoney::roundHalfEven_data()
{
    // Qt Test compares the type of each streamed value with its column's type when the row is
    // built, so the qint64 casts below are needed: a plain int literal would be refused at run
    // time.
    QTest::addColumn<qint64>("units");
    QTest::addColumn<qint64>("whole");
    QTest::newRow("12.5 goes down to even") << qint64(125000) << qint64(12);
    QTest::newRow("13.5 goes up to even") << qint64(135000) << qint64(14);
    QTest::newRow("-2.5 goes to -2") << qint64(-25000) << qint64(-2);
    QTest::newRow("-3.5 goes to -4") << qint64(-35000) << qint64(-4);
    QTest::newRow("0.5 goes to 0") << qint64(5000) << qint64(0);
    // One unit off the half settles the matter without looking at even or odd: 12.5001 goes up to
    // 13 and 13.4999 goes down to 13.
    QTest::newRow("just above half") << qint64(125001) << qint64(13);
    QTest::newRow("just below half") << qint64(134999) << qint64(13);
    QTest::newRow("negative just past half") << qint64(-25001) << qint64(-3);
    QTest::newRow("whole stays") << qint64(20000000) << qint64(2000);
    // The largest 64-bit value is 922337203685477.5807 whole, and .5807 is above a half, hence the
    // + 1. Adding half a whole before dividing would overflow here, so this row guards against
    // that way of rounding.
    QTest::newRow("largest") << std::numeric_limits<qint64>::max()
                             << std::numeric_limits<qint64>::max() / Money::Scale + 1;
}

void TestMoney::roundHalfEven()
{
    QFETCH(qint64, units);
    QFETCH(qint64, whole);
    QCOMPARE(Money::roundHalfEven(units), whole);
}

void TestMoney::truncateToWhole_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<qint64>("whole");
    QTest::newRow("12.9") << qint64(129000) << qint64(12);
    // Tells cutting off from flooring, which would give -13.
    QTest::newRow("-12.9 toward zero") << qint64(-129000) << qint64(-12);
}

void TestMoney::truncateToWhole()
{
    QFETCH(qint64, units);
    QFETCH(qint64, whole);
    QCOMPARE(Money::truncateToWhole(units), whole);
}

void TestMoney::texts_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("currency");

    QTest::newRow("two million") << qint64(20000000000) << "2000000,00"
                                 << "2000000"
                                 << "₺2.000.000,00";
    QTest::newRow("two and a half") << qint64(25000) << "2,50"
                                    << "2,5"
                                    << "₺2,50";
    QTest::newRow("four decimals") << qint64(12345) << "1,23"
                                   << "1,2345"
                                   << "₺1,23";
    QTest::newRow("half a cent rounds away from zero") << qint64(1235) << "0,12"
                                                       << "0,1235"
                                                       << "₺0,12";
    // 1250 units are 12 cents and exactly 50 of the next 100 units. The edit and currency texts go
    // away from zero to 0,13, where rounding to even would stay at 0,12. The cents thus follow
    // another rule than roundHalfEven, which takes 12.5 down to 12.
    QTest::newRow("half a cent up") << qint64(1250) << "0,13"
                                    << "0,125"
                                    << "₺0,13";
    QTest::newRow("zero") << qint64(0) << "0,00"
                          << "0"
                          << "₺0,00";
    // Where the minus goes beside the currency sign depends on Qt's locale data, so the expected
    // text is asked of QLocale instead of being written out.
    QTest::newRow("negative") << qint64(-125000) << "-12,50"
                              << "-12,5" << turkish.toCurrencyString(-12.5);
    // The digits of the plain text, 9007199254740993, are 2^53 + 1, the first whole number a
    // double cannot hold. The row fails if the text is made by way of a double.
    QTest::newRow("beyond a double's exact range") << qint64(90071992547409930) << "9007199254740,99"
                                                   << "9007199254740,993"
                                                   << "₺9.007.199.254.740,99";
    // Near this size doubles lie 0.125 apart, so ,9849 would become the next whole and the cents
    // would read 477,00 instead of 476,98.
    QTest::newRow("top of the range, to the cent") << qint64(9223372036854769849) << "922337203685476,98"
                                                   << "922337203685476,9849"
                                                   << "₺922.337.203.685.476,98";
    // Sign and symbol come from the text of -1.0 and the digits are put in by hand, so the
    // expected text takes no detour through a large double.
    QTest::newRow("bottom of the range")
        << -Money::MaxUnits << "-922337203685477,00"
        << "-922337203685477" << turkish.toCurrencyString(-1.0).replace("1,00", "922.337.203.685.477,00");
}

void TestMoney::amountText_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("text");
    // The number of decimals depends on the amount: none for a whole one, two when it ends on a
    // kuruş, and four when something smaller is left, as 25 units give 0,0025.
    QTest::newRow("kuruş") << qint64(1237545000) << "123.754,50";
    QTest::newRow("whole") << qint64(1237540000) << "123.754";
    QTest::newRow("two and a half") << qint64(25000) << "2,50";
    QTest::newRow("one kuruş") << qint64(100) << "0,01";
    QTest::newRow("below a kuruş") << qint64(25) << "0,0025";
    QTest::newRow("zero") << qint64(0) << "0";
    QTest::newRow("negative") << qint64(-1237545000) << "-123.754,50";
    QTest::newRow("bottom of the range") << -Money::MaxUnits << "-922.337.203.685.477";
}

// A total is shown to the kuruş it holds; an English environment does not change the Turkish text.
void TestMoney::amountText()
{
    QFETCH(qint64, units);
    QFETCH(QString, text);
    QCOMPARE(Money::amountText(units, turkish), text);
    QCOMPARE(Money::amountText(units, Money::turkish()), text);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The two separators change places through '#'. Replacing '.' by ',' directly would make them
    // alike, and the second replacement would then turn both into '.'.
    QCOMPARE(Money::amountText(units, english),
             QString(text).replace('.', '#').replace(',', '.').replace('#', ','));
}

void TestMoney::texts()
{
    QFETCH(qint64, units);
    QFETCH(QString, edit);
    QFETCH(QString, plain);
    QFETCH(QString, currency);
    QCOMPARE(Money::editText(units, turkish), edit);
    QCOMPARE(Money::plainText(units, turkish), plain);
    QCOMPARE(Money::currencyText(units, turkish), currency);
    // The plain text is the one read back, since it keeps all four decimals without grouping:
    // 12345 units give 1,2345 and return unchanged, while the edit text 1,23 would return as
    // 12300.
    QCOMPARE(Money::parse(plain, turkish), std::optional<qint64>(units));
}

void TestMoney::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("units");

    QTest::newRow("whole") << "150" << true << qint64(1500000);
    QTest::newRow("decimals") << "12,5" << true << qint64(125000);
    QTest::newRow("four decimals") << "0,0001" << true << qint64(1);
    QTest::newRow("plus sign") << "+3" << true << qint64(30000);
    QTest::newRow("minus sign") << "-3,25" << true << qint64(-32500);
    QTest::newRow("blanks around") << " 7 " << true << qint64(70000);
    QTest::newRow("separator last") << "7," << true << qint64(70000);
    QTest::newRow("separator first") << ",5" << true << qint64(5000);
    // A fifth decimal is finer than one unit, so the text is refused rather than rounded.
    QTest::newRow("five decimals") << "0,00001" << false << qint64(0);
    QTest::newRow("grouping") << "1.500" << false << qint64(0);
    QTest::newRow("two separators") << "1,5,0" << false << qint64(0);
    QTest::newRow("letters") << "12a" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("sign alone") << "-" << false << qint64(0);
    QTest::newRow("too big") << "9999999999999999" << false << qint64(0);
    QTest::newRow("largest amount") << "922337203685477" << true << Money::MaxUnits;
    QTest::newRow("smallest amount") << "-922337203685477" << true << -Money::MaxUnits;
    // One unit above MaxUnits. It would still fit a qint64, so the refusal has to come from
    // Money's own limit.
    QTest::newRow("beyond by a fraction") << "922337203685477,0001" << false << qint64(0);
    QTest::newRow("fits 64 bits, not the range") << "-922337203685477,5807" << false << qint64(0);
}

void TestMoney::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, units);
    const std::optional<qint64> parsed = Money::parse(text, turkish);
    QCOMPARE(parsed.has_value(), valid);
    // An empty optional must not be dereferenced. The 0 in the invalid rows only fills the column
    // and is not compared.
    if (valid)
        QCOMPARE(*parsed, units);
}

void TestMoney::fromDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("units");
    // The double nearest to 1.15 lies slightly below it, so the result has to be rounded to the
    // nearest unit, not cut off.
    QTest::newRow("1.15 is 11500 despite its binary form") << 1.15 << qint64(11500);
    QTest::newRow("negative") << -12.3456 << qint64(-123456);
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
}

void TestMoney::fromDouble()
{
    QFETCH(double, value);
    QFETCH(qint64, units);
    QCOMPARE(Money::fromDouble(value), units);
    // Going to a double and back must give the same units. The row for NaN expects 0 and has no
    // amount to send back.
    if (units != 0)
        QCOMPARE(Money::fromDouble(Money::toDouble(units)), units);
}

void TestMoney::checkedArithmetic_data()
{
    // The op column selects the pair of functions to call. Rows for "whole" use a alone and carry
    // 0 in b, and rows that do not fit carry a result that is not compared.
    QTest::addColumn<QString>("op");
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<qint64>("result");
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();

    QTest::newRow("whole") << "whole" << qint64(2125000) << qint64(0) << true << qint64(21250000000);
    QTest::newRow("largest whole") << "whole" << Money::MaxWhole << qint64(0) << true << Money::MaxUnits;
    // 922337203685478 times 10000 is above the 64-bit maximum, so the multiplication itself must
    // be guarded, not just its product compared with the limit.
    QTest::newRow("whole one past") << "whole" << Money::MaxWhole + 1 << qint64(0) << false << qint64(0);
    QTest::newRow("whole of the received amount's Kalan")
        << "whole" << qint64(2125000 + 922337203685477) << qint64(0) << false << qint64(0);
    QTest::newRow("whole far beyond") << "whole" << max << qint64(0) << false << qint64(0);
    QTest::newRow("negative whole") << "whole" << -Money::MaxWhole << qint64(0) << true << -Money::MaxUnits;
    QTest::newRow("sum") << "add" << qint64(10000) << qint64(-25000) << true << qint64(-15000);
    QTest::newRow("sum at the top") << "add" << Money::MaxUnits - 1 << qint64(1) << true << Money::MaxUnits;
    // MaxUnits + 1 is still a valid qint64, unlike max + max in the next row: one tests the range,
    // the other the overflow.
    QTest::newRow("sum past the range") << "add" << Money::MaxUnits << qint64(1) << false << qint64(0);
    QTest::newRow("sum past 64 bits") << "add" << max << max << false << qint64(0);
    QTest::newRow("difference") << "subtract" << qint64(30000) << qint64(50000) << true << qint64(-20000);
    QTest::newRow("difference past the range")
        << "subtract" << -Money::MaxUnits << qint64(1) << false << qint64(0);
    // The smallest qint64 has no positive counterpart, so 0 minus it is one more than 64 bits can
    // hold.
    QTest::newRow("difference past 64 bits") << "subtract" << qint64(0) << min << false << qint64(0);
}

void TestMoney::checkedArithmetic()
{
    QFETCH(QString, op);
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(bool, fits);
    QFETCH(qint64, result);
    std::optional<qint64> checked;
    // The raising call is kept as a function so that it runs inside the check that expects its
    // exception, and not while the operation is being chosen.
    std::function<qint64()> raising;
    if (op == "whole") {
        checked = Money::checkedFromWhole(a);
        raising = [a] { return Money::fromWhole(a); };
    } else if (op == "add") {
        checked = Money::checkedAdd(a, b);
        raising = [a, b] { return Money::add(a, b); };
    } else {
        // An op that is neither "whole" nor "add" ends up here, so a new operation needs its own
        // branch above.
        checked = Money::checkedSubtract(a, b);
        raising = [a, b] { return Money::subtract(a, b); };
    }
    QCOMPARE(checked.has_value(), fits);
    if (fits) {
        QCOMPARE(*checked, result);
        QCOMPARE(raising(), result);
    } else {
        // The same refusal shows in two ways: an empty optional from the checked function and a
        // KorvelantError from its partner. Another exception type fails the test.
        QVERIFY_THROWS_EXCEPTION(KorvelantError, raising());
    }
}

// Runs without a GUI application. The .moc include has to follow because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(TestMoney)
#include "TestMoney.moc"
