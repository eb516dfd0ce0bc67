// The close command and the "Hesap Kapat" dialog, driven as the operator drives them.
#include "AccountProgram.h"
#include "FaultVfs.h"
#include "FileFault.h"
#include "GuiTestMain.h"
#include "ModalRunner.h"

#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

// Prices open accounts with the close command and follows them through the dialog into the Hesap
// or Rapor table. closeRow() runs the command for a board row; it writes fee and end time into the
// current record of Form1->Table1 and shows Bitir without blocking, so a case continues right
// after it. The dialog edits that record in place: F2 settles it into the report, F3 saves it as
// still open, and closing the dialog leaves it pending until a refresh stores it. Fee, received
// and remaining amounts follow one another's edits while the dialog is active, so cases that type
// amounts usually activate it first.
Q_DECLARE_METATYPE(FaultVfs::Fault)

namespace {
// The 75 minutes at 1500000 an hour make 1875000, and the expected fee lies one whole step of
// 250000 above that. The later closings in this class follow the same sum: 95 minutes at 15:40
// give 2375000 + 250000 = 2625000, and 120 minutes at 16:05 give 3000000 + 250000 = 3250000.
const qint64 AliFee = 2125000; // 14:05 to 15:20 at 15 lira an hour, rounding step 250000
// The 80 minutes at 60 an hour make 80, and the step brings that to 250080. The result is no
// multiple of 250000, so the step is added to the charge and the sum is not snapped to it.
const qint64 VeliFee = 250080; // 14:00 to 15:20 at 60 an hour
} // namespace

class TestBitir : public QObject
{
    Q_OBJECT

private slots:
    // Installs the fault layer once, before init() creates the first program, so that the
    // commit-failure rows can arm a fault on a database that was opened through it.
    void initTestCase() { FaultVfs::install(); }
    void init();
    void cleanup();

    void dialogLayout();
    void closeCommandNeedsAnAccountRow_data();
    void closeCommandNeedsAnAccountRow();
    void closeCommandPricesFromTheBoard();
    void unreadableStartTimeStopsTheCommandOnly();
    void receivedAmountGivesRemaining_data();
    void receivedAmountGivesRemaining();
    void changedFeeBecomesTheReceivedAmount_data();
    void changedFeeBecomesTheReceivedAmount();
    void amountsWaitForTheDialogToBeActive();
    void activationSwitchesTheTimer();
    void kapatThenRefreshStoresThePendingValues();
    void kapatStraightAfterTypingKeepsTheRemaining_data();
    void kapatStraightAfterTypingKeepsTheRemaining();
    void closingRefusesATypedTextThatIsNoAmount();
    void keysTypedAheadFollowTheDialog();
    void amountsBeyondTheRangeAreRefused_data();
    void amountsBeyondTheRangeAreRefused();
    void typingReplacesTheStoredReceivedAmount();
    void kapatThenCloseOnAnotherAccountLosesThem();
    void kapatThenCloseOnTheSameAccountContinues();
    void saveThenCloseAgainPricesAfresh();
    void closingASavedAccountAgainOwesTheNewDifference();
    void saveRefusesAWrongStartTime();
    void settleMovesTheAccountToTheReport();
    void failedSettleLeavesEverythingOpen();
    void settleFailingAtTheCommitKeepsTheAccountOnItsRow_data();
    void settleFailingAtTheCommitKeepsTheAccountOnItsRow();
    void settleAfterTheFileWasMovedWritesNothing();
    void dialogStaysOnItsAccountThroughARefresh_data();
    void dialogStaysOnItsAccountThroughARefresh();
    void dialogStaysOnItsAccountThroughAnOpen();
    void tariffPickFillsTheRateOnCloseUpOnly();
    void enterMovesAsTabAndWraps_data();
    void enterMovesAsTabAndWraps();
    void moneyBoxesShowTheDisplayTextUnlessEdited();

private:
    // Returns the stored integer, which counts ten-thousandths, so it is compared with
    // Money::fromWhole(). A NULL column also comes out as 0; cases that care about the difference
    // test isNull() instead.
    static qint64 money(const QVariantMap& row, const char* column) { return row.value(column).toLongLong(); }
    static QVariantMap account(const QList<QVariantMap>& rows, const QString& user);
    void typeReceived(const QString& amount);

    // Created in init() and destroyed in cleanup(), so each test function and each data row works
    // on its own three accounts.
    std::unique_ptr<AccountProgram> m_program;
};

// The setting and the accounts go in before start(), so the board comes up with Ali, Veli and Ayşe
// on rows 1 to 3. The clock is then put at 15:20:30; the half minute shows up in the stored end
// time but adds nothing to the fee.
void TestBitir::init()
{
    m_program = std::make_unique<AccountProgram>();
    m_program->fixture.setSetting(QStringLiteral("Yuvarla"), Money::fromWhole(250000));
    m_program->addAccount(QStringLiteral("Ali"), QStringLiteral("14:05:00"));
    m_program->addAccount(QStringLiteral("Veli"), QStringLiteral("14:00:00"), 60);
    m_program->addAccount(QStringLiteral("Ayşe"), QStringLiteral("13:30:00"));
    m_program->start();
    m_program->at(15, 20, 30);
}

void TestBitir::cleanup()
{
    m_program.reset();
}

// Finds a row by user name, since row positions change when an account is settled. With no match
// it returns an empty map, whose values all read as NULL. An isNull() check alone therefore does
// not prove that the account is still there.
QVariantMap TestBitir::account(const QList<QVariantMap>& rows, const QString& user)
{
    for (const QVariantMap& row : rows) {
        if (row.value("Kullanici").toString() == user)
            return row;
    }
    return {};
}

// Types the received amount and leaves the box, as the operator does.
void TestBitir::typeReceived(const QString& amount)
{
    // Activation has to come first, because the remaining amount is not worked out while the
    // dialog is inactive. The Return at the end leaves the box, which hands its text to the
    // record.
    AccountProgram::activate(Bitir);
    AccountProgram::retype(Bitir->DBEdit8, amount);
    KeyTyping::pressKey(Bitir->DBEdit8, Qt::Key_Return);
}

