// The open command and the "Yeni Hesap" dialog, driven as the operator drives them.
#include "AccountProgram.h"
#include "FaultVfs.h"
#include "GuiTestMain.h"
#include "ModalRunner.h"

#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

// Runs the open command on a freshly started program and checks what reaches the dialog, the Hesap
// table, the board, the timer and the beep counter. A case first hands ModalRunner a callback,
// then calls Form1->SpeedButton1Click() or presses F2 on the board. The command does not return
// until the modal dialog has closed, so typing and checks on the open dialog sit in the callback,
// and checks on stored rows mostly follow the command. The callback also has to close the dialog,
// by saving or by cancelling. The new account exists as a record in Insert state on Form1->Table1
// until it is saved.
class TestBaslat : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once, ahead of the first init(), so the fault layer is installed before a
    // program opens its database. The full-disk case arms a fault on that layer later.
    void initTestCase() { FaultVfs::install(); }
    void init();
    void cleanup();

    void dialogLayout();
    void openFillsDateStartAndManager();
    void typedEntriesAreStoredOnF2();
    void dateTypedOverTheShownDate_data();
    void dateTypedOverTheShownDate();
    void keysTypedAheadIntoTheBoardReachTheDialog();
    void tariffByTypingFillsRateHalfToEven_data();
    void tariffByTypingFillsRateHalfToEven();
    void saveWithoutPicksStoresEmptyTariff();
    void keysPassingThroughTheTariffPickChooseNothing_data();
    void keysPassingThroughTheTariffPickChooseNothing();
    void dateAfterTodayIsRefused();
    void cancelStoresNothing();
    void enterMovesAsTabAndWraps_data();
    void enterMovesAsTabAndWraps();
    void wrongStartTimeIsRefused();
    void failingStoreKeepsTheDialog();
    void fullDiskKeepsTheDialogWithWhatWasTyped();
    void openRefusesBeyondCapacity();
    void moneyLimitShowsTheDisplayTextOnceLeft();
    void openRefusesAnAccountBelowTheLastBoardRow();

private:
    // Replaces the running program with one whose Adet setting differs. Widgets and records
    // reached through the earlier program must not be used after the call.
    void restartWithAdet(qint64 adet);

    // Holds one program at a time. Code that replaces it calls reset() first, because assigning a
    // new make_unique result directly would construct the second program while the first still
    // exists.
    std::unique_ptr<AccountProgram> m_program;
};

// Runs before each test function and before each data row, so no case sees another's accounts. The
// program starts with an empty Hesap table, which is why later checks can expect exactly one row
// after one save.
void TestBaslat::init()
{
    m_program = std::make_unique<AccountProgram>();
    m_program->start();
}

// Qt Test calls this after a failed case too, so a broken check does not leave its program alive
// for the next one.
void TestBaslat::cleanup()
{
    m_program.reset();
}

// The board's rows are fixed when the main window is first shown.
void TestBaslat::restartWithAdet(qint64 adet)
{
    // The order matters: the old program goes first, then the setting is written between
    // construction and start(). Written after start(), it would come too late for the board's row
    // count.
    m_program.reset();
    m_program = std::make_unique<AccountProgram>();
    m_program->fixture.setSetting(QStringLiteral("Adet"), adet);
    m_program->start();
}

