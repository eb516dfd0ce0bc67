// The products sold in a range of days: their lines summed by product and rate, the time left of
// the settled fees, and the VAT per rate exact to the kuruş, on a file and on the server.
#include "SettledProducts.h"
#include "TempDatabase.h"
#include "TestServer.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "takings/ProductTakings.h"
#include "takings/ReportTotals.h"

#include <QTest>
#include <memory>

// Settles accounts with product lines into a fresh database and reads them back through
// ProductTakings::select for a range of days. The result must hold one line for each product and
// rate, from which the total and the VAT per rate follow. ReportTotals is read beside it, because
// the time part of the takings is the settled fee less the products. The comparison and printing
// of ProductLine defined here serve the QCOMPARE calls on those lists.
Q_DECLARE_METATYPE(QList<ProductLine>)
Q_DECLARE_METATYPE(QList<ProductSums::RateSum>)

namespace {

constexpr qint64 TL = Money::Scale;
// An arbitrary settling day; the range test places its records around it.
const QDate Day(2027, 1, 4);

using SettledProducts::line;

// The shape of a summed line: the unit price is zero, because one sum may cover sales at different
// prices. The equality below compares that field too, so select must also leave it at zero.
ProductLine summed(const QString& product, qint64 quantity, qint64 amount, int rate)
{
    ProductLine l;
    l.product = product;
    l.quantity = quantity;
    l.unitPrice = 0;
    l.vatRate = rate;
    l.amount = amount;
    return l;
}

} // namespace

// Qt Test finds this overload through the argument's type and prints a differing line with it, for
// example "Çay x3 450000 %10", the amount being in units. It frees the returned text itself.
char* toString(const ProductLine& l)
{
    return QTest::toString(
        QStringLiteral("%1 x%2 %3 %%4").arg(l.product).arg(l.quantity).arg(l.amount).arg(l.vatRate));
}

bool operator==(const ProductLine& a, const ProductLine& b)
{
    return a.product == b.product && a.quantity == b.quantity && a.unitPrice == b.unitPrice &&
           a.vatRate == b.vatRate && a.amount == b.amount;
}

class TestProductTakings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestServer::addEngineRows(); }
    // Runs before each test function and each data row, so no test sees the accounts of another.
    void init() { m_fixture = std::make_unique<TempDatabase>(); }
    void cleanup() { m_fixture.reset(); }

    void linesAreSummedByProductAndRate();
    void timeIsTheFeeLessTheProducts();
    void onlyTheRangesRecordsCount();
    void vatPerRateIsExact_data();
    void vatPerRateIsExact();
    void aDeletedRecordTakesItsLinesOut();
    void noProductsGiveNothing();

private:
    Database& db() { return m_fixture->db(); }
    std::unique_ptr<TempDatabase> m_fixture;
};

// Teas at 10 % from two accounts merge into 2 + 1 = 3 pieces and 45 lira. The tea at 20 % stays
// apart, since merging it would lose the rate its VAT is reckoned from.
void TestProductTakings::linesAreSummedByProductAndRate()
{
    SettledProducts::settle(
        db(), Day, 20 * TL,
        {line(QStringLiteral("Çay"), 2, 15 * TL, 10), line(QStringLiteral("Baskı (sayfa)"), 20, 7500, 20)});
    // The same tea again, and a tea sold after its rate changed: a row of its own.
    SettledProducts::settle(
        db(), Day, 0,
        {line(QStringLiteral("Çay"), 1, 15 * TL, 10), line(QStringLiteral("Çay"), 1, 16 * TL, 20)});
    const QList<ProductLine> expected{summed(QStringLiteral("Çay"), 3, 45 * TL, 10),
                                      summed(QStringLiteral("Baskı (sayfa)"), 20, 15 * TL, 20),
                                      summed(QStringLiteral("Çay"), 1, 16 * TL, 20)};
    QCOMPARE(ProductTakings::select(db(), Day, Day).products, expected);
}

// The fees are 37,50 + 60 = 97,50 and 12, together 109,50. Less the toast's 60 this leaves 49,50,
// which is the 37,50 and 12 of time. The account without lines must still count in the fee.
void TestProductTakings::timeIsTheFeeLessTheProducts()
{
    SettledProducts::settle(db(), Day, 37 * TL + 5000, {line(QStringLiteral("Tost"), 1, 60 * TL, 10)});
    SettledProducts::settle(db(), Day, 12 * TL, {});
    const ReportTotals totals = ReportTotals::select(db(), Day, Day);
    const ProductTakings products = ProductTakings::select(db(), Day, Day);
    QCOMPARE(totals.fee, 109 * TL + 5000);
    QCOMPARE(products.total(), 60 * TL);
    QCOMPARE(totals.fee - products.total(), 49 * TL + 5000);
}

