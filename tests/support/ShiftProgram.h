#pragma once

#include "AccountProgram.h"
#include "ModalRunner.h"
#include "accounts/CounterShifts.h"
#include "accounts/TVardiyaAc.h"
#include "app/TForm1.h"
#include "takings/OperatorBook.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

// The account program with two operators, a manager (short name AYSE) and a cashier (MEHMET), added
// before it starts; the Z reports it would open are recorded instead of shown.
class ShiftProgram
{
public:
    static QString managerPin() { return QStringLiteral("4817"); }
    static QString cashierPin() { return QStringLiteral("936251"); }

    ShiftProgram() : program(std::make_unique<AccountProgram>())
    {
        TForm1::setZReportOpener([this](QWidget*, Database&, qint64 vardiya) { zReports << vardiya; });
        Database db(program->fixture.databasePath());
        OperatorBook book(db, program->clock);
        manager = book.add(QStringLiteral("Ayşe Yılmaz"), OperatorBook::Role::Manager, QStringLiteral("AYSE"),
                           managerPin());
        cashier = book.add(QStringLiteral("Mehmet"), OperatorBook::Role::Cashier, QStringLiteral("MEHMET"),
                           cashierPin());
    }
    ~ShiftProgram()
    {
        ModalRunner::set(nullptr);
        program.reset();
        TForm1::setZReportOpener(nullptr);
    }

    // Starts the program; "Vardiya Aç" comes up once the board is filled.
    void startAndWaitForDialog()
    {
        program->start();
        QTRY_VERIFY(Form1->VardiyaAc && Form1->VardiyaAc->isVisible());
        AccountProgram::activate(Form1->VardiyaAc);
    }

    // Opens a shift through the dialog as the operator types it: pick, Tab, PIN, Tab, float, F2.
    static void openShift(int operatorIndex, const QString& pin, const QString& amount)
    {
        TVardiyaAc* dialog = Form1->VardiyaAc;
        dialog->ComboBox1->setCurrentIndex(operatorIndex);
        dialog->ComboBox1->setFocus();
        QTest::keyClick(dialog->ComboBox1, Qt::Key_Tab);
        KeyTyping::typeText(dialog->Edit1, pin);
        QTest::keyClick(dialog->Edit1, Qt::Key_Tab);
        KeyTyping::typeText(dialog->Edit2, amount);
        QTest::keyClick(dialog->Edit2, Qt::Key_F2);
    }

    QList<QVariantMap> rows(const QString& table) const { return program->rows(table); }

    std::unique_ptr<AccountProgram> program;
    qint64 manager = 0;
    qint64 cashier = 0;
    QList<qint64> zReports;
};