void TestBaslat::dialogLayout()
{
    QCOMPARE(Baslat->windowTitle(), QStringLiteral("Yeni Hesap"));
    QCOMPARE(Baslat->size(), QSize(229, 282));
    // With neither a close box nor a system menu in the title bar, the dialog is left through its
    // own commands, which either save or cancel the pending record.
    QVERIFY(!(Baslat->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(Baslat->windowFlags() & Qt::WindowSystemMenuHint));
    QVERIFY(Baslat->findChild<QStatusBar*>(QStringLiteral("StatusBar1")));
    QCOMPARE(Baslat->SpeedButton1->text(), QStringLiteral("F2 - Kaydet"));
    QCOMPARE(Baslat->SpeedButton2->text(), QStringLiteral("İptal"));
    // A button without focus does not take it from the box being edited when clicked. That box
    // gets no focus-out event, so the save command itself has to pick up text that is still being
    // typed.
    QCOMPARE(Baslat->SpeedButton1->focusPolicy(), Qt::NoFocus);
    QCOMPARE(Baslat->SpeedButton2->focusPolicy(), Qt::NoFocus);
    QVERIFY(Baslat->DBEdit3->isReadOnly());
    // Both the rate and the date lie outside the Tab order, for different reasons in use: the rate
    // box is read-only and filled by the tariff pick, while the date can still be clicked and
    // typed over.
    QVERIFY(!(Baslat->DBEdit3->focusPolicy() & Qt::TabFocus));
    QVERIFY(!(Baslat->DBEdit1->focusPolicy() & Qt::TabFocus));
    const QList<QAction*> items = Baslat->PopupMenu1->actions();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0)->text(), QStringLiteral("Kaydet"));
    QCOMPARE(items.at(0)->shortcut(), QKeySequence(Qt::Key_F2));
    QCOMPARE(items.at(1)->text(), QStringLiteral("İptal"));
    // Cancel has no key of its own, so a stray keystroke cannot discard the entries through this
    // menu.
    QVERIFY(items.at(1)->shortcut().isEmpty());
    // The boxes must keep these object names: findChild() looks them up by name here, and the
    // focus-order cases do the same with names from their data rows.
    for (const char* name : {"DBEdit1", "DBEdit2", "DBLookupComboBox1", "DBLookupComboBox2", "DBEdit3",
                             "DBEdit5", "DBEdit11", "DBEdit12", "DBEdit13", "DBEdit10"})
        QVERIFY2(Baslat->findChild<QWidget*>(QString::fromLatin1(name)), name);
}

void TestBaslat::openFillsDateStartAndManager()
{
    // A customer already sitting: a tick that comes while the dialog is up meters that account,
    // where an empty board's tick would rightly stop the timer with its message.
    m_program.reset();
    // The account is added before start(), so the board already holds it when the window comes up
    // and no refresh is needed.
    m_program = std::make_unique<AccountProgram>();
    m_program->addAccount(QStringLiteral("Eski"), QStringLiteral("08:30:00"));
    m_program->start();
    // Hour, minute and second are all single digits, so the start time expected below, 09:07:03,
    // also proves the zero padding that the stored form needs.
    m_program->at(9, 7, 3);
    // Shows that the callback ran at all. A failing QVERIFY inside the lambda returns from the
    // lambda alone, and a callback that was never called would otherwise let the case pass without
    // a single check.
    bool ran = false;
    ModalRunner::set([&](TBaslat& dialog) {
        ran = true;
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.focusWidget(), dialog.DBEdit2);
        // The command has already begun the new record when the dialog appears. The boxes edit
        // that record directly, so cancelling has to drop it again.
        QCOMPARE(Form1->Table1->state(), Dataset::State::Insert);
        QCOMPARE(dialog.DBEdit1->text(), QLocale().toString(AccountProgram::today(), QLocale::ShortFormat));
        QCOMPARE(dialog.DBEdit5->text(), QStringLiteral("09:07:03"));
        QCOMPARE(dialog.DBEdit10->text(), QStringLiteral("Mehmet Şük"));
        dialog.SpeedButton2Click();
    });
    // Started by hand so that the final check means something: the timer is known to run before
    // the command, and must still run after it.
    Form1->Timer1->start();
    Form1->SpeedButton1Click();
    QVERIFY(ran);
    QVERIFY(Form1->Timer1->isActive()); // the open command leaves the metering running
}

// Keys the window system still addresses to the board after F2 has opened the dialog (typed while
// the program was held up) are the dialog's: none is dropped for the dialog being modal, and the
// F2 among them saves the new account rather than opening another.
void TestBaslat::keysTypedAheadIntoTheBoardReachTheDialog()
{
    bool ran = false;
    ModalRunner::set([&](TBaslat& dialog) {
        ran = true;
        // The keys are sent to the grid on purpose, although the dialog is modal and would
        // normally block input to it. They have to arrive in the box that has the focus in the
        // dialog, in order and complete.
        QTest::keyClicks(Form1->StringGrid1, QStringLiteral("Zeynep"));
        QCOMPARE(dialog.DBEdit2->text(), QStringLiteral("Zeynep"));
        QTest::keyClick(Form1->StringGrid1, Qt::Key_Return);
        QCOMPARE(dialog.focusWidget(), dialog.DBLookupComboBox1);
        QTest::keyClick(Form1->StringGrid1, Qt::Key_F2);
        QVERIFY(!dialog.isVisible());
    });
    Form1->SpeedButton1Click();
    QVERIFY(ran);
    const QList<QVariantMap> hesap = m_program->rows(QStringLiteral("Hesap"));
    // One row shows that the redirected F2 saved once. Had it reached the board's own open
    // command, there would be a second record or a second dialog.
    QCOMPARE(hesap.size(), 1);
    QCOMPARE(hesap.value(0).value("Kullanici").toString(), QStringLiteral("Zeynep"));
}

