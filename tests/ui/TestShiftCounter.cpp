// The counter's shift through the real windows: "Vardiya Aç" at start with its keys, the refusal to
// take money without a shift, the operator's short name on a new account, the cash dialogs, the
// blind close, and a shift left open by a crash taken up again or closed by another operator.
#include "AccountProgram.h"
#include "GuiTestMain.h"
#include "ModalRunner.h"

#include "accounts/CounterShifts.h"
#include "accounts/TKasaHareketi.h"
#include "accounts/TVardiyaAc.h"
#include "accounts/TVardiyaKapat.h"
#include "takings/OperatorBook.h"
#include "takings/ShiftBook.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace {

constexpr qint64 TL = Money::Scale;
const QString managerPin = QStringLiteral("4817");
const QString cashierPin = QStringLiteral("936251");

// Every text a visible control of the window shows, its title included.
QStringList visibleTexts(QWidget* window)
{
    QStringList texts{window->windowTitle()};
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            texts << edit->text() << edit->placeholderText();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        texts << w->toolTip() << w->statusTip();
    }
    texts.removeAll(QString());
    return texts;
}

} // namespace

class TestShiftCounter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openingDialogKeysAndTabOrder();
    void wrongPinIsRefusedAndOpensNothing();
    void lastOperatorHereIsPicked();
    void withoutShiftNothingIsOpenedOrSettled();
    void newAccountIsTheOperatorsAndItsSaleGoesInTheDrawer();
    void settleAfterTheShiftClosedElsewhereIsRefused();
    void menuFollowsTheShift();
    void payInAndPayOutNeedAmountAndReason_data();
    void payInAndPayOutNeedAmountAndReason();
    void blindCloseShowsNothingUntilSaved();
    void shiftLeftOpenGoesOnWithItsOperatorsPin();
    void anotherOperatorClosesTheShiftLeftOpenFirst();

private:
    // The operators, and a shift of this drawer as another run left it, before the program starts.
    void addOperators();
    void startAndWaitForDialog();
    // Opens a shift through the dialog with these keys.
    void openShift(int operatorIndex, const QString& pin, const QString& amount);
    static void type(QWidget* widget, const QString& text) { KeyTyping::typeText(widget, text); }
    QList<QVariantMap> movements() const { return m_program->rows(QStringLiteral("KasaHareketi")); }

    std::unique_ptr<AccountProgram> m_program;
    qint64 m_manager = 0;
    qint64 m_cashier = 0;
    QList<qint64> m_zReports;
};

void TestShiftCounter::init()
{
    m_program = std::make_unique<AccountProgram>();
    m_zReports.clear();
    TForm1::setZReportOpener([this](QWidget*, Database&, qint64 vardiya) { m_zReports << vardiya; });
    addOperators();
}

void TestShiftCounter::cleanup()
{
    ModalRunner::set(nullptr);
    m_program.reset();
    TForm1::setZReportOpener(nullptr);
}

void TestShiftCounter::addOperators()
{
    Database db(m_program->fixture.databasePath());
    OperatorBook book(db, m_program->clock);
    m_manager = book.add(QStringLiteral("Ayşe Yılmaz"), OperatorBook::Role::Manager, QStringLiteral("AYSE"), managerPin);
    m_cashier = book.add(QStringLiteral("Mehmet"), OperatorBook::Role::Cashier, QStringLiteral("MEHMET"), cashierPin);
}

void TestShiftCounter::startAndWaitForDialog()
{
    m_program->start();
    QTRY_VERIFY(Form1->VardiyaAc && Form1->VardiyaAc->isVisible());
    AccountProgram::activate(Form1->VardiyaAc);
}

void TestShiftCounter::openShift(int operatorIndex, const QString& pin, const QString& amount)
{
    TVardiyaAc* dialog = Form1->VardiyaAc;
    dialog->ComboBox1->setCurrentIndex(operatorIndex);
    dialog->ComboBox1->setFocus();
    QTest::keyClick(dialog->ComboBox1, Qt::Key_Tab);
    type(dialog->Edit1, pin);
    QTest::keyClick(dialog->Edit1, Qt::Key_Tab);
    type(dialog->Edit2, amount);
    QTest::keyClick(dialog->Edit2, Qt::Key_F2);
}

