// What the database tool changes about operators, and a restore, once a Yönetici exists: refused
// without a manager's approval, a wrong PIN counted toward that manager's lock, and the approval
// journaled in the same transaction as the change.
#include "TempDatabase.h"

#include "DbTool.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "takings/DeletionJournal.h"
#include "takings/ManagerApproval.h"
#include "takings/OperatorBook.h"
#include "takings/ShiftTables.h"
#include "upkeep/DatabaseBackup.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The two PINs differ, so a row can offer a cashier's correct PIN and still be refused for the
// role alone.
const QString managerPin = QStringLiteral("80417");
const QString cashierPin = QStringLiteral("936251");

struct Result
{
    int code = 0;
    QString out;
    QString err;
};

// The tool in-process, with these lines as its standard input.
Result tool(const QStringList& arguments, const QStringList& input)
{
    // The stream below reads through a pointer to this string, so it has to stay alive until the
    // tool has returned.
    QString given = input.join(QLatin1Char('\n'));
    // The last line gets its line end too, but an empty list stays empty, so the tool meets the
    // end of its input at once.
    if (!input.isEmpty())
        given += QLatin1Char('\n');
    QTextStream in(&given, QIODevice::ReadOnly);
    Result result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.code = DbTool::run(arguments, &in, out, err);
    // The streams hold pointers to result's strings. Flushing puts their buffered text there
    // before result is returned.
    out.flush();
    err.flush();
    return result;
}

// A failed query and a query without rows both give an empty string.
QString single(Database& db, const QString& sql)
{
    QSqlQuery query(db.connection());
    if (!query.exec(sql) || !query.next())
        return QString();
    return query.value(0).toString();
}

// Returns the stored Pin column, which the tests only compare before and after a command; its form
// does not matter to them.
QString pinOf(Database& db, const QString& ad)
{
    return single(db, QStringLiteral("select \"Pin\" from \"Kasiyer\" where \"Ad\" = '%1'").arg(ad));
}

// Keeps only the journal entries filed under the approval table name, so deletions recorded in the
// same journal are not counted.
QList<DeletionJournal::Entry> approvals(Database& db)
{
    QList<DeletionJournal::Entry> found;
    for (const DeletionJournal::Entry& entry : DeletionJournal::entries(db.connection(), {}, {})) {
        if (entry.tablo == ManagerApproval::journalTable())
            found << entry;
    }
    return found;
}

} // namespace

// The tests share one course: seed a temporary SQLite database through OperatorBook, run the tool
// on its path with prepared input lines, then read the operators and the journal back from the
// database. Exit code 0 stands for done and 1 for refused.
class TestManagerApproval : public QObject
{
    Q_OBJECT

private slots:
    void firstManagerNeedsNoApproval();
    void operatorCommandsAskAManager_data();
    void operatorCommandsAskAManager();
    void wrongPinsLockTheApprover();
    void restoreAsksTheReplacedDatabasesManager_data();
    void restoreAsksTheReplacedDatabasesManager();
};

void TestManagerApproval::firstManagerNeedsNoApproval()
{
    TempDatabase temp(false, Schema::Engine::SQLite);
    // The only input line is the new operator's PIN. The command succeeds without approval lines
    // because the database has no manager yet who could be asked.
    const Result added =
        tool({QStringLiteral("operator"), QStringLiteral("add"), temp.path(), QStringLiteral("Ayşe"), QStringLiteral("--role"),
              QStringLiteral("yonetici")},
             {managerPin});
    QVERIFY2(added.code == 0, qPrintable(added.err));
    QVERIFY(approvals(temp.db()).isEmpty());
    // From now on a second operator needs her: with no lines for the approval, nothing is added.
    const Result refused = tool({QStringLiteral("operator"), QStringLiteral("add"), temp.path(), QStringLiteral("Mehmet"),
                                 QStringLiteral("--role"), QStringLiteral("kasiyer")},
                                {cashierPin});
    QCOMPARE(refused.code, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("Yöneticinin onayını ister")), qPrintable(refused.err));
    OperatorBook book(temp.db(), Clock::instance());
    // Still only Ayşe: the refused command did not leave a half-added Mehmet behind.
    QCOMPARE(book.operators().size(), 1);
}