void TestBitir::dialogLayout()
{
    QCOMPARE(Bitir->windowTitle(), QStringLiteral("Hesap Kapat"));
    QCOMPARE(Bitir->size(), QSize(252, 308));
    // Unlike the open dialog, this one has a close box. Closing is harmless to the typed values
    // because the record simply stays pending.
    QVERIFY(Bitir->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(Bitir->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(Bitir->SpeedButton1->text(), QStringLiteral("         Bitir         "));
    QCOMPARE(Bitir->SpeedButton2->text(), QStringLiteral("Kaydet"));
    QVERIFY(!Bitir->SpeedButton1->icon().isNull());
    QVERIFY(Bitir->findChild<QStatusBar*>(QStringLiteral("StatusBar1")));
    const QList<QAction*> items = Bitir->PopupMenu1->actions();
    QCOMPARE(items.size(), 4);
    QCOMPARE(items.at(0)->text(), QStringLiteral("Bitir"));
    QCOMPARE(items.at(0)->shortcut(), QKeySequence(Qt::Key_F2));
    QCOMPARE(items.at(1)->text(), QStringLiteral("Kaydet"));
    QCOMPARE(items.at(1)->shortcut(), QKeySequence(Qt::Key_F3));
    QVERIFY(items.at(2)->isSeparator());
    QCOMPARE(items.at(3)->text(), QStringLiteral("Kapat"));
    QCOMPARE(items.at(3)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
    // The remaining amount is derived from the fee and the received amount, so its box takes no
    // typing and Tab passes it by.
    QVERIFY(Bitir->DBEdit9->isReadOnly());
    QVERIFY(!(Bitir->DBEdit9->focusPolicy() & Qt::TabFocus));
}

void TestBitir::closeCommandNeedsAnAccountRow_data()
{
    QTest::addColumn<int>("row");
    // Row 0 means that no cell is selected at all, the state right after the start. Row 4 is the
    // first one below the three accounts, a valid grid row that holds no account.
    QTest::newRow("nothing picked since start") << 0;
    QTest::newRow("empty row below the accounts") << 4;
}

void TestBitir::closeCommandNeedsAnAccountRow()
{
    QFETCH(int, row);
    // The timer is started so that its running state can be checked afterwards. The command must
    // find out that there is nothing to close before it stops the metering or puts a record into
    // edit.
    Form1->Timer1->start();
    if (row > 0)
        Form1->StringGrid1SelectCell(0, row);
    Form1->SpeedButton2Click();
    QCOMPARE(m_program->sounds.defaultBeeps, 1);
    QVERIFY(!Bitir->isVisible());
    QVERIFY(Form1->Timer1->isActive());
    QCOMPARE(Form1->Table1->state(), Dataset::State::Browse);
}

void TestBitir::closeCommandPricesFromTheBoard()
{
    // Changed in the file since the last refresh: the board's copies still price the account.
    QSqlQuery(Form1->database().connection())
        .exec(QStringLiteral("update Hesap set Basla = '10:00:00', SecimUcret = 0 where Kullanici = 'Ali'"));
    // This rereads the dataset but not the board, so the two now disagree. Pricing from the
    // dataset would use a start at 10:00 and a rate of 0; the expected fee comes out only from the
    // start time and rate that the board still holds.
    Form1->Table1->refresh();
    Form1->Timer1->start();
    m_program->closeRow(1);

    QVERIFY(Bitir->isVisible());
    // Metering stops while an account is being closed, so a tick cannot work on the dataset while
    // its current record is under edit.
    QVERIFY(!Form1->Timer1->isActive());
    QCOMPARE(Bitir->ClosingFee, AliFee);
    QCOMPARE(Form1->Table1->recNo(), 1);
    QCOMPARE(Form1->Table1->state(), Dataset::State::Edit);
    QCOMPARE(Bitir->DBEdit2->text(), QStringLiteral("Ali"));
    QCOMPARE(Bitir->DBEdit7->text(), Money::currencyText(Money::fromWhole(AliFee)));
    QCOMPARE(Bitir->DBEdit6->text(), QStringLiteral("15:20:30"));
    QCOMPARE(Bitir->focusWidget(), Bitir->DBEdit8);
    QVERIFY(Form1->Table1->field("Alinan").isNull()); // the dialog was not active yet
    // Fee and end time exist in the pending record alone at this point. The file must still show
    // the account as unpriced, because closing the dialog and moving on to another account has to
    // be able to drop them.
    QVERIFY(account(m_program->rows("Hesap"), "Ali").value("Ucret").isNull());
}

void TestBitir::unreadableStartTimeStopsTheCommandOnly()
{
    QSqlQuery(Form1->database().connection())
        .exec(QStringLiteral("update Hesap set Basla = 'ab:05:00' where Kullanici = 'Ali'"));
    Form1->Table1->refresh();
    // The board supplies the start time for pricing, so the broken text has to be copied there
    // first. With the dataset refresh alone the old, valid time would still be priced.
    Form1->Yenile1Click();
    // The timer is off before the command runs, so finding it active afterwards shows that the
    // failing command itself switched it on.
    Form1->Timer1->stop();
    // A try block is used instead of the throwing macro because the message is checked as well.
    // QFAIL covers the path on which no exception comes.
    try {
        m_program->closeRow(1);
        QFAIL("an unreadable start time was priced");
    } catch (const KorvelantError& error) {
        QCOMPARE(error.message(), QStringLiteral("'ab' is not a valid integer value"));
    }
    QVERIFY(Form1->Timer1->isActive()); // the board goes on being metered
    QVERIFY(!Bitir->isVisible());
    QCOMPARE(Form1->Table1->state(), Dataset::State::Browse);
    // The start time is read before the record is touched, so the failure leaves no half-priced
    // record behind and no dialog that would have to be cancelled.
    QVERIFY(Form1->Table1->field("Ucret").isNull());
}

void TestBitir::receivedAmountGivesRemaining_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("remaining"); // ten-thousandths: the exact difference
    // Remaining is the fee minus the received amount, counted in ten-thousandths. For 2124999,5
    // the sum is 21250000000 - 21249995000 = 5000, half a unit still owed. Paying 5 too much gives
    // a negative remainder, which is the change due. The two fractional rows would fail if the
    // difference were rounded.
    QTest::newRow("exact") << "2125000" << Money::fromWhole(2125000) << qint64(0);
    QTest::newRow("change") << "2125005" << Money::fromWhole(2125005) << Money::fromWhole(-5);
    QTest::newRow("still owed") << "2000000" << Money::fromWhole(2000000) << Money::fromWhole(125000);
    QTest::newRow("half a lira owed") << "2124999,5" << qint64(21249995000) << qint64(5000);
    QTest::newRow("a lira and a half owed") << "2124998,5" << qint64(21249985000) << qint64(15000);
}

void TestBitir::receivedAmountGivesRemaining()
{
    QFETCH(QString, typed);
    QFETCH(qint64, received);
    QFETCH(qint64, remaining);
    m_program->closeRow(1);
    typeReceived(typed);
    QCOMPARE(Form1->Table1->field("Alinan").asMoney(), received);
    QCOMPARE(Form1->Table1->field("Kalan").asMoney(), remaining);
    QCOMPARE(Bitir->DBEdit9->text(), Money::plainText(remaining)); // Kalan is edited plain

    // Settling must carry the exact amounts over. The report is compared with the same two numbers
    // as the record, so a rounding on the way to Rapor would show up for the fractional rows.
    QTest::keyClick(Bitir->DBEdit8, Qt::Key_F2);
    const QVariantMap report = m_program->rows("Rapor").value(0);
    QCOMPARE(money(report, "Alinan"), received);
    QCOMPARE(money(report, "Kalan"), remaining);
}

void TestBitir::changedFeeBecomesTheReceivedAmount_data()
{
    QTest::addColumn<bool>("settle");
    QTest::newRow("kept open with Kaydet") << false;
    QTest::newRow("settled with Bitir") << true;
}

void TestBitir::changedFeeBecomesTheReceivedAmount()
{
    QFETCH(bool, settle);
    m_program->closeRow(1);
    // A received amount is entered first so that the case can show it being replaced: changing the
    // fee to 2000000 overwrites the 5 with 2000000, which leaves nothing owed.
    typeReceived(QStringLiteral("5"));
    AccountProgram::retype(Bitir->DBEdit7, QStringLiteral("2000000"));
    KeyTyping::pressKey(Bitir->DBEdit7, Qt::Key_Return);
    QCOMPARE(Form1->Table1->field("Alinan").asMoney(), Money::fromWhole(2000000));
    QCOMPARE(Form1->Table1->field("Kalan").asMoney(), qint64(0));
    // Return in the fee box moves on to the received box. That box now has the focus and therefore
    // shows the edit form, not the currency text.
    QCOMPARE(Bitir->DBEdit8->text(), Money::editText(Money::fromWhole(2000000)));

    QTest::keyClick(Bitir->DBEdit10, settle ? Qt::Key_F2 : Qt::Key_F3);
    QVERIFY(!Bitir->isVisible());
    if (settle) {
        const QVariantMap report = m_program->rows("Rapor").value(0);
        // The two ways out treat the changed fee differently. Settling reports the fee from the
        // command, so 2125000 - 2000000 = 125000 stays owed there. F3 stores the changed fee
        // itself and writes nothing to the report.
        QCOMPARE(money(report, "Ucret"), Money::fromWhole(AliFee)); // the fee the command computed
        QCOMPARE(money(report, "Alinan"), Money::fromWhole(2000000));
        // what was received short of that fee stays owed in the report
        QCOMPARE(money(report, "Kalan"), Money::fromWhole(AliFee - 2000000));
    } else {
        const QVariantMap ali = account(m_program->rows("Hesap"), "Ali");
        QCOMPARE(money(ali, "Ucret"), Money::fromWhole(2000000));
        QCOMPARE(money(ali, "Alinan"), Money::fromWhole(2000000));
        QVERIFY(m_program->rows("Rapor").isEmpty());
    }
}

void TestBitir::amountsWaitForTheDialogToBeActive()
{
    m_program->closeRow(1);
    // The dialog is visible but has not been activated, so the fields are not coupled yet. A
    // received amount of 5 leaves the remaining one NULL, and a fee of 7 does not overwrite the 5.
    // Otherwise the command's own writes would already count as operator changes.
    QVERIFY(!Bitir->CloseDialogActive);
    Form1->Table1->field("Alinan").setInteger(5);
    QVERIFY(Form1->Table1->field("Kalan").isNull());
    Form1->Table1->field("Ucret").setInteger(7);
    QCOMPARE(Form1->Table1->field("Alinan").asInteger(), 5);
}

void TestBitir::activationSwitchesTheTimer()
{
    m_program->closeRow(1);
    AccountProgram::activate(Bitir);
    QVERIFY(Bitir->CloseDialogActive);
    QVERIFY(!Form1->Timer1->isActive());
    // Moving to the main window starts the metering again and returning to the dialog stops it.
    // Closing has to clear the active flag as well, otherwise later changes to the record would
    // still be treated as typed in the dialog.
    AccountProgram::activate(Form1);
    QVERIFY(!Bitir->CloseDialogActive);
    QVERIFY(Form1->Timer1->isActive());
    AccountProgram::activate(Bitir);
    QVERIFY(!Form1->Timer1->isActive());
    QTest::keyClick(Bitir->DBEdit8, Qt::Key_X, Qt::AltModifier);
    QVERIFY(!Bitir->isVisible());
    QVERIFY(!Bitir->CloseDialogActive);
    QVERIFY(Form1->Timer1->isActive());
}

void TestBitir::kapatThenRefreshStoresThePendingValues()
{
    m_program->closeRow(1);
    typeReceived(QStringLiteral("5"));
    QTest::keyClick(Bitir->DBEdit8, Qt::Key_X, Qt::AltModifier);
    QVERIFY(!Bitir->isVisible());
    // Closing the dialog neither stores nor cancels: the record stays in Edit state and the file
    // is unchanged. The refresh below has to store it before it rereads the table, or the typed
    // values would be lost.
    QCOMPARE(Form1->Table1->state(), Dataset::State::Edit);
    QVERIFY(account(m_program->rows("Hesap"), "Ali").value("Ucret").isNull());

    Form1->Yenile1Click();
    const QVariantMap ali = account(m_program->rows("Hesap"), "Ali");
    QCOMPARE(money(ali, "Ucret"), Money::fromWhole(AliFee));
    QCOMPARE(ali.value("Bitir").toString(), QStringLiteral("15:20:30"));
    QCOMPARE(money(ali, "Alinan"), Money::fromWhole(5));
    QCOMPARE(money(ali, "Kalan"), Money::fromWhole(AliFee - 5));
    QCOMPARE(m_program->rows("Hesap").size(), 3);
    QVERIFY(m_program->rows("Rapor").isEmpty());
}

void TestBitir::kapatStraightAfterTypingKeepsTheRemaining_data()
{
    QTest::addColumn<bool>("closeBox");
    // Both ways of closing are tried because they start differently, one as a menu shortcut and
    // one as a close event on the window. Both have to take over the typed text first.
    QTest::newRow("Alt+X") << false;
    QTest::newRow("title-bar close box") << true;
}

// The amount is typed and the dialog closed at once, without leaving the box first.
void TestBitir::kapatStraightAfterTypingKeepsTheRemaining()
{
    QFETCH(bool, closeBox);
    m_program->closeRow(1);
    AccountProgram::activate(Bitir);
    // No Return follows, so the 5 is still unconfirmed text in the box when the dialog closes.
    // Without a commit on closing, the record would lack the received amount, the remaining amount
    // or both.
    KeyTyping::typeText(Bitir->DBEdit8, QStringLiteral("5"));
    if (closeBox)
        Bitir->close();
    else
        QTest::keyClick(Bitir->DBEdit8, Qt::Key_X, Qt::AltModifier);
    QVERIFY(!Bitir->isVisible());

    Form1->Yenile1Click();
    const QVariantMap ali = account(m_program->rows("Hesap"), "Ali");
    QCOMPARE(money(ali, "Alinan"), Money::fromWhole(5));
    QCOMPARE(money(ali, "Kalan"), Money::fromWhole(AliFee - 5));
}

void TestBitir::closingRefusesATypedTextThatIsNoAmount()
{
    m_program->closeRow(1);
    AccountProgram::activate(Bitir);
    KeyTyping::typeText(Bitir->DBEdit8, QStringLiteral("-"));
    // A lone minus sign may be typed as the start of a number but is no amount itself. close()
    // returns false and the dialog stays, so the operator can correct the text instead of losing
    // it unnoticed.
    QVERIFY(!Bitir->close());
    QVERIFY(Bitir->isVisible());
    QCOMPARE(MessageBox::shown().size(), 1);

    AccountProgram::retype(Bitir->DBEdit8, QStringLiteral("5"));
    QVERIFY(Bitir->close());
    QVERIFY(!Bitir->isVisible());
    QCOMPARE(Form1->Table1->field("Kalan").asMoney(), Money::fromWhole(AliFee - 5));
}

// Keys the window system still addresses to the board after the close command has opened the
// dialog (typed while the program was held up) are the dialog's; keys addressed to the dialog after
// it has gone are the board's, and change no record.
void TestBitir::keysTypedAheadFollowTheDialog()
{
    m_program->closeRow(1);
    // The dialog is deliberately not activated by the case. The digits are addressed to the grid
    // and still have to fill the received box, Return has to move past the read-only remainder to
    // DBEdit10, and F2 has to settle.
    QTest::keyClicks(Form1->StringGrid1, QStringLiteral("3506691"));
    QCOMPARE(Bitir->DBEdit8->text(), QStringLiteral("3506691"));
    QTest::keyClick(Form1->StringGrid1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), Bitir->DBEdit10);
    QTest::keyClick(Form1->StringGrid1, Qt::Key_F2);
    QVERIFY(!Bitir->isVisible());
    const QList<QVariantMap> report = m_program->rows("Rapor");
    QCOMPARE(report.size(), 1);
    QCOMPARE(report.value(0).value("Kullanici").toString(), QStringLiteral("Ali"));
    QCOMPARE(money(report.value(0), "Alinan"), Money::fromWhole(3506691));
    QCOMPARE(money(report.value(0), "Kalan"), Money::fromWhole(AliFee - 3506691));

    // Now the direction is reversed: the dialog is hidden and keys still arrive for it. Its text
    // must not change, and above all the dataset must not go into edit, since its current record
    // now belongs to a different account.
    const QString shown = Bitir->DBEdit8->text();
    QTest::keyClicks(Bitir->DBEdit8, QStringLiteral("77"));
    QCOMPARE(Bitir->DBEdit8->text(), shown);
    QVERIFY(!Form1->Table1->isEditing());
    QCOMPARE(m_program->rows("Hesap").size(), 2);
}

void TestBitir::amountsBeyondTheRangeAreRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // The first amount is valid by itself, but 2125000 + 922337203685477 exceeds what a 64-bit
    // count of ten-thousandths can hold, so the subtraction has to be refused. The other two fail
    // while being read. The last shows that the limit is exactly 922337203685477: the extra 0,0001
    // is refused although it would still fit into 64 bits.
    QTest::newRow("Kalan would not fit")
        << "-922337203685477"
        << "Kalan hesaplanamadı: Ücret ile Alınan arasındaki fark tutar olarak tutulamayacak kadar büyük.";
    QTest::newRow("no amount at all") << "922337203685478"
                                      << "'922337203685478' is not a valid floating point value";
    QTest::newRow("beyond by a fraction") << "922337203685477,0001"
                                          << "'922337203685477,0001' is not a valid floating point value";
}