void TestShiftCounter::openingDialogKeysAndTabOrder()
{
    startAndWaitForDialog();
    TVardiyaAc* dialog = Form1->VardiyaAc;
    QVERIFY(dialog->isModal());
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
    type(dialog->Edit1, cashierPin.left(2));
    QTest::keyClick(dialog->Edit1, Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), dialog->Edit2);

    dialog->Edit1->clear();
    openShift(1, cashierPin, QStringLiteral("150,50"));
    QVERIFY(!dialog->isVisible());
    const std::optional<ShiftBook::Shift> open = Form1->counterShifts()->openShift();
    QVERIFY(open);
    QCOMPARE(open->kasiyer, m_cashier);
    QCOMPARE(open->acilisKasasi, 1505000);
    QCOMPARE(open->kasa, QSysInfo::machineHostName());
    QVERIFY(Form1->counterShifts()->mayTakeMoney());
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestShiftCounter::wrongPinIsRefusedAndOpensNothing()
{
    startAndWaitForDialog();
    TVardiyaAc* dialog = Form1->VardiyaAc;
    openShift(0, QStringLiteral("0000"), QStringLiteral("100"));
    QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("PIN yanlış.")});
    QVERIFY(dialog->isVisible());
    // The PIN typed is gone from the dialog.
    QVERIFY(dialog->Edit1->text().isEmpty());
    QVERIFY(!Form1->counterShifts()->openShift());
    QVERIFY(m_program->rows(QStringLiteral("Vardiya")).isEmpty());

    // Closing the dialog opens none.
    dialog->close();
    QVERIFY(!Form1->counterShifts()->openShift());
    QVERIFY(!Form1->counterShifts()->mayTakeMoney());
}

void TestShiftCounter::lastOperatorHereIsPicked()
{
    {
        Database db(m_program->fixture.databasePath());
        ShiftBook book(db, QSysInfo::machineHostName(), m_program->clock);
        book.open(m_manager, 0);
        book.close(m_cashier, {});
        // Another drawer's later shift says nothing of this counter.
        ShiftBook(db, QStringLiteral("Başka Kasa"), m_program->clock).open(m_manager, 0);
    }
    startAndWaitForDialog();
    QCOMPARE(Form1->VardiyaAc->ComboBox1->currentText(), QStringLiteral("Mehmet"));
}

void TestShiftCounter::withoutShiftNothingIsOpenedOrSettled()
{
    m_program->addAccount(QStringLiteral("Gülşen"), QStringLiteral("14:05:00"));
    startAndWaitForDialog();
    Form1->VardiyaAc->close();
    const QList<QVariantMap> before = m_program->rows(QStringLiteral("Hesap"));
    int modalRuns = 0;
    ModalRunner::set([&modalRuns](TBaslat& dialog) {
        ++modalRuns;
        dialog.reject();
    });

    AccountProgram::activate(Form1);
    Form1->StringGrid1->setFocus();
    QTest::keyClick(Form1->StringGrid1, Qt::Key_F2);
    m_program->closeRow(1);

    QCOMPARE(MessageBox::shown(), (QStringList{ShiftBook::noShiftMessage(), ShiftBook::noShiftMessage()}));
    QCOMPARE(modalRuns, 0);
    QVERIFY(!Bitir->isVisible());
    QCOMPARE(Form1->Table1->state(), Dataset::State::Browse);
    QCOMPARE(m_program->rows(QStringLiteral("Hesap")), before);
    QVERIFY(m_program->rows(QStringLiteral("Rapor")).isEmpty());
    QVERIFY(movements().isEmpty());
}

