// The money of product lines: exact line amounts, totals, sums by product, and the VAT inside
// prices that include it, summed per rate and rounded once per rate to the kuruş.
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "takings/ProductSums.h"

#include <QTest>

// Checks the arithmetic of product lines without a database: a quantity and a unit price become a
// line amount, and lists of lines are then summed as a total, by product and by VAT rate. The data
// tables hold amounts in the integer units of Money, and the test bodies compare them exactly, so
// a result one unit off fails. The helper that builds lines takes its amounts from
// ProductSums::lineAmount, so a fault there shows up in the summing tests as well.
Q_DECLARE_METATYPE(QList<ProductSums::RateSum>)

namespace {

// One lira in units. The rows rest on 10000 units to the lira: 0,75 is written 7500, and one kuruş
// is 100.
constexpr qint64 TL = Money::Scale;

ProductLine line(const QString& product, qint64 quantity, qint64 unitPrice, int rate)
{
    ProductLine l;
    l.product = product;
    l.quantity = quantity;
    l.unitPrice = unitPrice;
    l.vatRate = rate;
    // The amount is derived here and not passed in, so a line cannot disagree with its own
    // quantity and price.
    l.amount = ProductSums::lineAmount(quantity, unitPrice);
    return l;
}

} // namespace

class TestProductSums : public QObject
{
    Q_OBJECT

private slots:
    void lineAmountIsExact_data();
    void lineAmountIsExact();
    void lineAmountBeyondAnyAmountIsRefused();
    void includedVatRoundsToTheKurus_data();
    void includedVatRoundsToTheKurus();
    void vatIsSummedPerRateBeforeRounding_data();
    void vatIsSummedPerRateBeforeRounding();
    void totalsAndSumsByProduct();
};

void TestProductSums::lineAmountIsExact_data()
{
    QTest::addColumn<qint64>("quantity");
    QTest::addColumn<qint64>("unitPrice");
    QTest::addColumn<qint64>("amount");
    QTest::newRow("one tea") << qint64(1) << 15 * TL << 15 * TL;
    QTest::newRow("twenty pages at 0,75") << qint64(20) << qint64(7500) << 15 * TL;
    // Amounts keep all four decimals: 3 x 3333 stays 9999 units and is not rounded to the 1,00 a
    // kuruş rounding would give.
    QTest::newRow("three at 0,3333") << qint64(3) << qint64(3333) << qint64(9999);
    QTest::newRow("a refund") << qint64(-2) << qint64(12500) << qint64(-25000);
    QTest::newRow("none") << qint64(0) << 40 * TL << qint64(0);
}

void TestProductSums::lineAmountIsExact()
{
    QFETCH(qint64, quantity);
    QFETCH(qint64, unitPrice);
    QFETCH(qint64, amount);
    QCOMPARE(ProductSums::lineAmount(quantity, unitPrice), amount);
}

void TestProductSums::lineAmountBeyondAnyAmountIsRefused()
{
    // Three times half the maximum is one and a half times the largest amount. It must throw,
    // because a wrapped or cut product would look like an ordinary amount.
    QVERIFY_THROWS_EXCEPTION(KorvelantError, ProductSums::lineAmount(3, Money::MaxUnits / 2));
}

// The expected VAT is amount x rate / (100 + rate), rounded to whole kuruş, so each expected value
// is a multiple of 100 units.
void TestProductSums::includedVatRoundsToTheKurus_data()
{
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<int>("rate");
    QTest::addColumn<qint64>("vat");
    // 120 with 20 % inside holds 20 exactly.
    QTest::newRow("20 % exact") << 120 * TL << 20 << 20 * TL;
    // 15 x 20 / 120 = 2,50.
    QTest::newRow("20 % of 15") << 15 * TL << 20 << qint64(25000);
    // 10 x 10 / 110 = 0,90909... -> 0,91.
    QTest::newRow("10 % rounds up") << 10 * TL << 10 << qint64(9100);
    // 1 x 1 / 101 = 0,0099009... -> 0,01.
    QTest::newRow("1 % of 1") << TL << 1 << qint64(100);
    // 0,06 x 20 / 120 = 0,01 exactly; 0,03 x 20 / 120 = 0,005: a half, away from zero.
    QTest::newRow("half kuruş up") << qint64(300) << 20 << qint64(100);
    QTest::newRow("half kuruş of a refund down") << qint64(-300) << 20 << qint64(-100);
    // 0,02 x 20 / 120 = 0,00333... -> 0.
    QTest::newRow("below half a kuruş") << qint64(200) << 20 << qint64(0);
    QTest::newRow("no VAT") << 50 * TL << 0 << qint64(0);
    QTest::newRow("nothing") << qint64(0) << 20 << qint64(0);
    // The largest amount does not overflow on its way through the product.
    QTest::newRow("largest amount") << Money::MaxUnits << 20 << qint64(1537228672809128300);
}

