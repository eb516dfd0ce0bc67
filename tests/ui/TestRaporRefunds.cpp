// The report window's refunds: those made on the range's days shown apart from the money received,
// with the net, at the right of the totals and on the money received's tip, and counted in the
// journal's panel; a range without refunds shows what it always showed.
#include "GuiTestMain.h"
#include "ShiftFixture.h"

#include "base/Money.h"
#include "report/TRapor.h"
#include "windows/PanelStatusBar.h"

#include <QDateEdit>
#include <QLabel>
#include <QTest>
#include <memory>

namespace {
const QDate Today(2024, 3, 15);
} // namespace

class TestRaporRefunds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void init();
    void cleanup();

    void refundsAndTheNetBesideTheTotals();
    void aRangeWithoutRefundsShowsNone();
    void anEarlierSaleRefundedTodayCountsToday();

private:
    void showActive();
    void pickRange(const QDate& from, const QDate& to);
    QLabel* panel(int index) const { return m_rapor->StatusBar1->panel(index); }

    std::unique_ptr<ShiftFixture> m_fixture;
    std::unique_ptr<TRapor> m_rapor;
};

void TestRaporRefunds::init()
{
    m_fixture = std::make_unique<ShiftFixture>();
    ShiftFixture& f = *m_fixture;
    f.clock.set(QDateTime(Today.addDays(-1), QTime(18, 0)));
    f.book.open(f.manager, Money::fromWhole(100));
    f.settle(40, Money::fromWhole(40)); // yesterday's
    f.clock.set(QDateTime(Today, QTime(10, 0)));
    f.settle(30, Money::fromWhole(30));
    f.book.refund(f.lastSale(), 125000, QStringLiteral("bozuk kulaklık"));
    f.settle(20, Money::fromWhole(20));
    f.clock.set(QDateTime(Today, QTime(14, 0)));
    m_rapor = std::make_unique<TRapor>(f.db);
    m_rapor->resize(1200, 444);
}

void TestRaporRefunds::cleanup()
{
    m_rapor.reset();
    m_fixture.reset();
}

void TestRaporRefunds::showActive()
{
    m_rapor->show();
    m_rapor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_rapor.get()));
}

// The to-date first, so the range never runs backwards on the way.
void TestRaporRefunds::pickRange(const QDate& from, const QDate& to)
{
    if (to < m_rapor->DateTimePicker1->date()) {
        m_rapor->DateTimePicker1->setDate(from);
        m_rapor->DateTimePicker2->setDate(to);
    } else {
        m_rapor->DateTimePicker2->setDate(to);
        m_rapor->DateTimePicker1->setDate(from);
    }
}

void TestRaporRefunds::refundsAndTheNetBesideTheTotals()
{
    showActive();
    // The totals are those of the sales, as they always were.
    QCOMPARE(m_rapor->panelText(4), QStringLiteral("50 TL"));
    QCOMPARE(m_rapor->panelText(5), QStringLiteral("50 TL"));
    QCOMPARE(m_rapor->panelText(7), QStringLiteral("2 Kayıt"));
    QCOMPARE(m_rapor->panelText(12), QStringLiteral("İade: 1, 12,50 TL"));
    QCOMPARE(m_rapor->panelText(13), QStringLiteral("Net: 37,50 TL"));
    QVERIFY(panel(12)->isVisible());
    QVERIFY(panel(13)->isVisible());
    QVERIFY(panel(12)->x() > panel(11)->x());
    QVERIFY(panel(13)->x() >= panel(12)->x() + panel(12)->width());
    QCOMPARE(panel(5)->toolTip(), QStringLiteral("İade: 1, 12,50 TL · Net: 37,50 TL"));
    QCOMPARE(m_rapor->panelText(1), QStringLiteral("1 iade, 12,50 TL"));
    QCOMPARE(panel(1)->toolTip(), m_rapor->panelText(1));
}

void TestRaporRefunds::aRangeWithoutRefundsShowsNone()
{
    showActive();
    pickRange(Today.addDays(-1), Today.addDays(-1));
    QCOMPARE(m_rapor->panelText(5), QStringLiteral("40 TL"));
    QCOMPARE(m_rapor->panelText(7), QStringLiteral("1 Kayıt"));
    QCOMPARE(m_rapor->panelText(12), QString());
    QCOMPARE(m_rapor->panelText(13), QString());
    QVERIFY(!panel(12)->isVisible());
    QVERIFY(!panel(13)->isVisible());
    QCOMPARE(panel(5)->toolTip(), QString());
    QCOMPARE(m_rapor->panelText(1), QString());
}

// Yesterday's sale refunded today counts today; yesterday's report does not change.
void TestRaporRefunds::anEarlierSaleRefundedTodayCountsToday()
{
    ShiftFixture& f = *m_fixture;
    const qint64 yesterdays = f.scalar(QStringLiteral("select min(\"Kod\") from \"Rapor\"")).toLongLong();
    f.book.refund(yesterdays, Money::fromWhole(40), QStringLiteral("hiç oturmadı"));
    showActive();
    QCOMPARE(m_rapor->panelText(12), QStringLiteral("İade: 2, 52,50 TL"));
    QCOMPARE(m_rapor->panelText(13), QStringLiteral("Net: -2,50 TL"));
    pickRange(Today.addDays(-1), Today.addDays(-1));
    QVERIFY(!panel(12)->isVisible());
    pickRange(Today.addDays(-1), Today);
    QCOMPARE(m_rapor->panelText(5), QStringLiteral("90 TL"));
    QCOMPARE(m_rapor->panelText(13), QStringLiteral("Net: 37,50 TL"));
}

KORVELANT_GUI_TEST_MAIN(TestRaporRefunds)
#include "TestRaporRefunds.moc"
