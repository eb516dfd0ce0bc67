// What a Kasiyer does in the close dialog that takes money out of the books or changes what a fee is
// computed from: a settle for less than the account came to, a fee typed lower, a later start, another
// tariff. Each asks "Yönetici Onayı" first and ends in the journal with who approved, who asked, why and
// both values; refused, nothing changes and the dialog stays as the operator left it. A Yönetici does it
// directly (traced), and without operators nothing is asked. The program's own stores of pending values
// (the exit, a refresh of the board) never meet a refusal.
#include "GuiTestMain.h"
#include "ShiftProgram.h"

#include "takings/ApprovalGuard.h"
#include "takings/ManagerApproval.h"
#include "windows/Approval.h"
#include "windows/ApprovalDialog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QToolButton>

namespace {

// Amounts are stored as scaled integers, so a fee of 31 lira is compared as 31 * TL.
constexpr qint64 TL = Money::Scale;

// Decides which program Counter builds. Cashier and Manager run with a shift, opened with index 1
// or 0 and the PIN that goes with it; NoOperators runs the plain account program.
enum class Who
{
    Cashier,
    Manager,
    NoOperators
};

// What Answerer does with the approval dialog. The data table carries it as an int, and the test
// casts it back.
enum class Answer
{
    None, // no dialog is expected; one that comes anyway is refused and remembered
    Refuse,
    WrongPin,
    Approve
};

// Typed into the dialog by Answerer and expected again, unchanged, in the record's "Neden".
const QString reason = QStringLiteral("müşteri indirimi");

// Answers the approval dialog the next action opens.
class Answerer
{
public:
    // Call this just before the action. The dialog blocks the action until it is answered, so the
    // answer has to be queued first and is then delivered by the event loop that runs under the
    // dialog.
    void arm(Answer answer)
    {
        // One Answerer can be armed several times in a test; without this reset the second check
        // would read what the first dialog left.
        seen = false;
        details.clear();
        QTimer::singleShot(0, [this, answer] {
            ApprovalDialog* dialog = Approval::openDialog();
            if (!dialog)
                return;
            seen = true;
            details = dialog->Ayrinti->text();
            // None and Refuse skip the typing and go straight to Escape.
            if (answer == Answer::WrongPin || answer == Answer::Approve) {
                KeyTyping::typeText(dialog->ManagerPin, answer == Answer::Approve ? ShiftProgram::managerPin()
                                                                                  : QStringLiteral("11111"));
                // The PIN input is left before the reason goes in, as an operator would move
                // through the dialog; F2 then confirms.
                QTest::keyClick(dialog->ManagerPin, Qt::Key_Tab);
                dialog->Reason->insert(reason);
                QTest::keyClick(dialog->Reason, Qt::Key_F2);
                if (answer == Answer::Approve)
                    return;
                // After a wrong PIN the dialog is still up, so its problem text can be read here,
                // before Escape closes it.
                problem = dialog->Problem->text();
            }
            // Without this key a refused dialog would stay open and the action under test would
            // not return.
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
    }

    bool seen = false;
    QString details;
    QString problem;
};

// The program with an account Gülşen opened at 14:05 at 15 an hour, two hours on the board (31 TL, as the
// board rounds), and the close dialog on it; with operators, the shift of who is open and who is signed in.
struct Counter
{
    // The order matters: the account exists before the program starts, the shift is opened before
    // the clock moves, and the close dialog comes last, on a fee that is already up to date.
    explicit Counter(Who who)
    {
        if (who == Who::NoOperators) {
            own = std::make_unique<AccountProgram>();
            program = own.get();
        } else {
            // The shift program owns the account program here; the raw pointer lets the rest of
            // Counter treat both set-ups alike.
            shifts = std::make_unique<ShiftProgram>();
            program = shifts->program.get();
        }
        program->addAccount(QStringLiteral("Gülşen"), QStringLiteral("14:05:00"), 15);
        if (shifts) {
            // With operators the start waits on a dialog, which openShift() answers; the plain
            // program below has none to answer.
            shifts->startAndWaitForDialog();
            if (who == Who::Cashier)
                ShiftProgram::openShift(1, ShiftProgram::cashierPin(), QStringLiteral("0"));
            else
                ShiftProgram::openShift(0, ShiftProgram::managerPin(), QStringLiteral("0"));
        } else {
            program->start();
        }
        // From 14:05 to 16:05 is two hours, 30 at 15 an hour, which the board turns into 31. The
        // tick is called by hand, so the test doesn't wait for the real timer.
        program->at(16, 5, 0);
        Form1->Timer1Timer();
        // Taken after the tick and before the dialog opens, so a refused action can be compared
        // with the metered row, field for field.
        stored = program->rows(QStringLiteral("Hesap"));
        closeAgain();
    }

    // Also used for a second closing in the same test, once the account has been changed and
    // saved. The dialog is activated so that the key helpers find their focus inside it.
    void closeAgain()
    {
        program->closeRow(1);
        QVERIFY(Bitir->isVisible());
        AccountProgram::activate(Bitir);
    }

    QList<QVariantMap> rows(const QString& table) const { return program->rows(table); }

    // The approvals in the journal, their records as written.
    QList<QJsonObject> approvals() const
    {
        // Keeps the order of the journal rows. A record that doesn't parse becomes an empty object
        // and still counts, so a check of the size notices it.
        QList<QJsonObject> found;
        for (const QVariantMap& row : rows(QStringLiteral("Gunluk"))) {
            if (row.value("Tablo").toString() == ManagerApproval::journalTable())
                found << QJsonDocument::fromJson(row.value("Kayit").toString().toUtf8()).object();
        }
        return found;
    }

    // The count is read from the manager's row, since it is the manager's PIN that was mistyped,
    // not the cashier's. The -1 keeps a missing row from passing as zero wrong tries.
    int wrongPins() const
    {
        for (const QVariantMap& row : rows(QStringLiteral("Kasiyer"))) {
            if (row.value("Ad").toString() == QStringLiteral("Ayşe Yılmaz"))
                return row.value("Hatali").toInt();
        }
        return -1;
    }

    // Just one of these two is set, and it keeps alive what the program pointer refers to.
    std::unique_ptr<ShiftProgram> shifts;
    std::unique_ptr<AccountProgram> own;
    AccountProgram* program = nullptr;
    QList<QVariantMap> stored; // Hesap before the close dialog
};

// The key goes to the input that has the focus, as from a real keyboard, and to the dialog itself
// only when nothing has it.
void settleKey()
{
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Bitir.operator->(),
                    Qt::Key_F2);
}

void saveKey()
{
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Bitir.operator->(),
                    Qt::Key_F3);
}

// Types the text and leaves the input with Tab. AccountProgram::retype alone leaves the value
// typed but the input not yet left, a difference the exit tests rely on.
void retype(QLineEdit* edit, const QString& text)
{
    AccountProgram::retype(edit, text);
    KeyTyping::pressKey(edit, Qt::Key_Tab);
}

// What each guarded action is in the close dialog, what it leaves behind when done, and what its
// approval's record says.
struct Case
{
    QString islem;
    // Runs with the close dialog open and active, and returns only after an approval dialog, if
    // one came, has been answered.
    std::function<void()> act;
    std::function<void(Counter&)> done;
    QString once; // a part of the record's values before, and after
    QString sonra;
    // Empty means that the record must not hold the amounts at all. Set both or neither: the check
    // reads ucret whenever hesaplanan has a value.
    std::optional<qint64> hesaplanan;
    // The money taken, not the account's fee: with a fee of 31 and 20 received, the record's
    // "Ucret" is 20.
    std::optional<qint64> ucret;
    QString details; // what the dialog shows
};

// A name that none of the branches matches gets the tariff case at the end, so a new action needs
// its own branch above it.
Case caseNamed(const QString& name)
{
    if (name == QLatin1String("received less")) {
        return {ApprovalGuard::actionText(ApprovalGuard::Action::SettleShort),
                [] {
                    // 20 received against a fee of 31. The fee itself stays, so the report row
                    // keeps 31 beside the 20.
                    retype(Bitir->DBEdit8, QStringLiteral("20"));
                    settleKey();
                },
                [](Counter& c) {
                    QCOMPARE(c.rows("Rapor").size(), 1);
                    QCOMPARE(c.rows("Rapor")[0].value("Ucret").toLongLong(), 31 * TL);
                    QCOMPARE(c.rows("Rapor")[0].value("Alinan").toLongLong(), 20 * TL);
                },
                QStringLiteral("Ücret 31 TL"),
                QStringLiteral("Alınan 20 TL"),
                31 * TL,
                20 * TL,
                QStringLiteral("Hesaplanan: 31 TL\nAlınan: 20 TL")};
    }
    if (name == QLatin1String("fee typed lower")) {
        return {ApprovalGuard::actionText(ApprovalGuard::Action::SettleShort),
                [] {
                    // Only the fee is typed; the received amount follows it to 25, which is why
                    // the dialog lists both. It is still a short settle, as the account came to
                    // 31.
                    retype(Bitir->DBEdit7, QStringLiteral("25"));
                    settleKey();
                },
                [](Counter& c) {
                    QCOMPARE(c.rows("Rapor").size(), 1);
                    QCOMPARE(c.rows("Rapor")[0].value("Alinan").toLongLong(), 25 * TL);
                },
                QStringLiteral("Ücret 31 TL"),
                QStringLiteral("Alınan 25 TL"),
                31 * TL,
                25 * TL,
                QStringLiteral("Hesaplanan: 31 TL\nÜcret: 25 TL\nAlınan: 25 TL")};
    }
    if (name == QLatin1String("later start saved")) {
        return {ApprovalGuard::actionText(ApprovalGuard::Action::ChangeAccount),
                [] {
                    // Saved with F3, not settled: the account stays open with the new start, and
                    // the record has no amounts.
                    retype(Bitir->DBEdit5, QStringLiteral("15:05:00"));
                    saveKey();
                },
                [](Counter& c) {
                    QCOMPARE(c.rows("Hesap")[0].value("Basla").toString(), QStringLiteral("15:05:00"));
                },
                QStringLiteral("Basla 14:05:00"),
                QStringLiteral("Basla 15:05:00"),
                std::nullopt,
                std::nullopt,
                QStringLiteral("Başla: 14:05:00 → 15:05:00")};
    }
    if (name == QLatin1String("later start settled")) {
        return {ApprovalGuard::actionText(ApprovalGuard::Action::ChangeAccount),
                [] {
                    retype(Bitir->DBEdit5, QStringLiteral("15:05:00"));
                    // The full 31 is typed so that the settle isn't short. Only the later start
                    // needs approval, and the record is one of a changed account.
                    retype(Bitir->DBEdit8, QStringLiteral("31"));
                    QTest::mouseClick(Bitir->SpeedButton1, Qt::LeftButton);
                },
                [](Counter& c) {
                    QVERIFY(c.rows("Hesap").isEmpty());
                    QCOMPARE(c.rows("Rapor").value(0).value("Basla").toString(), QStringLiteral("15:05:00"));
                },
                QStringLiteral("Basla 14:05:00"),
                QStringLiteral("Basla 15:05:00"),
                std::nullopt,
                std::nullopt,
                QStringLiteral("Başla: 14:05:00 → 15:05:00")};
    }
    // Another tariff picked in the close dialog and stored.
    return {
        ApprovalGuard::actionText(ApprovalGuard::Action::ChangeAccount),
        [] {
            // Entry 1 is "Oyun" at 2 an hour, where the account had 15. The price changes with the
            // tariff, so the approval text has two lines for one pick.
            Bitir->DBLookupComboBox1->setFocus();
            Bitir->DBLookupComboBox1->pick(1);
            Bitir->DBLookupComboBox1->showPopup();
            Bitir->DBLookupComboBox1->hidePopup();
            QTest::mouseClick(Bitir->SpeedButton2, Qt::LeftButton);
        },
        [](Counter& c) { QCOMPARE(c.rows("Hesap")[0].value("Secim").toString(), QStringLiteral("Oyun")); },
        QStringLiteral("Secim Normal"),
        QStringLiteral("Secim Oyun"),
        std::nullopt,
        std::nullopt,
        QStringLiteral("Seçim: Normal → Oyun\nSaat ücreti: 15,00 → 2,00")};
}

} // namespace