void TestManagerApproval::operatorCommandsAskAManager_data()
{
    QTest::addColumn<QStringList>("command");
    // What the command itself reads, such as a new PIN, is kept apart from the approval, which is
    // always a name followed by a PIN.
    QTest::addColumn<QStringList>("ownInput");
    QTest::addColumn<QStringList>("approval");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QString>("said");

    const QStringList pin{QStringLiteral("pin"), QStringLiteral("Mehmet")};
    const QStringList disable{QStringLiteral("disable"), QStringLiteral("Mehmet")};
    const QStringList newPin{QStringLiteral("5550123")};
    // The manager is found in spite of the lower-case "ayşe", and the message gives the name as it
    // is stored.
    QTest::newRow("pin, approved") << pin << newPin << QStringList{QStringLiteral("ayşe"), managerPin} << true
                                   << QStringLiteral("Onaylayan: Ayşe");
    QTest::newRow("pin, no approval given") << pin << newPin << QStringList{} << false
                                            << QStringLiteral("Yöneticinin onayını ister");
    QTest::newRow("pin, manager's PIN wrong") << pin << newPin << QStringList{QStringLiteral("Ayşe"), QStringLiteral("11111")}
                                              << false << QStringLiteral("PIN yanlış");
    // Mehmet's PIN is correct here, so the refusal comes from his role.
    QTest::newRow("pin, a cashier approves") << pin << newPin << QStringList{QStringLiteral("Mehmet"), cashierPin} << false
                                             << QStringLiteral("etkin bir Yönetici değil");
    QTest::newRow("disable, approved") << disable << QStringList{} << QStringList{QStringLiteral("Ayşe"), managerPin}
                                       << true << QStringLiteral("Kasiyer etkin değil");
    // An unknown name gets the same message as a cashier's name does.
    QTest::newRow("disable, unknown manager") << disable << QStringList{} << QStringList{QStringLiteral("Kimse"), managerPin}
                                              << false << QStringLiteral("etkin bir Yönetici değil");
}

void TestManagerApproval::operatorCommandsAskAManager()
{
    QFETCH(QStringList, command);
    QFETCH(QStringList, ownInput);
    QFETCH(QStringList, approval);
    QFETCH(bool, done);
    QFETCH(QString, said);

    TempDatabase temp(false, Schema::Engine::SQLite);
    {
        OperatorBook book(temp.db(), Clock::instance());
        book.add(QStringLiteral("Ayşe"), OperatorBook::Role::Manager, {}, managerPin);
        book.add(QStringLiteral("Mehmet"), OperatorBook::Role::Cashier, {}, cashierPin);
    }
    const QString pinBefore = pinOf(temp.db(), QStringLiteral("Mehmet"));
    // Taken after both operators were added, so whatever adding them may have journaled is not
    // counted against the command.
    const qint64 journalBefore = temp.count(QStringLiteral("Gunluk"));

    // The database path goes between the verb and its argument: {"pin", "Mehmet"} becomes operator
    // pin <path> Mehmet.
    QStringList arguments{QStringLiteral("operator"), command.first(), temp.path()};
    arguments << command.mid(1);
    // The order matters: the tool reads the command's own lines before the approver's name and
    // PIN.
    const Result result = tool(arguments, ownInput + approval);
    // Success and refusal may speak on different streams, so the text is looked for in both.
    QVERIFY2(result.out.contains(said) || result.err.contains(said), qPrintable(result.out + result.err));
    QCOMPARE(result.code, done ? 0 : 1);

    OperatorBook book(temp.db(), Clock::instance());
    const OperatorBook::Operator mehmet = *book.find(QStringLiteral("Mehmet"));
    // One expression covers both commands: pin alters the stored Pin, disable clears aktif.
    const bool changed = pinOf(temp.db(), QStringLiteral("Mehmet")) != pinBefore || !mehmet.aktif;
    QCOMPARE(changed, done);
    const QList<DeletionJournal::Entry> found = approvals(temp.db());
    // The total must grow by exactly one when approved and by none when refused, so the approval
    // is the only record the command adds.
    QCOMPARE(temp.count(QStringLiteral("Gunluk")), journalBefore + (done ? 1 : 0));
    if (done) {
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().yetkili, QStringLiteral("Ayşe"));
        // The entry points at the operator who was changed, while yetkili names the manager who
        // allowed it.
        QCOMPARE(found.first().anahtar.toLongLong(), mehmet.kod);
        const QString line = DeletionJournal::describe(found.first());
        QVERIFY2(line.contains(QStringLiteral("onaylayan: Ayşe")) && line.contains(QStringLiteral("korvelant-db")),
                 qPrintable(line));
        // The new PIN's digits are nowhere in the journal.
        QVERIFY(!found.first().kayit.contains(QStringLiteral("5550123")));
    }
    // A refused approval leaves the approver's wrong PINs counted, and nothing else.
    const OperatorBook::Operator ayse = *book.find(QStringLiteral("Ayşe"));
    // Only the row with the manager's wrong PIN raises her count, to 1. A missing approval, an
    // unknown name and a cashier's attempt leave it at 0.
    QCOMPARE(ayse.wrongPins, QTest::currentDataTag() == QLatin1String("pin, manager's PIN wrong") ? 1 : 0);
}

