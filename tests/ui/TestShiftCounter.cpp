// The counter's shift through the real windows: the refusal to take money without a shift, the
// operator's short name on a new account and its sale in the drawer, the Vardiya menu, the cash
// dialogs, and the blind close that shows nothing until the count is saved.
#include "GuiTestMain.h"
#include "ShiftProgram.h"

#include "accounts/TKasaHareketi.h"
#include "accounts/TVardiyaKapat.h"
#include "report/ReportPreview.h"
#include "report/ZReportPreview.h"
#include "takings/ShiftBook.h"
#include "windows/KeyboardOwner.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

namespace {

// Money is held as integers scaled by Money::Scale, so 15 * TL is fifteen lira and the tests can
// compare amounts exactly, without rounding.
constexpr qint64 TL = Money::Scale;

// Every text a visible control of the window shows, its title included.
QStringList visibleTexts(QWidget* window)
{
    QStringList texts{window->windowTitle()};
    // findChildren walks the whole tree below the window, so controls nested in panels are reached
    // too.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // isVisible is also false when a parent is hidden, so controls on a hidden panel do not
        // count as shown.
        if (!w->isVisible())
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            texts << edit->text() << edit->placeholderText();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        // Hints are gathered whatever the control's type, because a figure could also leak through
        // a tooltip or a status tip.
        texts << w->toolTip() << w->statusTip();
    }
    // A null QString equals an empty one in Qt, so this drops the blanks that unset titles, hints
    // and placeholders leave behind.
    texts.removeAll(QString());
    return texts;
}

} // namespace

// Each test drives the program through its real windows, reached by the globals Form1 and Bitir,
// then checks two things: the messages collected in MessageBox::shown() and the rows that
// m_shifts->rows() reads from a table. The tests share no state, since each run gets a
// ShiftProgram of its own. They begin with startAndWaitForDialog(), and whatever the program
// should find at its start is put in the database before that call.
class TestShiftCounter : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function, and before every data row of a data-driven
    // one.
    void init() { m_shifts = std::make_unique<ShiftProgram>(); }
    // Runs even when a check has failed and left the test early. The old program is gone before
    // init() builds the next; without the reset, the new one would be constructed while the old
    // one still lived.
    void cleanup() { m_shifts.reset(); }

    void withoutShiftNothingIsOpenedOrSettled();
    void walkInSaleWithoutShiftIsRefused();
    void newAccountIsTheOperatorsAndItsSaleGoesInTheDrawer();
    void settleAfterTheShiftClosedElsewhereIsRefused();
    void journalNamesTheSignedInOperator();
    void menuFollowsTheShift();
    // Not a test itself: Qt Test finds it by the _data suffix and runs the function of the same
    // name once for each row it adds.
    void payInAndPayOutNeedAmountAndReason_data();
    void payInAndPayOutNeedAmountAndReason();
    void blindCloseShowsNothingUntilSaved();
    void zReportIsUsableBesideTheFiguresAndTheNextShiftWaitsForIt();

private:
    std::unique_ptr<ShiftProgram> m_shifts;
};

void TestShiftCounter::withoutShiftNothingIsOpenedOrSettled()
{
    m_shifts->program->addAccount(QStringLiteral("Gülşen"), QStringLiteral("14:05:00"));
    m_shifts->startAndWaitForDialog();
    // The opening dialog is put away without opening a shift, so finding it visible at the end
    // proves that the refusal showed it again.
    Form1->VardiyaAc->close();
    // Whole rows are kept, not just their number, so a refused close that still altered the
    // existing account would be noticed.
    const QList<QVariantMap> before = m_shifts->rows(QStringLiteral("Hesap"));
    int modalRuns = 0;
    // A dialog that came up against expectation is counted and rejected, so the test fails on the
    // count instead of waiting for input.
    ModalRunner::set([&modalRuns](TBaslat& dialog) {
        ++modalRuns;
        dialog.reject();
    });

    AccountProgram::activate(Form1);
    Form1->StringGrid1->setFocus();
    QTest::keyClick(Form1->StringGrid1, Qt::Key_F2);
    m_shifts->program->closeRow(1);

    // One message for each attempt: F2 on the grid for a new account, then closing row 1.
    QCOMPARE(MessageBox::shown(), (QStringList{ShiftBook::noShiftMessage(), ShiftBook::noShiftMessage()}));
    QCOMPARE(modalRuns, 0);
    QVERIFY(!Bitir->isVisible());
    // Browse means the refused F2 left no half-begun insert or edit on the table.
    QCOMPARE(Form1->Table1->state(), Dataset::State::Browse);
    QCOMPARE(m_shifts->rows(QStringLiteral("Hesap")), before);
    // The refusal brings the opening dialog back.
    QVERIFY(Form1->VardiyaAc->isVisible());
    QVERIFY(m_shifts->rows(QStringLiteral("Rapor")).isEmpty());
    QVERIFY(m_shifts->rows(QStringLiteral("KasaHareketi")).isEmpty());
}