// In the largest row the amount alone nearly fills a qint64, so multiplying it by 20 before
// dividing by 120 needs a wider intermediate or another order of steps.
void TestProductSums::includedVatRoundsToTheKurus()
{
    QFETCH(qint64, amount);
    QFETCH(int, rate);
    QFETCH(qint64, vat);
    QCOMPARE(ProductSums::includedVat(amount, rate), vat);
}

void TestProductSums::vatIsSummedPerRateBeforeRounding_data()
{
    using ProductSums::RateSum;
    QTest::addColumn<QList<ProductLine>>("lines");
    QTest::addColumn<QList<RateSum>>("sums");
    QTest::newRow("nothing sold") << QList<ProductLine>{} << QList<RateSum>{};
    // The lines come in as 20, 1, 20, 10 and must leave as 1, 10, 20. At 20 % the tea's 30 and the
    // pages' 15 make 45, which holds 7,50; at 1 %, 11 / 101 = 0,1089 becomes 0,11.
    QTest::newRow("rates apart, ascending")
        << QList<ProductLine>{line("Çay", 2, 15 * TL, 20), line("Simit", 1, 11 * TL, 1),
                              line("Baskı (sayfa)", 20, qint64(7500), 20), line("Tost", 1, 55 * TL, 10)}
        << QList<RateSum>{{1, 11 * TL, qint64(1100)}, {10, 55 * TL, 5 * TL}, {20, 45 * TL, qint64(75000)}};
    // Three lines of 0,10 at 20 %: each alone holds 0,0167, which would round to 0,02 and make 0,06;
    // their sum 0,30 holds 0,05.
    QTest::newRow("rounded on the sum, not per line")
        << QList<ProductLine>{line("Şeker", 1, qint64(1000), 20), line("Şeker", 1, qint64(1000), 20),
                              line("Şeker", 1, qint64(1000), 20)}
        << QList<RateSum>{{20, qint64(3000), qint64(500)}};
    // The negative line is netted before the VAT is taken: 60 - 30 = 30, and 30 x 20 / 120 = 5.
    QTest::newRow("a refund offsets a sale")
        << QList<ProductLine>{line("Kola", 2, 30 * TL, 20), line("Kola", -1, 30 * TL, 20)}
        << QList<RateSum>{{20, 30 * TL, 5 * TL}};
}

void TestProductSums::vatIsSummedPerRateBeforeRounding()
{
    QFETCH(QList<ProductLine>, lines);
    QFETCH(QList<ProductSums::RateSum>, sums);
    QCOMPARE(ProductSums::vatByRate(lines), sums);
}

// The two tea lines are not adjacent, yet they must merge into one sum of 3 pieces and 45 lira.
// The lists are compared in order, so the order of the products counts too.
void TestProductSums::totalsAndSumsByProduct()
{
    const QList<ProductLine> lines{line("Çay", 1, 15 * TL, 20), line("Baskı (sayfa)", 20, qint64(7500), 20),
                                   line("Çay", 2, 15 * TL, 20)};
    QCOMPARE(ProductSums::total(lines), 60 * TL);
    const QList<ProductSums::ProductSum> expected{{"Çay", 3, 45 * TL}, {"Baskı (sayfa)", 20, 15 * TL}};
    QCOMPARE(ProductSums::byProduct(lines), expected);
    // An empty list totals zero and does not throw.
    QCOMPARE(ProductSums::total({}), qint64(0));
}

QTEST_GUILESS_MAIN(TestProductSums)
#include "TestProductSums.moc"
