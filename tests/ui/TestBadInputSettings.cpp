// A damaged or odd settings file: the program starts with what it can read, meters on, saves as
// usual, shows at most one error box for one cause, and keeps what it does not know.
#include "FileFault.h"
#include "GuiTestMain.h"
#include "ProgramFixture.h"

#include "WindowTestBase.h"
#include "app/TForm1.h"
#include "base/Clock.h"
#include "board/Sounds.h"
#include "dbwidgets/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <optional>

namespace {

QByteArray everyByte()
{
    QByteArray bytes;
    for (int round = 0; round < 4; ++round) {
        // 7 and 256 have no common factor, so a round yields all 256 values once, in scattered
        // order: 0, 7, 14 and, at b = 37, 259 & 0xFF = 3. The round shifts the sequence by one;
        // the result is 1024 bytes.
        for (int b = 0; b < 256; ++b)
            bytes.append(char((b * 7 + round) & 0xFF));
    }
    return bytes;
}

QString windows1254(const QByteArray& bytes)
{
    // The decoding of the file: every byte has a character, also those Windows-1254 leaves unused.
    QString text;
    // Going through uchar keeps 0x81 at U+0081; a signed char would be extended to U+FF81. The
    // one-to-one mapping fits the unused bytes it is called with, not letters such as 0xFE, which
    // is ş in Windows-1254.
    for (const char c : bytes)
        text.append(QChar(ushort(uchar(c))));
    return text;
}

} // namespace

class TestBadInputSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsAndSavesWithABadSettingsFile_data();
    void startsAndSavesWithABadSettingsFile();
    void settingsPathThatIsNoFile_data();
    void settingsPathThatIsNoFile();

private:
    // Ticks as the event loop delivers them: through the application object, which shows errors.
    void tick(int count);

    // Optional so that init() and cleanup(), which Qt Test runs around each data row, can build
    // and destroy it: no row inherits the clock or windows of the one before.
    std::optional<WindowTestBase> m_env;
};

void TestBadInputSettings::init()
{
    m_env.emplace();
}

void TestBadInputSettings::cleanup()
{
    m_env.reset();
}

void TestBadInputSettings::tick(int count)
{
    // The events below must carry the id of a running timer, and a stopped one has no valid id.
    // Stopping it at the end keeps further ticks from coming on their own.
    Form1->Timer1->start();
    for (int i = 0; i < count; ++i) {
        QTimerEvent event(Form1->Timer1->timerId());
        QCoreApplication::sendEvent(Form1->Timer1, &event);
        // Time moves on after the tick, so with a count of 5 the last tick sees a clock 400 ms
        // past the first.
        m_env->clock.advanceMs(100);
        QCoreApplication::sendPostedEvents(); // the box of a failed tick comes after it
    }
    Form1->Timer1->stop();
}

