// The definitions window: its two pages, grids and navigators over the computers and the tariffs,
// and the account dialogs picking from the same datasets.
#include "GuiTestMain.h"
#include "KeyTyping.h"
#include "ModalRunner.h"
#include "ProgramFixture.h"

#include "RecordingSounds.h"
#include "accounts/TBaslat.h"
#include "admin/TTanimlar1.h"
#include "admin/UrunlerPage.h"
#include "app/TForm1.h"
#include "base/Money.h"
#include "board/Sounds.h"
#include "dbwidgets/DBEdit.h"
#include "dbwidgets/DBGrid.h"
#include "dbwidgets/DBLookupComboBox.h"
#include "dbwidgets/DBNavigator.h"
#include "dbwidgets/MessageBox.h"

#include <QHeaderView>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using KeyTyping::pressKey;
using KeyTyping::typeText;

// Exercises the definitions window through its grids and navigators: typing into cells, adding,
// posting and deleting records, then comparing what was stored with what the window shows. init()
// starts a whole program with one computer and one tariff; tests that need other rows throw that
// program away and build another, since rows are put in before start(). Typing goes to whichever
// widget has the focus, so showPage() has to come first in the tests that type. Boxes are answered
// automatically and recorded, and sounds go to a recorder, so both can be counted.
class TestTanimlar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void window();
    void computersPage();
    void tariffsPage();
    void showingDoesNotStopTheMetering();
    void eleventhCharacterOfAComputerNameIsRefused();
    void aNewComputerGetsItsKeyFromTheDatabase();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void aTariffAddedIsOfferedToTheNextAccount();
    void changingATariffLeavesOpenAccountsAlone();
    void aRowStillBeingEditedIsStoredByTheExit();
    void productsPage();
    void aProductTypedInTakesTheUsualRateAndIsOffered();
    void aSecondProductOfTheSameNameIsRefused_data();
    void aSecondProductOfTheSameNameIsRefused();

private:
    void showPage(int index);
    // The focus widget is asked for again at each character, because the first one, typed on the
    // grid, opens the cell's editor and the rest must go there. A window of the program has to be
    // active, or there is no focus widget.
    void typeAtFocus(const QString& text)
    {
        for (QChar c : text)
            typeText(QApplication::focusWidget(), QString(c));
    }
    // Reads through the fixture and not through the window's dataset, so an edit that has not been
    // posted does not show up here.
    QStringList column(const QString& table, const QString& name) const
    {
        QStringList values;
        for (const QVariantMap& row : m_fixture->rows(table))
            values << row.value(name).toString();
        return values;
    }

    std::unique_ptr<ProgramFixture> m_fixture;
    RecordingSounds m_sounds;
};

void TestTanimlar::initTestCase()
{
    // Amounts are typed with a decimal comma below, as in "3,5" and "0,75".
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    MessageBox::setAutoAnswer(true);
}

void TestTanimlar::init()
{
    MessageBox::shown().clear();
    // Starts the beep count at zero again. The recorder is registered by address, and assigning to
    // the member keeps that address.
    m_sounds = RecordingSounds();
    Sounds::setInstance(&m_sounds);
    m_fixture = std::make_unique<ProgramFixture>();
    m_fixture->insert("Bilgisayar", {{"Bilgisayar", "PC-1"}, {"Cpu", "P4"}});
    m_fixture->insert("Ucretler", {{"Secim", "Normal"}, {"Ucret", Money::fromWhole(2)}});
    m_fixture->start();
    m_fixture->show();
}

void TestTanimlar::cleanup()
{
    // A test's dialog handler captures that test's local variables by reference, so it must not
    // outlast the test.
    ModalRunner::set(nullptr);
    m_fixture.reset();
    Sounds::setInstance(nullptr);
}

void TestTanimlar::showPage(int index)
{
    Form1->SpeedButton6Click();
    // Focus follows the active window, so without this the typed keys would have no target.
    QApplication::setActiveWindow(Tanimlar1);
    Tanimlar1->PageControl1->setCurrentIndex(index);
    // The page's own grid has the keyboard.
    Tanimlar1->PageControl1->currentWidget()->findChild<DBGrid*>()->setFocus();
}

