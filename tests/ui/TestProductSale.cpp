// Products sold on an account through the real windows: F4 on the board, a product found by its
// first letters, the board's fee with them, the close dialog's list, and the settle with F2.
#include "AccountProgram.h"
#include "GuiTestMain.h"

#include "accounts/ProductLineList.h"
#include "accounts/TUrunEkle.h"
#include "admin/TTanimlar1.h"
#include "admin/UrunlerPage.h"
#include "board/NumberFormat.h"
#include "store/Schema.h"
#include "store/WriteHook.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// One lira in the integer units that amounts are stored in. The tests fix its size: 20 pages at
// 7500 units come to 15 TL, so a lira is 10000 units and 7500 is 0,75 TL.
constexpr qint64 TL = Money::Scale;

// Stands in for a rule that forbids opening accounts, without setting up operators and shifts. It
// is installed by the refused walk-in test alone, on that test's own database.
class RefuseNewAccounts : public WriteHook
{
public:
    // Narrowed to inserts into "Hesap", so that edits of the account already open and writes to
    // other tables go through as usual.
    bool watches(const TableDef& table, Kind kind) const override
    {
        return kind == Kind::Insert && table.name == QLatin1String("Hesap");
    }
    // The exception is the refusal. Its text is what the test later expects, word for word, in the
    // message box.
    void written(Database&, const Write&) override
    {
        throw KorvelantError(QStringLiteral("Önce vardiya açın (F9)."));
    }
};

} // namespace

// Each test starts from the program that init() builds: three active products, an inactive one,
// and Gülşen's account on the board's first row with the clock held at 15:20:30. Fees can
// therefore be checked as exact sums. The forms are reached through their global pointers, and
// results are read back from the database tables as well as from the windows.
class TestProductSale : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void twoProductsOnAnAccountAreSettledWithIt();
    void noProductWithoutAnOpenAccount();
    void aLineTakenOffBeforeTheSettleIsJournaled();
    void aWalkInSaleIsSettledAtOnce();
    void aDatabaseFromBeforeTheProductsSellsThemOnceOpened();
    void aWalkInSaleRefusedLeavesTheBoardFree();
    void aWalkInSaleGivenUpLeavesNoAccount_data();
    void aWalkInSaleGivenUpLeavesNoAccount();

private:
    // F4 on the first board row, the product found by its first letters, the quantity, F2.
    void sellOnFirstRow(const QString& letters, int quantity);
    // In the open product dialog: the product by its first letters, the quantity, F2.
    static void pick(const QString& letters, int quantity);
    // The price is in stored units, not lira, so callers multiply by TL or pass a fraction such as
    // 7500. The rate is a plain percentage.
    void addProduct(const QString& name, qint64 price, int rate, bool active = true);
    std::unique_ptr<AccountProgram> m_program;
};

void TestProductSale::addProduct(const QString& name, qint64 price, int rate, bool active)
{
    m_program->fixture.insert(QStringLiteral("Urunler"), {{QStringLiteral("Ad"), name},
                                                          {QStringLiteral("Fiyat"), price},
                                                          {QStringLiteral("KDV"), rate},
                                                          {QStringLiteral("Aktif"), active ? 1 : 0}});
}

void TestProductSale::init()
{
    m_program = std::make_unique<AccountProgram>();
    // A price below one lira, so that a quantity of 20 has to multiply the fraction correctly: 20
    // × 0,75 = 15 TL.
    addProduct(QStringLiteral("Baskı (sayfa)"), 7500, 20);
    addProduct(QStringLiteral("Çay"), 15 * TL, 20);
    // Inactive, and it shares its first letter with Çay. It must be missing from the dialog's
    // list, which therefore counts three products and not four.
    addProduct(QStringLiteral("Çorba"), 40 * TL, 10, false);
    addProduct(QStringLiteral("Tost"), 55 * TL, 10);
    // 60 an hour: at 15:20:30 the time is 60 + 15 and the rounding step 1, 76.
    m_program->addAccount(QStringLiteral("Gülşen"), QStringLiteral("14:05:00"), 60);
    // The products and the account are in the database before the program starts, so it finds them
    // as stored data.
    m_program->start();
    m_program->at(15, 20, 30);
}

