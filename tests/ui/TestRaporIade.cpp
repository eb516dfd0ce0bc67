// "İade" in the report window: money handed back for the selected sale from this counter's drawer,
// at most what is left of what was received for it, with a reason, and with a Yönetici's approval
// for a Kasiyer. The button is there only while shifts are on, and says why it cannot be used
// without an open shift. The sale's own record never changes.
#include "GuiTestMain.h"
#include "ReportCounterProgram.h"

#include "report/RefundDialog.h"
#include "takings/ShiftBook.h"

#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QToolBar>

namespace {

using Who = ReportCounterProgram::Who;
constexpr qint64 TL = Money::Scale;

QJsonObject kayit(const QVariantMap& journalRow)
{
    return QJsonDocument::fromJson(journalRow.value("Kayit").toString().toUtf8()).object();
}

QList<QVariantMap> refunds(ReportCounterProgram& counter)
{
    QList<QVariantMap> found;
    for (const QVariantMap& row : counter.rows(QStringLiteral("KasaHareketi"))) {
        if (row.value("Tur").toString() == ShiftBook::refundKind())
            found << row;
    }
    return found;
}

[[nodiscard]] std::unique_ptr<QTimer> whenRefundOpen(std::function<void(RefundDialog&)> answer)
{
    return ReportCounterProgram::whenOpen<RefundDialog>([] { return Rapor->findChild<RefundDialog*>(); },
                                                        std::move(answer));
}

// The amount and the reason as they are typed: the amount over what was there, Tab (or Enter), the
// reason over what was there.
void fill(RefundDialog& dialog, const QString& amount, const QString& reason, Qt::Key next = Qt::Key_Tab)
{
    dialog.Tutar->setFocus();
    dialog.Tutar->selectAll();
    KeyTyping::typeText(dialog.Tutar, amount);
    QTest::keyClick(dialog.Tutar, next);
    QCOMPARE(dialog.focusWidget(), dialog.Neden);
    dialog.Neden->selectAll();
    if (reason.isEmpty())
        QTest::keyClick(dialog.Neden, Qt::Key_Delete);
    else
        KeyTyping::typeText(dialog.Neden, reason);
}

bool buttonShown()
{
    return Rapor->IadeButon && Rapor->IadeButon->isVisible();
}

} // namespace

Q_DECLARE_METATYPE(ReportCounterProgram::Who)

class TestRaporIade : public QObject
{
    Q_OBJECT

private slots:
    void withoutOperatorsThereIsNoButton();
    void withoutAnOpenShiftTheButtonSaysWhy();
    void boundsThroughTheDialog();
    void approval_data();
    void approval();
    void aRefundMadeMeanwhileIsCounted();
};

void TestRaporIade::withoutOperatorsThereIsNoButton()
{
    ReportCounterProgram counter(Who::NoOperators);
    counter.startWithSale();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!buttonShown());
    // Alt+A does nothing either.
    QTest::keyClick(Rapor, Qt::Key_A, Qt::AltModifier);
    QVERIFY(!Rapor->findChild<RefundDialog*>());
    QVERIFY(counter.rows(QStringLiteral("KasaHareketi")).isEmpty());
}

void TestRaporIade::withoutAnOpenShiftTheButtonSaysWhy()
{
    // A sale settled before, and the counter's operator has not opened a shift today.
    ReportCounterProgram counter(Who::Cashier);
    counter.program().fixture.insert(QStringLiteral("Rapor"),
                                     {{QStringLiteral("Tarih"), QStringLiteral("2026-03-21")},
                                      {QStringLiteral("Kullanici"), QStringLiteral("Ali")},
                                      {QStringLiteral("Ucret"), 30 * TL},
                                      {QStringLiteral("Alinan"), 30 * TL},
                                      {QStringLiteral("Kalan"), 0}});
    counter.program().start();
    QTRY_VERIFY(Form1->VardiyaAc && Form1->VardiyaAc->isVisible());
    Form1->VardiyaAc->close();
    ReportCounterProgram::openReport();
    QVERIFY(buttonShown());
    QCOMPARE(Rapor->IadeButon->toolTip(), ShiftBook::noShiftMessage());
    MessageBox::shown().clear();
    QTest::mouseClick(Rapor->IadeButon, Qt::LeftButton);
    QCOMPARE(MessageBox::shown(), QStringList{ShiftBook::noShiftMessage()});
    QVERIFY(!Rapor->findChild<RefundDialog*>());
    QVERIFY(counter.rows(QStringLiteral("KasaHareketi")).isEmpty());
}