// A received amount that the money arithmetic cannot carry is refused where it is typed: the record
// keeps its amounts, Kalan shows nothing wrapped, and a correct amount then settles as usual.
void TestBitir::amountsBeyondTheRangeAreRefused()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    m_program->closeRow(1);
    // A valid amount goes in first, so there is a known state to fall back to. The message list is
    // then cleared, so that the comparison below sees nothing but the refusal.
    typeReceived(QStringLiteral("5"));
    MessageBox::shown().clear();

    typeReceived(typed);
    QCOMPARE(MessageBox::shown(), QStringList{message});
    QCOMPARE(Form1->Table1->field("Alinan").asMoney(), Money::fromWhole(5));
    QCOMPARE(Form1->Table1->field("Kalan").asMoney(), Money::fromWhole(AliFee - 5));
    QCOMPARE(Bitir->DBEdit9->text(), QString::number(AliFee - 5));
    // The focus has to stay in the refused box although Return was pressed. The operator can then
    // type the correct amount directly, and 2125000 - 2125010 leaves -10.
    QCOMPARE(QApplication::focusWidget(), Bitir->DBEdit8);
    QVERIFY(m_program->rows("Rapor").isEmpty());

    typeReceived(QStringLiteral("2125010"));
    QTest::keyClick(Bitir->DBEdit8, Qt::Key_F2);
    const QVariantMap report = m_program->rows("Rapor").value(0);
    QCOMPARE(money(report, "Alinan"), Money::fromWhole(2125010));
    QCOMPARE(money(report, "Kalan"), Money::fromWhole(-10));
}