void TestProductSale::cleanup()
{
    m_program.reset();
}

// Follows two lines through their whole life: sold from the board into "HesapKalem", counted in
// the board's fee, listed by the close dialog, and moved to "RaporKalem" by the settle.
void TestProductSale::twoProductsOnAnAccountAreSettledWithIt()
{
    // StringGrid1SelectCell() takes the column first and then the row, while cellText() below
    // takes the row first. Row 0 holds the headings, so row 1 is the first account.
    Form1->StringGrid1SelectCell(0, 1);
    AccountProgram::activate(Form1);
    Form1->StringGrid1->setFocus();
    // The dialog is already open when keyClick() returns and does not hold the caller, so the test
    // can go on and drive it from here.
    QTest::keyClick(Form1->StringGrid1, Qt::Key_F4);
    QVERIFY(UrunEkle->isVisible());
    // The inactive product is not offered.
    QCOMPARE(UrunEkle->ListBox1->count(), 3);
    AccountProgram::activate(UrunEkle);
    KeyTyping::typeText(UrunEkle->Edit1, QStringLiteral("ça"));
    QCOMPARE(UrunEkle->ListBox1->currentItem()->text().left(3), QStringLiteral("Çay"));
    QCOMPARE(UrunEkle->SpinEdit1->value(), 1);
    KeyTyping::pressKey(UrunEkle->Edit1, Qt::Key_Return);
    // The box already holds 1. Selecting it lets the typed 2 replace it instead of being added to
    // it as a second digit.
    UrunEkle->SpinEdit1->selectAll();
    KeyTyping::typeText(UrunEkle->SpinEdit1, QStringLiteral("2"));
    // The amount follows the typing, before anything is stored: 2 × 15 = 30 TL.
    QCOMPARE(UrunEkle->Label4->text(), Money::currencyText(30 * TL));
    QTest::keyClick(UrunEkle->SpinEdit1, Qt::Key_F2);
    QVERIFY(!UrunEkle->isVisible());

    AccountProgram::activate(Form1);
    QTest::keyClick(Form1->StringGrid1, Qt::Key_F4);
    AccountProgram::activate(UrunEkle);
    KeyTyping::typeText(UrunEkle->Edit1, QStringLiteral("T"));
    QCOMPARE(UrunEkle->Label4->text(), Money::currencyText(55 * TL));
    // F2 straight from the search box, with no visit to the quantity: the line is stored with the
    // quantity left at 1, hence 55 TL.
    QTest::keyClick(UrunEkle->Edit1, Qt::Key_F2);

    const QList<QVariantMap> lines = m_program->rows("HesapKalem");
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].value("Urun").toString(), QStringLiteral("Çay"));
    QCOMPARE(lines[0].value("Adet").toLongLong(), qint64(2));
    // "Tutar" is the amount of the whole line, 2 × 15 TL, not the price of one piece.
    QCOMPARE(lines[0].value("Tutar").toLongLong(), 30 * TL);
    QCOMPARE(lines[1].value("Urun").toString(), QStringLiteral("Tost"));
    QCOMPARE(lines[1].value("KDV").toLongLong(), qint64(10));

    // The board's fee is the time and the products: 76 + 30 + 55.
    Form1->Timer1Timer();
    // The timer's handler is called by hand, so the board is refreshed without waiting for a tick.
    // feeText() is given whole lira here, unlike currencyText(), which is given stored units.
    QCOMPARE(Form1->cellText(1, 12), NumberFormat::feeText(161));

    // The close dialog lists them, and its fee is the total.
    AccountProgram::activate(Form1);
    Form1->StringGrid1SelectCell(0, 1);
    QTest::keyClick(Form1->StringGrid1, Qt::Key_F3);
    QVERIFY(Bitir->isVisible());
    QVERIFY(Bitir->UrunListesi->isVisible());
    // The text has a fixed order: the time fee first, then the products, and the total last. That
    // is why the ends are checked with startsWith() and endsWith() and the lines between with
    // contains().
    const QString summary = Bitir->UrunListesi->text();
    QVERIFY2(summary.startsWith(QStringLiteral("Süre ücreti: ") + Money::currencyText(76 * TL)),
             qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("Çay  2 × ") + Money::currencyText(15 * TL)),
             qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("Tost  1 × ")), qPrintable(summary));
    QVERIFY2(summary.endsWith(QStringLiteral("Toplam: ") + Money::currencyText(161 * TL)),
             qPrintable(summary));
    QCOMPARE(Form1->Table1->field("Ucret").asMoney(), 161 * TL);

    AccountProgram::activate(Bitir);
    AccountProgram::retype(Bitir->DBEdit8, QStringLiteral("200"));
    // Tab leaves the field, so the typed amount is taken over into the record before F2 settles
    // it.
    KeyTyping::pressKey(Bitir->DBEdit8, Qt::Key_Tab);
    QTest::keyClick(Bitir->DBEdit8, Qt::Key_F2);
    QVERIFY(!Bitir->isVisible());

    // Settling empties both open tables: the account becomes a row of "Rapor" and its product
    // lines become rows of "RaporKalem".
    QVERIFY(m_program->rows("Hesap").isEmpty());
    QVERIFY(m_program->rows("HesapKalem").isEmpty());
    const QList<QVariantMap> rapor = m_program->rows("Rapor");
    QCOMPARE(rapor.size(), 1);
    QCOMPARE(rapor[0].value("Ucret").toLongLong(), 161 * TL);
    // "Kalan" is the fee less the amount received, 161 - 200 = -39, so a negative value is the
    // change due to the customer.
    QCOMPARE(rapor[0].value("Kalan").toLongLong(), -39 * TL);
    const QList<QVariantMap> settled = m_program->rows("RaporKalem");
    QCOMPARE(settled.size(), 2);
    // The moved lines must point at the new report row by its "Kod", or they could not be found
    // again from the settled account.
    for (const QVariantMap& line : settled)
        QCOMPARE(line.value("Rapor"), rapor[0].value("Kod"));
}

