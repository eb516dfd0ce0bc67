// "Yönetici Onayı" at the counter: the manager, the PIN and a required reason in that tab order;
// F2 approves, Escape and the close box refuse; a wrong PIN counts toward the manager's lock; with
// a Yönetici signed in, or without shifts, the action runs without asking.
#include "ShiftFixture.h"

#include "base/Money.h"
#include "store/Dataset.h"
#include "takings/ApprovalGuard.h"
#include "windows/Approval.h"
#include "windows/ApprovalDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

using Action = ApprovalGuard::Action;

// Puts an ApprovalGuard on the fixture's database and signs in the cashier, so by default a
// guarded action needs the manager's approval. Without operators nobody is signed in.
struct DialogFixture : ShiftFixture
{
    // The guard reads this at the moment it is asked, so a test can change who is signed in after
    // construction.
    std::optional<OperatorBook::Operator> signedIn;
    std::shared_ptr<ApprovalGuard> guard;

    explicit DialogFixture(bool withOperators = true) : ShiftFixture(withOperators)
    {
        // Both callbacks capture this, so the fixture must stay where it was built, and the guard
        // must not be asked once the fixture is gone.
        guard = std::make_shared<ApprovalGuard>([this] { return operators.shiftsOn(); },
                                                [this] { return signedIn; });
        db.addWriteHook(guard);
        if (withOperators)
            signedIn = operators.byKod(cashier);
    }

    int wrongPins() const
    {
        // Reads the manager's count straight from the table, so it shows what was stored and not
        // what the dialog displays.
        return scalar(QStringLiteral("select \"Hatali\" from \"Kasiyer\" where \"Kod\" = ?"), {manager}).toInt();
    }

    // Runs the approval with answer working on the open dialog; returns whether the work ran.
    bool run(const std::function<void(ApprovalDialog&)>& answer, bool* ran = nullptr)
    {
        bool worked = false;
        // Approval::run blocks while the dialog is open, so the answer is queued first and fires
        // from the dialog's own event loop. The answer must close the dialog, or run() doesn't
        // return. Where no dialog is expected this helper doesn't fit, as the queued call would
        // find none and fail.
        QTimer::singleShot(0, [answer] {
            ApprovalDialog* dialog = Approval::openDialog();
            QVERIFY(dialog);
            answer(*dialog);
        });
        // The return value and the flag set by the work are kept apart, so a test can check that
        // they agree.
        const bool result = Approval::run(nullptr, db, {Action::DeleteSale, {QStringLiteral("Satış: 30 TL")}},
                                          [&] { worked = true; });
        if (ran)
            *ran = worked;
        return result;
    }
};

void type(QWidget* widget, const QString& text)
{
    // Keys are added to what the field already holds; nothing is cleared first.
    QTest::keyClicks(widget, text);
}

} // namespace

class TestApprovalDialog : public QObject
{
    Q_OBJECT

private slots:
    void f2ApprovesWithPinAndReason();
    void refusals_data();
    void refusals();
    void wrongPinCountsAndTheDialogStays();
    void tabOrderIsManagerPinReason();
    void noDialogWhenNotNeeded_data();
    void noDialogWhenNotNeeded();
};

void TestApprovalDialog::f2ApprovesWithPinAndReason()
{
    DialogFixture f;
    bool ran = false;
    QString shown;
    const bool result = f.run(
        [&](ApprovalDialog& dialog) {
            // The labels are copied while the dialog is open and compared after run() has
            // returned.
            shown = dialog.Islem->text() + QLatin1Char('|') + dialog.Ayrinti->text();
            type(dialog.ManagerPin, managerPin);
            // insert() puts the text in without key events, so the Turkish letters don't depend on
            // how characters map to keys.
            dialog.Reason->insert(QStringLiteral("yanlış hesap"));
            QTest::keyClick(&dialog, Qt::Key_F2);
        },
        &ran);
    QVERIFY(result);
    QVERIFY(ran);
    QCOMPARE(shown, QStringLiteral("Satış silme bir Yöneticinin onayını ister.|Satış: 30 TL"));
}

void TestApprovalDialog::refusals_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("escape") << "escape";
    QTest::newRow("close box") << "close";
    QTest::newRow("cancel button") << "cancel";
}

void TestApprovalDialog::refusals()
{
    QFETCH(QString, how);
    DialogFixture f;
    // Starts as true, so the check below passes only if run() has really written false.
    bool ran = true;
    const bool result = f.run(
        [&](ApprovalDialog& dialog) {
            // A right PIN and a reason are filled in before each way out, so the refusal can come
            // only from how the dialog is left, not from missing input.
            type(dialog.ManagerPin, managerPin);
            type(dialog.Reason, QStringLiteral("neden"));
            if (how == QLatin1String("escape"))
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else if (how == QLatin1String("close"))
                dialog.close();
            else
                QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("CancelButton")), Qt::LeftButton);
        },
        &ran);
    QVERIFY(!result);
    QVERIFY(!ran);
    QCOMPARE(f.wrongPins(), 0);
}