void TestBaslat::dateTypedOverTheShownDate_data()
{
    // Today is 21.03.2026; the cursor is put at a place, then digits are typed.
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Digits overwrite what is shown and step over the separators. In 21.03.2026, position 0 with
    // 19 replaces the day. Position 2 stands before the first dot, so 02 lands on the month and
    // gives 21.02.2026. Eight digits from position 0 cross both dots.
    QTest::newRow("the day") << 0 << "19"
                             << "2026-03-19";
    QTest::newRow("past the separator into the month") << 2 << "02"
                                                       << "2026-02-21";
    QTest::newRow("the whole date") << 0 << "01012026"
                                    << "2026-01-01";
}

void TestBaslat::dateTypedOverTheShownDate()
{
    QFETCH(int, cursor);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    ModalRunner::set([&](TBaslat& dialog) {
        AccountProgram::activate(&dialog);
        // The date is not reachable by Tab, so the case clicks into it as an operator would. The
        // click places the cursor itself, therefore setCursorPosition() has to come after it.
        QTest::mouseClick(dialog.DBEdit1, Qt::LeftButton);
        dialog.DBEdit1->setCursorPosition(cursor);
        KeyTyping::typeText(dialog.DBEdit1, typed);
        // F2 is pressed while the date box still has the focus, so the save must take over the
        // typed digits without the box having been left. The stored text is in year-month-day
        // form, whatever the box displays.
        QTest::keyClick(dialog.DBEdit1, Qt::Key_F2);
        QVERIFY(!dialog.isVisible());
    });
    Form1->SpeedButton1Click();
    QCOMPARE(m_program->rows(QStringLiteral("Hesap")).value(0).value("Tarih").toString(), stored);
}