class TestCounterApprovals : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { MessageBox::shown(); }

    void guardedActions_data();
    void guardedActions();
    void laterStartSavedThenSettledShowsInTheJournal();
    void aSettleInFullAsksNothing();
    void aShortSettleWithALaterStartIsOneApprovalForBoth();
    void refusedTheDialogStaysWithItsFocusAndHold();
    void theProgramsOwnStoresMeetNoRefusal_data();
    void theProgramsOwnStoresMeetNoRefusal();
    void aManagersPendingChangeIsStoredAtExitAndTraced();
};

void TestCounterApprovals::guardedActions_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("who");
    QTest::addColumn<int>("answer");
    // Only a cashier is ever asked, so only the cashier rows have an answer other than None.
    const QList<std::tuple<const char*, Who, Answer>> askers{
        {"cashier refused", Who::Cashier, Answer::Refuse},
        {"cashier wrong PIN", Who::Cashier, Answer::WrongPin},
        {"cashier approved", Who::Cashier, Answer::Approve},
        {"manager", Who::Manager, Answer::None},
        {"no operators", Who::NoOperators, Answer::None}};
    // Five actions by five askers give 25 rows, each with a label such as "received less,
    // manager".
    for (const char* action :
         {"received less", "fee typed lower", "later start saved", "later start settled", "tariff saved"}) {
        for (const auto& [label, who, answer] : askers)
            QTest::addRow("%s, %s", action, label) << QString::fromLatin1(action) << int(who) << int(answer);
    }
}

