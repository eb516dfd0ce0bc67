/*
 * Checks the texts NumberFormat makes for fees, totals, sums and counts, and the rounding to a
 * whole number beside them. Fees and totals come in as doubles, so their rows cover halves, NaN,
 * infinity and sizes beyond 64 bits; sums and counts come in as integers. Text rows hold a Turkish
 * and an English expectation, and the test formats the value once with each locale: the separators
 * change places while the Turkish words and the currency suffix stay. Zero is treated differently
 * from one function to the next, so its rows are worth reading side by side.
 */
#include "board/NumberFormat.h"

#include <QTest>
#include <limits>

namespace {
// Language and country are both given, so the separators do not depend on the default locale of
// the machine running the tests.
QLocale turkish()
{
    return QLocale(QLocale::Turkish, QLocale::Turkey);
}
QLocale english()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}
} // namespace

class TestNumberFormat : public QObject
{
    Q_OBJECT
private slots:
    void feeText_data();
    void feeText();
    void totalText_data();
    void totalText();
    void sumText_data();
    void sumText();
    void amountSumText_data();
    void amountSumText();
    void countText_data();
    void countText();
    void roundHalfAway_data();
    void roundHalfAway();
};

void TestNumberFormat::feeText_data()
{
    // The column is a double, so the values below are written with a decimal point or an exponent;
    // an integer literal would not match the column's type.
    QTest::addColumn<double>("fee");
    QTest::addColumn<QString>("tr");
    QTest::addColumn<QString>("en");

    QTest::newRow("one step") << 250000.0 << "250.000 TL"
                              << "250,000 TL";
    QTest::newRow("millions") << 2125000.0 << "2.125.000 TL"
                              << "2,125,000 TL";
    QTest::newRow("fraction up") << 366666.6666666667 << "366.667 TL"
                                 << "366,667 TL";
    // With -2.5 in the next row this fixes halves as going away from zero. Rounding to even would
    // give 0 and -2.
    QTest::newRow("half away") << 0.5 << "1 TL"
                               << "1 TL";
    QTest::newRow("negative half away") << -2.5 << "-3 TL"
                                        << "-3 TL";
    QTest::newRow("below a half") << 999.49 << "999 TL"
                                  << "999 TL";
    QTest::newRow("zero") << 0.0 << "0 TL"
                          << "0 TL";
    QTest::newRow("negative grouped") << -34750000.0 << "-34.750.000 TL"
                                      << "-34,750,000 TL";
    QTest::newRow("exactly a thousand") << 1000.0 << "1.000 TL"
                                        << "1,000 TL";
    // 1e19 is above the largest qint64, about 9.22e18, so the digits cannot come from a conversion
    // to a 64-bit integer.
    QTest::newRow("beyond 64 bits, not cut short") << 1e19 << "10.000.000.000.000.000.000 TL"
                                                   << "10,000,000,000,000,000,000 TL";
    // A value that is not a number gives a fixed text without a currency suffix, the same in both
    // locales.
    QTest::newRow("no number") << std::numeric_limits<double>::quiet_NaN() << "Hesaplanamadı"
                               << "Hesaplanamadı";
}

void TestNumberFormat::feeText()
{
    QFETCH(double, fee);
    QFETCH(QString, tr);
    QFETCH(QString, en);
    QCOMPARE(NumberFormat::feeText(fee, turkish()), tr);
    QCOMPARE(NumberFormat::feeText(fee, english()), en);
}

void TestNumberFormat::totalText_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("tr");
    QTest::addColumn<QString>("en");

    QTest::newRow("three fees") << 2875000.0 << "2.875.000,00 YTL"
                                << "2,875,000.00 YTL";
    // A total below one has no zero before the separator, and a negative one puts its minus
    // straight before it: -0.5 gives -,50. Zero itself still shows its two decimals, as ,00.
    QTest::newRow("below one") << 0.5 << ",50 YTL"
                               << ".50 YTL";
    QTest::newRow("zero") << 0.0 << ",00 YTL"
                          << ".00 YTL";
    QTest::newRow("fraction") << 366666.6666666667 << "366.666,67 YTL"
                              << "366,666.67 YTL";
    // 1234.125 is exact in binary, so this is a true half cent. It goes up to ,13, where rounding
    // to even would leave ,12.
    QTest::newRow("half cent away") << 1234.125 << "1.234,13 YTL"
                                    << "1,234.13 YTL";
    QTest::newRow("one") << 1.0 << "1,00 YTL"
                         << "1.00 YTL";
    QTest::newRow("negative below one") << -0.5 << "-,50 YTL"
                                        << "-.50 YTL";
    QTest::newRow("negative") << -1500.25 << "-1.500,25 YTL"
                              << "-1,500.25 YTL";
    // 2e17 fits 64 bits, but its hundredfold, 2e19 cents, does not. Counting the cents in a qint64
    // would overflow on this row and on the negative one below.
    QTest::newRow("cents beyond 64 bits") << 2e17 << "200.000.000.000.000.000,00 YTL"
                                          << "200,000,000,000,000,000.00 YTL";
    QTest::newRow("negative beyond 64 bits") << -1e17 << "-100.000.000.000.000.000,00 YTL"
                                             << "-100,000,000,000,000,000.00 YTL";
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "Hesaplanamadı"
                              << "Hesaplanamadı";
}