// Walks the whole Tab order with Enter: name, computer, tariff, start time, money limit, hours and
// minutes. The rate box is passed over because it follows the tariff. Each value is then looked up
// in the stored row, so a box bound to the wrong column would show.
void TestBaslat::typedEntriesAreStoredOnF2()
{
    ModalRunner::set([&](TBaslat& dialog) {
        AccountProgram::activate(&dialog);
        KeyTyping::typeText(dialog.DBEdit2, QStringLiteral("Gülşen Öztürk"));
        KeyTyping::pressKey(dialog.DBEdit2, Qt::Key_Return);
        QCOMPARE(dialog.focusWidget(), dialog.DBLookupComboBox1);
        // Typing in the pick lists matches the start of an entry without regard to case: pc2
        // selects PC2, and a single N is enough to select Normal and fill its rate at once, before
        // the list is left.
        KeyTyping::typeText(dialog.DBLookupComboBox1, QStringLiteral("pc2"));
        KeyTyping::pressKey(dialog.DBLookupComboBox1, Qt::Key_Return);
        KeyTyping::typeText(dialog.DBLookupComboBox2, QStringLiteral("N"));
        QCOMPARE(dialog.DBEdit3->text(), Money::currencyText(Money::fromWhole(1500000)));
        KeyTyping::pressKey(dialog.DBLookupComboBox2, Qt::Key_Return);
        QCOMPARE(dialog.focusWidget(), dialog.DBEdit5);
        // The start time is prefilled with the time of opening. Selecting it all first makes the
        // typed time replace that text instead of being mixed into it.
        dialog.DBEdit5->selectAll();
        KeyTyping::typeText(dialog.DBEdit5, QStringLiteral("13:50:00"));
        KeyTyping::pressKey(dialog.DBEdit5, Qt::Key_Return);
        KeyTyping::typeText(dialog.DBEdit11, QStringLiteral("2000000"));
        KeyTyping::pressKey(dialog.DBEdit11, Qt::Key_Return);
        KeyTyping::typeText(dialog.DBEdit12, QStringLiteral("2"));
        KeyTyping::pressKey(dialog.DBEdit12, Qt::Key_Return);
        KeyTyping::typeText(dialog.DBEdit13, QStringLiteral("30"));
        // Still in the minutes box: F2 stores what was typed there too.
        QTest::keyClick(dialog.DBEdit13, Qt::Key_F2);
        QVERIFY(!dialog.isVisible());
    });
    Form1->SpeedButton1Click();

    const QList<QVariantMap> hesap = m_program->rows(QStringLiteral("Hesap"));
    QCOMPARE(hesap.size(), 1);
    const QVariantMap& row = hesap.first();
    QCOMPARE(row.value("Kullanici").toString(), QStringLiteral("Gülşen Öztürk"));
    QCOMPARE(row.value("Bilgisayar").toString(), QStringLiteral("PC2"));
    QCOMPARE(row.value("Secim").toString(), QStringLiteral("Normal"));
    QCOMPARE(row.value("SecimUcret").toLongLong(), Money::fromWhole(1500000));
    QCOMPARE(row.value("Tarih").toString(), QStringLiteral("2026-03-21"));
    QCOMPARE(row.value("Basla").toString(), QStringLiteral("13:50:00"));
    QCOMPARE(row.value("UcretLim").toLongLong(), Money::fromWhole(2000000));
    QCOMPARE(row.value("SaatLim").toLongLong(), 2);
    QCOMPARE(row.value("DakLim").toLongLong(), 30);
    QCOMPARE(row.value("Yonetici").toString(), QStringLiteral("Mehmet Şük"));
    // Columns that belong to closing an account must be NULL after opening, not zero. A zero would
    // read as an amount that was actually entered.
    for (const char* empty : {"Ucret", "Alinan", "Kalan", "Bitir", "Ucret2"})
        QVERIFY2(row.value(empty).isNull(), empty);

    // A successful store gives exactly one default beep. The refusing cases expect none, so the
    // counter tells a completed save from an attempt.
    QCOMPARE(m_program->sounds.defaultBeeps, 1);
    QVERIFY(Form1->Timer1->isActive());
    // No refresh is called here: saving itself has to reload the board, so the new account appears
    // on the first row with its start time.
    QCOMPARE(Form1->board().OpenCount, 1);
    QCOMPARE(Form1->board().rows[0].Kullanici, QStringLiteral("Gülşen Öztürk"));
    QCOMPARE(Form1->board().rows[0].Basla, QStringLiteral("13:50:00"));
}

void TestBaslat::tariffByTypingFillsRateHalfToEven_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("rate");
    // Rates with a fraction are rounded to a whole amount, and a half goes to the even neighbour:
    // 2.5 becomes 2 and 3.5 becomes 4. Ordinary rounding up would give 3 and 4, so the first row
    // is the one that tells the two rules apart.
    QTest::newRow("2.5 gives 2") << QStringLiteral("o") << qint64(2);
    QTest::newRow("3.5 gives 4") << QStringLiteral("ge") << qint64(4);
    QTest::newRow("whole") << QStringLiteral("NOR") << qint64(1500000);
}

void TestBaslat::tariffByTypingFillsRateHalfToEven()
{
    QFETCH(QString, typed);
    QFETCH(qint64, rate);
    ModalRunner::set([&](TBaslat& dialog) {
        AccountProgram::activate(&dialog);
        dialog.DBLookupComboBox2->setFocus();
        KeyTyping::typeText(dialog.DBLookupComboBox2, typed);
        // Checked before the save: the typed prefix has already put the rounded rate into the
        // pending record and into the read-only box. The check after the command shows that the
        // same value reached the file.
        QCOMPARE(Form1->Table1->field("SecimUcret").value().toLongLong(), Money::fromWhole(rate));
        QCOMPARE(dialog.DBEdit3->text(), Money::currencyText(Money::fromWhole(rate)));
        dialog.SpeedButton1Click();
    });
    Form1->SpeedButton1Click();
    QCOMPARE(m_program->rows("Hesap").value(0).value("SecimUcret").toLongLong(), Money::fromWhole(rate));
}

void TestBaslat::saveWithoutPicksStoresEmptyTariff()
{
    // Saving at once is allowed even with every pick left empty. The unpicked columns become NULL
    // in the file, while the board shows the missing rate as the text 0.
    ModalRunner::set([](TBaslat& dialog) { dialog.SpeedButton1Click(); });
    Form1->SpeedButton1Click();
    const QVariantMap row = m_program->rows("Hesap").value(0);
    QVERIFY(row.value("Bilgisayar").isNull());
    QVERIFY(row.value("Secim").isNull());
    QVERIFY(row.value("SecimUcret").isNull());
    QCOMPARE(Form1->board().rows[0].SecimUcret, QStringLiteral("0"));
}

