// The definitions window's computers and tariffs at a counter with shifts: each record a Kasiyer
// adds, changes or deletes there, through the grid or the navigator, waits for a Yönetici's approval
// of that one write; refused, nothing is written and the grid shows the record as stored; approved,
// the journal keeps the values and the reason. A Yönetici's own is traced, and without operators it
// is as it always was.
#include "ApprovalProgram.h"
#include "GuiTestMain.h"

#include "admin/TTanimlar1.h"
#include "dbwidgets/DBGrid.h"
#include "dbwidgets/DBNavigator.h"

#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

using Who = ApprovalProgram::Who;
using Answer = ApprovalProgram::Answer;

void typeAtFocus(const QString& text)
{
    for (QChar c : text) // the first key opens the cell's editor
        KeyTyping::typeText(QApplication::focusWidget(), QString(c));
    QCoreApplication::sendPostedEvents();
}

// One write made as the operator makes it, and what it is seen as.
struct Write
{
    QString table;
    QString islem;   // the journal's name for it
    QString ayrinti; // what the dialog shows
    QString once;    // the journal's values before and after
    QString sonra;
    QStringList stored; // the table's names column once it is done
};

Write writeOf(const QString& op)
{
    if (op == QLatin1String("tariff price typed in the grid"))
        return {"Ucretler",      "Tarife değişikliği", "Değişen: Gece\nUcret: 3,50 TL → 4 TL",
                "Ucret 3,50 TL", "Ucret 4 TL",         {"Normal", "Oyun", "Gece"}};
    if (op == QLatin1String("computer added with the navigator"))
        return {"Bilgisayar", "Bilgisayar değişikliği", "Yeni kayıt:\nBilgisayar: PC4",
                "",           "Bilgisayar PC4",         {"PC1", "PC2", "PC3", "PC4"}};
    if (op == QLatin1String("tariff deleted with Ctrl+Delete"))
        return {
            "Ucretler", "Tarife değişikliği", "Silinecek kayıt:\nSecim: Gece\nUcret: 3,50 TL", "Secim Gece",
            "",         {"Normal", "Oyun"}};
    return {
        "Bilgisayar",  "Bilgisayar değişikliği", "Silinecek kayıt:\nBilgisayar: PC2", "Bilgisayar PC2", "",
        {"PC1", "PC3"}};
}

QString namesColumn(const QString& table)
{
    return table == QLatin1String("Ucretler") ? QStringLiteral("Secim") : QStringLiteral("Bilgisayar");
}

} // namespace

Q_DECLARE_METATYPE(ApprovalProgram::Who)
Q_DECLARE_METATYPE(ApprovalProgram::Answer)

class TestTanimlarApproval : public QObject
{
    Q_OBJECT

private slots:
    void writes_data();
    void writes();
    void eachWriteAsksOnItsOwn();
    void anEditStoredUnchangedAsksNobody();
    void withNobodyToApproveNothingIsWritten();

private:
    // The window through the main window's button, on the page with the tab clicked.
    static void openPage(const QString& title)
    {
        AccountProgram::activate(Form1);
        QTest::mouseClick(Form1->SpeedButton6, Qt::LeftButton);
        AccountProgram::activate(Tanimlar1);
        QTabBar* tabs = Tanimlar1->PageControl1->tabBar();
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == title)
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        }
        QCOMPARE(Tanimlar1->PageControl1->tabText(Tanimlar1->PageControl1->currentIndex()), title);
    }
    // The write of op, up to the key or click that stores it.
    static void make(const QString& op);
    static QStringList names(ApprovalProgram& counter, const QString& table)
    {
        QStringList found;
        for (const QVariantMap& row : counter.rows(table))
            found << row.value(namesColumn(table)).toString();
        return found;
    }
};

void TestTanimlarApproval::make(const QString& op)
{
    if (op == QLatin1String("tariff price typed in the grid")) {
        openPage(QStringLiteral("Ücretler"));
        DBGrid* grid = Tanimlar1->DBGrid2;
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(2, 2));
        typeAtFocus(QStringLiteral("4"));
        KeyTyping::pressKey(QApplication::focusWidget(), Qt::Key_Up); // another row stores it
        QCoreApplication::sendPostedEvents();
    } else if (op == QLatin1String("computer added with the navigator")) {
        openPage(QStringLiteral("Bilgisayarlar"));
        DBGrid* grid = Tanimlar1->DBGrid1;
        grid->setFocus();
        QTest::mouseClick(Tanimlar1->DBNavigator1->button("Insert"), Qt::LeftButton);
        grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), 1));
        typeAtFocus(QStringLiteral("PC4"));
        QTest::mouseClick(Tanimlar1->DBNavigator1->button("Post"), Qt::LeftButton);
    } else if (op == QLatin1String("tariff deleted with Ctrl+Delete")) {
        openPage(QStringLiteral("Ücretler"));
        DBGrid* grid = Tanimlar1->DBGrid2;
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(2, 1));
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    } else {
        openPage(QStringLiteral("Bilgisayarlar"));
        DBGrid* grid = Tanimlar1->DBGrid1;
        grid->setFocus();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(1, 1)).center());
        QCOMPARE(Tanimlar1->Table1->recNo(), 2);
        QTest::mouseClick(Tanimlar1->DBNavigator1->button("Delete"), Qt::LeftButton);
    }
}