// A second close of a saved account: what the operator types is the new amount, not digits added
// to the old one.
void TestBitir::typingReplacesTheStoredReceivedAmount()
{
    m_program->closeRow(1);
    typeReceived(QStringLiteral("5"));
    QTest::keyClick(Bitir->DBEdit8, Qt::Key_F3);
    QVERIFY(!Bitir->isVisible());

    m_program->closeRow(1);
    AccountProgram::activate(Bitir);
    QCOMPARE(QApplication::focusWidget(), Bitir->DBEdit8);
    // Nothing is selected by the case itself. The box has to come up with its old content ready to
    // be replaced, otherwise the 7 would be joined to the stored 5.
    KeyTyping::typeText(Bitir->DBEdit8, QStringLiteral("7"));
    QTest::keyClick(Bitir->DBEdit8, Qt::Key_F2);
    const QVariantMap report = m_program->rows("Rapor").value(0);
    QCOMPARE(money(report, "Alinan"), Money::fromWhole(7));
    QCOMPARE(money(report, "Kalan"), Money::fromWhole(AliFee - 7));
}

void TestBitir::kapatThenCloseOnAnotherAccountLosesThem()
{
    m_program->closeRow(1);
    typeReceived(QStringLiteral("5"));
    // The dialog closes with Ali's values still pending. Closing another account needs the same
    // dataset, so the command has to cancel that edit; storing it would give Ali a fee that nobody
    // saved.
    Bitir->Kapat1Click();
    m_program->closeRow(2);
    QVERIFY(Bitir->isVisible());
    QCOMPARE(Bitir->DBEdit2->text(), QStringLiteral("Veli"));
    QCOMPARE(Bitir->ClosingFee, VeliFee);
    AccountProgram::activate(Bitir);
    // Saving Veli is the moment at which Ali's dropped values could slip into the file, which is
    // why both accounts are read afterwards.
    QTest::keyClick(Bitir->DBEdit8, Qt::Key_F3);

    const QList<QVariantMap> hesap = m_program->rows("Hesap");
    QVERIFY(account(hesap, "Ali").value("Ucret").isNull());
    QVERIFY(account(hesap, "Ali").value("Alinan").isNull());
    QCOMPARE(money(account(hesap, "Veli"), "Ucret"), Money::fromWhole(VeliFee));
}

