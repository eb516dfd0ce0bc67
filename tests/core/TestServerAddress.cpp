#include "base/KorvelantError.h"
#include "store/ServerAddress.h"

#include <QTest>

// The connection URI of a server: what is read from it, and that a password never passes through.
class TestServerAddress : public QObject
{
    Q_OBJECT

private slots:
    void recognisesAddresses_data();
    void recognisesAddresses();
    void passwordIsTakenOutForShowing_data();
    void passwordIsTakenOutForShowing();
    void readsTheParts_data();
    void readsTheParts();
    void addressWithAPasswordIsRefused_data();
    void addressWithAPasswordIsRefused();
    void unreadableAddressIsRefusedWithoutItsPassword();
};

void TestServerAddress::recognisesAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("address");
    QTest::newRow("postgresql") << "postgresql://kasa1@sunucu/korvelant" << true;
    QTest::newRow("postgres") << "postgres://sunucu/korvelant" << true;
    QTest::newRow("upper case") << "POSTGRESQL://sunucu/korvelant" << true;
    QTest::newRow("file") << "/home/kafe/Korvelant.mdb" << false;
    QTest::newRow("bare name") << "Korvelant.mdb" << false;
    QTest::newRow("other scheme") << "mysql://sunucu/korvelant" << false;
}

void TestServerAddress::recognisesAddresses()
{
    QFETCH(QString, text);
    QFETCH(bool, address);
    QCOMPARE(ServerAddress::isAddress(text), address);
}

void TestServerAddress::passwordIsTakenOutForShowing_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("shown");
    QTest::newRow("user and password") << "postgresql://kasa1:gizli@sunucu/korvelant"
                                       << "postgresql://kasa1@sunucu/korvelant";
    QTest::newRow("password with @") << "postgresql://kasa1:gi@zli@sunucu:5433/korvelant"
                                     << "postgresql://kasa1@sunucu:5433/korvelant";
    QTest::newRow("parameter first") << "postgresql://kasa1@sunucu/korvelant?password=gizli&sslmode=require"
                                     << "postgresql://kasa1@sunucu/korvelant?sslmode=require";
    QTest::newRow("parameter last") << "postgresql://kasa1@/korvelant?host=/run/postgresql&password=gizli"
                                    << "postgresql://kasa1@/korvelant?host=/run/postgresql";
    QTest::newRow("both") << "postgresql://kasa1:gizli@/korvelant?password=gizli"
                          << "postgresql://kasa1@/korvelant";
    QTest::newRow("none") << "postgresql://kasa1@sunucu/korvelant?sslmode=require"
                          << "postgresql://kasa1@sunucu/korvelant?sslmode=require";
    QTest::newRow("colon in the path only") << "postgresql://sunucu/korvelant?options=a:b"
                                            << "postgresql://sunucu/korvelant?options=a:b";
    QTest::newRow("encoded key") << "postgresql://kasa1@sunucu/korvelant?pass%77ord=gizli"
                                 << "postgresql://kasa1@sunucu/korvelant";
    QTest::newRow("keyword pairs") << "host=sunucu dbname=korvelant user=kasa1 password=gizli"
                                   << "user=kasa1 dbname=korvelant host=sunucu";
    QTest::newRow("unreadable") << "postgresql://kasa1:gizli@sunucu/korvelant?bilinmeyen=1"
                                << ServerAddress::unreadableText();
}

void TestServerAddress::passwordIsTakenOutForShowing()
{
    QFETCH(QString, uri);
    QFETCH(QString, shown);
    QCOMPARE(ServerAddress::withoutPassword(uri), shown);
}

void TestServerAddress::readsTheParts_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("location");
    QTest::newRow("server") << "postgresql://kasa1@sunucu/korvelant?sslmode=require"
                            << "sunucu"
                            << ""
                            << "korvelant"
                            << "kasa1"
                            << "sunucu/korvelant";
    QTest::newRow("socket folder") << "postgresql://kasa1@/korvelant?host=/run/postgresql&port=5432"
                                   << "/run/postgresql"
                                   << "5432"
                                   << "korvelant"
                                   << "kasa1"
                                   << "/run/postgresql:5432/korvelant";
    QTest::newRow("encoded socket folder") << "postgresql://%2Fvar%2Frun%2Fpostgresql/kafe"
                                           << "/var/run/postgresql"
                                           << ""
                                           << "kafe"
                                           << ""
                                           << "/var/run/postgresql/kafe";
    QTest::newRow("no host") << "postgresql:///kafe"
                             << ""
                             << ""
                             << "kafe"
                             << ""
                             << "yerel sunucu/kafe";
}

void TestServerAddress::readsTheParts()
{
    QFETCH(QString, uri);
    const ServerAddress address = ServerAddress::parse(uri);
    QTEST(address.host(), "host");
    QTEST(address.port(), "port");
    QTEST(address.database(), "database");
    QTEST(address.user(), "user");
    QTEST(address.location(), "location");
}

void TestServerAddress::addressWithAPasswordIsRefused_data()
{
    QTest::addColumn<QString>("uri");
    QTest::newRow("in the user part") << "postgresql://kasa1:Gizli-Parola-7@sunucu/korvelant";
    QTest::newRow("as a parameter") << "postgresql://kasa1@sunucu/korvelant?password=Gizli-Parola-7";
}

void TestServerAddress::addressWithAPasswordIsRefused()
{
    QFETCH(QString, uri);
    try {
        ServerAddress::parse(uri);
        QFAIL("an address with a password was taken");
    } catch (const KorvelantError& error) {
        QVERIFY2(!error.message().contains(QStringLiteral("Gizli-Parola-7")), qPrintable(error.message()));
        QVERIFY2(error.message().contains(QStringLiteral("parola")), qPrintable(error.message()));
        QVERIFY2(error.message().contains(QStringLiteral("kasa1@sunucu")), qPrintable(error.message()));
    }
}

void TestServerAddress::unreadableAddressIsRefusedWithoutItsPassword()
{
    try {
        ServerAddress::parse(
            QStringLiteral("postgresql://kasa1:Gizli-Parola-7@sunucu/korvelant?bilinmeyen=1"));
        QFAIL("an unreadable address was taken");
    } catch (const KorvelantError& error) {
        QVERIFY2(!error.message().contains(QStringLiteral("Gizli-Parola-7")), qPrintable(error.message()));
        QVERIFY2(error.message().contains(QStringLiteral("okunamadı")), qPrintable(error.message()));
    }
}

QTEST_GUILESS_MAIN(TestServerAddress)
#include "TestServerAddress.moc"