void TestTanimlar::window()
{
    QCOMPARE(Tanimlar1->windowTitle(), QStringLiteral("Tanimlar1"));
    QVERIFY(Tanimlar1->isWindow());
    QVERIFY(!Tanimlar1->isVisible());
    QTabWidget* pages = Tanimlar1->findChild<QTabWidget*>("PageControl1");
    QVERIFY(pages);
    // The fourth page is the products page, which is checked by its pointer as well as its title.
    QCOMPARE(pages->count(), 4);
    QCOMPARE(pages->tabText(0), QStringLiteral("Bilgisayarlar"));
    QCOMPARE(pages->tabText(1), QStringLiteral("Ücretler"));
    QCOMPARE(pages->tabText(2), QStringLiteral("Kasiyerler"));
    QCOMPARE(pages->indexOf(Tanimlar1->UrunlerSayfasi), 3);
    QCOMPARE(pages->tabText(3), QStringLiteral("Ürünler"));
    QCOMPARE(pages->currentIndex(), 0);
    QVERIFY(pages->widget(0)->font().bold());
    QVERIFY(!pages->widget(1)->font().bold());
    QCOMPARE(pages->widget(1)->font().family(), QStringLiteral("MS Sans Serif"));

    Form1->SpeedButton6Click();
    QVERIFY(Tanimlar1->isVisible());
    QCOMPARE(Tanimlar1->frameGeometry(), QRect(361, 237, 365, 383)); // outer bounds, frame included
    QStatusBar* status = Tanimlar1->findChild<QStatusBar*>("StatusBar1");
    QVERIFY(status);
    // QRect::bottom() is the last row inside the rectangle, so in a window 300 high a status bar
    // flush with the edge ends at 299. The next check adds 1 for the same reason.
    QCOMPARE(status->geometry().bottom(), Tanimlar1->height() - 1);
    QCOMPARE(pages->geometry().bottom() + 1, status->y()); // the pages fill the window above it
    Tanimlar1->close();
    QVERIFY(!Tanimlar1->isVisible()); // closing hides
    // Hiding the window must leave its datasets open, since the account dialogs pick from them.
    QVERIFY(Tanimlar1->Table1->isOpen());
}

void TestTanimlar::computersPage()
{
    DBGrid* grid = Tanimlar1->findChild<DBGrid*>("DBGrid1");
    DBNavigator* navigator = Tanimlar1->findChild<DBNavigator*>("DBNavigator1");
    QCOMPARE(grid->dataset(), Tanimlar1->Table1);
    QCOMPARE(navigator->dataset(), Tanimlar1->Table1);
    QCOMPARE(navigator->findChildren<QToolButton*>().size(), 10);
    QCOMPARE(navigator->height(), 25);
    QVERIFY(navigator->y() < grid->y());
    QStringList titles;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, QStringList({"Kod", "Bilgisayar", "Cpu", "Hdd", "Monitor", "Cdrom", "Ram", "Net"}));
    QCOMPARE(grid->model()->index(0, 1).data().toString(), QStringLiteral("PC-1"));
    QVERIFY(grid->inPlaceEditing());
}

void TestTanimlar::tariffsPage()
{
    DBGrid* grid = Tanimlar1->findChild<DBGrid*>("DBGrid2");
    DBNavigator* navigator = Tanimlar1->findChild<DBNavigator*>("DBNavigator2");
    QCOMPARE(grid->dataset(), Tanimlar1->Table2);
    QCOMPARE(navigator->dataset(), Tanimlar1->Table2);
    QCOMPARE(grid->model()->columnCount(), 3);
    const QList<QPair<QString, int>> expected = {{"No", 41}, {"Secim", 111}, {"Ucret", 158}};
    for (int c = 0; c < 3; ++c) {
        QCOMPARE(grid->model()->headerData(c, Qt::Horizontal).toString(), expected.at(c).first);
        QCOMPARE(grid->horizontalHeader()->sectionSize(c), expected.at(c).second);
    }
    // The stored amount is 2 in whole units; the cell shows it without decimals.
    QCOMPARE(grid->model()->index(0, 2).data().toString(), QStringLiteral("2"));
}