void TestBitir::kapatThenCloseOnTheSameAccountContinues()
{
    m_program->closeRow(1);
    typeReceived(QStringLiteral("5"));
    Bitir->Kapat1Click();
    m_program->at(15, 40);
    // The same account is still under edit, so the command continues that record instead of
    // cancelling it. Fee and end time are priced afresh for 95 minutes, while the received 5 typed
    // earlier is kept.
    m_program->closeRow(1);
    QCOMPARE(Bitir->ClosingFee, qint64(2625000));
    QCOMPARE(Form1->Table1->field("Ucret").asInteger(), 2625000);
    QCOMPARE(Form1->Table1->field("Bitir").asString(), QStringLiteral("15:40:00"));
    QCOMPARE(Form1->Table1->field("Alinan").asInteger(), 5);
}

void TestBitir::saveThenCloseAgainPricesAfresh()
{
    m_program->closeRow(1);
    AccountProgram::activate(Bitir);
    QTest::keyClick(Bitir->DBEdit8, Qt::Key_F3);
    QVERIFY(!Bitir->isVisible());
    QCOMPARE(money(account(m_program->rows("Hesap"), "Ali"), "Ucret"), Money::fromWhole(AliFee));
    QCOMPARE(Form1->board().rows[0].Ucret, Money::editText(Money::fromWhole(AliFee)));

    m_program->at(16, 5);
    m_program->closeRow(1);
    // The new fee covers the whole time from 14:05, not the time since the save. Adding to the
    // saved fee instead would charge the first 75 minutes twice.
    QCOMPARE(Bitir->ClosingFee, qint64(3250000));
    AccountProgram::activate(Bitir);
    QTest::keyClick(Bitir->DBEdit8, Qt::Key_F3);
    const QVariantMap ali = account(m_program->rows("Hesap"), "Ali");
    QCOMPARE(money(ali, "Ucret"), Money::fromWhole(3250000));
    QCOMPARE(ali.value("Bitir").toString(), QStringLiteral("16:05:00"));
}

// Saved with an amount received, closed later at a higher fee: what is owed follows the new fee in the
// dialog, in the stored account and in the report.
void TestBitir::closingASavedAccountAgainOwesTheNewDifference()
{
    m_program->closeRow(1);
    typeReceived(QStringLiteral("2200000"));
    // At the first closing 2125000 - 2200000 leaves -75000, so change is due. Twenty minutes later
    // the fee has risen to 2625000 and the same received amount leaves 425000 owed.
    QCOMPARE(Form1->Table1->field("Kalan").asInteger(), AliFee - 2200000);
    QTest::keyClick(Bitir->DBEdit8, Qt::Key_F3);
    QVERIFY(!Bitir->isVisible());

    m_program->at(15, 40);
    m_program->closeRow(1);
    QCOMPARE(Bitir->ClosingFee, qint64(2625000));
    // The dialog has not been activated again here, so the coupling between the boxes is not yet
    // at work. The close command itself has to bring the remainder up to date, or the old -75000
    // would be shown and settled.
    QCOMPARE(Form1->Table1->field("Kalan").asMoney(), Money::fromWhole(425000));
    QCOMPARE(Bitir->DBEdit9->text(), QStringLiteral("425000"));
    AccountProgram::activate(Bitir);
    QTest::keyClick(Bitir->DBEdit8, Qt::Key_F2);
    QVERIFY(!Bitir->isVisible());

    const QVariantMap report = m_program->rows("Rapor").value(0);
    QCOMPARE(money(report, "Ucret"), Money::fromWhole(2625000));
    QCOMPARE(money(report, "Alinan"), Money::fromWhole(2200000));
    QCOMPARE(money(report, "Kalan"), Money::fromWhole(425000));
}

void TestBitir::saveRefusesAWrongStartTime()
{
    m_program->closeRow(1);
    AccountProgram::activate(Bitir);
    // The text has the right shape but an hour that does not exist, so a check of the pattern
    // alone would let it through. The refusal keeps the record in edit and the file at 14:05:00.
    AccountProgram::retype(Bitir->DBEdit5, QStringLiteral("25:00:00"));
    QTest::keyClick(Bitir->DBEdit5, Qt::Key_F3);
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(Bitir->isVisible());
    QCOMPARE(Form1->Table1->state(), Dataset::State::Edit);
    const QVariantMap ali = account(m_program->rows("Hesap"), "Ali");
    QCOMPARE(ali.value("Basla").toString(), QStringLiteral("14:05:00"));
    QVERIFY(ali.value("Ucret").isNull());
}

