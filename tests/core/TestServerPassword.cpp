#include "TempDatabase.h"
#include "TestServer.h"

#include "DbTool.h"
#include "settings/MainSettings.h"

#include <QRandomGenerator>
#include <QTest>

// A counter that signs in to the server with a password: the password comes from the client
// library's password file, and never stands in the settings file, a message or the output.
class TestServerPassword : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void passwordComesFromThePasswordFile();
    void withoutThePasswordFileTheServerRefusesAndSaysSo();

private:
    QString address() const { return TestServer::addressOf(m_database->name(), m_role); }
    void usePasswordFile(bool withPassword);

    std::unique_ptr<TestServer::ScratchDatabase> m_database;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_role;
    QString m_password;
};

void TestServerPassword::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_database = std::make_unique<TestServer::ScratchDatabase>();
    m_role = QStringLiteral("kasa_%1").arg(QRandomGenerator::global()->generate());
    m_password = QStringLiteral("P%1x%2")
                     .arg(QRandomGenerator::global()->generate64())
                     .arg(QRandomGenerator::global()->generate());
    TestServer::admin(
        {QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE parolali").arg(m_role, m_password),
         QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(m_database->name(), m_role)});
    usePasswordFile(true);
    DatabaseBuilder::create(address(), true);
}

void TestServerPassword::cleanup()
{
    m_database.reset();
    TestServer::admin({QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_role)});
    qunsetenv("PGPASSFILE");
    m_dir.reset();
}

void TestServerPassword::usePasswordFile(bool withPassword)
{
    const QString path = QDir(m_dir->path()).filePath(QStringLiteral("pgpass"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    if (withPassword)
        file.write(QStringLiteral("*:*:*:%1:%2\n").arg(m_role, m_password).toUtf8());
    file.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    qputenv("PGPASSFILE", QFile::encodeName(path));
}

void TestServerPassword::passwordComesFromThePasswordFile()
{
    // The settings file names the server alone; a save keeps the section as it stands.
    const QString settings = QDir(m_dir->path()).filePath(QStringLiteral("Korvelant.INI"));
    {
        IniFile ini(settings);
        ini.writeString(QStringLiteral("Veritabanı"), QStringLiteral("Adres"), address());
        ini.save();
    }
    MainSettingsFile file(settings);
    file.load();
    file.save(WindowSnapshot{1, 2, 600, 400, false}, MainSettings::defaultCaptions(),
              MainSettings::defaultWidths(), QDateTime(QDate(2024, 3, 15), QTime(14, 5, 0)));
    QCOMPARE(databaseAddress(settings), address());

    Database db(databaseAddress(settings));
    Dataset ayarlar(db, Schema::Ayarlar::Table);
    ayarlar.open();
    QCOMPARE(ayarlar.recordCount(), 1);

    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    QCOMPARE(DbTool::run({QStringLiteral("check"), address()}, outStream, errStream), 0);
    QFile written(settings);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QVERIFY(bytes.contains(address().toUtf8()));
    QVERIFY(!bytes.contains(m_password.toUtf8()));
    QVERIFY2(!(out + err + db.path()).contains(m_password), qPrintable(out + err));
}

void TestServerPassword::withoutThePasswordFileTheServerRefusesAndSaysSo()
{
    usePasswordFile(false);
    try {
        Database db(address());
        QFAIL("the server took a counter without its password");
    } catch (const KorvelantError& error) {
        QVERIFY2(error.message().startsWith(QStringLiteral("Veritabanı sunucusu bağlantıyı kabul etmedi: ")),
                 qPrintable(error.message()));
        QVERIFY2(error.message().contains(m_database->name()), qPrintable(error.message()));
        QVERIFY(!error.message().contains(m_password));
    }
}

QTEST_GUILESS_MAIN(TestServerPassword)
#include "TestServerPassword.moc"