void TestCounterApprovals::guardedActions()
{
    QFETCH(QString, action);
    QFETCH(int, who);
    QFETCH(int, answer);
    const Case step = caseNamed(action);
    Counter c{Who(who)};
    Answerer answerer;
    // Armed only once Counter is complete. Armed earlier, the timer could fire while the program
    // starts and find no approval dialog.
    answerer.arm(Answer(answer));
    step.act();

    // Checks both ways: a dialog that should have come and didn't, and one that came unasked.
    QCOMPARE(answerer.seen, Answer(answer) != Answer::None);
    QCOMPARE(MessageBox::shown(), QStringList());
    if (answerer.seen)
        QCOMPARE(answerer.details, step.details);
    const QList<QJsonObject> approvals = c.approvals();
    if (Answer(answer) == Answer::Refuse || Answer(answer) == Answer::WrongPin) {
        // Nothing changed, and the dialog is where the operator left it.
        QCOMPARE(c.rows("Hesap"), c.stored);
        QVERIFY(c.rows("Rapor").isEmpty());
        QVERIFY(approvals.isEmpty());
        QVERIFY(Bitir->isVisible());
        QCOMPARE(Bitir->accountKod(), c.stored[0].value("Kod").toLongLong());
        // Escape alone costs nothing; only the wrong PIN adds one to the manager's count.
        QCOMPARE(c.wrongPins(), Answer(answer) == Answer::WrongPin ? 1 : 0);
        if (Answer(answer) == Answer::WrongPin)
            QVERIFY(!answerer.problem.isEmpty());
        // The stored row still has 14:05:00, but the input keeps what was typed, so the operator
        // can go on from there.
        if (action.startsWith(QLatin1String("later start")))
            QCOMPARE(Bitir->DBEdit5->text(), QStringLiteral("15:05:00"));
        return;
    }
    step.done(c);
    QVERIFY(!Bitir->isVisible());
    // The action is done just the same, but with no operators there is nobody to name and no
    // record is written.
    if (Who(who) == Who::NoOperators) {
        QVERIFY(approvals.isEmpty());
        return;
    }
    QCOMPARE(approvals.size(), 1);
    const QJsonObject& record = approvals[0];
    QCOMPARE(record.value("Islem").toString(), step.islem);
    QCOMPARE(record.value("Yonetici").toString(), QStringLiteral("Ayşe Yılmaz"));
    // "Kasiyer" holds the short name of whoever is signed in, so in a manager's own record both
    // names belong to the manager.
    QCOMPARE(record.value("Kasiyer").toString(),
             Who(who) == Who::Cashier ? QStringLiteral("MEHMET") : QStringLiteral("AYSE"));
    // A manager gets no dialog and so gives no reason; the record is still written, with an empty
    // one.
    QCOMPARE(record.value("Neden").toString(), Who(who) == Who::Cashier ? reason : QString());
    QVERIFY2(record.value("Once").toString().contains(step.once),
             qPrintable(record.value("Once").toString()));
    QVERIFY2(record.value("Sonra").toString().contains(step.sonra),
             qPrintable(record.value("Sonra").toString()));
    // Covers the absent case too: a plain account change must not carry the amounts.
    QCOMPARE(record.contains("Hesaplanan"), step.hesaplanan.has_value());
    if (step.hesaplanan) {
        // JSON numbers are doubles, so the amounts are cast back to integers before the
        // comparison.
        QCOMPARE(qint64(record.value("Hesaplanan").toDouble()), *step.hesaplanan);
        QCOMPARE(qint64(record.value("Ucret").toDouble()), *step.ucret);
    }
}