void TestApprovalDialog::wrongPinCountsAndTheDialogStays()
{
    DialogFixture f;
    bool ran = false;
    // Each step adds one snapshot, its parts joined with "|", and the whole sequence is compared
    // after the dialog has closed.
    QStringList problems;
    const bool result = f.run(
        [&](ApprovalDialog& dialog) {
            // Nothing typed: the PIN is asked for first, and nothing is counted.
            QTest::keyClick(&dialog, Qt::Key_F2);
            problems << dialog.Problem->text() + QLatin1Char('|') + QString::number(f.wrongPins());
            // No reason: nothing is checked, the PIN stays.
            type(dialog.ManagerPin, QStringLiteral("11111"));
            // Return in the PIN field tries to approve as well. The wrong PIN isn't checked yet
            // because the reason is missing, so it stays in the field.
            QTest::keyClick(dialog.ManagerPin, Qt::Key_Return);
            problems << dialog.Problem->text() + QLatin1Char('|') + dialog.ManagerPin->text();
            type(dialog.Reason, QStringLiteral("neden"));
            QTest::keyClick(&dialog, Qt::Key_F2);
            // The expected text ends in "||1": the PIN field has been emptied between the two
            // bars, and one wrong attempt is stored.
            problems << dialog.Problem->text() + QLatin1Char('|') + dialog.ManagerPin->text() + QLatin1Char('|') +
                            QString::number(f.wrongPins());
            QVERIFY(dialog.isVisible());
            // The field is empty after the wrong attempt, so the right PIN stands alone in it. The
            // reason is not typed again, since it was kept.
            type(dialog.ManagerPin, managerPin);
            QTest::keyClick(&dialog, Qt::Key_F2);
        },
        &ran);
    QVERIFY(result);
    QVERIFY(ran);
    QCOMPARE(problems, (QStringList{ApprovalDialog::pinMissing() + QStringLiteral("|0"),
                                    ApprovalDialog::reasonMissing() + QStringLiteral("|11111"),
                                    QStringLiteral("Onay verilmedi: PIN yanlış.||1")}));
    // The right PIN clears the count.
    QCOMPARE(f.wrongPins(), 0);
}

void TestApprovalDialog::tabOrderIsManagerPinReason()
{
    DialogFixture f;
    // Has to be added before the dialog opens, so that there are two managers to pick from.
    f.operators.add(QStringLiteral("Zeynep"), OperatorBook::Role::Manager, {}, QStringLiteral("55555"));
    QStringList order;
    f.run([&](ApprovalDialog& dialog) {
        // With two managers the pick list comes first.
        for (int i = 0; i < 3; ++i) {
            // The focus is read anew on each pass because Tab has moved it; the names are gathered
            // before each key press.
            QVERIFY(dialog.focusWidget());
            order << dialog.focusWidget()->objectName();
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
        }
        // The fixture's manager and Zeynep make two; the cashier is not offered.
        QCOMPARE(dialog.Manager->count(), 2);
        dialog.reject();
    });
    QCOMPARE(order, (QStringList{QStringLiteral("Manager"), QStringLiteral("ManagerPin"), QStringLiteral("Reason")}));
}

void TestApprovalDialog::noDialogWhenNotNeeded_data()
{
    QTest::addColumn<QString>("who");
    // Each row takes away one condition for asking: a cashier at the counter, shifts being on, or
    // the guard on the database.
    QTest::newRow("manager signed in") << "manager";
    QTest::newRow("shifts off") << "off";
    QTest::newRow("no guard") << "none";
}

void TestApprovalDialog::noDialogWhenNotNeeded()
{
    QFETCH(QString, who);
    DialogFixture f(who != QLatin1String("off"));
    if (who == QLatin1String("manager"))
        f.signedIn = f.operators.byKod(f.manager);
    // Only hooks that are an ApprovalGuard are taken off the database; the fixture's own pointer
    // still keeps the object alive.
    if (who == QLatin1String("none"))
        f.db.removeWriteHooks([](const WriteHook& hook) { return dynamic_cast<const ApprovalGuard*>(&hook); });
    QVERIFY(!Approval::needed(f.db));
    bool ran = false;
    // Called directly, with no answer queued: the work has to run within this call and true come
    // back without a dialog.
    QVERIFY(Approval::run(nullptr, f.db, {Action::DeleteSale, {}}, [&] { ran = true; }));
    QVERIFY(ran);
    QVERIFY(!Approval::openDialog());
}

QTEST_MAIN(TestApprovalDialog)
#include "TestApprovalDialog.moc"