void TestBitir::settleMovesTheAccountToTheReport()
{
    m_program->closeRow(2);
    typeReceived(QStringLiteral("250100"));
    // The fee of 250080 minus 250100 leaves -20, a small remainder that would vanish if the
    // amounts were rounded to the step of 250000.
    QCOMPARE(Form1->Table1->field("Kalan").asInteger(), -20);
    QTest::keyClick(Bitir->DBEdit8, Qt::Key_F2);

    QVERIFY(!Bitir->isVisible());
    QVERIFY(Form1->Timer1->isActive());
    const QList<QVariantMap> hesap = m_program->rows("Hesap");
    // The account has to leave Hesap in the same operation that adds it to Rapor. Checking both
    // tables catches an account that is copied but not removed, as well as one that is removed but
    // not reported.
    QCOMPARE(hesap.size(), 2);
    QVERIFY(account(hesap, "Veli").isEmpty());
    const QList<QVariantMap> rapor = m_program->rows("Rapor");
    QCOMPARE(rapor.size(), 1);
    const QVariantMap& report = rapor.first();
    QCOMPARE(report.value("Kullanici").toString(), QStringLiteral("Veli"));
    QCOMPARE(report.value("Tarih").toString(), QStringLiteral("2026-03-21"));
    QCOMPARE(report.value("Basla").toString(), QStringLiteral("14:00:00"));
    QCOMPARE(report.value("Bitir").toString(), QStringLiteral("15:20:30"));
    QCOMPARE(money(report, "Ucret"), Money::fromWhole(VeliFee));
    QCOMPARE(money(report, "Kalan"), Money::fromWhole(-20));
    QCOMPARE(report.value("Yonetici").toString(), QStringLiteral("Ayşe"));
    QVERIFY(report.value("SecimUcret").isNull());
    // The board was read again: the account below moved up one row.
    QCOMPARE(Form1->board().OpenCount, 2);
    QCOMPARE(Form1->board().rows[0].Kullanici, QStringLiteral("Ali"));
    QCOMPARE(Form1->board().rows[1].Kullanici, QStringLiteral("Ayşe"));
}

void TestBitir::failedSettleLeavesEverythingOpen()
{
    m_program->closeRow(1);
    typeReceived(QStringLiteral("5"));
    // This makes SQLite refuse writes on the program's own connection while reads go on working.
    // The settle then fails at the database, and the case can still read both tables to compare
    // them.
    QSqlQuery(Form1->database().connection()).exec(QStringLiteral("pragma query_only = 1"));
    QTest::keyClick(Bitir->DBEdit8, Qt::Key_F2);

    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(Bitir->isVisible());
    // A failed settle has to leave the dialog in charge: visible, with the timer off and the
    // record in edit with its 5. That state is what lets the second F2 succeed without anything
    // being typed again.
    QVERIFY(!Form1->Timer1->isActive());
    QCOMPARE(Form1->Table1->state(), Dataset::State::Edit);
    QCOMPARE(Form1->Table1->field("Kullanici").asString(), QStringLiteral("Ali"));
    QCOMPARE(Form1->Table1->field("Alinan").asInteger(), 5);
    QCOMPARE(Form1->Table1->recordCount(), 3);
    QCOMPARE(Form1->board().OpenCount, 3);
    QCOMPARE(m_program->rows("Hesap").size(), 3);
    QVERIFY(account(m_program->rows("Hesap"), "Ali").value("Ucret").isNull());
    QVERIFY(m_program->rows("Rapor").isEmpty());

    QSqlQuery(Form1->database().connection()).exec(QStringLiteral("pragma query_only = 0"));
    QTest::keyClick(Bitir->DBEdit8, Qt::Key_F2);
    QVERIFY(!Bitir->isVisible());
    QCOMPARE(m_program->rows("Rapor").size(), 1);
    QCOMPARE(money(m_program->rows("Rapor").first(), "Alinan"), Money::fromWhole(5));
    QCOMPARE(m_program->rows("Hesap").size(), 2);
}

void TestBitir::settleFailingAtTheCommitKeepsTheAccountOnItsRow_data()
{
    // A column of this enum type works because the type is registered with Q_DECLARE_METATYPE
    // ahead of the class. Without that, addColumn and QFETCH would not compile for it.
    QTest::addColumn<FaultVfs::Fault>("fault");
    QTest::addColumn<QString>("cause");
    QTest::newRow("full disk") << FaultVfs::Fault::DiskFull << QStringLiteral("disk dolu");
    QTest::newRow("write error") << FaultVfs::Fault::WriteError << QStringLiteral("giriş/çıkış hatası");
    QTest::newRow("sync error") << FaultVfs::Fault::SyncError << QStringLiteral("giriş/çıkış hatası");
}