void TestCounterApprovals::laterStartSavedThenSettledShowsInTheJournal()
{
    // The trick: the start an hour later, stored, and the account settled later for the smaller fee.
    Counter c{Who::Cashier};
    Answerer answerer;
    answerer.arm(Answer::Approve);
    retype(Bitir->DBEdit5, QStringLiteral("15:05:00"));
    saveKey();
    QVERIFY(answerer.seen);
    QVERIFY(!Bitir->isVisible());

    // The clock still stands at 16:05, so with the start stored as 15:05 this tick meters one
    // hour: 15, rounded to 16 as 30 became 31.
    Form1->Timer1Timer();
    c.closeAgain();
    QCOMPARE(Bitir->ClosingFee, 16);
    answerer.arm(Answer::None);
    // 16 is now the full fee, so the settle asks nothing. The journal's only trace of the lost
    // hour is the earlier approval.
    retype(Bitir->DBEdit8, QStringLiteral("16"));
    settleKey();
    QVERIFY(!answerer.seen);
    QCOMPARE(MessageBox::shown(), QStringList());
    QCOMPARE(c.rows("Rapor").value(0).value("Ucret").toLongLong(), 16 * TL);

    const QList<QJsonObject> approvals = c.approvals();
    QCOMPARE(approvals.size(), 1);
    QCOMPARE(approvals[0].value("Islem").toString(), QStringLiteral("Açık hesabı değiştirme"));
    QCOMPARE(approvals[0].value("Kasiyer").toString(), QStringLiteral("MEHMET"));
    QCOMPARE(approvals[0].value("Yonetici").toString(), QStringLiteral("Ayşe Yılmaz"));
    QCOMPARE(approvals[0].value("Neden").toString(), reason);
    QVERIFY(approvals[0].value("Once").toString().contains(QStringLiteral("Basla 14:05:00")));
    QVERIFY(approvals[0].value("Sonra").toString().contains(QStringLiteral("Basla 15:05:00")));
}

