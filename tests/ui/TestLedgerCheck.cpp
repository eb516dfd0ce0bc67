// The ledger checked after start-up on a thread of its own: an intact one says nothing, a record
// changed behind the program's back gives one warning naming it, and the board goes on.
#include "AccountProgram.h"
#include "ExternalTool.h"
#include "GuiTestMain.h"

#include "upkeep/LedgerCheck.h"

#include <QTest>

// Starts the program on a database with one open account, waits for the ledger check it launches,
// then looks at the finding and at the warnings shown. One test leaves the data as prepared; the
// other alters a settings value with the sqlite3 tool first, so that the check has something to
// find. Both call wait() after start(), since the verdict comes from another thread.
class TestLedgerCheck : public QObject
{
    Q_OBJECT

private slots:
    void intactLedgerSaysNothing();
    void changedRecordIsNamedInOneWarning();
};

void TestLedgerCheck::intactLedgerSaysNothing()
{
    AccountProgram program;
    program.addAccount(QStringLiteral("Ali"), QStringLiteral("14:05:00"));
    program.start();
    QVERIFY(program.fixture.program().ledgerCheck());
    program.fixture.program().ledgerCheck()->wait();
    QCOMPARE(program.fixture.program().ledgerCheck()->firstFinding(), QString());
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestLedgerCheck::changedRecordIsNamedInOneWarning()
{
    AccountProgram program;
    program.addAccount(QStringLiteral("Ali"), QStringLiteral("14:05:00"));
    // The change has to be in the file before start(), which launches the check.
    const ExternalTool::Result tampered = ExternalTool::run(
        QStringLiteral("sqlite3"),
        {program.fixture.databasePath(), QStringLiteral("update Ayarlar set Yuvarla = 5000")});
    QVERIFY2(tampered.started, "sqlite3 is missing");
    QCOMPARE(tampered.exitCode, 0);

    program.start();
    program.fixture.program().ledgerCheck()->wait();
    QCOMPARE(MessageBox::shown().size(), 1);
    const QString message = MessageBox::shown().first();
    QVERIFY2(message.startsWith(QStringLiteral("Defter tutmuyor")), qPrintable(message));
    // Yuvarla is stored in ten-thousandths of a lira: 5000 reads as 0,5 TL.
    QVERIFY2(message.contains(QStringLiteral("Ayarlar tablosundaki kayıt program dışında değiştirilmiş: "
                                             "Yuvarla 1 TL iken 0,5 TL.")),
             qPrintable(message));
    QCOMPARE(Form1->board().OpenCount, 1);
}

KORVELANT_GUI_TEST_MAIN(TestLedgerCheck)
#include "TestLedgerCheck.moc"
