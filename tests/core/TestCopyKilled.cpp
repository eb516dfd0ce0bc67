// A copy from the server into a file that is killed half way leaves no file under the name asked
// for, and the same copy run again goes through.
#include "SettledAccounts.h"
#include "TempDatabase.h"
#include "TestServer.h"

#include "upkeep/DatabaseCopy.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

class TestCopyKilled : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void copyKilledHalfWayCanBeRunAgain();
};

void TestCopyKilled::copyKilledHalfWayCanBeRunAgain()
{
    // A server database with a few months of takings.
    TestServer::ScratchDatabase server;
    {
        TempDatabase source(false, Schema::Engine::SQLite);
        Transaction transaction(source.db());
        for (int i = 0; i < 4000; ++i)
            SettledAccounts::insert(source.db(), QDate(2027, 1, 1).addDays(i % 90), 125000, 100000, 25000,
                                    QStringLiteral("Müşteri %1").arg(i));
        transaction.commit();
        DatabaseCopy::copy(source.path(), server.address());
    }
    QTemporaryDir folder;
    const QString dest = QDir(folder.path()).filePath("Kopya.mdb");

    // The copy in a process of its own, which the system kills as soon as a file of it grows past
    // a quarter of a megabyte: half way through the settled accounts.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 256 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        try {
            DatabaseCopy::copy(server.address(), dest);
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ, qPrintable(QString::number(status)));
    QVERIFY(!QFileInfo::exists(dest));

    const QList<DatabaseCopy::TableFigures> figures = DatabaseCopy::copy(server.address(), dest);
    QCOMPARE(figures[1].table, Schema::Rapor::Table);
    QCOMPARE(figures[1].count, qint64(4000));
    QCOMPARE(DatabaseBuilder::check(dest), QStringList());
    // What the killed copy left is gone with it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Kopya.mdb"});
}

QTEST_GUILESS_MAIN(TestCopyKilled)
#include "TestCopyKilled.moc"