void TestShiftCounter::walkInSaleWithoutShiftIsRefused()
{
    // An active product is on sale, so the refusal cannot be put down to an empty product list.
    m_shifts->program->fixture.insert(QStringLiteral("Urunler"),
                                      {{QStringLiteral("Ad"), QStringLiteral("Çay")},
                                       {QStringLiteral("Fiyat"), 15 * TL},
                                       {QStringLiteral("KDV"), 20},
                                       {QStringLiteral("Aktif"), 1}});
    m_shifts->startAndWaitForDialog();
    Form1->VardiyaAc->close();
    QTest::mouseClick(Form1->PesinSatisButon, Qt::LeftButton);
    QCOMPARE(MessageBox::shown(), QStringList{ShiftBook::noShiftMessage()});
    // No account was added beforehand here, so a single row would mean the walk-in sale had
    // started one.
    QVERIFY(m_shifts->rows(QStringLiteral("Hesap")).isEmpty());
    QCOMPARE(Form1->Table1->state(), Dataset::State::Browse);
}

void TestShiftCounter::newAccountIsTheOperatorsAndItsSaleGoesInTheDrawer()
{
    m_shifts->startAndWaitForDialog();
    // Operator 0 with the manager's PIN and 100 in the drawer. The rows checked below name this
    // operator AYSE.
    ShiftProgram::openShift(0, ShiftProgram::managerPin(), QStringLiteral("100"));
    QVERIFY(Form1->counterShifts()->mayTakeMoney());

    // The runner has to be set before F2 is pressed on the grid, because it fills in the dialog
    // while that key press is still being handled.
    ModalRunner::set([](TBaslat& dialog) {
        AccountProgram::activate(&dialog);
        KeyTyping::typeText(dialog.DBEdit2, QStringLiteral("Gülşen"));
        KeyTyping::pressKey(dialog.DBEdit2, Qt::Key_Return);
        KeyTyping::typeText(dialog.DBLookupComboBox1, QStringLiteral("PC3"));
        KeyTyping::pressKey(dialog.DBLookupComboBox1, Qt::Key_Return);
        KeyTyping::typeText(dialog.DBLookupComboBox2, QStringLiteral("Nor"));
        QTest::keyClick(dialog.DBLookupComboBox2, Qt::Key_F2);
    });
    AccountProgram::activate(Form1);
    Form1->StringGrid1->setFocus();
    QTest::keyClick(Form1->StringGrid1, Qt::Key_F2);
    // value(0) yields an empty map when no row was stored, so a failed opening shows up as a
    // mismatch and not as an index out of range.
    const QVariantMap opened = m_shifts->rows(QStringLiteral("Hesap")).value(0);
    // The signed-in operator's short name, not the settings' person in charge.
    QCOMPARE(opened.value("Yonetici").toString(), QStringLiteral("AYSE"));

    // 15 an hour for 1:15 is 18.75; 20 received, 1.25 handed back: 18.75 stays in the drawer.
    m_shifts->program->at(15, 20, 0);
    // The clock was moved by hand, so the timer's handler is called directly to bring the new time
    // into the window without waiting.
    Form1->Timer1Timer();
    m_shifts->program->closeRow(1);
    QVERIFY(Bitir->isVisible());
    AccountProgram::activate(Bitir);
    AccountProgram::retype(Bitir->DBEdit8, QStringLiteral("20"));
    // Tab leaves the field, so the received amount is entered before the settle button is pressed.
    KeyTyping::pressKey(Bitir->DBEdit8, Qt::Key_Tab);
    Bitir->SpeedButton1->click();
    QVERIFY(!Bitir->isVisible());

    const QList<QVariantMap> rapor = m_shifts->rows(QStringLiteral("Rapor"));
    QCOMPARE(rapor.size(), 1);
    QCOMPARE(rapor[0].value("Yonetici").toString(), QStringLiteral("AYSE"));
    const QList<QVariantMap> moved = m_shifts->rows(QStringLiteral("KasaHareketi"));
    // A single movement, although the shift began with 100: the opening float is not written as a
    // drawer movement.
    QCOMPARE(moved.size(), 1);
    QCOMPARE(moved[0].value("Tur").toString(), ShiftBook::saleKind());
    // The movement points at its report row through Kod, which ties the money in the drawer to the
    // sale it came from.
    QCOMPARE(moved[0].value("Rapor").toLongLong(), rapor[0].value("Kod").toLongLong());
    // Change handed back is a negative Kalan: 20 + min(-1.25, 0) = 18.75. A positive Kalan is cut
    // to 0, so it adds nothing to the drawer.
    const qint64 stays =
        rapor[0].value("Alinan").toLongLong() + std::min<qint64>(rapor[0].value("Kalan").toLongLong(), 0);
    QCOMPARE(moved[0].value("Tutar").toLongLong(), stays);
    // Missing or null values read as 0 and would make the comparison above pass with 0 on both
    // sides; this rules that out.
    QVERIFY(stays > 0);
}