void TestTanimlarApproval::writes_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<Who>("who");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("done");
    QTest::addColumn<int>("wrongPins");
    QTest::addColumn<QString>("approver"); // of the journal's approval record; empty: none
    QTest::addColumn<QString>("asker");

    for (const char* op : {"tariff price typed in the grid", "computer added with the navigator",
                           "tariff deleted with Ctrl+Delete", "computer deleted with the navigator"}) {
        auto row = [op](const char* who) -> QTestData& {
            return QTest::addRow("%s, %s", op, who) << QString::fromLatin1(op);
        };
        row("cashier refuses") << Who::Cashier << Answer::Refuse << true << false << 0 << ""
                               << "";
        row("cashier, wrong PIN") << Who::Cashier << Answer::WrongPin << true << false << 1 << ""
                                  << "";
        row("cashier, approved") << Who::Cashier << Answer::Approve << true << true << 0 << "Ayşe Yılmaz"
                                 << "MEHMET";
        row("manager's own shift") << Who::Manager << Answer::Refuse << false << true << 0 << "Ayşe Yılmaz"
                                   << "AYSE";
        row("no operators") << Who::NoOperators << Answer::Refuse << false << true << 0 << ""
                            << "";
    }
}

void TestTanimlarApproval::writes()
{
    QFETCH(QString, op);
    QFETCH(Who, who);
    QFETCH(Answer, answer);
    QFETCH(bool, asked);
    QFETCH(bool, done);
    QFETCH(int, wrongPins);
    QFETCH(QString, approver);
    QFETCH(QString, asker);

    ApprovalProgram counter(who);
    counter.start();
    if (QTest::currentTestFailed())
        return;
    const Write write = writeOf(op);
    const QList<QVariantMap> before = counter.rows(write.table);
    MessageBox::shown().clear();

    ApprovalProgram::Seen seen;
    const QString reason = QStringLiteral("yeni düzen");
    const auto watch = ApprovalProgram::answer(answer, reason, seen);
    make(op);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(seen.times, asked ? 1 : 0);
    QVERIFY(!Approval::openDialog());
    if (asked) {
        QCOMPARE(seen.islem, QStringLiteral("%1 bir Yöneticinin onayını ister.").arg(write.islem));
        QCOMPARE(seen.ayrinti, write.ayrinti);
    }
    if (answer == Answer::WrongPin)
        QCOMPARE(seen.problem, QStringLiteral("Onay verilmedi: PIN yanlış."));
    if (who != Who::NoOperators)
        QCOMPARE(counter.wrongPins(), wrongPins);
    // A deletion is confirmed first, as it always was; a refusal the operator chose is no error.
    const QStringList confirmation{QStringLiteral("Kaydı silmek istiyor musunuz?")};
    QCOMPARE(MessageBox::shown(), op.contains(QLatin1String("deleted")) ? confirmation : QStringList());

    Dataset* dataset = write.table == QLatin1String("Ucretler") ? Tanimlar1->Table2 : Tanimlar1->Table1;
    QCOMPARE(dataset->state(), Dataset::State::Browse);
    const QList<QJsonObject> approvals = counter.approvals();
    if (!done) {
        // Nothing written, and the grid shows the records as they are stored.
        QCOMPARE(counter.rows(write.table), before);
        QVERIFY(approvals.isEmpty());
        QCOMPARE(dataset->recordCount(), before.size());
        const int column = dataset->table().indexOf(namesColumn(write.table));
        for (int row = 0; row < before.size(); ++row)
            QCOMPARE(dataset->valueAt(row, column).toString(),
                     before[row].value(namesColumn(write.table)).toString());
        if (write.table == QLatin1String("Ucretler"))
            QCOMPARE(dataset->valueAt(2, dataset->table().indexOf(QStringLiteral("Ucret"))).toLongLong(),
                     before[2].value("Ucret").toLongLong());
        return;
    }
    QCOMPARE(names(counter, write.table), write.stored);
    if (op.startsWith(QLatin1String("tariff price")))
        QCOMPARE(counter.rows(write.table)[2].value("Ucret").toLongLong(), 4 * Money::Scale);
    QCOMPARE(approvals.size(), approver.isEmpty() ? 0 : 1);
    if (approver.isEmpty())
        return;
    const QJsonObject record = approvals.first();
    QCOMPARE(record.value("Islem").toString(), write.islem);
    QCOMPARE(record.value("Yonetici").toString(), approver);
    QCOMPARE(record.value("Kasiyer").toString(), asker);
    QCOMPARE(record.value("Neden").toString(), answer == Answer::Approve ? reason : QString());
    QVERIFY2(record.value("Once").toString().contains(write.once),
             qPrintable(record.value("Once").toString()));
    QVERIFY2(record.value("Sonra").toString().contains(write.sonra),
             qPrintable(record.value("Sonra").toString()));
}

