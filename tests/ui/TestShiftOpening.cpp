// "Vardiya Aç" through its keys: the operator it starts on, the tab order and Enter, F2, a wrong
// PIN, closing it; and a shift left open by a crash taken up again by its operator with the PIN, or
// closed first with a count of their own by another.
#include "GuiTestMain.h"
#include "ShiftProgram.h"

#include "accounts/TVardiyaKapat.h"
#include "takings/ShiftBook.h"
#include "windows/KeyboardOwner.h"

#include <QLabel>
#include <QSysInfo>

namespace {
constexpr qint64 TL = Money::Scale;
} // namespace

class TestShiftOpening : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_shifts = std::make_unique<ShiftProgram>(); }
    void cleanup() { m_shifts.reset(); }

    void openingDialogKeysAndTabOrder();
    void wrongPinIsRefusedAndOpensNothing();
    void lastOperatorHereIsPicked();
    void shiftLeftOpenGoesOnWithItsOperatorsPin();
    void anotherOperatorClosesTheShiftLeftOpenFirst();

private:
    std::unique_ptr<ShiftProgram> m_shifts;
};

void TestShiftOpening::openingDialogKeysAndTabOrder()
{
    m_shifts->startAndWaitForDialog();
    TVardiyaAc* dialog = Form1->VardiyaAc;
    // Modal as the open-account dialog is: the keyboard and every other input are its.
    QCOMPARE(KeyboardOwner::instance().modal(), dialog);
    // The dialog holds no metering: the accounts already open go on being priced behind it.
    Form1->Timer1->start();
    Form1->VardiyaAc1->trigger();
    QVERIFY(dialog->isVisible());
    QVERIFY(Form1->Timer1->isActive());
    Form1->Timer1->stop();
    // The first by name, as this drawer has had no shift yet.
    QCOMPARE(dialog->ComboBox1->count(), 2);
    QCOMPARE(dialog->ComboBox1->currentText(), QStringLiteral("Ayşe Yılmaz"));
    QCOMPARE(dialog->Edit1->echoMode(), QLineEdit::Password);
    QCOMPARE(QApplication::focusWidget(), dialog->ComboBox1);

    QTest::keyClick(dialog->ComboBox1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog->Edit1);
    QTest::keyClick(dialog->Edit1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog->Edit2);
    // Enter moves on as Tab does, the last input on to the first.
    QTest::keyClick(dialog->Edit2, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog->ComboBox1);
    QTest::keyClick(dialog->ComboBox1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog->Edit1);
    KeyTyping::typeText(dialog->Edit1, ShiftProgram::cashierPin().left(2));
    QTest::keyClick(dialog->Edit1, Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), dialog->Edit2);

    dialog->Edit1->clear();
    ShiftProgram::openShift(1, ShiftProgram::cashierPin(), QStringLiteral("150,50"));
    QVERIFY(!dialog->isVisible());
    const std::optional<ShiftBook::Shift> open = Form1->counterShifts()->openShift();
    QVERIFY(open);
    QCOMPARE(open->kasiyer, m_shifts->cashier);
    QCOMPARE(open->acilisKasasi, 1505000);
    QCOMPARE(open->kasa, QSysInfo::machineHostName());
    QVERIFY(Form1->counterShifts()->mayTakeMoney());
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestShiftOpening::wrongPinIsRefusedAndOpensNothing()
{
    m_shifts->startAndWaitForDialog();
    TVardiyaAc* dialog = Form1->VardiyaAc;
    ShiftProgram::openShift(0, QStringLiteral("0000"), QStringLiteral("100"));
    QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("PIN yanlış.")});
    QVERIFY(dialog->isVisible());
    // The PIN typed is gone from the dialog.
    QVERIFY(dialog->Edit1->text().isEmpty());
    QVERIFY(!Form1->counterShifts()->openShift());
    QVERIFY(m_shifts->rows(QStringLiteral("Vardiya")).isEmpty());

    // Closing the dialog opens none.
    dialog->close();
    QVERIFY(!Form1->counterShifts()->openShift());
    QVERIFY(!Form1->counterShifts()->mayTakeMoney());
}