void TestShiftCounter::settleAfterTheShiftClosedElsewhereIsRefused()
{
    m_shifts->program->addAccount(QStringLiteral("Gülşen"), QStringLiteral("14:05:00"));
    m_shifts->startAndWaitForDialog();
    ShiftProgram::openShift(0, ShiftProgram::managerPin(), QStringLiteral("0"));
    m_shifts->program->at(15, 20, 0);
    Form1->Timer1Timer();
    // The settle window is opened while the shift is still open, so the refusal has to come at the
    // moment of settling and not on opening the window.
    m_shifts->program->closeRow(1);
    QVERIFY(Bitir->isVisible());
    // The shift is closed meanwhile, through another connection (the tool, another window).
    {
        // The second connection lives only in this block and is closed before the click. It works
        // on the same database file, drawer and clock as the program.
        Database db(m_shifts->program->fixture.databasePath());
        ShiftBook(db, Form1->counterShifts()->drawer(), m_shifts->program->clock)
            .close(m_shifts->manager, {});
    }
    AccountProgram::activate(Bitir);
    QTest::mouseClick(Bitir->SpeedButton1, Qt::LeftButton);
    QCOMPARE(MessageBox::shown().value(0), ShiftBook::noShiftMessage());
    // The account is still there, so it can be settled once a shift is open again.
    QCOMPARE(m_shifts->rows(QStringLiteral("Hesap")).size(), 1);
    QVERIFY(m_shifts->rows(QStringLiteral("Rapor")).isEmpty());
    QVERIFY(m_shifts->rows(QStringLiteral("KasaHareketi")).isEmpty());
}

void TestShiftCounter::journalNamesTheSignedInOperator()
{
    m_shifts->program->addAccount(QStringLiteral("Gülşen"), QStringLiteral("14:05:00"));
    m_shifts->startAndWaitForDialog();
    // Operator 1 signs in with the cashier's PIN this time; the journal is expected to call this
    // operator MEHMET.
    ShiftProgram::openShift(1, ShiftProgram::cashierPin(), QStringLiteral("0"));
    QVERIFY(Form1->counterShifts()->mayTakeMoney());
    m_shifts->program->at(15, 20, 0);
    Form1->Timer1Timer();
    // The close's own pricing is stored first; then the money limit typed in and stored, not
    // settled: the change goes into the journal under the operator signed in, not the settings'
    // person in charge.
    m_shifts->program->closeRow(1);
    // SpeedButton2 stores the account without settling it, whereas SpeedButton1, used in the tests
    // above, settles.
    QTest::mouseClick(Bitir->SpeedButton2, Qt::LeftButton);
    m_shifts->program->closeRow(1);
    QVERIFY(Bitir->isVisible());
    AccountProgram::activate(Bitir);
    AccountProgram::retype(Bitir->DBEdit11, QStringLiteral("50"));
    KeyTyping::pressKey(Bitir->DBEdit11, Qt::Key_Tab);
    QTest::mouseClick(Bitir->SpeedButton2, Qt::LeftButton);
    QVERIFY(MessageBox::shown().isEmpty());
    QStringList who;
    for (const QVariantMap& row : m_shifts->rows(QStringLiteral("Gunluk"))) {
        if (row.value("Tablo").toString() == QStringLiteral("Hesap değişikliği"))
            who << row.value("Yetkili").toString();
    }
    // Comparing with a one-element list also fixes the number of entries: storing the pricing adds
    // none of this kind, and the typed limit adds exactly one.
    QCOMPARE(who, QStringList{QStringLiteral("MEHMET")});
}