void TestTanimlarApproval::eachWriteAsksOnItsOwn()
{
    // An approval stands for the one write it was given for: the next change on the same page asks
    // again, and each goes into the journal with its own reason.
    ApprovalProgram counter(Who::Cashier);
    counter.start();
    if (QTest::currentTestFailed())
        return;
    openPage(QStringLiteral("Bilgisayarlar"));
    DBGrid* grid = Tanimlar1->DBGrid1;
    grid->setFocus();
    int asked = 0;
    for (const QString& cpu : {QStringLiteral("Athlon"), QStringLiteral("Celeron")}) {
        ApprovalProgram::Seen seen;
        const auto watch = ApprovalProgram::answer(Answer::Approve, QStringLiteral("işlemci ") + cpu, seen);
        // Back at the window, as the window system makes it after the dialog.
        AccountProgram::activate(Tanimlar1);
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 2));
        typeAtFocus(cpu);
        KeyTyping::pressKey(QApplication::focusWidget(), Qt::Key_Down);
        QCoreApplication::sendPostedEvents();
        asked += seen.times;
        QCOMPARE(counter.rows(QStringLiteral("Bilgisayar")).first().value("Cpu").toString(), cpu);
    }
    QCOMPARE(asked, 2);
    QStringList reasons;
    for (const QJsonObject& record : counter.approvals())
        reasons << record.value("Neden").toString();
    QCOMPARE(reasons, (QStringList{"işlemci Athlon", "işlemci Celeron"}));
}

void TestTanimlarApproval::anEditStoredUnchangedAsksNobody()
{
    ApprovalProgram counter(Who::Cashier);
    counter.start();
    if (QTest::currentTestFailed())
        return;
    const QList<QVariantMap> before = counter.rows(QStringLiteral("Bilgisayar"));
    openPage(QStringLiteral("Bilgisayarlar"));
    ApprovalProgram::Seen seen;
    const auto watch = ApprovalProgram::answer(Answer::Refuse, {}, seen);
    QTest::mouseClick(Tanimlar1->DBNavigator1->button("Edit"), Qt::LeftButton);
    QTest::mouseClick(Tanimlar1->DBNavigator1->button("Post"), Qt::LeftButton);
    QCOMPARE(seen.times, 0);
    QCOMPARE(Tanimlar1->Table1->state(), Dataset::State::Browse);
    QCOMPARE(counter.rows(QStringLiteral("Bilgisayar")), before);
    QVERIFY(counter.approvals().isEmpty());
    QCOMPARE(MessageBox::shown(), QStringList());
}

void TestTanimlarApproval::withNobodyToApproveNothingIsWritten()
{
    // The only Yönetici is made inactive at another counter: a Kasiyer's change has nobody to
    // approve it, says so once, and the grid shows the tariff as stored.
    ApprovalProgram counter(Who::Cashier);
    counter.start();
    if (QTest::currentTestFailed())
        return;
    {
        Database db(counter.program().fixture.databasePath());
        OperatorBook(db, counter.program().clock).disable(QStringLiteral("Ayşe Yılmaz"));
    }
    const QList<QVariantMap> before = counter.rows(QStringLiteral("Ucretler"));
    MessageBox::shown().clear();
    ApprovalProgram::Seen seen;
    const auto watch = ApprovalProgram::answer(Answer::Approve, QStringLiteral("yok"), seen);
    make(QStringLiteral("tariff price typed in the grid"));
    QCOMPARE(seen.times, 0);
    QCOMPARE(MessageBox::shown(),
             QStringList{
                 QStringLiteral("Tarife değişikliği bir Yöneticinin onayını ister. Onay verebilecek, PIN'i "
                                "olan etkin bir Yönetici yok; değişiklik yapılmadı.")});
    QCOMPARE(counter.rows(QStringLiteral("Ucretler")), before);
    QCOMPARE(Tanimlar1->Table2->state(), Dataset::State::Browse);
    QCOMPARE(Tanimlar1->Table2->valueAt(2, Tanimlar1->Table2->table().indexOf(QStringLiteral("Ucret")))
                 .toLongLong(),
             before[2].value("Ucret").toLongLong());
}

KORVELANT_GUI_TEST_MAIN(TestTanimlarApproval)
#include "TestTanimlarApproval.moc"