void TestProductSale::noProductWithoutAnOpenAccount()
{
    // A row below the open accounts: a beep, and no dialog.
    Form1->StringGrid1SelectCell(0, 2);
    AccountProgram::activate(Form1);
    Form1->StringGrid1->setFocus();
    QTest::keyClick(Form1->StringGrid1, Qt::Key_F4);
    QVERIFY(!UrunEkle->isVisible());
    // The counter belongs to the program made in init(), so exactly one beep has sounded in this
    // test.
    QCOMPARE(m_program->sounds.defaultBeeps, 1);
    QVERIFY(m_program->rows("HesapKalem").isEmpty());
}

// Leaves the check of the dialog's state after F2 to the caller, since in a walk-in sale it stays
// open. A QVERIFY that fails in here returns from this helper alone; the calling test runs on,
// though it is marked as failed.
void TestProductSale::pick(const QString& letters, int quantity)
{
    QVERIFY(UrunEkle->isVisible());
    AccountProgram::activate(UrunEkle);
    KeyTyping::typeText(UrunEkle->Edit1, letters);
    KeyTyping::pressKey(UrunEkle->Edit1, Qt::Key_Return);
    UrunEkle->SpinEdit1->selectAll();
    KeyTyping::typeText(UrunEkle->SpinEdit1, QString::number(quantity));
    QTest::keyClick(UrunEkle->SpinEdit1, Qt::Key_F2);
}