void TestShiftCounter::menuFollowsTheShift()
{
    m_shifts->startAndWaitForDialog();
    // Reads the items on offer and then hides the menu, so a later visibility check proves that it
    // was opened anew.
    auto shown = [] {
        QStringList items;
        for (QAction* action : Form1->VardiyaMenu->actions()) {
            if (action->isVisible() && !action->isSeparator())
                items << action->text();
        }
        Form1->VardiyaMenu->hide();
        return items;
    };
    Form1->VardiyaAc->close();
    AccountProgram::activate(Form1);
    Form1->StringGrid1->setFocus();
    // The menu is reached by F9 here and by its button further down, so both ways are covered.
    QTest::keyClick(Form1->StringGrid1, Qt::Key_F9);
    QVERIFY(Form1->VardiyaMenu->isVisible());
    QCOMPARE(shown(), (QStringList{"Vardiya Aç", "Vardiyalar"}));

    // The menu is already hidden, so the action is triggered directly instead of being clicked.
    Form1->VardiyaAc1->trigger();
    QVERIFY(Form1->VardiyaAc->isVisible());
    AccountProgram::activate(Form1->VardiyaAc);
    ShiftProgram::openShift(0, ShiftProgram::managerPin(), QStringLiteral("0"));
    QTest::mouseClick(Form1->VardiyaButon, Qt::LeftButton);
    QVERIFY(Form1->VardiyaMenu->isVisible());
    QCOMPARE(shown(),
             (QStringList{"Kasaya Para Girişi", "Kasadan Para Çıkışı", "Vardiya Kapat", "Vardiyalar"}));
}

void TestShiftCounter::payInAndPayOutNeedAmountAndReason_data()
{
    QTest::addColumn<bool>("payIn");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("reason");
    // An empty refusal marks a row that must be saved; otherwise it is the exact message expected.
    QTest::addColumn<QString>("refusal");
    QTest::newRow("in, zero") << true << "0"
                              << "Bozuk para"
                              << "Tutar sıfırdan büyük olmalı.";
    QTest::newRow("out, negative") << false << "-5"
                                   << "Çay"
                                   << "Tutar sıfırdan büyük olmalı.";
    // "on" is Turkish for ten, but words are not read as amounts, so it gets the same message as
    // zero.
    QTest::newRow("out, not an amount") << false << "on"
                                        << "Çay"
                                        << "Tutar sıfırdan büyük olmalı.";
    // The reason is made of spaces alone and must be refused like an empty one.
    QTest::newRow("in, no reason") << true << "50"
                                   << "   "
                                   << "Açıklama yazılmalı.";
    // The amount uses the decimal comma: 12,50 is twelve and a half lira.
    QTest::newRow("out, fine") << false << "12,50"
                               << "Çay ocağı"
                               << "";
    QTest::newRow("in, fine") << true << "50"
                              << "Bozuk para"
                              << "";
}

