// Deleting a settled sale in the report window while shifts are on: a Kasiyer's deletion waits for
// a Yönetici's approval in "Yönetici Onayı" and goes into the journal with both names and the
// reason; a Yönetici's own is traced; refused, the sale and the grid's place on it stay; a sale of
// a closed shift is refused before anyone is asked. Without operators it is as it always was.
#include "GuiTestMain.h"
#include "ReportCounterProgram.h"

#include "dbwidgets/DBGrid.h"
#include "takings/ShiftBook.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Who = ReportCounterProgram::Who;

QJsonObject kayit(const QVariantMap& journalRow)
{
    return QJsonDocument::fromJson(journalRow.value("Kayit").toString().toUtf8()).object();
}

QList<QVariantMap> deletions(ReportCounterProgram& counter)
{
    QList<QVariantMap> found;
    for (const QVariantMap& row : counter.rows(QStringLiteral("Gunluk"))) {
        if (row.value("Tablo").toString() == QLatin1String("Rapor"))
            found << row;
    }
    return found;
}

} // namespace

Q_DECLARE_METATYPE(ReportCounterProgram::Who)

class TestRaporDeletion : public QObject
{
    Q_OBJECT

private slots:
    void cases_data();
    void cases();
    void saleOfAClosedShiftIsRefusedBeforeAsking();
    void saleDeletedToBeEnteredAgainIsInTheJournal();
};

void TestRaporDeletion::cases_data()
{
    QTest::addColumn<Who>("who");
    // "refuse": the dialog is closed with Escape; "wrong": a wrong PIN, then Escape; "approve".
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<int>("wrongPins");
    QTest::addColumn<QString>("approver"); // of the journal's approval record; empty: none
    QTest::addColumn<QString>("asker");

    QTest::newRow("cashier alone") << Who::Cashier << "refuse" << true << false << 0 << ""
                                   << "";
    QTest::newRow("cashier, wrong PIN") << Who::Cashier << "wrong" << true << false << 1 << ""
                                        << "";
    QTest::newRow("cashier, approved") << Who::Cashier << "approve" << true << true << 0 << "Ayşe Yılmaz"
                                       << "MEHMET";
    QTest::newRow("manager's own shift") << Who::Manager << "" << false << true << 0 << "Ayşe Yılmaz"
                                         << "AYSE";
    QTest::newRow("no operators") << Who::NoOperators << "" << false << true << 0 << ""
                                  << "";
}

void TestRaporDeletion::cases()
{
    QFETCH(Who, who);
    QFETCH(QString, answer);
    QFETCH(bool, asked);
    QFETCH(bool, deleted);
    QFETCH(int, wrongPins);
    QFETCH(QString, approver);
    QFETCH(QString, asker);

    ReportCounterProgram counter(who);
    counter.startWithSale();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(counter.currentKod(), counter.saleKod());
    MessageBox::shown().clear();

    bool dialogShown = false;
    QString problem;
    const auto watch = ReportCounterProgram::whenApprovalOpen([&](ApprovalDialog& dialog) {
        dialogShown = true;
        QCOMPARE(dialog.Islem->text(), QStringLiteral("Satış silme bir Yöneticinin onayını ister."));
        QCOMPARE(dialog.Ayrinti->text(),
                 QStringLiteral("Satış: 21.03.2026, Gülşen, PC-Gül, 14:05:00 - 15:20:00\n"
                                "Ücret: 19 TL, Alınan: 20 TL, Kalan: -1 TL"));
        if (answer == QLatin1String("wrong")) {
            ReportCounterProgram::approve(dialog, QStringLiteral("1111"), QStringLiteral("yanlış giriş"));
            problem = dialog.Problem->text();
            QVERIFY(dialog.isVisible());
        }
        if (answer == QLatin1String("approve"))
            ReportCounterProgram::approve(dialog, ShiftProgram::managerPin(),
                                          QStringLiteral("iki kez yazıldı"));
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    AccountProgram::activate(Rapor);
    Rapor->DBGrid1->setFocus();
    QTest::keyClick(Rapor->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);

    QCOMPARE(dialogShown, asked);
    QVERIFY(!Approval::openDialog());
    // The standard confirmation comes first, as it always did; nothing else is shown.
    QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("Kaydı silmek istiyor musunuz?")});
    if (answer == QLatin1String("wrong"))
        QCOMPARE(problem, QStringLiteral("Onay verilmedi: PIN yanlış."));
    if (who != Who::NoOperators)
        QCOMPARE(counter.wrongPins(), wrongPins);

    QCOMPARE(counter.rows(QStringLiteral("Rapor")).isEmpty(), deleted);
    QCOMPARE(deletions(counter).size(), deleted ? 1 : 0);
    const QList<QVariantMap> approvals = counter.approvalRows();
    QCOMPARE(approvals.size(), approver.isEmpty() ? 0 : 1);
    if (!deleted) {
        // The grid stays on the sale the operator was on.
        QCOMPARE(Rapor->Table1->recordCount(), 1);
        QCOMPARE(counter.currentKod(), counter.saleKod());
        QCOMPARE(counter.rows(QStringLiteral("Rapor")).first(), counter.sale);
        return;
    }
    QCOMPARE(Rapor->Table1->recordCount(), 0);
    if (approver.isEmpty())
        return;
    // Who approved, who asked, why, and the sale as it was.
    const QJsonObject record = kayit(approvals.first());
    QCOMPARE(record.value("Islem").toString(), QStringLiteral("Satış silme"));
    QCOMPARE(record.value("Yonetici").toString(), approver);
    QCOMPARE(record.value("Kasiyer").toString(), asker);
    QCOMPARE(record.value("Neden").toString(),
             answer == QLatin1String("approve") ? QStringLiteral("iki kez yazıldı") : QString());
    QVERIFY2(record.value("Once").toString().contains(QStringLiteral("Kullanici Gülşen")),
             qPrintable(record.value("Once").toString()));
    QVERIFY(record.value("Once").toString().contains(QStringLiteral("Ucret 19 TL")));
    QCOMPARE(approvals.first().value("Anahtar").toLongLong(), counter.saleKod());
    // The deletion's own record names the operator at the counter.
    QCOMPARE(deletions(counter).first().value("Yetkili").toString(), asker);
}