// F11 needs no account on the board: it makes one for the sale, takes products until Escape, and
// then goes straight to the close dialog. The account leaves the open table when it is settled.
void TestProductSale::aWalkInSaleIsSettledAtOnce()
{
    AccountProgram::activate(Form1);
    Form1->StringGrid1->setFocus();
    QTest::keyClick(Form1->StringGrid1, Qt::Key_F11);
    QCOMPARE(UrunEkle->Label1->text(), QStringLiteral("Hesap: Peşin Satış"));
    pick(QStringLiteral("ça"), 1);
    // The dialog asks for the next product at once, until Escape.
    pick(QStringLiteral("ba"), 20);
    QVERIFY(UrunEkle->isVisible());
    QTest::keyClick(UrunEkle->Edit1, Qt::Key_Escape);
    QVERIFY(!UrunEkle->isVisible());

    // Escape with products sold means "finished", not "cancelled": it brings up the close dialog
    // for the sale.
    QVERIFY(Bitir->isVisible());
    AccountProgram::activate(Bitir);
    // No time to pay for: 15 for the tea, 20 pages at 0,75.
    const QString summary = Bitir->UrunListesi->text();
    QVERIFY2(summary.startsWith(QStringLiteral("Süre ücreti: ") + Money::currencyText(0)),
             qPrintable(summary));
    QVERIFY2(summary.endsWith(QStringLiteral("Toplam: ") + Money::currencyText(30 * TL)),
             qPrintable(summary));
    QCOMPARE(Form1->Table1->field("Ucret").asMoney(), 30 * TL);
    // The name is typed at the close dialog and must reach the report row, replacing whatever name
    // the sale's account had until then.
    AccountProgram::retype(Bitir->DBEdit2, QStringLiteral("Ayten"));
    AccountProgram::retype(Bitir->DBEdit8, QStringLiteral("50"));
    KeyTyping::pressKey(Bitir->DBEdit8, Qt::Key_Tab);
    QTest::keyClick(Bitir->DBEdit8, Qt::Key_F2);
    QVERIFY(!Bitir->isVisible());

    QVERIFY(m_program->rows("Hesap").size() == 1); // the account that was open before
    QVERIFY(m_program->rows("HesapKalem").isEmpty());
    const QList<QVariantMap> rapor = m_program->rows("Rapor");
    QCOMPARE(rapor.size(), 1);
    QCOMPARE(rapor[0].value("Kullanici").toString(), QStringLiteral("Ayten"));
    // No computer was used, so the report row has none. toString() makes a null and an empty text
    // pass alike.
    QVERIFY(rapor[0].value("Bilgisayar").toString().isEmpty());
    QCOMPARE(rapor[0].value("Ucret").toLongLong(), 30 * TL);
    // 30 TL to pay and 50 received leave -20.
    QCOMPARE(rapor[0].value("Kalan").toLongLong(), -20 * TL);
    const QList<QVariantMap> settled = m_program->rows("RaporKalem");
    QCOMPARE(settled.size(), 2);
    // The lines keep the order in which they were sold, so the pages come second.
    QCOMPARE(settled[1].value("Urun").toString(), QStringLiteral("Baskı (sayfa)"));
    QCOMPARE(settled[1].value("Adet").toLongLong(), qint64(20));
    for (const QVariantMap& line : settled)
        QCOMPARE(line.value("Rapor"), rapor[0].value("Kod"));
    // Settling takes the account and its lines out of the open tables too, but that is no deletion
    // to be journaled.
    QVERIFY(m_program->rows("Gunluk").isEmpty());
}

void TestProductSale::aWalkInSaleGivenUpLeavesNoAccount_data()
{
    QTest::addColumn<bool>("withAProduct");
    QTest::addColumn<QString>("how");
    // This row never reaches the close dialog, so its key text stays unused.
    QTest::newRow("no product") << false << "";
    QTest::newRow("a product, the close dialog closed") << true << "Alt+X";
    QTest::newRow("a product, the close dialog stored") << true << "F3";
}