void TestManagerApproval::wrongPinsLockTheApprover()
{
    TempDatabase temp(false, Schema::Engine::SQLite);
    {
        OperatorBook book(temp.db(), Clock::instance());
        book.add(QStringLiteral("Ayşe"), OperatorBook::Role::Manager, {}, managerPin);
        book.add(QStringLiteral("Mehmet"), OperatorBook::Role::Cashier, {}, cashierPin);
    }
    Result last;
    // Each attempt is a separate run of the tool, so the count has to last from one run to the
    // next. The message checked afterwards is that of the attempt which reaches the limit.
    for (int i = 0; i < OperatorBook::WrongPinsBeforeLock; ++i)
        last = tool({QStringLiteral("operator"), QStringLiteral("disable"), temp.path(), QStringLiteral("Mehmet")},
                    {QStringLiteral("Ayşe"), QStringLiteral("00000")});
    QVERIFY2(last.err.contains(QStringLiteral("5 dakika kilitlendi")), qPrintable(last.err));
    // Locked, the right PIN is refused too.
    const Result locked = tool({QStringLiteral("operator"), QStringLiteral("disable"), temp.path(), QStringLiteral("Mehmet")},
                               {QStringLiteral("Ayşe"), managerPin});
    QCOMPARE(locked.code, 1);
    OperatorBook book(temp.db(), Clock::instance());
    // Neither the wrong attempts nor the right PIN during the lock disabled Mehmet.
    QVERIFY(book.find(QStringLiteral("Mehmet"))->aktif);
}

void TestManagerApproval::restoreAsksTheReplacedDatabasesManager_data()
{
    QTest::addColumn<QStringList>("approval");
    QTest::addColumn<bool>("done");
    QTest::newRow("approved") << QStringList{QStringLiteral("Ayşe"), managerPin} << true;
    QTest::newRow("wrong PIN") << QStringList{QStringLiteral("Ayşe"), QStringLiteral("12345")} << false;
    QTest::newRow("none") << QStringList{} << false;
}

void TestManagerApproval::restoreAsksTheReplacedDatabasesManager()
{
    QFETCH(QStringList, approval);
    QFETCH(bool, done);
    // The backup was made before any operator existed; the database in place has a manager.
    TempDatabase temp(false, Schema::Engine::SQLite);
    QTemporaryDir folder;
    const QString backup = QDir(folder.path()).filePath(QStringLiteral("yedek.mdb"));
    // Copied before Ayşe is added, so the backup has no operators. If the approval were checked
    // against the backup, there would be no manager to ask and the refused rows would go through.
    DatabaseBackup::copy(temp.path(), backup);
    {
        OperatorBook book(temp.db(), Clock::instance());
        book.add(QStringLiteral("Ayşe"), OperatorBook::Role::Manager, {}, managerPin);
    }
    // The test's own connection is closed while the tool may replace the file under it, and is
    // opened again before anything is read back.
    temp.closeConnection();

    // The backup comes first and the database to be replaced second.
    const Result result = tool({QStringLiteral("restore"), backup, temp.path()}, approval);
    QVERIFY2(result.code == (done ? 0 : 1), qPrintable(result.out + result.err));
    temp.reopen();
    OperatorBook book(temp.db(), Clock::instance());
    // Refused, the database in place is the one with the manager; restored, the backup's, which
    // names who approved the restore.
    QCOMPARE(book.operators().isEmpty(), done);
    const QList<DeletionJournal::Entry> found = approvals(temp.db());
    // When approved, the entry is read from the restored database, although the backup was copied
    // before any approval. It therefore has to be recorded in the restored content and not only in
    // the database that was replaced.
    QCOMPARE(found.size(), done ? 1 : 0);
    if (done)
        QVERIFY2(DeletionJournal::describe(found.first()).contains(QStringLiteral("Geri yükleme")),
                 qPrintable(DeletionJournal::describe(found.first())));
}

QTEST_GUILESS_MAIN(TestManagerApproval)
#include "TestManagerApproval.moc"