void TestShiftCounter::newAccountIsTheOperatorsAndItsSaleGoesInTheDrawer()
{
    startAndWaitForDialog();
    openShift(0, managerPin, QStringLiteral("100"));
    QVERIFY(Form1->counterShifts()->mayTakeMoney());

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
    const QVariantMap opened = m_program->rows(QStringLiteral("Hesap")).value(0);
    // The signed-in operator's short name, not the settings' person in charge.
    QCOMPARE(opened.value("Yonetici").toString(), QStringLiteral("AYSE"));

    // 15 an hour for 1:15 is 18.75; 20 received, 1.25 handed back: 18.75 stays in the drawer.
    m_program->at(15, 20, 0);
    Form1->Timer1Timer();
    m_program->closeRow(1);
    QVERIFY(Bitir->isVisible());
    AccountProgram::activate(Bitir);
    AccountProgram::retype(Bitir->DBEdit8, QStringLiteral("20"));
    KeyTyping::pressKey(Bitir->DBEdit8, Qt::Key_Tab);
    Bitir->SpeedButton1->click();
    QVERIFY(!Bitir->isVisible());

    const QList<QVariantMap> rapor = m_program->rows(QStringLiteral("Rapor"));
    QCOMPARE(rapor.size(), 1);
    QCOMPARE(rapor[0].value("Yonetici").toString(), QStringLiteral("AYSE"));
    const QList<QVariantMap> moved = movements();
    QCOMPARE(moved.size(), 1);
    QCOMPARE(moved[0].value("Tur").toString(), ShiftBook::saleKind());
    QCOMPARE(moved[0].value("Rapor").toLongLong(), rapor[0].value("Kod").toLongLong());
    const qint64 stays = rapor[0].value("Alinan").toLongLong() + std::min<qint64>(rapor[0].value("Kalan").toLongLong(), 0);
    QCOMPARE(moved[0].value("Tutar").toLongLong(), stays);
    QVERIFY(stays > 0);
}

void TestShiftCounter::settleAfterTheShiftClosedElsewhereIsRefused()
{
    m_program->addAccount(QStringLiteral("Gülşen"), QStringLiteral("14:05:00"));
    startAndWaitForDialog();
    openShift(0, managerPin, QStringLiteral("0"));
    m_program->at(15, 20, 0);
    Form1->Timer1Timer();
    m_program->closeRow(1);
    QVERIFY(Bitir->isVisible());
    // The shift is closed meanwhile, through another connection (the tool, another window).
    {
        Database db(m_program->fixture.databasePath());
        ShiftBook(db, Form1->counterShifts()->drawer(), m_program->clock).close(m_manager, {});
    }
    AccountProgram::activate(Bitir);
    QTest::mouseClick(Bitir->SpeedButton1, Qt::LeftButton);
    QCOMPARE(MessageBox::shown().value(0), ShiftBook::noShiftMessage());
    QCOMPARE(m_program->rows(QStringLiteral("Hesap")).size(), 1);
    QVERIFY(m_program->rows(QStringLiteral("Rapor")).isEmpty());
    QVERIFY(movements().isEmpty());
}

void TestShiftCounter::menuFollowsTheShift()
{
    startAndWaitForDialog();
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
    QTest::keyClick(Form1->StringGrid1, Qt::Key_F9);
    QVERIFY(Form1->VardiyaMenu->isVisible());
    QCOMPARE(shown(), (QStringList{"Vardiya Aç", "Vardiyalar"}));

    Form1->VardiyaAc1->trigger();
    QVERIFY(Form1->VardiyaAc->isVisible());
    openShift(0, managerPin, QStringLiteral("0"));
    QTest::mouseClick(Form1->VardiyaButon, Qt::LeftButton);
    QVERIFY(Form1->VardiyaMenu->isVisible());
    QCOMPARE(shown(), (QStringList{"Kasaya Para Girişi", "Kasadan Para Çıkışı", "Vardiya Kapat", "Vardiyalar"}));
}

void TestShiftCounter::payInAndPayOutNeedAmountAndReason_data()
{
    QTest::addColumn<bool>("payIn");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("in, zero") << true << "0" << "Bozuk para" << "Tutar sıfırdan büyük olmalı.";
    QTest::newRow("out, negative") << false << "-5" << "Çay" << "Tutar sıfırdan büyük olmalı.";
    QTest::newRow("out, not an amount") << false << "on" << "Çay" << "Tutar sıfırdan büyük olmalı.";
    QTest::newRow("in, no reason") << true << "50" << "   " << "Açıklama yazılmalı.";
    QTest::newRow("out, fine") << false << "12,50" << "Çay ocağı" << "";
    QTest::newRow("in, fine") << true << "50" << "Bozuk para" << "";
}

