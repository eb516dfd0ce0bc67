// The settings window at a counter with shifts: a Kasiyer's "Kaydet" waits for a Yönetici's approval
// in "Yönetici Onayı", which shows the values it changes; refused, nothing is stored and the window
// keeps what was typed; approved, the journal keeps both values and the reason. A Yönetici's own is
// traced, and without operators it is as it always was. The exit stores a pending edit only where
// no approval is needed.
#include "ApprovalProgram.h"
#include "GuiTestMain.h"

#include "admin/TAyarlar.h"
#include "admin/TTanimlar1.h"
#include "dbwidgets/DBCheckBox.h"
#include "dbwidgets/DBEdit.h"
#include "dbwidgets/DBGrid.h"

#include <QPushButton>
#include <QToolButton>

namespace {

using Who = ApprovalProgram::Who;
using Answer = ApprovalProgram::Answer;

const QString Typed = QStringLiteral("Çağrı İnternet");

} // namespace

Q_DECLARE_METATYPE(ApprovalProgram::Who)
Q_DECLARE_METATYPE(ApprovalProgram::Answer)

class TestAyarlarApproval : public QObject
{
    Q_OBJECT

private slots:
    void kaydet_data();
    void kaydet();
    void kaydetWithNothingChangedAsksNobody();
    void theExitStoresOnlyWhatNeedsNoApproval_data();
    void theExitStoresOnlyWhatNeedsNoApproval();

private:
    // The settings window through the main window's button, made the active window.
    static void openSettings()
    {
        AccountProgram::activate(Form1);
        QTest::mouseClick(Form1->SpeedButton4, Qt::LeftButton);
        AccountProgram::activate(Ayarlar);
        QVERIFY(Ayarlar->isVisible());
    }
    // A new title typed over the old one, and the sound turned off with the mouse.
    static void change()
    {
        Ayarlar->DBEdit1->setFocus();
        Ayarlar->DBEdit1->selectAll();
        KeyTyping::typeText(Ayarlar->DBEdit1, Typed);
        QTest::mouseClick(Ayarlar->DBCheckBox1, Qt::LeftButton);
    }
};

void TestAyarlarApproval::kaydet_data()
{
    QTest::addColumn<Who>("who");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("wrongPins");
    QTest::addColumn<QString>("approver"); // of the journal's approval record; empty: none
    QTest::addColumn<QString>("asker");
    QTest::addColumn<QString>("reason");

    QTest::newRow("cashier refuses") << Who::Cashier << Answer::Refuse << true << false << 0 << ""
                                     << ""
                                     << "";
    QTest::newRow("cashier, wrong PIN") << Who::Cashier << Answer::WrongPin << true << false << 1 << ""
                                        << ""
                                        << "";
    QTest::newRow("cashier, approved")
        << Who::Cashier << Answer::Approve << true << true << 0 << "Ayşe Yılmaz"
        << "MEHMET"
        << "yeni tabela";
    QTest::newRow("manager's own shift")
        << Who::Manager << Answer::Refuse << false << true << 0 << "Ayşe Yılmaz"
        << "AYSE"
        << "";
    QTest::newRow("no operators") << Who::NoOperators << Answer::Refuse << false << true << 0 << ""
                                  << ""
                                  << "";
}

void TestAyarlarApproval::kaydet()
{
    QFETCH(Who, who);
    QFETCH(Answer, answer);
    QFETCH(bool, asked);
    QFETCH(bool, stored);
    QFETCH(int, wrongPins);
    QFETCH(QString, approver);
    QFETCH(QString, asker);
    QFETCH(QString, reason);

    ApprovalProgram counter(who);
    counter.start();
    if (QTest::currentTestFailed())
        return;
    const QVariantMap before = counter.rows(QStringLiteral("Ayarlar")).first();
    QCOMPARE(before.value("Unvan").toString(), QStringLiteral("Internet Kafe"));
    openSettings();
    change();
    MessageBox::shown().clear();

    ApprovalProgram::Seen seen;
    const auto watch =
        ApprovalProgram::answer(answer, reason.isEmpty() ? QStringLiteral("deneme") : reason, seen);
    QTest::mouseClick(Ayarlar->BitBtn1, Qt::LeftButton);

    QCOMPARE(seen.times, asked ? 1 : 0);
    QVERIFY(!Approval::openDialog());
    if (asked) {
        QCOMPARE(seen.islem, QStringLiteral("Ayarları kaydetme bir Yöneticinin onayını ister."));
        QCOMPARE(seen.ayrinti, QStringLiteral("Unvan: Internet Kafe → Çağrı İnternet\nSes: evet → hayır"));
    }
    if (answer == Answer::WrongPin)
        QCOMPARE(seen.problem, QStringLiteral("Onay verilmedi: PIN yanlış."));
    if (who != Who::NoOperators)
        QCOMPARE(counter.wrongPins(), wrongPins);
    // A refusal the operator chose is no error.
    QCOMPARE(MessageBox::shown(), QStringList());

    const QVariantMap after = counter.rows(QStringLiteral("Ayarlar")).first();
    const QList<QJsonObject> approvals = counter.approvals();
    if (!stored) {
        // Nothing stored; the window stays with what was typed, still to be saved.
        QCOMPARE(after, before);
        QVERIFY(approvals.isEmpty());
        QVERIFY(Ayarlar->isVisible());
        QCOMPARE(Ayarlar->ADOTable1->state(), Dataset::State::Edit);
        QCOMPARE(Ayarlar->DBEdit1->text(), Typed);
        QVERIFY(!Ayarlar->DBCheckBox1->isChecked());
        QVERIFY(Ayarlar->BitBtn1->isEnabled());
        return;
    }
    QVERIFY(!Ayarlar->isVisible());
    QCOMPARE(after.value("Unvan").toString(), Typed);
    QCOMPARE(after.value("Ses").toLongLong(), qint64(0));
    QCOMPARE(approvals.size(), approver.isEmpty() ? 0 : 1);
    if (approver.isEmpty())
        return;
    const QJsonObject record = approvals.first();
    QCOMPARE(record.value("Islem").toString(), QStringLiteral("Ayarları kaydetme"));
    QCOMPARE(record.value("Yonetici").toString(), approver);
    QCOMPARE(record.value("Kasiyer").toString(), asker);
    QCOMPARE(record.value("Neden").toString(), reason);
    QCOMPARE(record.value("Once").toString(), QStringLiteral("Unvan Internet Kafe, Ses 1"));
    QCOMPARE(record.value("Sonra").toString(), QStringLiteral("Unvan Çağrı İnternet, Ses 0"));
}