void TestBaslat::keysPassingThroughTheTariffPickChooseNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Tab") << int(Qt::Key_Tab);
    QTest::newRow("Enter") << int(Qt::Key_Return);
}

// A key goes down in one box and, the focus having moved on, comes up in the next, as on a real
// keyboard: passing through the tariff pick releases a key in it without choosing anything.
void TestBaslat::keysPassingThroughTheTariffPickChooseNothing()
{
    QFETCH(int, key);
    ModalRunner::set([&](TBaslat& dialog) {
        AccountProgram::activate(&dialog);
        KeyTyping::typeText(dialog.DBEdit2, QStringLiteral("Ali"));
        // Three passes lead from the name through computer and tariff to the start time. The
        // focused widget is asked for again before each release, because the press has moved the
        // focus: the second press goes to the computer list, but its release arrives in the tariff
        // list.
        for (int i = 0; i < 3; ++i) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(QApplication::focusWidget(), &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            QApplication::sendEvent(QApplication::focusWidget(), &release);
        }
        QCOMPARE(QApplication::focusWidget(), dialog.DBEdit5);
        QCOMPARE(dialog.DBEdit3->text(), QString());
        QTest::keyClick(dialog.DBEdit5, Qt::Key_F2);
        QVERIFY(!dialog.isVisible());
    });
    Form1->SpeedButton1Click();
    const QVariantMap row = m_program->rows("Hesap").value(0);
    QCOMPARE(row.value("Kullanici").toString(), QStringLiteral("Ali"));
    QVERIFY(row.value("Secim").isNull());
    QVERIFY(row.value("SecimUcret").isNull());
    QCOMPARE(Form1->board().rows[0].SecimUcret, QStringLiteral("0"));
}

void TestBaslat::dateAfterTodayIsRefused()
{
    ModalRunner::set([&](TBaslat& dialog) {
        AccountProgram::activate(&dialog);
        KeyTyping::typeText(dialog.DBEdit2, QStringLiteral("Ali"));
        // The date goes straight into the field, past the date box, so it is the save that has to
        // refuse it. Today is 21.03.2026, so one day more gives the 22.03.2026 that the message
        // must name.
        Form1->Table1->field("Tarih").setDate(AccountProgram::today().addDays(1));
        QTest::keyClick(dialog.DBEdit2, Qt::Key_F2);
        QVERIFY(dialog.isVisible());
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY2(MessageBox::shown().first().contains(QStringLiteral("22.03.2026")),
                 qPrintable(MessageBox::shown().first()));
        QVERIFY2(MessageBox::shown().first().contains(QStringLiteral("bugünden ileride")),
                 qPrintable(MessageBox::shown().first()));
        QCOMPARE(Form1->Table1->state(), Dataset::State::Insert);
        QVERIFY(m_program->rows("Hesap").isEmpty());
        QCOMPARE(m_program->sounds.defaultBeeps, 0);

        // Today and the days before are taken.
        Form1->Table1->field("Tarih").setDate(AccountProgram::today().addDays(-2));
        // The refusal left the record in Insert state, so the same dialog can save after the date
        // is corrected. Two days back gives the stored 2026-03-19, and the single beep at the end
        // belongs to this second attempt.
        QTest::keyClick(dialog.DBEdit2, Qt::Key_F2);
        QVERIFY(!dialog.isVisible());
    });
    Form1->SpeedButton1Click();
    QCOMPARE(m_program->rows("Hesap").value(0).value("Tarih").toString(), QStringLiteral("2026-03-19"));
    QCOMPARE(m_program->sounds.defaultBeeps, 1);
}

