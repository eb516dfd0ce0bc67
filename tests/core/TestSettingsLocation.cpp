#include "settings/IniFile.h"
#include "settings/MainSettings.h"
#include "settings/SettingsLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

class TestSettingsLocation : public QObject
{
    Q_OBJECT

private slots:
    void pathFollowsTheFolderAnswer_data();
    void pathFollowsTheFolderAnswer();
    void writabilityIsTheRealOne();
    void configHomeFollowsTheEnvironment();
    void fileBesideAWritableProgramIsStillUsed();
    void programInAReadOnlyFolderUsesTheConfigFolder();
    void placeDecidesWhereTheSettingsGo_data();
    void placeDecidesWhereTheSettingsGo();
    void relativeConfigHomeIsIgnored_data();
    void relativeConfigHomeIsIgnored();
};

void TestSettingsLocation::pathFollowsTheFolderAnswer_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("configHome");
    QTest::addColumn<QString>("expected");

    QTest::newRow("own folder") << "/home/kafe/kasa/Korvelant" << true << "/home/kafe/.config"
                                << "/home/kafe/kasa/Korvelant.INI";
    QTest::newRow("installed") << "/usr/bin/Korvelant" << false << "/home/kafe/.config"
                               << "/home/kafe/.config/Korvelant/Korvelant.INI";
    QTest::newRow("config home with a slash") << "/usr/bin/Korvelant" << false << "/home/kafe/ayar/"
                                              << "/home/kafe/ayar/Korvelant/Korvelant.INI";
    QTest::newRow("extension replaced") << "/opt/kasa/Korvelant.bin" << true << "/root/.config"
                                        << "/opt/kasa/Korvelant.INI";
    QTest::newRow("name kept in the config folder") << "/usr/bin/Korvelant.bin" << false << "/root/.config"
                                                    << "/root/.config/Korvelant/Korvelant.INI";
}

void TestSettingsLocation::pathFollowsTheFolderAnswer()
{
    QFETCH(QString, executable);
    QFETCH(bool, writable);
    QFETCH(QString, configHome);
    QFETCH(QString, expected);
    QCOMPARE(settingsPathFor(executable, writable, configHome), expected);
}

void TestSettingsLocation::writabilityIsTheRealOne()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(folderIsWritable(dir.path()));
    QVERIFY(!folderIsWritable(QDir(dir.path()).filePath(QStringLiteral("yok"))));

    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    // Root writes into a folder whatever its mode; anyone else is refused.
    const bool root = ::geteuid() == 0;
    QCOMPARE(folderIsWritable(dir.path()), root);
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void TestSettingsLocation::configHomeFollowsTheEnvironment()
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    const QString chosen = userConfigHome();
    qunsetenv("XDG_CONFIG_HOME");
    const QString fallback = userConfigHome();
    if (!saved.isNull())
        qputenv("XDG_CONFIG_HOME", saved);
    QCOMPARE(chosen, dir.path());
    QCOMPARE(fallback, QDir::homePath() + QStringLiteral("/.config"));
}

void TestSettingsLocation::fileBesideAWritableProgramIsStillUsed()
{
    // This test program's own folder is writable: its settings file stays beside it, and the
    // configuration folder is not even created.
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString path = settingsFilePath();
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);

    const QFileInfo program(QCoreApplication::applicationFilePath());
    QCOMPARE(path, program.dir().filePath(QStringLiteral("TestSettingsLocation.INI")));
    QVERIFY(QDir(config.path()).isEmpty());

    IniFile beside(path);
    beside.writeString(QStringLiteral("Başlıklar"), QStringLiteral("Caption"), QStringLiteral("Kasa 1"));
    QVERIFY(beside.save());
    const MainSettings read = loadMainSettings(path);
    QFile::remove(path);
    QCOMPARE(read.caption, QStringLiteral("Kasa 1"));
}

void TestSettingsLocation::programInAReadOnlyFolderUsesTheConfigFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString bin = QDir(dir.path()).filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    const QString executable = QDir(bin).filePath(QStringLiteral("Korvelant"));
    QVERIFY(QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner));
    const bool writable = folderIsWritable(bin);
    QVERIFY(QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Root may write there anyway, so as root the answer an operator gets is given instead.
    const bool root = ::geteuid() == 0;
    QCOMPARE(writable, root);

    const QString config = QDir(dir.path()).filePath(QStringLiteral("config"));
    const QString path = settingsPathFor(executable, root ? false : writable, config);
    QCOMPARE(path, config + QStringLiteral("/Korvelant/Korvelant.INI"));
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));

    const QStringList captions = MainSettings::defaultCaptions();
    const QList<int> widths = MainSettings::defaultWidths();
    QVERIFY(saveMainSettings(path, {40, 30, 700, 500, false}, captions, widths,
                             QDateTime(QDate(2027, 3, 1), QTime(9, 0, 0))));
    const MainSettings read = loadMainSettings(path);
    QCOMPARE(read.left, 40);
    QCOMPARE(read.top, 30);
    QCOMPARE(read.width, 700);
    QCOMPARE(read.height, 500);
    QVERIFY(!QFile::exists(QDir(bin).filePath(QStringLiteral("Korvelant.INI"))));
}

void TestSettingsLocation::placeDecidesWhereTheSettingsGo_data()
{
    QTest::addColumn<QString>("executable"); // under the test's folder unless absolute
    QTest::addColumn<bool>("beside");

    // Root may write into /usr/bin: the installed program still keeps its settings in the
    // configuration folder, and apt's purge leaves nothing behind in /usr.
    QTest::newRow("installed") << "/usr/bin/Korvelant" << false;
    QTest::newRow("installed by hand") << "/usr/local/bin/Korvelant" << false;
    QTest::newRow("under /opt") << "/opt/korvelant/bin/Korvelant" << false;
    QTest::newRow("build tree") << "build/src/Korvelant" << true;
    QTest::newRow("a copy in the café's own folder") << "kasa/Korvelant" << true;
    QTest::newRow("link to the installed program") << "link" << false;
    QTest::newRow("other spelling of /usr") << "/usr/../usr/bin/Korvelant" << false;
}

void TestSettingsLocation::placeDecidesWhereTheSettingsGo()
{
    QFETCH(QString, executable);
    QFETCH(bool, beside);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = executable;
    if (executable == "link") {
        path = QDir(dir.path()).filePath("korvelant");
        QVERIFY(QFile::link(QStringLiteral("/usr/bin/env"), path));
    } else if (!QDir::isAbsolutePath(executable)) {
        path = QDir(dir.path()).filePath(executable);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile program(path);
        QVERIFY(program.open(QIODevice::WriteOnly));
    }
    QCOMPARE(keepsSettingsBesideItself(path), beside);
}

void TestSettingsLocation::relativeConfigHomeIsIgnored_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("relative") << QByteArray("ayarlar");
    QTest::newRow("dot") << QByteArray("./ayarlar");
    QTest::newRow("empty") << QByteArray("");
}

void TestSettingsLocation::relativeConfigHomeIsIgnored()
{
    QFETCH(QByteArray, value);
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", value);
    const QString chosen = userConfigHome();
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
    QCOMPARE(chosen, QDir::homePath() + QStringLiteral("/.config"));
}

QTEST_GUILESS_MAIN(TestSettingsLocation)
#include "TestSettingsLocation.moc"
