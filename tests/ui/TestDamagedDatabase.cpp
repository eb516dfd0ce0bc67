// A database file damaged where the start does not look: the check after start-up finds it, says
// so once, points to the newest backup and lets no new write through.
#include "AccountProgram.h"
#include "DamagedFile.h"
#include "FileFault.h"
#include "GuiTestMain.h"
#include "ModalRunner.h"

#include "upkeep/IntegrityCheck.h"

#include <QTest>

// Both tests start the program and then wait for integrityCheck(), so its result is in before they
// look at the messages and at writesRefused(). The damaged case goes on to try two kinds of write
// through the real forms.
class TestDamagedDatabase : public QObject
{
    Q_OBJECT

private slots:
    void soundFileIsLeftAlone();
    void damagedFileIsReportedOnceAndTakesNoWrite_data();
    void damagedFileIsReportedOnceAndTakesNoWrite();
};

void TestDamagedDatabase::soundFileIsLeftAlone()
{
    AccountProgram program;
    program.addAccount(QStringLiteral("Ali"), QStringLiteral("14:05:00"));
    program.start();
    // The check object must exist once start() returns; the lines below use it without testing
    // again.
    QVERIFY(program.fixture.program().integrityCheck());
    program.fixture.program().integrityCheck()->wait();
    QVERIFY(!program.fixture.program().integrityCheck()->isDamaged());
    QVERIFY(MessageBox::shown().isEmpty());
    QVERIFY(!Form1->database().writesRefused());
}

void TestDamagedDatabase::damagedFileIsReportedOnceAndTakesNoWrite_data()
{
    QTest::addColumn<QStringList>("backups");
    QTest::addColumn<QString>("newest");
    QTest::newRow("no backup") << QStringList() << QString();
    // The newest date stands second of three. Taking the first entry would give 2026-03-19, and
    // taking the one copied last would give 2026-02-28.
    QTest::newRow("backups") << QStringList{"Korvelant-2026-03-19.mdb", "Korvelant-2026-03-20.mdb",
                                            "Korvelant-2026-02-28.mdb"}
                             << QStringLiteral("Korvelant-2026-03-20.mdb");
}

void TestDamagedDatabase::damagedFileIsReportedOnceAndTakesNoWrite()
{
    QFETCH(QStringList, backups);
    QFETCH(QString, newest);
    AccountProgram program;
    program.addAccount(QStringLiteral("Ali"), QStringLiteral("14:05:00"));
    const QString path = program.fixture.databasePath();
    const QDir folder(QDir(program.fixture.folder()).filePath(QStringLiteral("Yedek")));
    for (const QString& backup : backups) {
        QVERIFY(QDir().mkpath(folder.path()));
        QVERIFY(QFile::copy(path, folder.filePath(backup)));
    }
    // The damage comes after the backups were copied, so they hold the file as it was, and before
    // the start, so the program opens the damaged file.
    DamagedFile::addUnusedPage(path);

    program.start(); // the start itself sees nothing wrong
    QVERIFY(MessageBox::shown().isEmpty());
    // The open account is loaded in spite of the damage.
    QCOMPARE(Form1->board().OpenCount, 1);
    // The message is expected only once this wait has ended; the list was still empty above.
    program.fixture.program().integrityCheck()->wait();

    QCOMPARE(MessageBox::shown().size(), 1);
    const QString message = MessageBox::shown().first();
    QVERIFY2(message.contains(QStringLiteral("hasarlı")), qPrintable(message));
    QVERIFY2(message.contains(path), qPrintable(message));
    // With a backup the message must give its full path, not just the file name; without one it
    // must say that none was found.
    QVERIFY2(
        message.contains(newest.isEmpty() ? QStringLiteral("yedek bulunamadı") : folder.filePath(newest)),
        qPrintable(message));
    QVERIFY(Form1->database().writesRefused());

    // A new account is refused at its save, and the dialog stays open on it.
    bool typed = false;
    // Set before the click that opens the dialog. A failing QVERIFY in here leaves only the
    // lambda, so typed would stay false and the check after the click would fail the test.
    ModalRunner::set([&](TBaslat& dialog) {
        AccountProgram::activate(&dialog);
        KeyTyping::typeText(dialog.DBEdit2, QStringLiteral("Veli"));
        QTest::keyClick(dialog.DBEdit2, Qt::Key_F2);
        QVERIFY(dialog.isVisible());
        typed = true;
        dialog.SpeedButton2Click();
    });
    Form1->SpeedButton1Click();
    QVERIFY(typed);
    // The message count runs on through the test: 1 from the check, 2 after the refused account, 3
    // after the refused settling.
    QCOMPARE(MessageBox::shown().size(), 2);
    QVERIFY2(MessageBox::shown().last().contains(QStringLiteral("hasarlı")),
             qPrintable(MessageBox::shown().last()));
    QVERIFY2(MessageBox::shown().last().contains(QStringLiteral("yeniden başlatın")),
             qPrintable(MessageBox::shown().last()));
    // Settling is refused the same way.
    program.at(15, 20, 0);
    program.closeRow(1);
    AccountProgram::activate(Bitir);
    QTest::keyClick(Bitir->DBEdit8, Qt::Key_F2);
    QCOMPARE(MessageBox::shown().size(), 3);
    QVERIFY(Bitir->isVisible());
    // Nothing is half done: the account is still in Hesap and no row has reached Rapor.
    QCOMPARE(program.rows("Hesap").size(), 1);
    QVERIFY(program.rows("Rapor").isEmpty());
}

KORVELANT_GUI_TEST_MAIN(TestDamagedDatabase)
#include "TestDamagedDatabase.moc"
