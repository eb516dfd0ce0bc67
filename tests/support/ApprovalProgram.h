#pragma once

#include "ShiftProgram.h"

#include "takings/ManagerApproval.h"
#include "windows/Approval.h"
#include "windows/ApprovalDialog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <memory>

// The program at a counter where a Kasiyer (MEHMET) or a Yönetici (Ayşe Yılmaz, AYSE) opened the
// shift and is signed in, or without operators (shifts off), and how a test answers "Yönetici
// Onayı" there and reads what the journal kept of an approval.
class ApprovalProgram
{
public:
    enum class Who
    {
        Cashier,
        Manager,
        NoOperators
    };

    explicit ApprovalProgram(Who who) : m_who(who)
    {
        if (who == Who::NoOperators)
            m_plain = std::make_unique<AccountProgram>();
        else
            m_shifts = std::make_unique<ShiftProgram>();
    }

    AccountProgram& program() { return m_shifts ? *m_shifts->program : *m_plain; }
    qint64 manager() const { return m_shifts ? m_shifts->manager : 0; }
    QList<QVariantMap> rows(const QString& table) { return program().rows(table); }

    // Starts the program and opens the shift of the operator chosen.
    void start()
    {
        if (!m_shifts) {
            program().start();
            return;
        }
        m_shifts->startAndWaitForDialog();
        if (m_who == Who::Manager)
            ShiftProgram::openShift(0, ShiftProgram::managerPin(), QStringLiteral("100"));
        else
            ShiftProgram::openShift(1, ShiftProgram::cashierPin(), QStringLiteral("100"));
        QVERIFY(Form1->counterShifts()->mayTakeMoney());
    }

    // The manager's count of wrong PINs.
    int wrongPins()
    {
        for (const QVariantMap& row : rows(QStringLiteral("Kasiyer"))) {
            if (row.value("Kod").toLongLong() == manager())
                return row.value("Hatali").toInt();
        }
        return -1;
    }

    // The journal's approval records, each as its Kayit reads.
    QList<QJsonObject> approvals()
    {
        QList<QJsonObject> found;
        for (const QVariantMap& row : rows(QStringLiteral("Gunluk"))) {
            if (row.value("Tablo").toString() == ManagerApproval::journalTable())
                found << QJsonDocument::fromJson(row.value("Kayit").toString().toUtf8()).object();
        }
        return found;
    }

    // How the dialog is answered: closed with Escape; a wrong PIN, then Escape; approved.
    enum class Answer
    {
        Refuse,
        WrongPin,
        Approve
    };

    // Answers "Yönetici Onayı" once it is up, on a pass of the event loop while the dialog runs;
    // only while the watch returned lives. seen gets what the dialog showed: its question, its
    // details, and after a wrong PIN the problem it named.
    struct Seen
    {
        int times = 0;
        QString islem;
        QString ayrinti;
        QString problem;
    };
    [[nodiscard]] static std::unique_ptr<QTimer> answer(Answer how, const QString& reason, Seen& seen)
    {
        auto watch = std::make_unique<QTimer>();
        watch->setInterval(0);
        QObject::connect(watch.get(), &QTimer::timeout, watch.get(), [how, reason, &seen] {
            ApprovalDialog* dialog = Approval::openDialog();
            if (!dialog || !dialog->isVisible())
                return;
            ++seen.times;
            seen.islem = dialog->Islem->text();
            seen.ayrinti = dialog->Ayrinti->text();
            if (how == Answer::WrongPin) {
                approve(*dialog, QStringLiteral("1111"), reason);
                seen.problem = dialog->Problem->text();
            }
            if (how == Answer::Approve)
                approve(*dialog, ShiftProgram::managerPin(), reason);
            else
                QTest::keyClick(dialog, Qt::Key_Escape);
        });
        watch->start();
        return watch;
    }

    // The manager's approval as it is typed: PIN, Tab, reason, F2.
    static void approve(ApprovalDialog& dialog, const QString& pin, const QString& reason)
    {
        dialog.ManagerPin->setFocus();
        QTest::keyClicks(dialog.ManagerPin, pin);
        QTest::keyClick(dialog.ManagerPin, Qt::Key_Tab);
        KeyTyping::typeText(dialog.Reason, reason);
        QTest::keyClick(dialog.Reason, Qt::Key_F2);
    }

private:
    Who m_who;
    std::unique_ptr<ShiftProgram> m_shifts;
    std::unique_ptr<AccountProgram> m_plain;
};