// The quantities 1, 2, 4 and 8 make each mix of days give a different sum. Here 2 + 4 = 6 shows
// that both ends of the range are included and the days outside it are not.
void TestProductTakings::onlyTheRangesRecordsCount()
{
    SettledProducts::settle(db(), Day.addDays(-1), 0, {line(QStringLiteral("Kola"), 1, 30 * TL, 20)});
    SettledProducts::settle(db(), Day, 0, {line(QStringLiteral("Kola"), 2, 30 * TL, 20)});
    SettledProducts::settle(db(), Day.addDays(1), 0, {line(QStringLiteral("Kola"), 4, 30 * TL, 20)});
    SettledProducts::settle(db(), Day.addDays(2), 0, {line(QStringLiteral("Kola"), 8, 30 * TL, 20)});
    QCOMPARE(ProductTakings::select(db(), Day, Day.addDays(1)).products,
             (QList<ProductLine>{summed(QStringLiteral("Kola"), 6, 180 * TL, 20)}));
    // A range whose end lies before its start gives an empty list and no error.
    QCOMPARE(ProductTakings::select(db(), Day.addDays(1), Day).products, QList<ProductLine>{});
}

void TestProductTakings::vatPerRateIsExact_data()
{
    QTest::addColumn<QList<ProductLine>>("lines");
    QTest::addColumn<QList<ProductSums::RateSum>>("vat");
    using R = ProductSums::RateSum;
    // 100 with 10 % inside holds 9,0909... -> 9,09, rounded once on the sum; ten teas rounded one
    // by one would give 0,91 x 10 = 9,10.
    QTest::newRow("ten teas at 10 %") << QList<ProductLine>{line(QStringLiteral("Çay"), 10, 10 * TL, 10)}
                                      << QList<R>{R{10, 100 * TL, 90900}};
    // 101 / 101 = 1; 30 x 10 / 110 = 2,727 becomes 2,73; 15 x 20 / 120 = 2,50.
    QTest::newRow("three rates") << QList<ProductLine>{line(QStringLiteral("Ekmek"), 1, 101 * TL, 1),
                                                       line(QStringLiteral("Çay"), 3, 10 * TL, 10),
                                                       line(QStringLiteral("Baskı (sayfa)"), 20, 7500, 20)}
                                 << QList<R>{R{1, 101 * TL, 1 * TL}, R{10, 30 * TL, 27300},
                                             R{20, 15 * TL, 25000}};
    // Two products of one rate make one sum: 0,50 + 0,50 at 20 % hold 0,1666.. -> 0,17, where
    // each alone would round to 0,08.
    QTest::newRow("one rate, two products") << QList<ProductLine>{line(QStringLiteral("Sakız"), 1, 5000, 20),
                                                                  line(QStringLiteral("Şeker"), 1, 5000, 20)}
                                            << QList<R>{R{20, 1 * TL, 1700}};
    // A rate of zero still gets its entry, with the full amount and no VAT, so these sales do not
    // vanish from the list.
    QTest::newRow("no VAT") << QList<ProductLine>{line(QStringLiteral("Bağış"), 1, 5 * TL, 0)}
                            << QList<R>{R{0, 5 * TL, 0}};
}

void TestProductTakings::vatPerRateIsExact()
{
    QFETCH(QList<ProductLine>, lines);
    QFETCH(QList<ProductSums::RateSum>, vat);
    // Each line on an account of its own, so the sums come from the range and not from one record.
    for (const ProductLine& l : lines)
        SettledProducts::settle(db(), Day, 10 * TL, {l});
    QCOMPARE(ProductTakings::select(db(), Day, Day).vatByRate(), vat);
}

void TestProductTakings::aDeletedRecordTakesItsLinesOut()
{
    const qint64 kept = SettledProducts::settle(db(), Day, 0, {line(QStringLiteral("Su"), 1, 10 * TL, 20)});
    const qint64 gone = SettledProducts::settle(db(), Day, 0, {line(QStringLiteral("Su"), 5, 10 * TL, 20)});
    Q_UNUSED(kept);
    // Only the record is deleted by hand, not its lines. Its five waters must leave the sum all
    // the same, or 6 pieces and 60 lira would be reported where 1 and 10 are right.
    m_fixture->exec(QStringLiteral("DELETE FROM \"Rapor\" WHERE \"Kod\" = ?"), {gone});
    QCOMPARE(ProductTakings::select(db(), Day, Day).products,
             (QList<ProductLine>{summed(QStringLiteral("Su"), 1, 10 * TL, 20)}));
}

// An account settled without product lines gives empty lists, not a line or a rate entry with
// zeros, while the total is still a usable zero.
void TestProductTakings::noProductsGiveNothing()
{
    SettledAccounts::insert(db(), Day, 50 * TL, 50 * TL, qint64(0));
    const ProductTakings products = ProductTakings::select(db(), Day, Day);
    QVERIFY(products.products.isEmpty());
    QCOMPARE(products.total(), qint64(0));
    QVERIFY(products.vatByRate().isEmpty());
}

QTEST_GUILESS_MAIN(TestProductTakings)
#include "TestProductTakings.moc"