// Runs once per data row. Without a product, Escape alone ends the sale; with one, the close
// dialog appears and is left by the row's key without settling. Either way the sale's account has
// to vanish and Gülşen's must stay as it was.
void TestProductSale::aWalkInSaleGivenUpLeavesNoAccount()
{
    QFETCH(bool, withAProduct);
    QFETCH(QString, how);
    // The full rows are kept, not just their number, so a change to any field of the account that
    // was open before would show as well.
    const QList<QVariantMap> before = m_program->rows("Hesap");
    AccountProgram::activate(Form1);
    // The command bar's button as well as F11.
    QTest::mouseClick(Form1->PesinSatisButon, Qt::LeftButton);
    if (withAProduct)
        pick(QStringLiteral("to"), 1);
    // The product dialog is still up in both cases, since a walk-in sale asks for the next product
    // after each F2.
    QVERIFY(UrunEkle->isVisible());
    QTest::keyClick(UrunEkle->Edit1, Qt::Key_Escape);
    if (withAProduct) {
        QVERIFY(Bitir->isVisible());
        AccountProgram::activate(Bitir);
        QTest::keySequence(Bitir->DBEdit8, QKeySequence::fromString(how));
        QVERIFY(!Bitir->isVisible());
    } else {
        QVERIFY(!Bitir->isVisible());
    }
    QCOMPARE(m_program->rows("Hesap"), before);
    QVERIFY(m_program->rows("HesapKalem").isEmpty());
    QVERIFY(m_program->rows("Rapor").isEmpty());
    // No account was deleted; a product line given up is.
    const QList<QVariantMap> journal = m_program->rows("Gunluk");
    // One entry for the line that was given up, none for the account made for the sale. With no
    // product there is nothing to journal at all.
    QCOMPARE(journal.size(), withAProduct ? 1 : 0);
    if (withAProduct)
        QCOMPARE(journal[0].value("Tablo").toString(), QStringLiteral("HesapKalem"));
    Form1->Timer1Timer();
    // On the refreshed board Gülşen is still in row 1 and row 2 is blank, so the abandoned sale
    // left no line behind.
    QCOMPARE(Form1->cellText(1, 2), QStringLiteral("Gülşen"));
    QVERIFY(Form1->cellText(2, 2).isEmpty());
}

// Builds an old database by taking the product tables out of a new one and setting its version
// back, then checks that starting the program upgrades it far enough to define, sell and settle a
// product.
void TestProductSale::aDatabaseFromBeforeTheProductsSellsThemOnceOpened()
{
    // The program from init() is destroyed first. A plain assignment would construct the new one
    // while the old one still existed, and both would share the global forms.
    m_program.reset();
    m_program = std::make_unique<AccountProgram>();
    m_program->addAccount(QStringLiteral("Gülşen"), QStringLiteral("14:05:00"), 60);
    {
        // The database as the program before the products left it.
        Database db(m_program->fixture.databasePath());
        // The query is declared after the database and so is destroyed before it; both are gone at
        // the end of the block, before the program opens the same file.
        QSqlQuery query(db.connection());
        for (const char* table : {"Urunler", "HesapKalem", "RaporKalem"})
            QVERIFY(query.exec(QStringLiteral("DROP TABLE \"%1\"").arg(QString::fromLatin1(table))));
        // The stored version has to go back together with the tables. It is what marks the
        // database as an older one that needs upgrading.
        db.setSchemaVersion(Schema::VersionWithoutProducts);
    }
    m_program->start();
    m_program->at(15, 20, 30);
    // Shows that the upgrade ran while the program started, before any product window was used.
    QCOMPARE(Form1->database().schemaVersion(), Schema::Version);
    Form1->SpeedButton6Click();
    Tanimlar1->PageControl1->setCurrentWidget(Tanimlar1->UrunlerSayfasi);
    Dataset* products = Tanimlar1->UrunlerSayfasi->Table3;
    QVERIFY(products->isOpen());
    products->append();
    products->field("Ad").setString(QStringLiteral("Çay"));
    products->field("Fiyat").setMoney(15 * TL);
    products->post();
    // The test set no rate, so 20 is the default that the recreated table or its dataset supplies.
    QCOMPARE(products->field("KDV").asInteger(), qint64(20));

    sellOnFirstRow(QStringLiteral("ça"), 2);
    AccountProgram::activate(Form1);
    Form1->StringGrid1SelectCell(0, 1);
    QTest::keyClick(Form1->StringGrid1, Qt::Key_F3);
    AccountProgram::activate(Bitir);
    // Settled without typing an amount received, which does not hold up F2. The fee is 76 for the
    // time and 2 × 15 for the tea, 106 TL.
    QTest::keyClick(Bitir->DBEdit8, Qt::Key_F2);
    QVERIFY(!Bitir->isVisible());
    const QList<QVariantMap> rapor = m_program->rows("Rapor");
    QCOMPARE(rapor.size(), 1);
    QCOMPARE(rapor[0].value("Ucret").toLongLong(), 106 * TL);
    QCOMPARE(m_program->rows("RaporKalem").size(), 1);
}

