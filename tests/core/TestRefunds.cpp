// Money handed back for a settled sale: bounded by what stayed in the drawer for it less earlier
// refunds, written into the open shift as a negative movement linked to the sale, counted in the
// expected drawer amount; the sale's own record never changes.
#include "ShiftFixture.h"

#include "base/Money.h"

#include <QSqlRecord>
#include <QTest>

namespace {

qint64 tl(double lira)
{
    return Money::fromDouble(lira);
}

// The drawer's fixture with the settled record's own values to compare.
struct RefundFixture : ShiftFixture
{
    // A settled sale of this fee (whole lira) with this much received; returns its Rapor key.
    qint64 sale(qint64 fee, qint64 received)
    {
        settle(fee, received);
        return lastSale();
    }

    QList<QVariant> record(qint64 raporKod) const
    {
        QSqlQuery query = sql(QStringLiteral("select * from \"Rapor\" where \"Kod\" = ?"), {raporKod});
        QList<QVariant> values;
        if (query.next()) {
            for (int i = 0; i < query.record().count(); ++i)
                values << query.value(i);
        }
        return values;
    }
};

} // namespace

class TestRefunds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestServer::addEngineRows(); }

    void refundsAreBounded_data();
    void refundsAreBounded();
    void refundOfAnEarlierShiftsSaleGoesIntoTheOpenOne();
    void noOpenShiftNoRefund();
};

void TestRefunds::refundsAreBounded_data()
{
    QTest::addColumn<qint64>("fee");
    QTest::addColumn<qint64>("received");
    QTest::addColumn<QList<qint64>>("refunds");   // ten-thousandths, one after another
    QTest::addColumn<QList<bool>>("accepted");
    // 30 TL paid with 50: 20 TL change went back, 30 stayed in the drawer.
    QTest::newRow("part, then the rest") << qint64(30) << tl(50) << QList<qint64>{tl(10), tl(20)}
                                         << QList<bool>{true, true};
    QTest::newRow("more than stayed") << qint64(30) << tl(50) << QList<qint64>{tl(30.01)} << QList<bool>{false};
    QTest::newRow("second beyond the rest") << qint64(30) << tl(50) << QList<qint64>{tl(20), tl(10.5), tl(10)}
                                            << QList<bool>{true, false, true};
    // 30 TL of which only 12,50 was paid: only what was received comes back.
    QTest::newRow("an amount still owed") << qint64(30) << tl(12.5) << QList<qint64>{tl(12.5), tl(0.01)}
                                          << QList<bool>{true, false};
    QTest::newRow("zero") << qint64(30) << tl(30) << QList<qint64>{0} << QList<bool>{false};
}

void TestRefunds::refundsAreBounded()
{
    QFETCH(qint64, fee);
    QFETCH(qint64, received);
    QFETCH(QList<qint64>, refunds);
    QFETCH(QList<bool>, accepted);
    RefundFixture f;
    f.book.open(f.manager, tl(100));
    const qint64 sale = f.sale(fee, received);
    const QList<QVariant> before = f.record(sale);
    const qint64 expectedBefore = ShiftBook::figures(f.db, f.book.openShift()->kod).beklenen;

    qint64 refunded = 0;
    for (int i = 0; i < refunds.size(); ++i) {
        bool done = true;
        try {
            f.book.refund(sale, refunds[i], QStringLiteral("bozuk kulaklık"));
        } catch (const KorvelantError&) {
            done = false;
        }
        QCOMPARE(done, accepted[i]);
        if (done)
            refunded = Money::add(refunded, refunds[i]);
    }
    const ShiftBook::Figures figures = ShiftBook::figures(f.db, f.book.openShift()->kod);
    QCOMPARE(figures.iade, refunded);
    QCOMPARE(figures.beklenen, Money::subtract(expectedBefore, refunded));
    QCOMPARE(f.record(sale), before);
    // Each accepted refund is one negative movement linked to the sale, with its reason.
    qint64 movements = 0;
    for (const ShiftBook::Movement& m : ShiftBook::movements(f.db, f.book.openShift()->kod)) {
        if (m.tur != ShiftBook::refundKind())
            continue;
        ++movements;
        QVERIFY(m.tutar < 0);
        QCOMPARE(m.rapor, sale);
        QCOMPARE(m.aciklama, QStringLiteral("bozuk kulaklık"));
    }
    QCOMPARE(movements, qint64(accepted.count(true)));
}

void TestRefunds::refundOfAnEarlierShiftsSaleGoesIntoTheOpenOne()
{
    RefundFixture f;
    const qint64 first = f.book.open(f.manager, tl(100)).kod;
    const qint64 sale = f.sale(40, tl(40));
    f.book.close(f.manager, {{tl(100), 1}, {tl(20), 2}});
    const qint64 closedExpected = ShiftBook::figures(f.db, first).beklenen;
    const qint64 second = f.book.open(f.manager, tl(50)).kod;
    f.book.refund(sale, tl(15), QStringLiteral("müşteri memnun değil"));
    QCOMPARE(ShiftBook::figures(f.db, first).beklenen, closedExpected);
    QCOMPARE(ShiftBook::figures(f.db, second).beklenen, tl(35));
}

void TestRefunds::noOpenShiftNoRefund()
{
    RefundFixture f;
    f.book.open(f.manager, tl(100));
    const qint64 sale = f.sale(40, tl(40));
    f.book.close(f.manager, {{tl(100), 1}, {tl(20), 2}});
    const qint64 movements = f.count(QStringLiteral("KasaHareketi"));
    QVERIFY_THROWS_EXCEPTION(KorvelantError, f.book.refund(sale, tl(10), QStringLiteral("neden")));
    QCOMPARE(f.count(QStringLiteral("KasaHareketi")), movements);
}

QTEST_GUILESS_MAIN(TestRefunds)
#include "TestRefunds.moc"