void TestShiftCounter::payInAndPayOutNeedAmountAndReason()
{
    QFETCH(bool, payIn);
    QFETCH(QString, amount);
    QFETCH(QString, reason);
    QFETCH(QString, refusal);
    startAndWaitForDialog();
    openShift(0, managerPin, QStringLiteral("0"));
    (payIn ? Form1->KasayaGiris1 : Form1->KasadanCikis1)->trigger();
    TKasaHareketi* dialog = Form1->KasaHareketi;
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), payIn ? QStringLiteral("Kasaya Para Girişi") : QStringLiteral("Kasadan Para Çıkışı"));
    AccountProgram::activate(dialog);
    QCOMPARE(QApplication::focusWidget(), dialog->Edit1);
    type(dialog->Edit1, amount);
    QTest::keyClick(dialog->Edit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog->Edit2);
    type(dialog->Edit2, reason);
    QTest::keyClick(dialog->Edit2, Qt::Key_F2);

    if (!refusal.isEmpty()) {
        QCOMPARE(MessageBox::shown(), QStringList{refusal});
        QVERIFY(dialog->isVisible());
        QVERIFY(movements().isEmpty());
        return;
    }
    QVERIFY(MessageBox::shown().isEmpty());
    QVERIFY(!dialog->isVisible());
    const QList<QVariantMap> moved = movements();
    QCOMPARE(moved.size(), 1);
    QCOMPARE(moved[0].value("Tur").toString(), payIn ? ShiftBook::payInKind() : ShiftBook::payOutKind());
    QCOMPARE(moved[0].value("Tutar").toLongLong(), *Money::parse(amount));
    QCOMPARE(moved[0].value("Aciklama").toString(), reason);
}

void TestShiftCounter::blindCloseShowsNothingUntilSaved()
{
    startAndWaitForDialog();
    // Float 100 and a pay-in of 50: the drawer should hold 150; 140 are counted.
    openShift(0, managerPin, QStringLiteral("100"));
    Form1->counterShifts()->payIn(50 * TL, QStringLiteral("Bozuk para"));
    const qint64 kod = Form1->counterShifts()->openShift()->kod;

    Form1->VardiyaKapat1->trigger();
    TVardiyaKapat* dialog = Form1->VardiyaKapat;
    QVERIFY(dialog->isVisible());
    AccountProgram::activate(dialog);
    QCOMPARE(dialog->Adet.size(), ShiftBook::denominations().size());
    QCOMPARE(QApplication::focusWidget(), dialog->Adet[0]); // 200 TL
    // Enter and Tab move down the lines: 200, 100, 50, 20 TL.
    QTest::keyClick(dialog->Adet[0], Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog->Adet[1]);
    type(dialog->Adet[1], QStringLiteral("1"));
    QTest::keyClick(dialog->Adet[1], Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog->Adet[2]);
    QTest::keyClick(dialog->Adet[2], Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog->Adet[3]);
    type(dialog->Adet[3], QStringLiteral("2"));
    QCOMPARE(dialog->Label1->text(), Money::currencyText(140 * TL));

    // Nothing visible holds the expected amount or the difference before the save.
    const QStringList before = visibleTexts(dialog);
    for (const QString& text : before) {
        for (const QString& secret : {Money::currencyText(150 * TL), Money::plainText(150 * TL), QStringLiteral("150"),
                                      Money::currencyText(10 * TL), QStringLiteral("10,00"),
                                      QStringLiteral("açığı"), QStringLiteral("fazlası"), QStringLiteral("Beklenen")})
            QVERIFY2(!text.contains(secret), qPrintable(text + QStringLiteral(" shows ") + secret));
    }
    QVERIFY(m_zReports.isEmpty());

    QTest::keyClick(dialog->Adet[3], Qt::Key_F2);
    QVERIFY(MessageBox::shown().isEmpty());
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->Label2->text(), QStringLiteral("Beklenen: %1").arg(Money::currencyText(150 * TL)));
    QCOMPARE(dialog->Label3->text(), QStringLiteral("Sayılan: %1").arg(Money::currencyText(140 * TL)));
    QCOMPARE(dialog->Label4->text(), QStringLiteral("Kasa açığı: %1").arg(Money::currencyText(10 * TL)));
    QVERIFY(dialog->Label4->isVisible());
    QCOMPARE(m_zReports, QList<qint64>{kod});

    const QVariantMap shift = m_program->rows(QStringLiteral("Vardiya")).value(0);
    QVERIFY(!shift.value("Kapanis").isNull());
    QCOMPARE(shift.value("Beklenen").toLongLong(), 150 * TL);
    QCOMPARE(shift.value("Sayilan").toLongLong(), 140 * TL);
    QCOMPARE(shift.value("Fark").toLongLong(), -10 * TL);
    QCOMPARE(m_program->rows(QStringLiteral("VardiyaSayim")).size(), 2);
    QVERIFY(!Form1->counterShifts()->mayTakeMoney());

    // A second F2 saves nothing more; closing the figures asks for the next shift.
    QTest::keyClick(dialog->Adet[3], Qt::Key_F2);
    QCOMPARE(m_program->rows(QStringLiteral("Vardiya")).size(), 1);
    dialog->close();
    QVERIFY(Form1->VardiyaAc->isVisible());
}