void TestProductSale::aWalkInSaleRefusedLeavesTheBoardFree()
{
    // The database refuses the sale's account, as it refuses any account before a shift is opened
    // where operators are in use.
    Form1->database().addWriteHook(std::make_shared<RefuseNewAccounts>());
    AccountProgram::activate(Form1);
    Form1->StringGrid1->setFocus();
    // The second attempt is the real check: had the first left a half-made account or a locked
    // board behind, F11 would not lead to the same single message again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Emptied for each attempt, so that the comparison below proves exactly one message per
        // key press.
        MessageBox::shown().clear();
        QTest::keyClick(Form1->StringGrid1, Qt::Key_F11);
        QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("Önce vardiya açın (F9).")});
        QVERIFY(!UrunEkle->isVisible());
        // The refused insert must have been cancelled. A table still in its insert state would
        // keep the unsaved account in the way of the next command.
        QCOMPARE(Form1->Table1->state(), Dataset::State::Browse);
    }
    QCOMPARE(m_program->rows("Hesap").size(), 1); // the account that was open before
    QCOMPARE(m_program->sounds.defaultBeeps, 0);
}

// The counterpart of pick() for an account on the board: it opens the dialog itself with F4 and
// expects a single F2 to store the line and close it.
void TestProductSale::sellOnFirstRow(const QString& letters, int quantity)
{
    AccountProgram::activate(Form1);
    Form1->StringGrid1SelectCell(0, 1);
    Form1->StringGrid1->setFocus();
    QTest::keyClick(Form1->StringGrid1, Qt::Key_F4);
    QVERIFY(UrunEkle->isVisible());
    AccountProgram::activate(UrunEkle);
    KeyTyping::typeText(UrunEkle->Edit1, letters);
    KeyTyping::pressKey(UrunEkle->Edit1, Qt::Key_Return);
    UrunEkle->SpinEdit1->selectAll();
    KeyTyping::typeText(UrunEkle->SpinEdit1, QString::number(quantity));
    QTest::keyClick(UrunEkle->SpinEdit1, Qt::Key_F2);
    QVERIFY(!UrunEkle->isVisible());
}