void TestNumberFormat::totalText()
{
    QFETCH(double, total);
    QFETCH(QString, tr);
    QFETCH(QString, en);
    QCOMPARE(NumberFormat::totalText(total, turkish()), tr);
    QCOMPARE(NumberFormat::totalText(total, english()), en);
}

void TestNumberFormat::sumText_data()
{
    QTest::addColumn<qint64>("sum");
    QTest::addColumn<QString>("tr");
    QTest::addColumn<QString>("en");

    // An empty sum keeps the space and the suffix but has no digit, unlike feeText, which shows 0
    // TL.
    QTest::newRow("zero has no digits") << qint64(0) << " TL"
                                        << " TL";
    QTest::newRow("small") << qint64(750) << "750 TL"
                           << "750 TL";
    QTest::newRow("grouped") << qint64(1234567) << "1.234.567 TL"
                             << "1,234,567 TL";
    QTest::newRow("negative") << qint64(-250000) << "-250.000 TL"
                              << "-250,000 TL";
    // The value is above 2^53. By way of a double it would end in 680 instead of 678, so the
    // digits must come from the integer.
    QTest::newRow("beyond the pattern") << qint64(123456789012345678) << "123.456.789.012.345.678 TL"
                                        << "123,456,789,012,345,678 TL";
}

void TestNumberFormat::sumText()
{
    QFETCH(qint64, sum);
    QFETCH(QString, tr);
    QFETCH(QString, en);
    QCOMPARE(NumberFormat::sumText(sum, turkish()), tr);
    QCOMPARE(NumberFormat::sumText(sum, english()), en);
}

void TestNumberFormat::amountSumText_data()
{
    // These are Money's units of 1/10000, not the whole numbers sumText takes: 1237545000 is
    // 123.754,50 here.
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("tr");
    QTest::addColumn<QString>("en");
    QTest::newRow("zero has no digits") << qint64(0) << " TL"
                                        << " TL";
    QTest::newRow("kuruş") << qint64(1237545000) << "123.754,50 TL"
                           << "123,754.50 TL";
    // Decimals appear only when there is something to show, so a whole amount has none.
    QTest::newRow("whole") << qint64(1237540000) << "123.754 TL"
                           << "123,754 TL";
    // The zero before the separator stays here, whereas totalText writes the same half as ,50.
    QTest::newRow("below one") << qint64(5000) << "0,50 TL"
                               << "0.50 TL";
    QTest::newRow("negative") << qint64(-25000) << "-2,50 TL"
                              << "-2.50 TL";
}

void TestNumberFormat::amountSumText()
{
    QFETCH(qint64, units);
    QFETCH(QString, tr);
    QFETCH(QString, en);
    QCOMPARE(NumberFormat::amountSumText(units, turkish()), tr);
    QCOMPARE(NumberFormat::amountSumText(units, english()), en);
}

void TestNumberFormat::countText_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("tr");
    QTest::addColumn<QString>("en");

    // A count of zero loses its digit as the sums do, and the leading space remains. The word does
    // not change with the number.
    QTest::newRow("none") << qint64(0) << QString::fromUtf8(" Kayıt") << QString::fromUtf8(" Kayıt");
    QTest::newRow("one") << qint64(1) << QString::fromUtf8("1 Kayıt") << QString::fromUtf8("1 Kayıt");
    QTest::newRow("grouped") << qint64(12500) << QString::fromUtf8("12.500 Kayıt")
                             << QString::fromUtf8("12,500 Kayıt");
}

void TestNumberFormat::countText()
{
    QFETCH(qint64, count);
    QFETCH(QString, tr);
    QFETCH(QString, en);
    QCOMPARE(NumberFormat::countText(count, turkish()), tr);
    QCOMPARE(NumberFormat::countText(count, english()), en);
}

void TestNumberFormat::roundHalfAway_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("rounded");

    QTest::newRow("half up") << 12.5 << qint64(13);
    QTest::newRow("half down") << -12.5 << qint64(-13);
    QTest::newRow("even half") << 13.5 << qint64(14);
    // The largest double below a half. Adding 0.5 to it gives exactly 1.0 in double arithmetic, so
    // rounding by adding a half and flooring would answer 1.
    QTest::newRow("just below half") << 0.49999999999999994 << qint64(0);
    // NaN has no integer value, and converting it directly is undefined in C++, so 0 is the agreed
    // answer.
    QTest::newRow("no number") << qQNaN() << qint64(0);
    // Too large a value stops at the largest qint64 instead of wrapping or being converted out of
    // range.
    QTest::newRow("too large") << 1e300 << std::numeric_limits<qint64>::max();
}

void TestNumberFormat::roundHalfAway()
{
    QFETCH(double, value);
    QFETCH(qint64, rounded);
    QCOMPARE(NumberFormat::roundHalfAway(value), rounded);
}

QTEST_GUILESS_MAIN(TestNumberFormat)
#include "TestNumberFormat.moc"