void TestTanimlar::showingDoesNotStopTheMetering()
{
    QApplication::setActiveWindow(Form1);
    // Accounts already open are priced by this timer, so neither opening the definitions window
    // nor moving between windows may stop it.
    Form1->Timer1->start();
    showPage(1);
    QVERIFY(Form1->Timer1->isActive());
    QApplication::setActiveWindow(Form1);
    QVERIFY(Form1->Timer1->isActive());
    Form1->Timer1->stop();
}

void TestTanimlar::eleventhCharacterOfAComputerNameIsRefused()
{
    showPage(0);
    DBGrid* grid = Tanimlar1->DBGrid1;
    grid->setCurrentIndex(grid->model()->index(0, 1));
    // The text has eleven characters and the field takes ten: the final "2" is dropped with one
    // beep, leaving "Salon-PC-1".
    typeAtFocus("Salon-PC-12");
    // The focus must be in the cell's editor by now; the cast gives null if it is still on the
    // grid.
    auto* editor = qobject_cast<DBEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("Salon-PC-1"));
    QCOMPARE(m_sounds.defaultBeeps, 1);
}

void TestTanimlar::aNewComputerGetsItsKeyFromTheDatabase()
{
    showPage(0);
    DBGrid* grid = Tanimlar1->DBGrid1;
    Tanimlar1->DBNavigator1->button("Insert")->click();
    QCOMPARE(Tanimlar1->Table1->state(), Dataset::State::Insert);
    // The new record's row is taken from the grid and not assumed. Column 1 is the name; column 0
    // is the key, which is left for the database to fill.
    grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), 1));
    typeAtFocus("PC-2");
    Tanimlar1->DBNavigator1->button("Post")->click();
    QCOMPARE(Tanimlar1->Table1->state(), Dataset::State::Browse);
    QCOMPARE(column("Bilgisayar", "Bilgisayar"), QStringList({"PC-1", "PC-2"}));
    // The key is read after the post, and the grid must show the same value, so the dataset has to
    // take the new key back from the database.
    const qint64 key = Tanimlar1->Table1->field("Kod").asInteger();
    QVERIFY(key > 0);
    QCOMPARE(grid->model()->index(grid->currentIndex().row(), 0).data().toString(), QString::number(key));
}

void TestTanimlar::deleteAsksFirst_data()
{
    // Each row names the way of deleting, the button the question is answered with, and the
    // tariffs that should remain.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("navigator, confirmed") << "navigator" << int(QMessageBox::Ok) << QStringList();
    QTest::newRow("navigator, cancelled")
        << "navigator" << int(QMessageBox::Cancel) << QStringList({"Normal"});
    QTest::newRow("Ctrl+Delete, confirmed") << "keys" << int(QMessageBox::Ok) << QStringList();
    QTest::newRow("Ctrl+Delete, cancelled") << "keys" << int(QMessageBox::Cancel) << QStringList({"Normal"});
}

