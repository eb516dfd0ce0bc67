#pragma once

#include "ApprovalProgram.h"

#include "report/TRapor.h"
#include "takings/ManagerApproval.h"
#include "windows/Approval.h"
#include "windows/ApprovalDialog.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

// The program at a counter with a settled sale in the report: Gülşen's account from 14:05 settled
// at 15:20 for 19 TL (15 TL an hour, rounded) with 20 TL received and 1 TL handed back, in the shift of the
// operator chosen, or without operators (shifts off). The report window is open on today.
class ReportCounterProgram : public ApprovalProgram
{
public:
    static constexpr qint64 TL = Money::Scale;
    static constexpr qint64 saleFee = 19 * TL;

    explicit ReportCounterProgram(Who who) : ApprovalProgram(who)
    {
        program().addAccount(QStringLiteral("Gülşen"), QStringLiteral("14:05:00"), 15);
    }

    // Starts the program, opens the shift, settles the account and opens the report on it.
    void startWithSale()
    {
        start();
        program().at(15, 20, 0);
        Form1->Timer1Timer();
        program().closeRow(1);
        QVERIFY(Bitir->isVisible());
        AccountProgram::activate(Bitir);
        AccountProgram::retype(Bitir->DBEdit8, QStringLiteral("20"));
        KeyTyping::pressKey(Bitir->DBEdit8, Qt::Key_Tab);
        QTest::mouseClick(Bitir->SpeedButton1, Qt::LeftButton);
        QVERIFY(!Bitir->isVisible());
        // The settle starts the metering again; the dialogs to come must not wait on its ticks.
        Form1->Timer1->stop();
        QCOMPARE(rows(QStringLiteral("Rapor")).size(), 1);
        sale = rows(QStringLiteral("Rapor")).first();
        QCOMPARE(sale.value("Ucret").toLongLong(), saleFee);
        openReport();
    }

    // The report through the main window's button, the active window as the window system has it
    // (its keyboard shortcuts answer).
    static void openReport()
    {
        AccountProgram::activate(Form1);
        QTest::mouseClick(Form1->SpeedButton3, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(Rapor));
    }

    qint64 saleKod() const { return sale.value("Kod").toLongLong(); }
    qint64 currentKod() const { return Rapor->Table1->field(QStringLiteral("Kod")).asInteger(); }

    // The journal's approval records, read back whole.
    QList<QVariantMap> approvalRows()
    {
        QList<QVariantMap> found;
        for (const QVariantMap& row : rows(QStringLiteral("Gunluk"))) {
            if (row.value("Tablo").toString() == ManagerApproval::journalTable())
                found << row;
        }
        return found;
    }

    // Answers the dialog find returns once it is up, on the next pass of the event loop that finds
    // it (a dialog opened after another one comes up only once the first has gone); only while the
    // watch returned lives, so an answer never meant for it cannot reach a later dialog.
    template <typename Dialog>
    [[nodiscard]] static std::unique_ptr<QTimer> whenOpen(std::function<Dialog*()> find,
                                                          std::function<void(Dialog&)> answer)
    {
        auto watch = std::make_unique<QTimer>();
        watch->setInterval(0);
        QTimer* timer = watch.get();
        QObject::connect(timer, &QTimer::timeout, timer, [timer, find, answer] {
            Dialog* dialog = find();
            if (!dialog || !dialog->isVisible())
                return;
            timer->stop();
            answer(*dialog);
        });
        watch->start();
        return watch;
    }

    [[nodiscard]] static std::unique_ptr<QTimer> whenApprovalOpen(std::function<void(ApprovalDialog&)> answer)
    {
        return whenOpen<ApprovalDialog>([] { return Approval::openDialog(); }, std::move(answer));
    }

    QVariantMap sale;
};