void TestShiftCounter::payInAndPayOutNeedAmountAndReason()
{
    QFETCH(bool, payIn);
    QFETCH(QString, amount);
    QFETCH(QString, reason);
    QFETCH(QString, refusal);
    m_shifts->startAndWaitForDialog();
    ShiftProgram::openShift(0, ShiftProgram::managerPin(), QStringLiteral("0"));
    (payIn ? Form1->KasayaGiris1 : Form1->KasadanCikis1)->trigger();
    // Both directions share this one window; the menu action chosen decides its title and the kind
    // of movement saved.
    TKasaHareketi* dialog = Form1->KasaHareketi;
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(),
             payIn ? QStringLiteral("Kasaya Para Girişi") : QStringLiteral("Kasadan Para Çıkışı"));
    AccountProgram::activate(dialog);
    QCOMPARE(QApplication::focusWidget(), dialog->Edit1);
    KeyTyping::typeText(dialog->Edit1, amount);
    // Enter moves from the amount to the reason without checking the amount; the refusals come
    // with F2, even for a bad amount.
    QTest::keyClick(dialog->Edit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog->Edit2);
    KeyTyping::typeText(dialog->Edit2, reason);
    QTest::keyClick(dialog->Edit2, Qt::Key_F2);

    if (!refusal.isEmpty()) {
        QCOMPARE(MessageBox::shown(), QStringList{refusal});
        // A refused entry keeps the dialog open so that it can be corrected, and nothing has been
        // written.
        QVERIFY(dialog->isVisible());
        QVERIFY(m_shifts->rows(QStringLiteral("KasaHareketi")).isEmpty());
        return;
    }
    QVERIFY(MessageBox::shown().isEmpty());
    QVERIFY(!dialog->isVisible());
    const QList<QVariantMap> moved = m_shifts->rows(QStringLiteral("KasaHareketi"));
    QCOMPARE(moved.size(), 1);
    QCOMPARE(moved[0].value("Tur").toString(), payIn ? ShiftBook::payInKind() : ShiftBook::payOutKind());
    // The amount is stored positive in both directions: paying out 12,50 gives +12.50, and Tur
    // alone tells that the money left the drawer.
    QCOMPARE(moved[0].value("Tutar").toLongLong(), *Money::parse(amount));
    QCOMPARE(moved[0].value("Aciklama").toString(), reason);
}