void TestTanimlar::deleteAsksFirst()
{
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(QStringList, left);
    showPage(1);
    // The answer is set beforehand because the question is asked and answered inside the click or
    // key press below.
    MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
    if (how == "navigator")
        Tanimlar1->DBNavigator2->button("Delete")->click();
    else
        pressKey(Tanimlar1->DBGrid2, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(MessageBox::shown(), QStringList({"Kaydı silmek istiyor musunuz?"}));
    QCOMPARE(column("Ucretler", "Secim"), left);
    // The first check reads the stored rows and this one the window's dataset; after a cancelled
    // delete both must still have the record.
    QCOMPARE(Tanimlar1->Table2->recordCount(), left.size());
}

void TestTanimlar::aTariffAddedIsOfferedToTheNextAccount()
{
    showPage(1);
    DBGrid* grid = Tanimlar1->DBGrid2;
    // Row 0 is the last row here, which is what makes the Down key below start a new record.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    pressKey(grid, Qt::Key_Down); // a new record past the last row
    typeAtFocus("Gece");
    pressKey(QApplication::focusWidget(), Qt::Key_Tab);
    // Lets the move to the next cell finish, so that the following characters do not go to the
    // editor being left.
    QCoreApplication::sendPostedEvents();
    typeAtFocus("3,5");
    pressKey(QApplication::focusWidget(), Qt::Key_Up); // moving to another row stores it
    QCoreApplication::sendPostedEvents();
    QCOMPARE(column("Ucretler", "Secim"), QStringList({"Normal", "Gece"}));

    QStringList offered;
    QString picked;
    // No tariff has this rate, so the comparison fails if the dialog's handler never ran.
    qint64 rate = -1;
    // Set before the button is clicked, because SpeedButton1Click() does not return until the
    // dialog is done; the handler works the dialog in the meantime.
    ModalRunner::set([&](TBaslat& dialog) {
        auto* tariffs = dialog.findChild<DBLookupComboBox*>("DBLookupComboBox2");
        for (int i = 0; i < tariffs->count(); ++i)
            offered << tariffs->itemText(i);
        tariffs->setFocus();
        // One letter is enough to pick "Gece", and its case does not matter.
        typeText(tariffs, "g");
        // The pick is read from the account's record: it carries the tariff's name and its rate.
        picked = Form1->Table1->field("Secim").asString();
        rate = Form1->Table1->field("SecimUcret").asMoney();
        dialog.SpeedButton2Click();
    });
    Form1->SpeedButton1Click();
    QCOMPARE(offered, QStringList({"Normal", "Gece"}));
    QCOMPARE(picked, QStringLiteral("Gece"));
    QCOMPARE(rate, Money::fromWhole(4));     // 3.5 as a whole number, halves to even
    QCOMPARE(Tanimlar1->Table2->recNo(), 2); // the grid follows the picked record
    QCOMPARE(Tanimlar1->DBGrid2->currentIndex().row(), 1);
}

void TestTanimlar::changingATariffLeavesOpenAccountsAlone()
{
    // The program from init() is destroyed before the next is built, because both use the same
    // window globals. The account has to be stored before start() to count as already open.
    m_fixture.reset();
    m_fixture = std::make_unique<ProgramFixture>();
    m_fixture->insert("Ucretler", {{"Secim", "Normal"}, {"Ucret", Money::fromWhole(2)}});
    m_fixture->addAccount("Ali", "10:00:00", 2);
    m_fixture->start();
    m_fixture->show();
    showPage(1);
    DBGrid* grid = Tanimlar1->DBGrid2;
    grid->setCurrentIndex(grid->model()->index(0, 2));
    typeAtFocus("9");
    // Return ends the editing of the cell, and the Post button below stores the record.
    pressKey(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    Tanimlar1->DBNavigator2->button("Post")->click();
    QCOMPARE(m_fixture->rows("Ucretler").first().value("Ucret").toLongLong(), Money::fromWhole(9));
    // The account keeps its own copy of the rate it was opened at: the tariff is now 9, the
    // account still 2.
    QCOMPARE(m_fixture->rows("Hesap").first().value("SecimUcret").toLongLong(), Money::fromWhole(2));
}

void TestTanimlar::aRowStillBeingEditedIsStoredByTheExit()
{
    showPage(0);
    DBGrid* grid = Tanimlar1->DBGrid1;
    grid->setCurrentIndex(grid->model()->index(0, 2));
    typeAtFocus("Athlon"); // still in the cell when the program ends
    // Leaving has to carry the text from the open cell editor into the record and then post it,
    // without a question or an error box.
    Form1->KapatButonClick();
    QCOMPARE(column("Bilgisayar", "Cpu"), QStringList({"Athlon"}));
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestTanimlar::productsPage()
{
    UrunlerPage* page = Tanimlar1->UrunlerSayfasi;
    DBGrid* grid = Tanimlar1->findChild<DBGrid*>("DBGrid3");
    DBNavigator* navigator = Tanimlar1->findChild<DBNavigator*>("DBNavigator3");
    QVERIFY(grid && navigator);
    QCOMPARE(grid->dataset(), page->Table3);
    QCOMPARE(navigator->dataset(), page->Table3);
    QCOMPARE(page->Table3->table().name, QStringLiteral("Urunler"));
    QStringList titles;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, QStringList({"Ad", "Fiyat", "KDV", "Aktif"}));
}

void TestTanimlar::aProductTypedInTakesTheUsualRateAndIsOffered()
{
    // The page is found by its pointer, so this still works if the tabs are put in another order.
    showPage(Tanimlar1->PageControl1->indexOf(Tanimlar1->UrunlerSayfasi));
    UrunlerPage* page = Tanimlar1->UrunlerSayfasi;
    page->DBNavigator3->button("Insert")->click();
    QCOMPARE(page->Table3->state(), Dataset::State::Insert);
    // Column 0 is the name on this page, as the products grid shows no key column.
    page->DBGrid3->setCurrentIndex(page->DBGrid3->model()->index(page->DBGrid3->currentIndex().row(), 0));
    typeAtFocus("Baskı (sayfa)");
    pressKey(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::sendPostedEvents();
    typeAtFocus("0,75");
    pressKey(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    page->DBNavigator3->button("Post")->click();
    QCOMPARE(page->Table3->state(), Dataset::State::Browse);
    QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::shown().join('\n')));

    const QList<QVariantMap> stored = m_fixture->rows("Urunler");
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].value("Ad").toString(), QStringLiteral("Baskı (sayfa)"));
    // 0,75 in ten-thousandths is 7500.
    QCOMPARE(stored[0].value("Fiyat").toLongLong(), qint64(7500));
    // Neither the VAT rate nor the active flag was typed; both come from the defaults given to a
    // new record.
    QCOMPARE(stored[0].value("KDV").toLongLong(), qint64(UrunlerPage::DefaultVatRate));
    QCOMPARE(stored[0].value("Aktif").toLongLong(), qint64(1));
}