void TestShiftOpening::lastOperatorHereIsPicked()
{
    {
        Database db(m_shifts->program->fixture.databasePath());
        ShiftBook book(db, QSysInfo::machineHostName(), m_shifts->program->clock);
        book.open(m_shifts->manager, 0);
        book.close(m_shifts->cashier, {});
        // Another drawer's later shift says nothing of this counter.
        ShiftBook(db, QStringLiteral("Başka Kasa"), m_shifts->program->clock).open(m_shifts->manager, 0);
    }
    m_shifts->startAndWaitForDialog();
    QCOMPARE(Form1->VardiyaAc->ComboBox1->currentText(), QStringLiteral("Mehmet"));
}

void TestShiftOpening::shiftLeftOpenGoesOnWithItsOperatorsPin()
{
    {
        Database db(m_shifts->program->fixture.databasePath());
        ShiftBook(db, QSysInfo::machineHostName(), m_shifts->program->clock).open(m_shifts->cashier, 75 * TL);
    }
    m_shifts->startAndWaitForDialog();
    TVardiyaAc* dialog = Form1->VardiyaAc;
    QCOMPARE(dialog->ComboBox1->currentText(), QStringLiteral("Mehmet"));
    QVERIFY(!dialog->Edit2->isEnabled());
    QVERIFY(dialog->Label4->text().contains(QStringLiteral("açık kaldı")));
    QVERIFY(!Form1->counterShifts()->mayTakeMoney());
    dialog->ComboBox1->setFocus();
    // Tab passes the float, which the shift already has.
    QTest::keyClick(dialog->ComboBox1, Qt::Key_Tab);
    KeyTyping::typeText(dialog->Edit1, ShiftProgram::cashierPin());
    QTest::keyClick(dialog->Edit1, Qt::Key_F2);
    QVERIFY(!dialog->isVisible());
    QVERIFY(Form1->counterShifts()->mayTakeMoney());
    QCOMPARE(m_shifts->rows(QStringLiteral("Vardiya")).size(), 1);
    QCOMPARE(Form1->counterShifts()->managerName(), std::optional<QString>(QStringLiteral("MEHMET")));
}

void TestShiftOpening::anotherOperatorClosesTheShiftLeftOpenFirst()
{
    {
        Database db(m_shifts->program->fixture.databasePath());
        ShiftBook(db, QSysInfo::machineHostName(), m_shifts->program->clock).open(m_shifts->cashier, 75 * TL);
    }
    m_shifts->startAndWaitForDialog();
    TVardiyaAc* dialog = Form1->VardiyaAc;
    dialog->ComboBox1->setCurrentIndex(0); // Ayşe
    dialog->Edit1->setFocus();
    KeyTyping::typeText(dialog->Edit1, ShiftProgram::managerPin());
    QTest::keyClick(dialog->Edit1, Qt::Key_F2);
    QVERIFY(!dialog->isVisible());
    // Ayşe may not take money in Mehmet's shift; she counts it first.
    QVERIFY(!Form1->counterShifts()->mayTakeMoney());
    TVardiyaKapat* close = Form1->VardiyaKapat;
    QVERIFY(close->isVisible());
    AccountProgram::activate(close);
    QTest::keyClick(close->Adet[0], Qt::Key_Tab);
    QTest::keyClick(close->Adet[1], Qt::Key_Tab);
    KeyTyping::typeText(close->Adet[2], QStringLiteral("1"));
    QTest::keyClick(close->Adet[2], Qt::Key_F2);
    QCOMPARE(close->Label4->text(), QStringLiteral("Kasa açığı: %1").arg(Money::currencyText(25 * TL)));

    const QVariantMap shift = m_shifts->rows(QStringLiteral("Vardiya")).value(0);
    QCOMPARE(shift.value("Kasiyer").toLongLong(), m_shifts->cashier);
    QCOMPARE(shift.value("Kapatan").toLongLong(), m_shifts->manager);
    close->close();
    // Now she opens her own.
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->ComboBox1->currentText(), QStringLiteral("Ayşe Yılmaz"));
    QVERIFY(dialog->Edit2->isEnabled());
}

KORVELANT_GUI_TEST_MAIN(TestShiftOpening)
#include "TestShiftOpening.moc"