void TestShiftCounter::shiftLeftOpenGoesOnWithItsOperatorsPin()
{
    {
        Database db(m_program->fixture.databasePath());
        ShiftBook(db, QSysInfo::machineHostName(), m_program->clock).open(m_cashier, 75 * TL);
    }
    startAndWaitForDialog();
    TVardiyaAc* dialog = Form1->VardiyaAc;
    QCOMPARE(dialog->ComboBox1->currentText(), QStringLiteral("Mehmet"));
    QVERIFY(!dialog->Edit2->isEnabled());
    QVERIFY(dialog->Label4->text().contains(QStringLiteral("açık kaldı")));
    QVERIFY(!Form1->counterShifts()->mayTakeMoney());
    dialog->ComboBox1->setFocus();
    // Tab passes the float, which the shift already has.
    QTest::keyClick(dialog->ComboBox1, Qt::Key_Tab);
    type(dialog->Edit1, cashierPin);
    QTest::keyClick(dialog->Edit1, Qt::Key_F2);
    QVERIFY(!dialog->isVisible());
    QVERIFY(Form1->counterShifts()->mayTakeMoney());
    QCOMPARE(m_program->rows(QStringLiteral("Vardiya")).size(), 1);
    QCOMPARE(Form1->counterShifts()->managerName(), std::optional<QString>(QStringLiteral("MEHMET")));
}

void TestShiftCounter::anotherOperatorClosesTheShiftLeftOpenFirst()
{
    {
        Database db(m_program->fixture.databasePath());
        ShiftBook(db, QSysInfo::machineHostName(), m_program->clock).open(m_cashier, 75 * TL);
    }
    startAndWaitForDialog();
    TVardiyaAc* dialog = Form1->VardiyaAc;
    dialog->ComboBox1->setCurrentIndex(0); // Ayşe
    dialog->Edit1->setFocus();
    type(dialog->Edit1, managerPin);
    QTest::keyClick(dialog->Edit1, Qt::Key_F2);
    QVERIFY(!dialog->isVisible());
    // Ayşe may not take money in Mehmet's shift; she counts it first.
    QVERIFY(!Form1->counterShifts()->mayTakeMoney());
    TVardiyaKapat* close = Form1->VardiyaKapat;
    QVERIFY(close->isVisible());
    AccountProgram::activate(close);
    QTest::keyClick(close->Adet[0], Qt::Key_Tab);
    QTest::keyClick(close->Adet[1], Qt::Key_Tab);
    type(close->Adet[2], QStringLiteral("1"));
    QTest::keyClick(close->Adet[2], Qt::Key_F2);
    QCOMPARE(close->Label4->text(), QStringLiteral("Kasa açığı: %1").arg(Money::currencyText(25 * TL)));

    const QVariantMap shift = m_program->rows(QStringLiteral("Vardiya")).value(0);
    QCOMPARE(shift.value("Kasiyer").toLongLong(), m_cashier);
    QCOMPARE(shift.value("Kapatan").toLongLong(), m_manager);
    close->close();
    // Now she opens her own.
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->ComboBox1->currentText(), QStringLiteral("Ayşe Yılmaz"));
    QVERIFY(dialog->Edit2->isEnabled());
}

KORVELANT_GUI_TEST_MAIN(TestShiftCounter)
#include "TestShiftCounter.moc"