void TestBitir::settleFailingAtTheCommitKeepsTheAccountOnItsRow()
{
    QFETCH(FaultVfs::Fault, fault);
    QFETCH(QString, cause);
    m_program->closeRow(1);
    AccountProgram::activate(Bitir);
    AccountProgram::retype(Bitir->DBEdit8, QStringLiteral("3506691"));
    KeyTyping::pressKey(Bitir->DBEdit8, Qt::Key_Tab);
    // The counter is set back right before the fault is armed, so failures from earlier steps
    // cannot satisfy the check that follows the block.
    FaultVfs::resetFailures();
    {
        FaultVfs::Armed armed(fault);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCoreApplication::processEvents(); // whatever the failure queued runs before the checks
    }
    // Proves that the armed fault was really hit. Otherwise a settle that failed for some
    // different reason could pass for a commit failure.
    QVERIFY(FaultVfs::failures() > 0);

    QCOMPARE(MessageBox::shown().size(), 1);
    const QString message = MessageBox::shown().first();
    QVERIFY2(message.contains(cause), qPrintable(message));
    // The operator has to be told why the write failed. If undoing the transaction fails too, its
    // error must not take the place of the original cause in the message.
    QVERIFY2(!message.contains(QStringLiteral("rollback")), qPrintable(message));
    // The dialog stays on the account with what was typed.
    QVERIFY(Bitir->isVisible());
    // The account is compared by its key as well as by the name shown, so a dialog that merely
    // kept its old text while pointing at another record would be found out.
    QCOMPARE(Bitir->accountKod(), account(m_program->rows("Hesap"), "Ali").value("Kod").toLongLong());
    QCOMPARE(Bitir->DBEdit2->text(), QStringLiteral("Ali"));
    QCOMPARE(Bitir->DBEdit8->text(), Form1->Table1->field("Alinan").displayText());
    QCOMPARE(Form1->Table1->state(), Dataset::State::Edit);
    QCOMPARE(Form1->Table1->field("Alinan").asInteger(), 3506691);
    // File, datasets and board agree: three open accounts, Ali on row 1, nothing settled.
    QCOMPARE(m_program->rows("Hesap").size(), 3);
    QVERIFY(m_program->rows("Rapor").isEmpty());
    QCOMPARE(Form1->Table1->recordCount(), 3);
    // The report's own dataset is checked in addition to the table. A row added there and not
    // taken back would be shown as settled although the file has none.
    QCOMPARE(Rapor->Table1->recordCount(), 0);
    QCOMPARE(Form1->board().OpenCount, 3);
    QCOMPARE(Form1->board().rows[0].Kullanici, QStringLiteral("Ali"));

    // Once the disk takes writes, the same keys settle Ali and no one else.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QVERIFY(!Bitir->isVisible());
    QCOMPARE(m_program->rows("Rapor").size(), 1);
    QCOMPARE(m_program->rows("Rapor").first().value("Kullanici").toString(), QStringLiteral("Ali"));
    QCOMPARE(money(m_program->rows("Rapor").first(), "Alinan"), Money::fromWhole(3506691));
    QCOMPARE(m_program->rows("Hesap").size(), 2);
    QCOMPARE(Form1->board().OpenCount, 2);
    // Veli moves up to the first row once Ali is gone. Had the failed attempt shifted the dialog's
    // position, the retry would have settled Veli instead.
    QCOMPARE(Form1->board().rows[0].Kullanici, QStringLiteral("Veli"));
    QCOMPARE(MessageBox::shown().size(), 1);
}

void TestBitir::settleAfterTheFileWasMovedWritesNothing()
{
    m_program->closeRow(1);
    typeReceived(QStringLiteral("5"));
    const QString path = m_program->fixture.databasePath();
    const QString moved = path + QStringLiteral(".tasindi");
    // The file is renamed while the program has it open. The write-ahead log keeps the old name,
    // so the log is read under the old path and the database under the new one.
    QVERIFY(QFile::rename(path, moved));
    const QByteArray log = fileBytes(path + QStringLiteral("-wal"));
    const QByteArray file = fileBytes(moved);

    QTest::keyClick(Bitir->DBEdit8, Qt::Key_F2);
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY2(MessageBox::shown().first().contains(path), qPrintable(MessageBox::shown().first()));
    QVERIFY2(MessageBox::shown().first().contains(QStringLiteral("yeniden başlatın")),
             qPrintable(MessageBox::shown().first()));
    QVERIFY(Bitir->isVisible());
    QCOMPARE(Form1->Table1->field("Alinan").asInteger(), 5);
    // The F5 refresh, which stores pending values, is refused the same way.
    QVERIFY_THROWS_EXCEPTION(KorvelantError, Form1->Yenile1Click());
    // Comparing bytes is stricter than counting rows: neither the log nor the moved file may have
    // changed at all. The last check makes sure that no new, empty database was created at the old
    // path.
    QCOMPARE(fileBytes(path + QStringLiteral("-wal")), log);
    QCOMPARE(fileBytes(moved), file);
    QVERIFY(!QFile::exists(path));
}

void TestBitir::dialogStaysOnItsAccountThroughARefresh_data()
{
    QTest::addColumn<bool>("eventsRun");
    QTest::addColumn<bool>("dialogActive");
    // The first flag says whether queued events run between refresh and settle, the second whether
    // the dialog keeps the activation. The middle row is the hard one: the settle must find its
    // account without any help from queued work.
    QTest::newRow("once the refresh is over") << true << false;
    QTest::newRow("settled straight after the refresh") << false << false;
    QTest::newRow("refreshed while the dialog is active") << true << true;
}

void TestBitir::dialogStaysOnItsAccountThroughARefresh()
{
    QFETCH(bool, eventsRun);
    QFETCH(bool, dialogActive);
    m_program->closeRow(2);
    QCoreApplication::processEvents(); // the dialog's own activation, so nothing else is pending
    typeReceived(QStringLiteral("7"));
    if (!dialogActive)
        AccountProgram::activate(Form1);
    // The refresh stores the pending 7 and rereads the table, after which the dataset need not
    // stand on Veli any more. The dialog has to return to its own account, because F2 acts on the
    // dataset's current record.
    Form1->Yenile1Click();
    QCOMPARE(Form1->board().OpenCount, 3);
    QCOMPARE(Form1->board().rows[2].Kullanici, QStringLiteral("Ayşe"));
    QCOMPARE(money(account(m_program->rows("Hesap"), "Veli"), "Alinan"), Money::fromWhole(7));
    if (eventsRun) {
        QCoreApplication::processEvents();
        QCOMPARE(Form1->Table1->field("Kullanici").asString(), QStringLiteral("Veli"));
        QCOMPARE(Bitir->DBEdit2->text(), QStringLiteral("Veli"));
        QCOMPARE(Form1->Table1->field("Alinan").asInteger(), 7);
    }
    // The command is called directly, since a key press could bring activation and other events
    // into the row that is meant to run without them.
    Bitir->SpeedButton1Click();
    QCOMPARE(m_program->rows("Rapor").value(0).value("Kullanici").toString(), QStringLiteral("Veli"));
    QCOMPARE(money(m_program->rows("Rapor").value(0), "Alinan"), Money::fromWhole(7));
    QCOMPARE(m_program->rows("Hesap").size(), 2);
    QVERIFY(account(m_program->rows("Hesap"), "Veli").isEmpty());
}