void TestCounterApprovals::aSettleInFullAsksNothing()
{
    // Paid in full, the start moved earlier, the limit changed: nothing there needs a manager.
    Counter c{Who::Cashier};
    Answerer answerer;
    answerer.arm(Answer::None);
    retype(Bitir->DBEdit11, QStringLiteral("50"));
    // More than the 31 due. It is stored as typed, 35, and not cut down to the fee.
    retype(Bitir->DBEdit8, QStringLiteral("35"));
    settleKey();
    QVERIFY(!answerer.seen);
    QCOMPARE(MessageBox::shown(), QStringList());
    QCOMPARE(c.rows("Rapor").value(0).value("Alinan").toLongLong(), 35 * TL);
    QVERIFY(c.approvals().isEmpty());
}

void TestCounterApprovals::aShortSettleWithALaterStartIsOneApprovalForBoth()
{
    Counter c{Who::Cashier};
    Answerer answerer;
    answerer.arm(Answer::Approve);
    retype(Bitir->DBEdit5, QStringLiteral("15:05:00"));
    retype(Bitir->DBEdit8, QStringLiteral("20"));
    settleKey();
    // The calculated amount is still 31, though the later start alone would bring it to 16: the
    // loss is shown against the account as it was before the change.
    QCOMPARE(answerer.details,
             QStringLiteral("Hesaplanan: 31 TL\nAlınan: 20 TL\nBaşla: 14:05:00 → 15:05:00"));
    QCOMPARE(MessageBox::shown(), QStringList());
    QCOMPARE(c.rows("Rapor").size(), 1);
    // One record for each guarded write, both under the one approval; the amounts on the settle's.
    QStringList recorded;
    for (const QJsonObject& record : c.approvals()) {
        QCOMPARE(record.value("Neden").toString(), reason);
        QCOMPARE(record.value("Kasiyer").toString(), QStringLiteral("MEHMET"));
        // A record without "Hesaplanan" reads as 0, so the number shows which of the two carries
        // the amounts. The account change is written first, then the settle.
        recorded << record.value("Islem").toString() + QLatin1Char(' ') +
                        QString::number(qint64(record.value("Hesaplanan").toDouble()) / TL);
    }
    QCOMPARE(recorded, (QStringList{QStringLiteral("Açık hesabı değiştirme 0"),
                                    QStringLiteral("Eksik ücretle kapatma 31")}));
}