void TestShiftCounter::blindCloseShowsNothingUntilSaved()
{
    m_shifts->startAndWaitForDialog();
    // Float 100 and a pay-in of 50: the drawer should hold 150; 140 are counted.
    ShiftProgram::openShift(0, ShiftProgram::managerPin(), QStringLiteral("100"));
    // Booked directly through the shift object, as the dialog for it has its own test.
    Form1->counterShifts()->payIn(50 * TL, QStringLiteral("Bozuk para"));
    // The key is taken now because the shift will no longer be open when the Z report's number is
    // compared with it.
    const qint64 kod = Form1->counterShifts()->openShift()->kod;

    Form1->VardiyaKapat1->trigger();
    TVardiyaKapat* dialog = Form1->VardiyaKapat;
    QVERIFY(dialog->isVisible());
    AccountProgram::activate(dialog);
    // One count field for each denomination, in descending order as far as the lines used here.
    QCOMPARE(dialog->Adet.size(), ShiftBook::denominations().size());
    QCOMPARE(QApplication::focusWidget(), dialog->Adet[0]); // 200 TL
    // Enter and Tab move down the lines: 200, 100, 50, 20 TL.
    QTest::keyClick(dialog->Adet[0], Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog->Adet[1]);
    KeyTyping::typeText(dialog->Adet[1], QStringLiteral("1"));
    QTest::keyClick(dialog->Adet[1], Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog->Adet[2]);
    QTest::keyClick(dialog->Adet[2], Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog->Adet[3]);
    KeyTyping::typeText(dialog->Adet[3], QStringLiteral("2"));
    // The running total is the operator's own count, 1 x 100 + 2 x 20 = 140, so showing it gives
    // nothing away.
    QCOMPARE(dialog->Label1->text(), Money::currencyText(140 * TL));

    // Nothing visible holds the expected amount or the difference before the save.
    const QStringList before = visibleTexts(dialog);
    for (const QString& text : before) {
        // Both results are sought: the expected 150 and the difference of 10, formatted and plain,
        // along with the words that would announce them. A bare "10" is left out because it also
        // occurs inside "100".
        for (const QString& secret :
             {Money::currencyText(150 * TL), Money::plainText(150 * TL), QStringLiteral("150"),
              Money::currencyText(10 * TL), QStringLiteral("10,00"), QStringLiteral("açığı"),
              QStringLiteral("fazlası"), QStringLiteral("Beklenen")})
            QVERIFY2(!text.contains(secret), qPrintable(text + QStringLiteral(" shows ") + secret));
    }
    // The Z report holds the expected figures as well, so it must not be asked for before the
    // count is saved.
    QVERIFY(m_shifts->zReports.isEmpty());

    QTest::keyClick(dialog->Adet[3], Qt::Key_F2);
    QVERIFY(MessageBox::shown().isEmpty());
    QVERIFY(dialog->isVisible());
    // After the save the same window stays up and turns into the display of the result.
    QCOMPARE(dialog->Label2->text(), QStringLiteral("Beklenen: %1").arg(Money::currencyText(150 * TL)));
    QCOMPARE(dialog->Label3->text(), QStringLiteral("Sayılan: %1").arg(Money::currencyText(140 * TL)));
    QCOMPARE(dialog->Label4->text(), QStringLiteral("Kasa açığı: %1").arg(Money::currencyText(10 * TL)));
    QVERIFY(dialog->Label4->isVisible());
    QCOMPARE(m_shifts->zReports, QList<qint64>{kod});

    const QVariantMap shift = m_shifts->rows(QStringLiteral("Vardiya")).value(0);
    QVERIFY(!shift.value("Kapanis").isNull());
    QCOMPARE(shift.value("Beklenen").toLongLong(), 150 * TL);
    QCOMPARE(shift.value("Sayilan").toLongLong(), 140 * TL);
    // The difference is counted minus expected, 140 - 150 = -10. The label above shows it without
    // the sign and calls it a shortage instead.
    QCOMPARE(shift.value("Fark").toLongLong(), -10 * TL);
    // Two rows, for the 100 and the 20; the lines left empty are not stored.
    QCOMPARE(m_shifts->rows(QStringLiteral("VardiyaSayim")).size(), 2);
    QVERIFY(!Form1->counterShifts()->mayTakeMoney());

    // A second F2 saves nothing more; closing the figures asks for the next shift.
    QTest::keyClick(dialog->Adet[3], Qt::Key_F2);
    QCOMPARE(m_shifts->rows(QStringLiteral("Vardiya")).size(), 1);
    dialog->close();
    QVERIFY(Form1->VardiyaAc->isVisible());
}

void TestShiftCounter::zReportIsUsableBesideTheFiguresAndTheNextShiftWaitsForIt()
{
    // Must come before the close, which is what opens the report. With no opener set, the program
    // shows its own preview, where the test above just collects the shift keys.
    TForm1::setZReportOpener(nullptr); // the report's own preview
    m_shifts->startAndWaitForDialog();
    ShiftProgram::openShift(0, ShiftProgram::managerPin(), QStringLiteral("20"));
    Form1->VardiyaKapat1->trigger();
    TVardiyaKapat* dialog = Form1->VardiyaKapat;
    AccountProgram::activate(dialog);
    // One 20 TL note against a float of 20: counted and expected agree, so the difference is zero.
    KeyTyping::typeText(dialog->Adet[3], QStringLiteral("1"));
    QTest::keyClick(dialog->Adet[3], Qt::Key_F2);
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(dialog->Label4->text(), QStringLiteral("Kasa tam: fark yok."));

    // The preview is up beside the figures, and no dialog keeps the input from it.
    QPointer<ReportPreview> preview = ZReportPreview::current();
    QVERIFY(preview && preview->isVisible());
    QVERIFY(!KeyboardOwner::instance().modal());
    dialog->close();
    // In the test above no preview was up and closing the figures brought the opening dialog at
    // once; here the open report holds it back.
    QVERIFY(!Form1->VardiyaAc->isVisible());
    // Put away, the report makes room for the next shift.
    preview->close();
    // The preview is deleted some time after close(), so the event loop is run until the pointer
    // clears; a plain check could come too early.
    QTRY_VERIFY(!preview);
    QTRY_VERIFY(Form1->VardiyaAc->isVisible());
}

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included below the class
// for the slots to be found.
KORVELANT_GUI_TEST_MAIN(TestShiftCounter)
#include "TestShiftCounter.moc"