void TestRaporDeletion::saleOfAClosedShiftIsRefusedBeforeAsking()
{
    ReportCounterProgram counter(Who::Cashier);
    counter.startWithSale();
    if (QTest::currentTestFailed())
        return;
    // The shift is closed at another counter's window meanwhile.
    qint64 closed = 0;
    {
        Database db(counter.program().fixture.databasePath());
        closed = ShiftBook(db, Form1->counterShifts()->drawer(), counter.program().clock)
                     .close(counter.manager(), {})
                     .kod;
    }
    MessageBox::shown().clear();
    bool asked = false;
    const auto watch = ReportCounterProgram::whenApprovalOpen([&](ApprovalDialog& dialog) {
        asked = true;
        dialog.reject();
    });
    AccountProgram::activate(Rapor);
    QTest::keyClick(Rapor->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    QVERIFY(!asked);
    QCOMPARE(
        MessageBox::shown(),
        QStringList{QStringLiteral("Bu satış kapanmış %1 numaralı vardiyaya ait; silinemez.").arg(closed)});
    QCOMPARE(counter.rows(QStringLiteral("Rapor")).size(), 1);
    QVERIFY(counter.rows(QStringLiteral("Gunluk")).isEmpty());
    QCOMPARE(counter.currentKod(), counter.saleKod());
}

void TestRaporDeletion::saleDeletedToBeEnteredAgainIsInTheJournal()
{
    // The cashier deletes a paid sale, meaning to enter it again for less: alone, the deletion does
    // not happen; with a manager's approval it does, and the journal says who and what.
    ReportCounterProgram counter(Who::Cashier);
    counter.startWithSale();
    if (QTest::currentTestFailed())
        return;
    AccountProgram::activate(Rapor);
    for (const bool approved : {false, true}) {
        const auto watch = ReportCounterProgram::whenApprovalOpen([approved](ApprovalDialog& dialog) {
            if (approved)
                ReportCounterProgram::approve(dialog, ShiftProgram::managerPin(),
                                              QStringLiteral("müşteri itiraz etti"));
            else
                dialog.close();
        });
        QTest::keyClick(Rapor->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(counter.rows(QStringLiteral("Rapor")).isEmpty(), approved);
    }
    const QList<QVariantMap> approvals = counter.approvalRows();
    QCOMPARE(approvals.size(), 1);
    const QString told = ManagerApproval::describe(approvals[0].value("Zaman").toString(),
                                                   approvals[0].value("Kayit").toString());
    QVERIFY2(told.startsWith(QStringLiteral("2026-03-21 15:20:00  onay: Satış silme; onaylayan: Ayşe Yılmaz; "
                                            "isteyen: MEHMET; neden: müşteri itiraz etti; önce: ")),
             qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("Kullanici Gülşen")) &&
                 told.contains(QStringLiteral("Alinan 20 TL")),
             qPrintable(told));
    QCOMPARE(deletions(counter).size(), 1);
}

KORVELANT_GUI_TEST_MAIN(TestRaporDeletion)
#include "TestRaporDeletion.moc"