void TestCounterApprovals::refusedTheDialogStaysWithItsFocusAndHold()
{
    Counter c{Who::Cashier};
    retype(Bitir->DBEdit8, QStringLiteral("20"));
    // Taken after retype() has moved on with Tab, so this is the input that must have the focus
    // again after the refusal.
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus && focus->window() == Bitir.operator->());
    Answerer answerer;
    answerer.arm(Answer::Refuse);
    QTest::keyClick(focus, Qt::Key_F2);
    QVERIFY(answerer.seen);
    // Back to the close dialog, on the input it was on, holding the metering again.
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == Bitir.operator->(), 5000);
    QCOMPARE(QApplication::focusWidget(), focus);
    // While the close dialog is up the board's timer stands still, so the fee can't move under the
    // operator. A refusal must not release that.
    QVERIFY(Bitir->CloseDialogActive);
    QVERIFY(!Form1->Timer1->isActive());
    // The 20 is still pending in the record, so the approved click below settles it without any
    // retyping.
    QCOMPARE(Form1->Table1->field("Alinan").asMoney(), 20 * TL);

    // The button with the mouse, approved: settled, and the board meters again.
    answerer.arm(Answer::Approve);
    QTest::mouseClick(Bitir->SpeedButton1, Qt::LeftButton);
    QVERIFY(answerer.seen);
    QVERIFY(!Bitir->isVisible());
    QVERIFY(!Bitir->CloseDialogActive);
    QVERIFY(Form1->Timer1->isActive());
    QCOMPARE(c.rows("Rapor").size(), 1);
}