void TestAyarlarApproval::kaydetWithNothingChangedAsksNobody()
{
    ApprovalProgram counter(Who::Cashier);
    counter.start();
    if (QTest::currentTestFailed())
        return;
    const QVariantMap before = counter.rows(QStringLiteral("Ayarlar")).first();
    openSettings();
    // The title typed again as it was: the record is in edit with nothing different.
    Ayarlar->DBEdit1->setFocus();
    Ayarlar->DBEdit1->selectAll();
    KeyTyping::typeText(Ayarlar->DBEdit1, QStringLiteral("Internet Kafe"));
    QVERIFY(Ayarlar->BitBtn1->isEnabled());
    ApprovalProgram::Seen seen;
    const auto watch = ApprovalProgram::answer(Answer::Refuse, {}, seen);
    QTest::mouseClick(Ayarlar->BitBtn1, Qt::LeftButton);
    QCOMPARE(seen.times, 0);
    QVERIFY(!Ayarlar->isVisible());
    QCOMPARE(counter.rows(QStringLiteral("Ayarlar")).first(), before);
    QVERIFY(counter.approvals().isEmpty());
}

void TestAyarlarApproval::theExitStoresOnlyWhatNeedsNoApproval_data()
{
    QTest::addColumn<Who>("who");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QStringList>("traced"); // the journal's approvals, by what was done

    QTest::newRow("a cashier's exit gives the edits up") << Who::Cashier << false << QStringList();
    QTest::newRow("a manager's exit stores and traces them")
        << Who::Manager << true << QStringList{"Ayarları kaydetme", "Bilgisayar değişikliği"};
    QTest::newRow("without operators the exit stores them") << Who::NoOperators << true << QStringList();
}

void TestAyarlarApproval::theExitStoresOnlyWhatNeedsNoApproval()
{
    QFETCH(Who, who);
    QFETCH(bool, stored);
    QFETCH(QStringList, traced);

    ApprovalProgram counter(who);
    counter.start();
    if (QTest::currentTestFailed())
        return;
    const QVariantMap settings = counter.rows(QStringLiteral("Ayarlar")).first();
    const QList<QVariantMap> computers = counter.rows(QStringLiteral("Bilgisayar"));
    // The settings typed and left with "İptal", and a computer's CPU still in its cell.
    openSettings();
    change();
    QTest::mouseClick(Ayarlar->BitBtn2, Qt::LeftButton);
    QVERIFY(!Ayarlar->isVisible());
    QCOMPARE(Ayarlar->ADOTable1->state(), Dataset::State::Edit);
    AccountProgram::activate(Form1);
    QTest::mouseClick(Form1->SpeedButton6, Qt::LeftButton);
    AccountProgram::activate(Tanimlar1);
    DBGrid* grid = Tanimlar1->DBGrid1;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 2));
    for (QChar c : QStringLiteral("Athlon")) // the first key opens the cell's editor
        KeyTyping::typeText(QApplication::focusWidget(), QString(c));
    QCOMPARE(Tanimlar1->Table1->state(), Dataset::State::Edit);
    MessageBox::shown().clear();

    ApprovalProgram::Seen seen;
    const auto watch = ApprovalProgram::answer(Answer::Approve, QStringLiteral("çıkış"), seen);
    QTest::mouseClick(Form1->KapatButon, Qt::LeftButton);

    // The exit asks nobody and says nothing.
    QCOMPARE(seen.times, 0);
    QCOMPARE(MessageBox::shown(), QStringList());
    const QVariantMap settingsAfter = counter.rows(QStringLiteral("Ayarlar")).first();
    const QList<QVariantMap> computersAfter = counter.rows(QStringLiteral("Bilgisayar"));
    if (stored) {
        QCOMPARE(settingsAfter.value("Unvan").toString(), Typed);
        QCOMPARE(computersAfter.first().value("Cpu").toString(), QStringLiteral("Athlon"));
    } else {
        QCOMPARE(settingsAfter, settings);
        QCOMPARE(computersAfter, computers);
    }
    QStringList done;
    for (const QJsonObject& record : counter.approvals())
        done << record.value("Islem").toString();
    QCOMPARE(done, traced);
}

KORVELANT_GUI_TEST_MAIN(TestAyarlarApproval)
#include "TestAyarlarApproval.moc"
