// The report window's products: the fee total split into time and products in the status bar, and
// the page of the products sold in the range with their VAT per rate, reached with the mouse and
// with the page's key.
#include "GuiTestMain.h"
#include "ManualClock.h"
#include "SettledProducts.h"
#include "TempDatabase.h"

#include "base/Clock.h"
#include "base/Money.h"
#include "dbwidgets/DBGrid.h"
#include "report/ProductPage.h"
#include "report/TRapor.h"
#include "windows/PanelStatusBar.h"

#include <QDateEdit>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <memory>

namespace {
constexpr qint64 TL = Money::Scale;
const QDate Today(2027, 1, 4);
using SettledProducts::line;

QStringList rowTexts(const QTableWidget* grid, int row)
{
    QStringList texts;
    for (int column = 0; column < grid->columnCount(); ++column)
        texts << (grid->item(row, column) ? grid->item(row, column)->text() : QString());
    return texts;
}
} // namespace

class TestRaporProducts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void totalsShowTimeAndProductsApart();
    void thePageListsTheProductsAndTheirVat();
    void thePageFollowsTheRange();
    void aRangeWithoutProducts();

private:
    void showActive();
    Database& db() { return m_fixture->db(); }

    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<TempDatabase> m_fixture;
    std::unique_ptr<TRapor> m_rapor;
};

void TestRaporProducts::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_clock = std::make_unique<ManualClock>(QDateTime(Today, QTime(14, 0)));
    Clock::setInstance(m_clock.get());
}

void TestRaporProducts::init()
{
    m_fixture = std::make_unique<TempDatabase>();
    // Tea and toast on one account with 40 TL of time, twenty pages over the counter, and an
    // account of time alone.
    SettledProducts::settle(
        db(), Today, 40 * TL,
        {line(QStringLiteral("Çay"), 2, 15 * TL, 10), line(QStringLiteral("Tost"), 1, 60 * TL, 10)});
    SettledProducts::settle(db(), Today, 0, {line(QStringLiteral("Baskı (sayfa)"), 20, 7500, 20)},
                            QStringLiteral("Peşin Satış"));
    SettledProducts::settle(db(), Today, 22 * TL + 5000, {});
    // Another day's tea, outside today's range.
    SettledProducts::settle(db(), Today.addDays(-1), 10 * TL, {line(QStringLiteral("Çay"), 7, 15 * TL, 10)});
    m_rapor = std::make_unique<TRapor>(db());
}

void TestRaporProducts::cleanup()
{
    m_rapor.reset();
    m_fixture.reset();
}

void TestRaporProducts::showActive()
{
    m_rapor->show();
    m_rapor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_rapor.get()));
}

void TestRaporProducts::totalsShowTimeAndProductsApart()
{
    showActive();
    // Time 62,50, products 30 + 60 + 15 = 105, together 167,50.
    QCOMPARE(m_rapor->panelText(4), QStringLiteral("167,50 TL"));
    QCOMPARE(m_rapor->panelText(8), QStringLiteral("Süre:"));
    QCOMPARE(m_rapor->panelText(9), QStringLiteral("62,50 TL"));
    QCOMPARE(m_rapor->panelText(10), QStringLiteral("Ürün:"));
    QCOMPARE(m_rapor->panelText(11), QStringLiteral("105 TL"));
    QCOMPARE(m_rapor->panelText(7), QStringLiteral("3 Kayıt"));
    QCOMPARE(m_rapor->StatusBar1->panel(4)->toolTip(), QStringLiteral("Süre: 62,50 TL · Ürün: 105 TL"));
}

void TestRaporProducts::thePageListsTheProductsAndTheirVat()
{
    showActive();
    QTabWidget* pages = m_rapor->PageControl1;
    QCOMPARE(pages->currentWidget(), static_cast<QWidget*>(m_rapor->DBGrid1));
    QCOMPARE(pages->tabText(1), QStringLiteral("Ü&rünler"));
    // A click on the page's tab.
    QTabBar* bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QCOMPARE(pages->currentWidget(), static_cast<QWidget*>(m_rapor->TabSheet2));

    const QTableWidget* products = m_rapor->TabSheet2->StringGrid1;
    QCOMPARE(products->rowCount(), 3);
    // 30 x 10 / 110 = 2,727.. -> 2,73; 60 x 10 / 110 = 5,4545.. -> 5,45; 15 x 20 / 120 = 2,50.
    QCOMPARE(rowTexts(products, 0), (QStringList{"Çay", "2", "30", "%10", "2,73"}));
    QCOMPARE(rowTexts(products, 1), (QStringList{"Tost", "1", "60", "%10", "5,45"}));
    QCOMPARE(rowTexts(products, 2), (QStringList{"Baskı (sayfa)", "20", "15", "%20", "2,50"}));

    // The VAT of a rate is rounded once on its sum: 90 x 10 / 110 = 8,1818.. -> 8,18, where the two
    // products rounded apart make 8,18 too only by chance; the total adds the rates.
    const QTableWidget* rates = m_rapor->TabSheet2->StringGrid2;
    QCOMPARE(rates->rowCount(), 3);
    QCOMPARE(rowTexts(rates, 0), (QStringList{"%10", "90", "8,18"}));
    QCOMPARE(rowTexts(rates, 1), (QStringList{"%20", "15", "2,50"}));
    QCOMPARE(rowTexts(rates, 2), (QStringList{"Toplam", "105", "10,68"}));
    QCOMPARE(m_rapor->TabSheet2->Label1->text(),
             QStringLiteral("Süre: 62,50 TL   Ürün: 105 TL   Toplam: 167,50 TL"));

    // Back with the first page's key.
    QTest::keyClick(m_rapor.get(), Qt::Key_H, Qt::AltModifier);
    QCOMPARE(pages->currentWidget(), static_cast<QWidget*>(m_rapor->DBGrid1));
    QTest::keyClick(m_rapor.get(), Qt::Key_R, Qt::AltModifier);
    QCOMPARE(pages->currentWidget(), static_cast<QWidget*>(m_rapor->TabSheet2));
}

void TestRaporProducts::thePageFollowsTheRange()
{
    showActive();
    m_rapor->DateTimePicker1->setDate(Today.addDays(-1));
    const QTableWidget* products = m_rapor->TabSheet2->StringGrid1;
    QCOMPARE(products->rowCount(), 3);
    QCOMPARE(rowTexts(products, 0), (QStringList{"Çay", "9", "135", "%10", "12,27"}));
    QCOMPARE(m_rapor->panelText(9), QStringLiteral("72,50 TL"));
    QCOMPARE(m_rapor->panelText(11), QStringLiteral("210 TL"));
}

void TestRaporProducts::aRangeWithoutProducts()
{
    showActive();
    m_rapor->DateTimePicker1->setDate(Today.addDays(1));
    m_rapor->DateTimePicker2->setDate(Today.addDays(1));
    QCOMPARE(m_rapor->TabSheet2->StringGrid1->rowCount(), 0);
    QCOMPARE(m_rapor->TabSheet2->StringGrid2->rowCount(), 0);
    // As every empty total reads.
    QCOMPARE(m_rapor->panelText(9), QStringLiteral(" TL"));
    QCOMPARE(m_rapor->panelText(11), QStringLiteral(" TL"));
}

KORVELANT_GUI_TEST_MAIN(TestRaporProducts)
#include "TestRaporProducts.moc"