void TestTanimlar::aSecondProductOfTheSameNameIsRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("told");
    const QString twin =
        QStringLiteral("Bu adda bir ürün zaten var (büyük ve küçük harf ayrı sayılmaz); ürüne "
                       "başka bir ad verin.");
    // "ÇAY" collides with the stored "çay". "İÇECEK" needs Turkish case rules, where the dotted
    // capital pairs with the plain "i" of "içecek".
    QTest::newRow("Turkish capitals") << "ÇAY" << twin;
    QTest::newRow("dotted capital") << "İÇECEK" << twin;
    // Spaces alone count as no name, and get their own message.
    QTest::newRow("no name") << "   "
                             << "Ürünün adı boş olamaz.";
}

void TestTanimlar::aSecondProductOfTheSameNameIsRefused()
{
    QFETCH(QString, typed);
    QFETCH(QString, told);
    // Replaces the program from init() so that the two products are in the database before it
    // starts.
    m_fixture.reset();
    m_fixture = std::make_unique<ProgramFixture>();
    m_fixture->insert("Urunler", {{"Ad", "çay"}, {"Fiyat", Money::fromWhole(15)}, {"KDV", 20}, {"Aktif", 1}});
    m_fixture->insert("Urunler",
                      {{"Ad", "içecek"}, {"Fiyat", Money::fromWhole(30)}, {"KDV", 20}, {"Aktif", 1}});
    m_fixture->start();
    m_fixture->show();
    showPage(Tanimlar1->PageControl1->indexOf(Tanimlar1->UrunlerSayfasi));
    UrunlerPage* page = Tanimlar1->UrunlerSayfasi;
    DBGrid* grid = page->DBGrid3;
    // Index 1 is the second and last product, so Down goes past the end and opens a new record.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    pressKey(grid, Qt::Key_Down); // a new record past the last row
    typeAtFocus(typed);
    pressKey(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::sendPostedEvents();
    typeAtFocus("20");
    pressKey(QApplication::focusWidget(), Qt::Key_Up); // moving to another row stores it
    QCoreApplication::sendPostedEvents();
    // Exactly one message: the refusal must not be repeated by the key press or the posted events
    // after it.
    QCOMPARE(MessageBox::shown(), QStringList{told});
    QCOMPARE(m_fixture->rows("Urunler").size(), 2);
    QVERIFY(page->Table3->isEditing()); // what was typed is still there to be mended
}

KORVELANT_GUI_TEST_MAIN(TestTanimlar)
#include "TestTanimlar.moc"