void TestBadInputSettings::startsAndSavesWithABadSettingsFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("protect");        // "file" or "folder": marked read-only
    QTest::addColumn<int>("left");               // Ayarlar/Left as loaded
    QTest::addColumn<QString>("caption2");       // Kolonlar/Kol02_Adi as loaded
    QTest::addColumn<int>("width2");             // Kolonlar/Kol02_Boy as loaded
    QTest::addColumn<QList<QByteArray>>("kept"); // found unchanged in the file after the saves
    QTest::addColumn<bool>("failsToWrite");

    // This caption, the width 60 and the left edge 10 are what a row expects wherever its file
    // gives no usable value.
    const QString user = QStringLiteral("Kullanıcı");
    const QByteArray garbage = "Lorem ipsum = = ]]] [[[\r\n\x01\x02\x03 nonsense\r\n;=;\r\n==\r\n";
    QTest::newRow("garbage") << garbage << QString() << 10 << user << 60 << QList<QByteArray>{garbage}
                             << false;

    const QByteArray binary = everyByte();
    QTest::newRow("binary") << binary << QString() << 10 << user << 60 << QList<QByteArray>{binary} << false;

    const QByteArray longCaption(100 * 1024, 'x');
    // Three kinds of long line: a known key, whose value must load uncut, an unknown key, and a
    // line with no equals sign. All must survive the saves.
    const QByteArray longLines = "[Kolonlar]\r\nKol02_Adi=" + longCaption +
                                 "\r\nnot=" + QByteArray(100 * 1024, 'y') + "\r\n" +
                                 QByteArray(100 * 1024, 'z') + "\r\n";
    QTest::newRow("100 KB lines") << longLines << QString() << 10 << QString::fromLatin1(longCaption) << 60
                                  << QList<QByteArray>{longLines} << false;

    const QByteArray unused = "\x81\x8D\x8E\x8F\x90\x9D\x9E";
    // The caption loads with its odd characters, but 7 followed by such bytes is no number, so the
    // width falls back to 60. The width line is not listed as kept.
    const QByteArray invalid = "[Kolonlar]\r\nKol02_Adi=PC" + unused + "\r\nKol02_Boy=7" + unused + "\r\n";
    QTest::newRow("bytes Windows-1254 leaves unused")
        << invalid << QString() << 10 << QStringLiteral("PC") + windows1254(unused) << 60
        << QList<QByteArray>{"[Kolonlar]\r\nKol02_Adi=PC" + unused + "\r\n"} << false;

    // Values under an empty or blank section name must not count: Left is 40, not 50, and the
    // width stays 60 despite the 90. The kept part stops before the Left line that the program
    // writes itself.
    const QByteArray noName = "[]\r\nLeft=50\r\n[ ]\r\nKol02_Boy=90\r\n[Ayarlar]\r\nLeft=40\r\n";
    QTest::newRow("section with no name")
        << noName << QString() << 40 << user << 60
        << QList<QByteArray>{"[]\r\nLeft=50\r\n[ ]\r\nKol02_Boy=90\r\n[Ayarlar]\r\n"} << false;

    // Names match without regard to case and the first one wins: 40 over 50 and 60, 70 over 80.
    // The later duplicates, a repeated section included, must stay in the file as they are.
    const QByteArray duplicated = "[Ayarlar]\r\nLeft=40\r\nleft=50\r\n[Kolonlar]\r\nKol02_Boy=70\r\nKOL02_"
                                  "BOY=80\r\n[AYARLAR]\r\nLeft=60\r\n";
    QTest::newRow("duplicated keys") << duplicated << QString() << 40 << user << 70
                                     << QList<QByteArray>{"left=50\r\n", "KOL02_BOY=80\r\n",
                                                          "[AYARLAR]\r\nLeft=60\r\n"}
                                     << false;

    // In Windows-1254 the bytes FC and FE are ü and ş, so the caption loads as "Müşteri". Both
    // protected rows share this text to show that reading still works when writing cannot.
    const QByteArray sound1254 = "[Ayarlar]\r\nLeft=40\r\n[Kolonlar]\r\nKol02_Adi=M\xFC\xFEteri\r\n";
    QTest::newRow("read-only file") << sound1254 << QStringLiteral("file") << 40 << QStringLiteral("Müşteri")
                                    << 60 << QList<QByteArray>{sound1254} << true;
    QTest::newRow("read-only folder")
        << sound1254 << QStringLiteral("folder") << 40 << QStringLiteral("Müşteri") << 60
        << QList<QByteArray>{sound1254} << true;
}

