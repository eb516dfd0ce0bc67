// One account from the first key to the report: opened with F2, metered, priced with F3, paid and
// settled, on a set clock.
#include "AccountProgram.h"
#include "GuiTestMain.h"
#include "ModalRunner.h"
#include "windows/PanelStatusBar.h"

#include <QTest>
#include <QToolButton>

class TestAccountRoad : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void oneAccountFromOpenToReport();

private:
    std::unique_ptr<AccountProgram> m_program;
};

void TestAccountRoad::init()
{
    m_program = std::make_unique<AccountProgram>();
    // The setting is stored before start(), so the program comes up with it already in the
    // database.
    m_program->fixture.setSetting(QStringLiteral("Yuvarla"), Money::fromWhole(250000));
    m_program->start();
}

void TestAccountRoad::cleanup()
{
    // Runs after a failed check too, so a test function that returns early still has its program
    // taken down.
    m_program.reset();
}

void TestAccountRoad::oneAccountFromOpenToReport()
{
    const QString noAccount = QStringLiteral("Kayıtlı Kullanıcı Bulunamadı!");
    // With no account open, a tick reports that once and stops the timer. The tick is called by
    // hand, so the test doesn't wait for the interval.
    Form1->Timer1->start();
    Form1->Timer1Timer();
    QCOMPARE(MessageBox::shown(), QStringList{noAccount});
    QVERIFY(!Form1->Timer1->isActive());

    // F2 on the board opens the account.
    ModalRunner::set([](TBaslat& dialog) {
        // This has to be set before F2 is pressed below, because the dialog is filled in and
        // closed before that key click returns.
        AccountProgram::activate(&dialog);
        KeyTyping::typeText(dialog.DBEdit2, QStringLiteral("Gülşen"));
        KeyTyping::pressKey(dialog.DBEdit2, Qt::Key_Return);
        KeyTyping::typeText(dialog.DBLookupComboBox1, QStringLiteral("PC3"));
        KeyTyping::pressKey(dialog.DBLookupComboBox1, Qt::Key_Return);
        // Only the first letters are typed; the record is expected to hold the full name,
        // "Normal".
        KeyTyping::typeText(dialog.DBLookupComboBox2, QStringLiteral("Nor"));
        QTest::keyClick(dialog.DBLookupComboBox2, Qt::Key_F2);
    });
    AccountProgram::activate(Form1);
    Form1->StringGrid1->setFocus();
    QTest::keyClick(Form1->StringGrid1, Qt::Key_F2);
    QCOMPARE(m_program->sounds.defaultBeeps, 1);
    QVERIFY(Form1->Timer1->isActive());
    // value(0) gives an empty map when there is no row, so a missing account fails the comparisons
    // below instead of reading past the end of the list.
    const QVariantMap opened = m_program->rows("Hesap").value(0);
    QCOMPARE(opened.value("Kullanici").toString(), QStringLiteral("Gülşen"));
    QCOMPARE(opened.value("Bilgisayar").toString(), QStringLiteral("PC3"));
    QCOMPARE(opened.value("Secim").toString(), QStringLiteral("Normal"));
    // Stored money is in ten-thousandths: 1500000 becomes 15000000000, which doesn't fit in 32
    // bits, hence toLongLong().
    QCOMPARE(opened.value("SecimUcret").toLongLong(), Money::fromWhole(1500000));
    QCOMPARE(opened.value("Tarih").toString(), QStringLiteral("2026-03-21"));
    QCOMPARE(opened.value("Basla").toString(), QStringLiteral("14:05:00"));
    QCOMPARE(opened.value("Yonetici").toString(), QStringLiteral("Mehmet Şük"));

    // The metering prices it.
    m_program->at(15, 20, 30);
    // From 14:05:00 to 15:20:30 is 75 and a half minutes. The expected 2125000 is 8.5 times the
    // 250000 set in init(), so the price need not be a multiple of that setting.
    Form1->Timer1Timer();
    QCOMPARE(Form1->cellText(1, 2), QStringLiteral("Gülşen"));
    QCOMPARE(Form1->cellText(1, 12), QStringLiteral("2.125.000 TL"));
    QCOMPARE(Form1->StatusBar1->panelText(5), QStringLiteral("2.125.000,00 YTL"));

    // Enter on the picked row closes it.
    Form1->StringGrid1SelectCell(0, 1);
    Form1->StringGrid1KeyDown(13);
    QVERIFY(Bitir->isVisible());
    // Metering stands still while the closing window is open, so no tick can change the price
    // being settled.
    QVERIFY(!Form1->Timer1->isActive());
    // asInteger() on a dataset field gives whole units, unlike the raw rows, which are compared
    // through Money::fromWhole.
    QCOMPARE(Form1->Table1->field("Ucret").asInteger(), 2125000);
    QCOMPARE(Form1->Table1->field("Bitir").asString(), QStringLiteral("15:20:30"));

    AccountProgram::activate(Bitir);
    KeyTyping::typeText(Bitir->DBEdit8, QStringLiteral("2130000"));
    // Leaving the field with Tab brings the typed amount into the record and updates the
    // remainder: 2125000 - 2130000 = -5000, negative because more was paid than owed.
    KeyTyping::pressKey(Bitir->DBEdit8, Qt::Key_Tab);
    QCOMPARE(Form1->Table1->field("Kalan").asInteger(), -5000);
    Bitir->SpeedButton1->click();

    QVERIFY(!Bitir->isVisible());
    // Settling moves the account: its row is gone from Hesap, and Rapor holds exactly one.
    QVERIFY(m_program->rows("Hesap").isEmpty());
    const QList<QVariantMap> rapor = m_program->rows("Rapor");
    QCOMPARE(rapor.size(), 1);
    const QVariantMap& report = rapor.first();
    QCOMPARE(report.value("Tarih").toString(), QStringLiteral("2026-03-21"));
    QCOMPARE(report.value("Kullanici").toString(), QStringLiteral("Gülşen"));
    QCOMPARE(report.value("Bilgisayar").toString(), QStringLiteral("PC3"));
    QCOMPARE(report.value("Secim").toString(), QStringLiteral("Normal"));
    QCOMPARE(report.value("Basla").toString(), QStringLiteral("14:05:00"));
    QCOMPARE(report.value("Bitir").toString(), QStringLiteral("15:20:30"));
    QCOMPARE(report.value("Ucret").toLongLong(), Money::fromWhole(2125000));
    QCOMPARE(report.value("Alinan").toLongLong(), Money::fromWhole(2130000));
    QCOMPARE(report.value("Kalan").toLongLong(), Money::fromWhole(-5000));
    QCOMPARE(report.value("Yonetici").toString(), QStringLiteral("Mehmet Şük"));
    // isNull() is also true for a key the map lacks, so these names must match the table's
    // columns.
    for (const char* empty : {"SecimUcret", "Ucret2", "UcretLim", "DakLim", "SaatLim"})
        QVERIFY2(report.value(empty).isNull(), empty);

    // The board is empty again, and the next tick says so once.
    QCOMPARE(Form1->board().OpenCount, 0);
    QCOMPARE(Form1->cellText(1, 2), QString());
    QVERIFY(Form1->Timer1->isActive());
    Form1->Timer1Timer();
    // The list of shown messages grows through the whole test, so the one from the empty board at
    // the start is still its first entry.
    QCOMPARE(MessageBox::shown(), (QStringList{noAccount, noAccount}));
    QVERIFY(!Form1->Timer1->isActive());
    // No account is open: the total is zero, not the last pass's sum.
    QCOMPARE(Form1->StatusBar1->panelText(5), QStringLiteral(",00 YTL"));
}

KORVELANT_GUI_TEST_MAIN(TestAccountRoad)
#include "TestAccountRoad.moc"