void TestBitir::dialogStaysOnItsAccountThroughAnOpen()
{
    m_program->closeRow(2);
    typeReceived(QStringLiteral("7"));
    AccountProgram::activate(Form1);
    // Opening an account appends a record to the very dataset that the close dialog is showing.
    // The dialog therefore has to be hidden while the new record is current, and Veli's pending 7
    // has to be stored before it.
    ModalRunner::set([](TBaslat& dialog) {
        QVERIFY(!Bitir->isVisible()); // it never shows the new record
        KeyTyping::typeText(dialog.DBEdit2, QStringLiteral("Yeni"));
        dialog.SpeedButton1Click();
    });
    Form1->SpeedButton1Click();

    QVERIFY(Bitir->isVisible());
    // After the save the dataset must be back on the account the dialog remembers. Comparing the
    // keys shows this before F2 is pressed, when a wrong record would settle the newly opened
    // account.
    QCOMPARE(Bitir->accountKod(), Form1->Table1->field("Kod").asInteger());
    QCOMPARE(Bitir->DBEdit2->text(), QStringLiteral("Veli"));
    QCOMPARE(money(account(m_program->rows("Hesap"), "Veli"), "Alinan"), Money::fromWhole(7));
    AccountProgram::activate(Bitir);
    QTest::keyClick(Bitir->DBEdit8, Qt::Key_F2);
    QCOMPARE(m_program->rows("Rapor").value(0).value("Kullanici").toString(), QStringLiteral("Veli"));
    QVERIFY(!account(m_program->rows("Hesap"), "Yeni").isEmpty());
    // Three accounts, plus the one opened, minus the one settled, make three again. The check for
    // Yeni above is needed because the count alone could not tell which one had gone.
    QCOMPARE(m_program->rows("Hesap").size(), 3);
}

void TestBitir::tariffPickFillsTheRateOnCloseUpOnly()
{
    m_program->closeRow(1);
    AccountProgram::activate(Bitir);
    Bitir->DBLookupComboBox1->setFocus();
    // The open dialog fills the rate while a tariff is being typed; this one must not. A typed g
    // selects Gece, but the account keeps its 1500000 until the list is opened and closed.
    KeyTyping::typeText(Bitir->DBLookupComboBox1, QStringLiteral("g"));
    QCOMPARE(Form1->Table1->field("Secim").asString(), QStringLiteral("Gece"));
    QCOMPARE(Form1->Table1->field("SecimUcret").asInteger(), 1500000); // typing alone keeps the rate

    Bitir->DBLookupComboBox1->pick(1);
    // Opening and closing the list is what triggers the rate, so both steps are made after the
    // pick. Oyun has a rate of 2.5, which rounds to the even 2. The fee stays as priced, because
    // the new rate does not reach back into it.
    Bitir->DBLookupComboBox1->showPopup();
    Bitir->DBLookupComboBox1->hidePopup();
    QCOMPARE(Form1->Table1->field("Secim").asString(), QStringLiteral("Oyun"));
    QCOMPARE(Form1->Table1->field("SecimUcret").asInteger(), 2);
    QCOMPARE(Form1->Table1->field("Ucret").asInteger(), AliFee); // the fee is not priced again
}

void TestBitir::enterMovesAsTabAndWraps_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("key");
    // Two rows pass over boxes or wrap around: the received amount goes on to DBEdit10 because the
    // remainder is outside the Tab order, and the last box leads back to the name. The Tab rows
    // make sure that one key press moves a single box.
    QTest::newRow("last wraps to the name") << "DBEdit10"
                                            << "DBEdit2" << int(Qt::Key_Return);
    QTest::newRow("received skips the remaining") << "DBEdit8"
                                                  << "DBEdit10" << int(Qt::Key_Return);
    QTest::newRow("start to end") << "DBEdit5"
                                  << "DBEdit6" << int(Qt::Key_Return);
    QTest::newRow("computer to start") << "DBLookupComboBox2"
                                       << "DBEdit5" << int(Qt::Key_Return);
    QTest::newRow("minutes to fee") << "DBEdit13"
                                    << "DBEdit7" << int(Qt::Key_Return);
    QTest::newRow("Tab: name to computer, once") << "DBEdit2"
                                                 << "DBLookupComboBox2" << int(Qt::Key_Tab);
    QTest::newRow("Tab: start to end, once") << "DBEdit5"
                                             << "DBEdit6" << int(Qt::Key_Tab);
}

void TestBitir::enterMovesAsTabAndWraps()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, key);
    m_program->closeRow(1);
    AccountProgram::activate(Bitir);
    auto* start = Bitir->findChild<QWidget*>(from);
    start->setFocus();
    KeyTyping::pressKey(start, key);
    QCOMPARE(Bitir->focusWidget()->objectName(), to);
    QVERIFY(Bitir->isVisible());
    // The record is in edit during these moves, so an Enter that also saved or settled would
    // change one of the two tables. Three open accounts and an empty report rule out a settle.
    QCOMPARE(m_program->rows("Hesap").size(), 3);
    QVERIFY(m_program->rows("Rapor").isEmpty());
}

// The fee and the received amount read as money, like the board, except in the box being typed into.
void TestBitir::moneyBoxesShowTheDisplayTextUnlessEdited()
{
    m_program->closeRow(1);
    AccountProgram::activate(Bitir);
    QCOMPARE(Bitir->focusWidget(), Bitir->DBEdit8);
    QCOMPARE(Bitir->DBEdit7->text(), Money::currencyText(Money::fromWhole(AliFee)));
    KeyTyping::typeText(Bitir->DBEdit8, QStringLiteral("2875001"));
    KeyTyping::pressKey(Bitir->DBEdit8, Qt::Key_Return);
    // The text form depends on the focus, so the case first confirms that the box has really been
    // left before it compares the currency text.
    QVERIFY(!Bitir->DBEdit8->hasFocus());
    QCOMPARE(Bitir->DBEdit8->text(), Money::currencyText(Money::fromWhole(2875001)));
    QCOMPARE(Bitir->DBEdit7->text(), Money::currencyText(Money::fromWhole(AliFee)));

    // Back in the box, the amount is there to be typed over.
    Bitir->DBEdit8->setFocus(Qt::BacktabFocusReason);
    QCOMPARE(Bitir->DBEdit8->text(), Money::editText(Money::fromWhole(2875001)));
    // The box holds the edit form again without having been changed. Saving from there must read
    // that text back to the same amount, so switching between the two forms loses nothing.
    QTest::keyClick(Bitir->DBEdit8, Qt::Key_F3);
    QCOMPARE(account(m_program->rows("Hesap"), "Ali").value("Alinan").toLongLong(),
             Money::fromWhole(2875001));
}

KORVELANT_GUI_TEST_MAIN(TestBitir)
#include "TestBitir.moc"