void TestBadInputSettings::startsAndSavesWithABadSettingsFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, protect);
    QFETCH(int, left);
    QFETCH(QString, caption2);
    QFETCH(int, width2);
    QFETCH(QList<QByteArray>, kept);
    QFETCH(bool, failsToWrite);

    ProgramFixture fixture;
    fixture.addAccount(QStringLiteral("Ayşe"), QStringLiteral("14:05:00"));
    // A folder of its own for the settings file, so that protecting and listing it concerns
    // nothing else.
    const QString folder = QDir(fixture.folder()).filePath(QStringLiteral("program"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Korvelant.INI"));
    writeFileBytes(path, bytes);
    if (protect == QLatin1String("file"))
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    if (protect == QLatin1String("folder"))
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    // The file has to be written and protected by now, because the start reads it.
    fixture.useSettingsPath(path);
    fixture.start();
    fixture.show();

    QCOMPARE(Form1->settings().left, left);
    // The lists count from 0, so index 1 is the column the file calls Kol02.
    QCOMPARE(Form1->settings().columnCaptions.at(1), caption2);
    QCOMPARE(Form1->settings().columnWidths.at(1), width2);
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Korvelant W32 Build 0.5"));
    QCOMPARE(MessageBox::shown(), QStringList());

    // Five passes over the one open account: five saves, and the board metered at each.
    tick(5);
    QCOMPARE(Form1->cellText(1, 2), QStringLiteral("Ayşe"));
    // 1 h 15 min at 1,500,000 an hour is 1,875,000, and the rounding step adds 1.
    QCOMPARE(Form1->cellText(1, 12), QStringLiteral("1.875.001 TL"));

    const QByteArray saved = fileBytes(path);
    // Restored ahead of the checks, as a failing one returns at once and would leave a folder
    // whose file cannot be deleted.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (failsToWrite) {
        // Five passes tried to save, yet the same cause may show only one box. The reason after
        // the fixed beginning is left open.
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY2(MessageBox::shown()[0].startsWith(QStringLiteral("Unable to write to ") + path +
                                                   QStringLiteral("\nAyarlar dosyası yazılamadı: ")),
                 qPrintable(MessageBox::shown()[0]));
        QCOMPARE(saved, bytes);
        QCOMPARE(folderEntries(folder), QStringList{QStringLiteral("Korvelant.INI")});
        return;
    }
    QCOMPARE(MessageBox::shown(), QStringList());
    // Looks for the parts rather than comparing the whole file, since the program's own keys are
    // written as well. A missing part is reported as hex because it may hold unprintable bytes.
    for (const QByteArray& part : kept)
        QVERIFY2(saved.contains(part), part.left(80).toHex().constData());
    // What the program writes is there too, and the next start reads what it wrote.
    const MainSettings again = loadMainSettings(path);
    QCOMPARE(again.columnCaptions, Form1->settings().columnCaptions);
    QCOMPARE(again.columnWidths, Form1->settings().columnWidths);
    // Compared with the window, not with the value loaded at the start: the saved Left is where
    // the frame is now.
    QCOMPARE(again.left, Form1->frameGeometry().left());
    // Also catches a temporary or backup file left behind by a save.
    QCOMPARE(folderEntries(folder), QStringList{QStringLiteral("Korvelant.INI")});
}

void TestBadInputSettings::settingsPathThatIsNoFile_data()
{
    // Reading a pipe nobody writes to blocks at the open, and an endless device has no end of file
    // to stop at; a plain read of either would hang the start.
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("folder") << "folder";
    QTest::newRow("endless device") << "device";
}

// The start does not hang on it, one box names it, the board is metered with the defaults, and
// the saves of the passes leave it as it is, without another box.
void TestBadInputSettings::settingsPathThatIsNoFile()
{
    QFETCH(QString, kind);
    ProgramFixture fixture;
    fixture.addAccount(QStringLiteral("Ayşe"), QStringLiteral("14:05:00"));
    const QString path = QDir(fixture.folder()).filePath(QStringLiteral("Korvelant.INI"));
    QVERIFY(makeNoFile(kind, path));
    fixture.useSettingsPath(path);
    fixture.start();
    fixture.show();

    // The box is already there before the first tick, so it comes from loading and not from a
    // save.
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY2(MessageBox::shown().constFirst().startsWith(QStringLiteral("Ayar dosyası ") + path + " "),
             qPrintable(MessageBox::shown().constFirst()));
    QCOMPARE(Form1->settings().columnWidths, MainSettings::defaultWidths());
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Korvelant W32 Build 0.5"));

    tick(5);
    QCOMPARE(Form1->cellText(1, 12), QStringLiteral("1.875.001 TL"));
    QCOMPARE(MessageBox::shown().size(), 1);
    // A save that writes a new file and renames it over the path would turn the pipe or device
    // into an ordinary file; this check would notice.
    QCOMPARE(kindAt(path), kind);
}

KORVELANT_GUI_TEST_MAIN(TestBadInputSettings)
#include "TestBadInputSettings.moc"