void TestRaporIade::boundsThroughTheDialog()
{
    ReportCounterProgram counter(Who::Cashier);
    counter.startWithSale();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(buttonShown());
    MessageBox::shown().clear();

    // More than was received for it, nothing, no reason: each said in the dialog, which stays.
    QStringList said;
    QString most;
    auto approvalWatch = std::make_unique<QTimer>();
    const auto watch = whenRefundOpen([&](RefundDialog& dialog) {
        most = dialog.EnCok->text();
        for (const auto& [amount, reason] :
             {std::pair{"25", "para üstü eksik"}, {"0", "para üstü eksik"}, {"5", ""}}) {
            fill(dialog, QString::fromUtf8(amount), QString::fromUtf8(reason));
            QTest::keyClick(dialog.Neden, Qt::Key_F2);
            said << dialog.Problem->text();
            QVERIFY(dialog.isVisible());
        }
        approvalWatch = ReportCounterProgram::whenApprovalOpen([&](ApprovalDialog& approval) {
            said << approval.Ayrinti->text().split(QLatin1Char('\n')).mid(2);
            ReportCounterProgram::approve(approval, ShiftProgram::managerPin(),
                                          QStringLiteral("müşteri şikâyeti"));
        });
        // Enter in the amount moves on to the reason; F2 there takes both.
        fill(dialog, QStringLiteral("5"), QStringLiteral("oyun çalışmadı"), Qt::Key_Return);
        QTest::keyClick(dialog.Neden, Qt::Key_F2);
    });
    // The keyboard's way to the button.
    QTest::keyClick(Rapor, Qt::Key_A, Qt::AltModifier);

    QCOMPARE(most, QStringLiteral("En çok: 19 TL"));
    QCOMPARE(said, (QStringList{RefundDialog::tooMuch(19 * TL), RefundDialog::amountWrong(),
                                RefundDialog::reasonMissing(), QStringLiteral("İade: 5 TL"),
                                QStringLiteral("Neden: oyun çalışmadı")}));
    QCOMPARE(RefundDialog::tooMuch(19 * TL), QStringLiteral("Bu satış için en çok 19 TL iade edilebilir."));
    QVERIFY(MessageBox::shown().isEmpty());

    // One movement out of the drawer, linked to the sale, and the approval with the amount and why.
    const QList<QVariantMap> out = refunds(counter);
    QCOMPARE(out.size(), 1);
    QCOMPARE(out[0].value("Tutar").toLongLong(), -5 * TL);
    QCOMPARE(out[0].value("Rapor").toLongLong(), counter.saleKod());
    QCOMPARE(out[0].value("Aciklama").toString(), QStringLiteral("oyun çalışmadı"));
    const QList<QVariantMap> approvals = counter.approvalRows();
    QCOMPARE(approvals.size(), 1);
    const QJsonObject record = kayit(approvals[0]);
    QCOMPARE(record.value("Islem").toString(), QStringLiteral("İade"));
    QCOMPARE(record.value("Tutar").toInteger(), 5 * TL);
    QCOMPARE(record.value("Neden").toString(), QStringLiteral("müşteri şikâyeti"));
    QCOMPARE(record.value("Yonetici").toString(), QStringLiteral("Ayşe Yılmaz"));
    QCOMPARE(record.value("Kasiyer").toString(), QStringLiteral("MEHMET"));
    QVERIFY(record.value("Sonra").toString().contains(QStringLiteral("oyun çalışmadı")));
    // The report's totals are read again: the refund apart, and the net.
    QCOMPARE(Rapor->panelText(12), QStringLiteral("İade: 1, 5 TL"));
    QCOMPARE(Rapor->panelText(13), QStringLiteral("Net: 15 TL"));
    // The sale itself is as it was, and the grid is still on it.
    QCOMPARE(counter.rows(QStringLiteral("Rapor")), QList<QVariantMap>{counter.sale});
    QCOMPARE(counter.currentKod(), counter.saleKod());

    // A second refund beyond what is left is refused; what is left is said.
    QString left;
    QString refused;
    const auto again = whenRefundOpen([&](RefundDialog& dialog) {
        left = dialog.EnCok->text();
        fill(dialog, QStringLiteral("14,5"), QStringLiteral("yine"));
        QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
        refused = dialog.Problem->text();
        QTest::keyClick(dialog.Tutar, Qt::Key_Escape);
    });
    QTest::mouseClick(Rapor->IadeButon, Qt::LeftButton);
    QCOMPARE(left, QStringLiteral("En çok: 14 TL"));
    QCOMPARE(refused, RefundDialog::tooMuch(14 * TL));
    QCOMPARE(refunds(counter).size(), 1);
    QCOMPARE(counter.approvalRows().size(), 1);
    QCOMPARE(ShiftBook::refundable(*counter.program().fixture.program().database(), counter.saleKod()),
             14 * TL);
}