void TestBaslat::cancelStoresNothing()
{
    // This account is written behind the running program's back. The dataset refresh reads it, the
    // board refresh shows it, and the timer is then stopped so that a running timer after cancel
    // could come only from the open command.
    m_program->addAccount(QStringLiteral("Eski"), QStringLiteral("12:00:00"));
    Form1->Table1->refresh();
    Form1->Yenile1Click();
    Form1->Timer1->stop();
    ModalRunner::set([](TBaslat& dialog) {
        AccountProgram::activate(&dialog);
        KeyTyping::typeText(dialog.DBEdit2, QStringLiteral("Yeni"));
        KeyTyping::pressKey(dialog.DBEdit2, Qt::Key_Tab);
        dialog.DBLookupComboBox1->pick(0);
        dialog.DBLookupComboBox2->pick(1);
        // The pick is set from code, without opening the list, so the close-up handler is called
        // by hand to fill the rate as a pick from the list would.
        dialog.DBLookupComboBox2CloseUp();
        // A lone 1 is not in the start time's required form, so saving would object to it. Cancel
        // has to discard the record without checking what the boxes contain.
        for (DBEdit* edit :
             {dialog.DBEdit5, dialog.DBEdit11, dialog.DBEdit12, dialog.DBEdit13, dialog.DBEdit10})
            AccountProgram::retype(edit, QStringLiteral("1"));
        dialog.SpeedButton2->click();
        QVERIFY(!dialog.isVisible());
    });
    Form1->SpeedButton1Click();
    QCOMPARE(m_program->rows("Hesap").size(), 1);
    QCOMPARE(Form1->Table1->recordCount(), 1);
    QCOMPARE(Form1->Table1->state(), Dataset::State::Browse);
    QVERIFY(!Form1->Timer1->isActive()); // cancel leaves the timer as it was
    QCOMPARE(m_program->sounds.defaultBeeps, 0);
    // A refresh stores values that are still pending. Running one after cancel shows that the
    // dropped record leaves nothing behind that would be written later.
    Form1->Yenile1Click();
    QCOMPARE(Form1->board().OpenCount, 1);
    QCOMPARE(Form1->board().rows[0].Kullanici, QStringLiteral("Eski"));
    QCOMPARE(m_program->rows("Hesap").size(), 1);
}

void TestBaslat::enterMovesAsTabAndWraps_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("key");
    // The rows name the box left and the box reached. The date is outside the Tab order, yet Enter
    // must still lead out of it to the name. The Tab rows guard against a double step, where both
    // the box and the dialog would act on the same key.
    QTest::newRow("last wraps to the name") << "DBEdit10"
                                            << "DBEdit2" << int(Qt::Key_Return);
    QTest::newRow("the date goes on to the name") << "DBEdit1"
                                                  << "DBEdit2" << int(Qt::Key_Return);
    QTest::newRow("name to computer") << "DBEdit2"
                                      << "DBLookupComboBox1" << int(Qt::Key_Return);
    QTest::newRow("tariff skips the rate") << "DBLookupComboBox2"
                                           << "DBEdit5" << int(Qt::Key_Return);
    QTest::newRow("hours to minutes") << "DBEdit12"
                                      << "DBEdit13" << int(Qt::Key_Return);
    QTest::newRow("Tab: name to computer, once") << "DBEdit2"
                                                 << "DBLookupComboBox1" << int(Qt::Key_Tab);
    QTest::newRow("Tab: computer to tariff, once") << "DBLookupComboBox1"
                                                   << "DBLookupComboBox2" << int(Qt::Key_Tab);
}

void TestBaslat::enterMovesAsTabAndWraps()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, key);
    ModalRunner::set([&](TBaslat& dialog) {
        AccountProgram::activate(&dialog);
        auto* start = dialog.findChild<QWidget*>(from);
        start->setFocus();
        KeyTyping::pressKey(start, key);
        QCOMPARE(dialog.focusWidget()->objectName(), to);
        QVERIFY(dialog.isVisible()); // Enter never saves
        dialog.SpeedButton2Click();
    });
    Form1->SpeedButton1Click();
    // Neither the focus moves nor the cancel may have stored anything, so an Enter that also
    // triggered the save command would be caught here.
    QVERIFY(m_program->rows("Hesap").isEmpty());
}