void TestCounterApprovals::theProgramsOwnStoresMeetNoRefusal_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("exit with the dialog open") << "exit open";
    QTest::newRow("dialog closed, then exit") << "exit closed";
    QTest::newRow("dialog closed, then the board read again") << "refresh";
    QTest::newRow("a new account opened over the dialog") << "open";
}

// The limit of 50 is an unguarded change and the later start a guarded one, both pending in the
// same record. Each way of storing it has to keep the first and leave out the second.
void TestCounterApprovals::theProgramsOwnStoresMeetNoRefusal()
{
    // A later start typed and never approved: the program stores the other pending values when it
    // ends or reads the board again, without the start and without a refusal.
    QFETCH(QString, how);
    Counter c{Who::Cashier};
    Answerer answerer;
    answerer.arm(Answer::None);
    retype(Bitir->DBEdit11, QStringLiteral("50"));
    AccountProgram::retype(Bitir->DBEdit5, QStringLiteral("15:05:00")); // typed, not yet left
    // Alt+X closes the dialog with the start still pending; the exit or the refresh comes after
    // that.
    if (how == QLatin1String("exit closed") || how == QLatin1String("refresh"))
        QTest::keyClick(Bitir->DBEdit5, Qt::Key_X, Qt::AltModifier);
    if (how == QLatin1String("refresh")) {
        Form1->accountsChanged();
    } else if (how == QLatin1String("open")) {
        int runs = 0;
        // Stands in for the operator in the opening dialog, which comes up over the close dialog
        // when F2 is pressed on the board.
        ModalRunner::set([&runs](TBaslat& dialog) {
            ++runs;
            QTest::mouseClick(dialog.SpeedButton2, Qt::LeftButton);
        });
        AccountProgram::activate(Form1);
        Form1->StringGrid1->setFocus();
        QTest::keyClick(Form1->StringGrid1, Qt::Key_F2);
        QCOMPARE(runs, 1);
        QVERIFY(Bitir->isVisible());
        // Storing the record dropped the pending start, so the input is back at the stored time.
        QCOMPARE(Bitir->DBEdit5->text(), QStringLiteral("14:05:00"));
    } else {
        Form1->KapatButonClick();
    }

    // Lets the armed timer fire, so that an approval dialog left open by the store would be
    // noticed before the check below.
    QCoreApplication::processEvents();
    QVERIFY(!answerer.seen);
    QCOMPARE(MessageBox::shown().join(QLatin1Char('|')), QString());
    if (how.startsWith(QLatin1String("exit")))
        QVERIFY(Form1->exitRequested());
    // value(0) gives an empty map when there is no row, so a lost account fails the comparison and
    // doesn't crash the test.
    const QVariantMap account = c.rows("Hesap").value(0);
    QCOMPARE(account.value("Basla").toString(), QStringLiteral("14:05:00"));
    QCOMPARE(account.value("UcretLim").toLongLong(), 50 * TL);
    QVERIFY(c.approvals().isEmpty());
}

// The counterpart of the cashier's exit: the same start, typed and not yet left, is stored because
// a manager may make the change, and it leaves one record though no dialog was shown.
void TestCounterApprovals::aManagersPendingChangeIsStoredAtExitAndTraced()
{
    Counter c{Who::Manager};
    AccountProgram::retype(Bitir->DBEdit5, QStringLiteral("15:05:00"));
    Form1->KapatButonClick();
    QCOMPARE(MessageBox::shown(), QStringList());
    QVERIFY(Form1->exitRequested());
    QCOMPARE(c.rows("Hesap").value(0).value("Basla").toString(), QStringLiteral("15:05:00"));
    const QList<QJsonObject> approvals = c.approvals();
    QCOMPARE(approvals.size(), 1);
    QCOMPARE(approvals[0].value("Yonetici").toString(), QStringLiteral("Ayşe Yılmaz"));
}

KORVELANT_GUI_TEST_MAIN(TestCounterApprovals)
#include "TestCounterApprovals.moc"