void TestRaporIade::approval_data()
{
    QTest::addColumn<Who>("who");
    QTest::addColumn<QString>("answer"); // "refuse": Escape; "wrong": a wrong PIN, then the close box
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("done");
    QTest::addColumn<int>("wrongPins");
    QTest::newRow("cashier, refused") << Who::Cashier << "refuse" << true << false << 0;
    QTest::newRow("cashier, wrong PIN") << Who::Cashier << "wrong" << true << false << 1;
    QTest::newRow("manager's own shift") << Who::Manager << "" << false << true << 0;
}

void TestRaporIade::approval()
{
    QFETCH(Who, who);
    QFETCH(QString, answer);
    QFETCH(bool, asked);
    QFETCH(bool, done);
    QFETCH(int, wrongPins);
    ReportCounterProgram counter(who);
    counter.startWithSale();
    if (QTest::currentTestFailed())
        return;
    bool approvalShown = false;
    std::unique_ptr<QTimer> approvalWatch;
    const auto watch = whenRefundOpen([&](RefundDialog& dialog) {
        approvalWatch = ReportCounterProgram::whenApprovalOpen([&](ApprovalDialog& approval) {
            approvalShown = true;
            if (answer == QLatin1String("wrong")) {
                ReportCounterProgram::approve(approval, QStringLiteral("1111"), QStringLiteral("neden"));
                approval.close();
            } else {
                QTest::keyClick(&approval, Qt::Key_Escape);
            }
        });
        fill(dialog, QStringLiteral("7"), QStringLiteral("bozuk kulaklık"));
        QTest::keyClick(dialog.Neden, Qt::Key_Return);
    });
    QTest::mouseClick(Rapor->IadeButon, Qt::LeftButton);
    QCOMPARE(approvalShown, asked);
    QCOMPARE(counter.wrongPins(), wrongPins);
    QCOMPARE(refunds(counter).size(), done ? 1 : 0);
    QCOMPARE(counter.approvalRows().size(), done ? 1 : 0);
    QCOMPARE(counter.rows(QStringLiteral("Rapor")), QList<QVariantMap>{counter.sale});
    QCOMPARE(counter.currentKod(), counter.saleKod());
    if (!done)
        return;
    // A Yönetici's own refund is traced with the manager as both.
    const QJsonObject record = kayit(counter.approvalRows()[0]);
    QCOMPARE(record.value("Yonetici").toString(), QStringLiteral("Ayşe Yılmaz"));
    QCOMPARE(record.value("Kasiyer").toString(), QStringLiteral("AYSE"));
    QCOMPARE(record.value("Tutar").toInteger(), 7 * TL);
}

void TestRaporIade::aRefundMadeMeanwhileIsCounted()
{
    ReportCounterProgram counter(Who::Manager);
    counter.startWithSale();
    if (QTest::currentTestFailed())
        return;
    MessageBox::shown().clear();
    const auto watch = whenRefundOpen([&](RefundDialog& dialog) {
        // Another window hands back 15 of the 19 while this dialog is up.
        {
            Database db(counter.program().fixture.databasePath());
            ShiftBook(db, Form1->counterShifts()->drawer(), counter.program().clock)
                .refund(counter.saleKod(), 15 * TL, QStringLiteral("öbür pencere"));
        }
        fill(dialog, QStringLiteral("10"), QStringLiteral("ikinci"));
        QTest::keyClick(dialog.Neden, Qt::Key_F2);
    });
    QTest::mouseClick(Rapor->IadeButon, Qt::LeftButton);
    QCOMPARE(MessageBox::shown(),
             QStringList{QStringLiteral("İade yapılmadı: bu satış için en çok 4 TL iade edilebilir.")});
    QCOMPARE(refunds(counter).size(), 1);
    QVERIFY(counter.approvalRows().isEmpty());
}

KORVELANT_GUI_TEST_MAIN(TestRaporIade)
#include "TestRaporIade.moc"