void TestBaslat::wrongStartTimeIsRefused()
{
    ModalRunner::set([&](TBaslat& dialog) {
        AccountProgram::activate(&dialog);
        KeyTyping::typeText(dialog.DBEdit2, QStringLiteral("Ali"));
        // The text 9:05 breaks the format twice, with a one-digit hour and without seconds. The
        // refusal must keep the record in Insert state and the name as typed, so correcting the
        // time to 09:05:00 and pressing F2 again is enough.
        AccountProgram::retype(dialog.DBEdit5, QStringLiteral("9:05"));
        QTest::keyClick(dialog.DBEdit5, Qt::Key_F2);
        QVERIFY(dialog.isVisible());
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY2(MessageBox::shown().first().contains(QStringLiteral("SS:DD:SS")),
                 qPrintable(MessageBox::shown().first()));
        QCOMPARE(Form1->Table1->state(), Dataset::State::Insert);
        QCOMPARE(dialog.DBEdit2->text(), QStringLiteral("Ali"));
        QVERIFY(m_program->rows("Hesap").isEmpty());
        AccountProgram::retype(dialog.DBEdit5, QStringLiteral("09:05:00"));
        QTest::keyClick(dialog.DBEdit5, Qt::Key_F2);
        QVERIFY(!dialog.isVisible());
    });
    Form1->SpeedButton1Click();
    QCOMPARE(m_program->rows("Hesap").value(0).value("Basla").toString(), QStringLiteral("09:05:00"));
    QCOMPARE(m_program->sounds.defaultBeeps, 1);
}

void TestBaslat::failingStoreKeepsTheDialog()
{
    // The SQLite trigger aborts each insert into Hesap, so the failure comes from the database
    // after the dialog's own checks have passed.
    QSqlQuery(Form1->database().connection())
        .exec(QStringLiteral(
            "create trigger refuse before insert on Hesap begin select raise(abort, 'dolu'); end"));
    ModalRunner::set([&](TBaslat& dialog) {
        AccountProgram::activate(&dialog);
        KeyTyping::typeText(dialog.DBEdit2, QStringLiteral("Ali"));
        QTest::keyClick(dialog.DBEdit2, Qt::Key_F2);
        QVERIFY(dialog.isVisible());
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(Form1->Table1->state(), Dataset::State::Insert);
        QCOMPARE(Form1->Table1->field("Kullanici").asString(), QStringLiteral("Ali"));
        // The trigger stays in place, so another save would fail as well. Cancelling is what ends
        // the modal dialog here and lets the command return.
        dialog.SpeedButton2Click();
    });
    Form1->SpeedButton1Click();
    QCOMPARE(m_program->sounds.defaultBeeps, 0);
    QVERIFY(!Form1->Timer1->isActive());
    QVERIFY(m_program->rows("Hesap").isEmpty());
}

void TestBaslat::fullDiskKeepsTheDialogWithWhatWasTyped()
{
    bool checked = false;
    ModalRunner::set([&](TBaslat& dialog) {
        AccountProgram::activate(&dialog);
        KeyTyping::typeText(dialog.DBEdit2, QStringLiteral("Gülşen"));
        {
            // The fault lasts as long as this object lives. The braces end it right after the
            // first F2, so the second F2 below meets a working disk.
            FaultVfs::Armed armed(FaultVfs::Fault::DiskFull);
            QTest::keyClick(dialog.DBEdit2, Qt::Key_F2);
        }
        QVERIFY(dialog.isVisible());
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY2(MessageBox::shown().first().contains(QStringLiteral("disk dolu")),
                 qPrintable(MessageBox::shown().first()));
        QCOMPARE(dialog.DBEdit2->text(), QStringLiteral("Gülşen"));
        QCOMPARE(Form1->Table1->state(), Dataset::State::Insert);
        QCOMPARE(Form1->Table1->field("Kullanici").asString(), QStringLiteral("Gülşen"));
        QVERIFY(m_program->rows("Hesap").isEmpty());
        QCOMPARE(m_program->sounds.defaultBeeps, 0);
        // With room on the disk again, the same key stores it.
        QTest::keyClick(dialog.DBEdit2, Qt::Key_F2);
        // Set as the last statement rather than the first: a check that fails earlier returns from
        // the lambda and leaves this false.
        checked = true;
    });
    Form1->SpeedButton1Click();
    QVERIFY(checked);
    QCOMPARE(m_program->rows("Hesap").size(), 1);
    QCOMPARE(m_program->rows("Hesap").first().value("Kullanici").toString(), QStringLiteral("Gülşen"));
    QCOMPARE(Form1->Table1->recordCount(), 1);
    QCOMPARE(Form1->board().OpenCount, 1);
    QCOMPARE(MessageBox::shown().size(), 1);
}

