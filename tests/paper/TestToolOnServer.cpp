// The database tool given a server's address instead of a file: every command that takes a
// database opens the server, never a path made of the address, and no password is ever printed.
#include "DbToolRun.h"
#include "TempDatabase.h"
#include "TestServer.h"

#include "ReportCommand.h"
#include "base/KorvelantError.h"
#include "store/PostgresConnection.h"
#include "store/ServerAddress.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

int runReport(const QStringList& arguments, QString* out, QString* err)
{
    QTextStream outStream(out);
    QTextStream errStream(err);
    return ReportCommand::run(arguments, outStream, errStream);
}

} // namespace

class TestToolOnServer : public QObject
{
    Q_OBJECT

private slots:
    void reportAndJournalTakeAnAddress();
    void backupOfAServerIsACopyInAFile();
    void addressesAreShownWithoutTheirPassword_data();
    void addressesAreShownWithoutTheirPassword();
    void roleWithoutRightsIsToldSo();
};

void TestToolOnServer::reportAndJournalTakeAnAddress()
{
    TempDatabase temp(false, Schema::Engine::PostgreSQL);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("rapor.pdf"));
    QString out;
    QString err;
    const int code =
        runReport({temp.path(), QStringLiteral("--from"), QStringLiteral("2026-03-01"),
                   QStringLiteral("--to"), QStringLiteral("2026-03-31"), QStringLiteral("--pdf"), pdf},
                  &out, &err);
    QVERIFY2(code == 0, qPrintable(out + err));
    QVERIFY2(err.isEmpty(), qPrintable(err));
    QVERIFY2(QFile::exists(pdf), qPrintable(out));
    out.clear();
    QCOMPARE(runDbTool({QStringLiteral("journal"), temp.path()}, &out, &err), 0);
    QVERIFY2(err.isEmpty(), qPrintable(err));
    QVERIFY2(out.contains(QStringLiteral("silinmiş kayıt yok")), qPrintable(out));
    // Nothing was made of the address in the working folder.
    QVERIFY(!QDir(QDir::currentPath()).exists(QStringLiteral("postgresql:")));
}

void TestToolOnServer::backupOfAServerIsACopyInAFile()
{
    TempDatabase temp(true, Schema::Engine::PostgreSQL);
    QTemporaryDir dir;
    const QString dest = dir.filePath(QStringLiteral("yedek.mdb"));
    QString out;
    QString err;
    QCOMPARE(runDbTool({QStringLiteral("backup"), temp.path(), dest}, &out, &err), 0);
    QVERIFY2(out.contains(QStringLiteral("Yedek alındı")), qPrintable(out + err));
    QCOMPARE(runDbTool({QStringLiteral("check"), dest}, &out, &err), 0);
    // A server's database is not replaced by a file.
    QCOMPARE(runDbTool({QStringLiteral("restore"), dest, temp.path()}, &out, &err), 1);
    QVERIFY2(err.contains(QStringLiteral("copy")), qPrintable(err));
}

void TestToolOnServer::addressesAreShownWithoutTheirPassword_data()
{
    QTest::addColumn<QStringList>("command");
    const QString uri = QStringLiteral("postgresql://kasa1:Gizli-Parola-7@127.0.0.1:1/korvelant");
    QTest::newRow("report") << QStringList{QStringLiteral("report"), uri,
                                           QStringLiteral("--from"), QStringLiteral("2026-03-01"),
                                           QStringLiteral("--to"),   QStringLiteral("2026-03-02"),
                                           QStringLiteral("--csv"),  QStringLiteral("x.csv")};
    QTest::newRow("backup") << QStringList{QStringLiteral("backup"), uri, QStringLiteral("x.mdb")};
    QTest::newRow("journal") << QStringList{QStringLiteral("journal"), uri};
    QTest::newRow("check, encoded key")
        << QStringList{QStringLiteral("check"),
                       QStringLiteral("postgresql://kasa1@sunucu/korvelant?pass%77ord=Gizli-Parola-7")};
    QTest::newRow("copy, password parameter")
        << QStringList{QStringLiteral("copy"), QStringLiteral("x.mdb"),
                       QStringLiteral("postgresql://kasa1@sunucu/korvelant?password=Gizli-Parola-7")};
}

void TestToolOnServer::addressesAreShownWithoutTheirPassword()
{
    QFETCH(QStringList, command);
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QString out;
    QString err;
    const int code = command.first() == QLatin1String("report") ? runReport(command.mid(1), &out, &err)
                                                                : runDbTool(command, &out, &err);
    QDir::setCurrent(before);
    QVERIFY(code != 0);
    QVERIFY2(!(out + err).contains(QStringLiteral("Gizli-Parola-7")), qPrintable(out + err));
    // The address was never taken for a file's name in the working folder.
    QVERIFY2(!err.contains(dir.path() + QStringLiteral("/postgres")), qPrintable(err));
}

void TestToolOnServer::roleWithoutRightsIsToldSo()
{
    TempDatabase temp(false, Schema::Engine::PostgreSQL);
    const QString role = QStringLiteral("haksiz_%1").arg(QCoreApplication::applicationPid());
    TestServer::admin({QStringLiteral("DROP ROLE IF EXISTS %1").arg(role),
                       QStringLiteral("CREATE ROLE %1 LOGIN").arg(role)});
    const QString database = ServerAddress::parse(temp.path()).database();
    QString message;
    try {
        Database db(TestServer::addressOf(database, role));
    } catch (const KorvelantError& error) {
        message = error.message();
    }
    TestServer::admin(
        {QStringLiteral("DROP OWNED BY %1").arg(role), QStringLiteral("DROP ROLE %1").arg(role)});
    QVERIFY2(message.contains(QStringLiteral("yetkisi yok")), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("tablosu yok")), qPrintable(message));
}

QTEST_MAIN(TestToolOnServer)
#include "TestToolOnServer.moc"