// Takes both product lines off again in the close dialog, one with Delete and one with the button,
// and follows the fee down from 161 to 106 to 76. It also checks the cases where nothing may be
// removed: the time fee's row, and a question answered with Cancel.
void TestProductSale::aLineTakenOffBeforeTheSettleIsJournaled()
{
    sellOnFirstRow(QStringLiteral("ça"), 2);
    sellOnFirstRow(QStringLiteral("to"), 1);
    Form1->Timer1Timer();
    QCOMPARE(Form1->cellText(1, 12), NumberFormat::feeText(161));

    AccountProgram::activate(Form1);
    Form1->StringGrid1SelectCell(0, 1);
    QTest::keyClick(Form1->StringGrid1, Qt::Key_F3);
    QVERIFY(Bitir->isVisible());
    AccountProgram::activate(Bitir);
    ProductLineList* list = Bitir->UrunListesi;
    QVERIFY(Bitir->UrunSilButon->isVisible());
    // The last line sold is the list's current one; the time fee is no line to take off.
    QCOMPARE(list->currentItem()->text().left(4), QStringLiteral("Tost"));
    // Item 0 is the time fee, item 1 the tea and item 2 the Tost. Delete on item 0 beeps and does
    // not even ask.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QCOMPARE(list->currentRow(), 0);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(m_program->sounds.defaultBeeps, 1);
    QVERIFY(MessageBox::shown().isEmpty());

    // Tost picked with the mouse; the first answer is İptal and nothing changes.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    // The answer has to be set before the key is pressed, because the question is asked and
    // answered inside the handling of that key.
    MessageBox::setNextAnswer(QMessageBox::Cancel);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("Seçili ürün hesaptan silinsin mi?")});
    QCOMPARE(m_program->rows("HesapKalem").size(), 2);
    QVERIFY(m_program->rows("Gunluk").isEmpty());

    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::keyClick(list, Qt::Key_Delete);
    const QList<QVariantMap> left = m_program->rows("HesapKalem");
    QCOMPARE(left.size(), 1);
    QCOMPARE(left[0].value("Urun").toString(), QStringLiteral("Çay"));
    const QList<QVariantMap> journal = m_program->rows("Gunluk");
    // The entry is written when the line is really removed; the cancelled attempt before it left
    // the journal empty. The removed row is kept as text with its field names, so it can still be
    // read afterwards.
    QCOMPARE(journal.size(), 1);
    QCOMPARE(journal[0].value("Tablo").toString(), QStringLiteral("HesapKalem"));
    QVERIFY2(journal[0].value("Kayit").toString().contains(QStringLiteral("\"Urun\":\"Tost\"")),
             qPrintable(journal[0].value("Kayit").toString()));
    // The dialog's list and fee, and the board's fee, follow at once: 76 for the time, 30 for the tea.
    QVERIFY2(list->text().endsWith(QStringLiteral("Toplam: ") + Money::currencyText(106 * TL)),
             qPrintable(list->text()));
    QVERIFY(!list->text().contains(QStringLiteral("Tost")));
    QCOMPARE(Form1->Table1->field("Ucret").asMoney(), 106 * TL);
    // The edit box shows the field's own display text, so the dialog is compared with the record
    // and not with a format repeated here.
    QCOMPARE(Bitir->DBEdit7->text(), Form1->Table1->field("Ucret").displayText());
    Form1->Timer1Timer();
    QCOMPARE(Form1->cellText(1, 12), NumberFormat::feeText(106));

    // The button takes the last line too; the list goes, and the dialog is narrow again.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    // No row is clicked first: after the Tost is gone the list has moved its current row to the
    // tea, the one product left, and the button acts on that.
    QTest::mouseClick(Bitir->UrunSilButon, Qt::LeftButton);
    QVERIFY(m_program->rows("HesapKalem").isEmpty());
    QVERIFY(!list->isVisible());
    QCOMPARE(Bitir->width(), 252);
    // With no products left the fee falls back to the time alone, and the account can still be
    // settled in the usual way.
    QCOMPARE(Form1->Table1->field("Ucret").asMoney(), 76 * TL);

    AccountProgram::retype(Bitir->DBEdit8, QStringLiteral("100"));
    KeyTyping::pressKey(Bitir->DBEdit8, Qt::Key_Tab);
    QTest::keyClick(Bitir->DBEdit8, Qt::Key_F2);
    QVERIFY(!Bitir->isVisible());
    const QList<QVariantMap> rapor = m_program->rows("Rapor");
    QCOMPARE(rapor.size(), 1);
    QCOMPARE(rapor[0].value("Ucret").toLongLong(), 76 * TL);
    QCOMPARE(rapor[0].value("Alinan").toLongLong(), 100 * TL);
    QVERIFY(m_program->rows("RaporKalem").isEmpty());
    // Two entries for the two lines taken off; the settle itself adds none.
    QCOMPARE(m_program->rows("Gunluk").size(), 2);
}

KORVELANT_GUI_TEST_MAIN(TestProductSale)
#include "TestProductSale.moc"