void TestBaslat::openRefusesBeyondCapacity()
{
    // With 250 rows the board is not what limits the count. The refusal at 200 accounts therefore
    // comes from the capacity check, not from the check on the last board row.
    restartWithAdet(250); // more board rows than the board can hold accounts
    QSqlQuery insert(Form1->database().connection());
    // The recursive query counts from 1 and adds a number while i is below 200, so the last one
    // added is 199 + 1 = 200. That fills the table exactly to capacity in one statement, as M1 to
    // M200.
    insert.exec(
        QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 200) "
                       "insert into Hesap (Kullanici, Basla) select 'M' || i, '10:00:00' from n"));
    Form1->Table1->refresh();
    Form1->Yenile1Click();
    bool ran = false;
    // This callback should not run. If the dialog did open, cancelling it keeps the test from
    // waiting in it, and ran reports the error.
    ModalRunner::set([&](TBaslat& dialog) {
        ran = true;
        dialog.SpeedButton2Click();
    });
    QVERIFY_THROWS_EXCEPTION(KorvelantError, Form1->SpeedButton1Click());
    QVERIFY(!ran);
    QCOMPARE(Form1->Table1->recordCount(), 200);
    // The refusal has to come before a new record is begun, otherwise the dataset would be left in
    // Insert state with no dialog to finish it.
    QCOMPARE(Form1->Table1->state(), Dataset::State::Browse);
    QCOMPARE(m_program->rows("Hesap").size(), 200);
}

void TestBaslat::moneyLimitShowsTheDisplayTextOnceLeft()
{
    ModalRunner::set([&](TBaslat& dialog) {
        AccountProgram::activate(&dialog);
        dialog.DBEdit11->setFocus(Qt::TabFocusReason);
        KeyTyping::typeText(dialog.DBEdit11, QStringLiteral("2000000"));
        // While the box has the focus it shows the plain digits, so typing is not disturbed by
        // formatting. Leaving it switches to the currency text, and coming back switches to the
        // edit form of the same amount.
        QCOMPARE(dialog.DBEdit11->text(), QStringLiteral("2000000"));
        KeyTyping::pressKey(dialog.DBEdit11, Qt::Key_Return);
        QCOMPARE(dialog.focusWidget(), dialog.DBEdit12);
        QCOMPARE(dialog.DBEdit11->text(), Money::currencyText(Money::fromWhole(2000000)));
        dialog.DBEdit11->setFocus(Qt::BacktabFocusReason);
        QCOMPARE(dialog.DBEdit11->text(), Money::editText(Money::fromWhole(2000000)));
        dialog.SpeedButton2Click();
    });
    Form1->SpeedButton1Click();
    QCOMPARE(m_program->rows("Hesap").size(), 0);
}

// With one board row and its account open, a second account would lie below the board, where it
// could never be selected or closed.
void TestBaslat::openRefusesAnAccountBelowTheLastBoardRow()
{
    restartWithAdet(1);
    bool ran = false;
    ModalRunner::set([&](TBaslat& dialog) {
        ran = true;
        AccountProgram::activate(&dialog);
        KeyTyping::typeText(dialog.DBEdit2, QStringLiteral("Ali"));
        QTest::keyClick(dialog.DBEdit2, Qt::Key_F2);
    });
    AccountProgram::activate(Form1);
    Form1->StringGrid1->setFocus();
    // The key goes through the grid instead of calling the command directly. A refusal then ends
    // in a message box that the case can read, whereas the direct call in the capacity case lets
    // the exception through.
    QTest::keyClick(Form1->StringGrid1, Qt::Key_F2);
    QVERIFY(ran);
    QCOMPARE(m_program->rows("Hesap").size(), 1);
    QCOMPARE(MessageBox::shown(), QStringList());

    ran = false;
    AccountProgram::activate(Form1);
    Form1->StringGrid1->setFocus();
    QTest::keyClick(Form1->StringGrid1, Qt::Key_F2);
    // The second attempt is refused before the dialog appears, so the operator does not fill in an
    // account that cannot be placed. The message names the setting that limits the rows.
    QVERIFY(!ran);
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY2(MessageBox::shown().first().contains(QStringLiteral("\"Bilgisayar Sayısı\"")),
             qPrintable(MessageBox::shown().first()));
    QCOMPARE(Form1->Table1->recordCount(), 1);
    QCOMPARE(Form1->Table1->state(), Dataset::State::Browse);
    QCOMPARE(m_program->rows("Hesap").size(), 1);
    QCOMPARE(Form1->board().OpenCount, 1);
}

KORVELANT_GUI_TEST_MAIN(TestBaslat)
#include "TestBaslat.moc"
