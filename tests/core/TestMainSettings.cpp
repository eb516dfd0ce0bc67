/*
 * Checks how the main window's settings travel to and from an INI file, judged by the bytes on
 * disk. A test either writes raw Windows-1254 bytes and loads them, or saves and then inspects the
 * file, and it starts in an empty folder of its own, so a missing file is the initial state.
 * loadMainSettings and saveMainSettings do their work in one call on a path, while
 * MainSettingsFile is loaded once and then saved again and again, remembering what it last read or
 * wrote. A save returns true when it wrote and false when it left the disk alone.
 */
#include "FileFault.h"

#include "base/KorvelantError.h"
#include "settings/MainSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QSysInfo>
#include <QTest>
#include <functional>

using Pick = std::function<QVariant(const MainSettings&)>;
// addColumn<Pick> and QFETCH carry values through Qt's meta-type system, so the function type has
// to be known to it before a data row can hold one.
Q_DECLARE_METATYPE(Pick)

class TestMainSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs this before each test function and again before each data row, so rows never
    // see one another's file.
    void init();

    void noFileGivesTheDefaults();
    void firstSaveIntoAMissingFile();
    void loadReadsEachKey_data();
    void loadReadsEachKey();
    void savedValuesComeBack_data();
    void savedValuesComeBack();
    void handEnteredCaptionStaysAndTitleIsOverwritten();
    void unchangedSaveLeavesTheDiskAlone();
    void failingSaveKeepsTheOldFile();
    void failingSaveIntoAReadOnlyFolder();
    void settingsFileIsBesideTheProgram();
    void somethingThatIsNoFile_data();
    void somethingThatIsNoFile();
    void passesReadTheFileOnlyWhenItChanged();
    void drawerNameDefaultsToTheHostName_data();
    void drawerNameDefaultsToTheHostName();
    void saveLeavesTheDrawerName();

private:
    // Needs init to have run, since m_dir is null until then.
    QString iniPath() const { return QDir(m_dir->path()).filePath(QStringLiteral("Korvelant.INI")); }
    // A fixed time makes the saved bytes predictable: it becomes Saat=14:05:09 and
    // Tarih=21.03.2006. Adding seconds to it is how the tests force a difference between two
    // saves.
    static QDateTime stamp() { return QDateTime(QDate(2006, 3, 21), QTime(14, 5, 9)); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestMainSettings::initTestCase()
{
    // With Turkish as the default locale, any number, date or letter case handled through that
    // locale follows Turkish rules during these tests.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

void TestMainSettings::init()
{
    // Assigning a new folder destroys the previous QTemporaryDir, which removes the folder of the
    // test before.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestMainSettings::noFileGivesTheDefaults()
{
    // Loading a missing file is no error. It yields the defaults, and the last check makes sure
    // that loading did not create the file.
    const MainSettings s = loadMainSettings(iniPath());
    QCOMPARE(s.left, 10);
    QCOMPARE(s.top, 10);
    QCOMPARE(s.width, 585);
    QCOMPARE(s.height, 395);
    QCOMPARE(s.stateCode, 0);
    QCOMPARE(s.caption, QStringLiteral("Korvelant W32 Build 0.5"));
    QCOMPARE(s.columnCaptions,
             (QStringList{"No", "Kullanıcı", "Bilgisayar", "İşlem", "Başlangıç", "Saat", "Ücret Limit",
                          "S.Limit", "D.Limit", "Saat", "Dakika", "Ücret", "Durum", ""}));
    QCOMPARE(s.columnWidths, (QList<int>{20, 60, 60, 50, 50, 50, 80, 20, 20, 20, 20, 80, 100, 100}));
    QVERIFY(!QFile::exists(iniPath()));
}

void TestMainSettings::firstSaveIntoAMissingFile()
{
    const MainSettings d;
    // The window values are given as left, top, width, height and the maximized-or-minimized flag,
    // but the file lists Top before Left and Height before Width. Four different numbers make a
    // swapped pair visible: 12 must land in Left and 34 in Top.
    QVERIFY(
        saveMainSettings(iniPath(), {12, 34, 600, 400, false}, d.columnCaptions, d.columnWidths, stamp()));

    // The escapes are Windows-1254 bytes, such as FE for "ş" and FD for "ı". Some literals are
    // split because a hex escape takes in every hex digit after it: written in one piece, the "c"
    // of "cret" or of "Kullanıcı" would become part of the escape.
    const QByteArray expected = "[Ba\xFEl\xFDklar]\r\n"
                                "Ba\xFEl\xFDk=Korvelant for Windows\r\n"
                                "[Ayarlar]\r\n"
                                "Top=34\r\n"
                                "Left=12\r\n"
                                "Height=400\r\n"
                                "Width=600\r\n"
                                "Kapan\xFD\xFE=Evet\r\n"
                                "Saat=14:05:09\r\n"
                                "Tarih=21.03.2006\r\n"
                                "Yazan=Talundar\r\n"
                                "Yap\xFDm=Vostrel\r\n"
                                "MaxDurum=0\r\n"
                                "[Kolonlar]\r\n"
                                "Kol01_Adi=No\r\nKol01_Boy=20\r\n"
                                "Kol02_Adi=Kullan\xFD"
                                "c\xFD\r\nKol02_Boy=60\r\n"
                                "Kol03_Adi=Bilgisayar\r\nKol03_Boy=60\r\n"
                                "Kol04_Adi=\xDD\xFElem\r\nKol04_Boy=50\r\n"
                                "Kol05_Adi=Ba\xFElang\xFD\xE7\r\nKol05_Boy=50\r\n"
                                "Kol06_Adi=Saat\r\nKol06_Boy=50\r\n"
                                "Kol07_Adi=\xDC"
                                "cret Limit\r\nKol07_Boy=80\r\n"
                                "Kol08_Adi=S.Limit\r\nKol08_Boy=20\r\n"
                                "Kol09_Adi=D.Limit\r\nKol09_Boy=20\r\n"
                                "Kol10_Adi=Saat\r\nKol10_Boy=20\r\n"
                                "Kol11_Adi=Dakika\r\nKol11_Boy=20\r\n"
                                "Kol12_Adi=\xDC"
                                "cret\r\nKol12_Boy=80\r\n"
                                "Kol13_Adi=Durum\r\nKol13_Boy=100\r\n"
                                "Kol14_Adi=\r\nKol14_Boy=100\r\n";
    // Comparing whole files also fixes the order of sections and keys, the CRLF line ends and the
    // absence of anything extra.
    QCOMPARE(fileBytes(iniPath()), expected);
}

void TestMainSettings::loadReadsEachKey_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Pick>("pick");
    QTest::addColumn<QVariant>("expected");

    // Each Pick fetches one field as a QVariant, so a single test body can check numbers and texts
    // alike. List positions count from 0 and the file's keys from 1: columnCaptions[2] belongs to
    // Kol03_Adi.
    const Pick state = [](const MainSettings& s) { return QVariant(s.stateCode); };
    const Pick caption3 = [](const MainSettings& s) { return QVariant(s.columnCaptions[2]); };
    const Pick caption14 = [](const MainSettings& s) { return QVariant(s.columnCaptions[13]); };
    const Pick width2 = [](const MainSettings& s) { return QVariant(s.columnWidths[1]); };
    const Pick left = [](const MainSettings& s) { return QVariant(s.left); };
    const Pick height = [](const MainSettings& s) { return QVariant(s.height); };
    const Pick caption = [](const MainSettings& s) { return QVariant(s.caption); };

    QTest::newRow("MaxDurum 1") << QByteArray("[Ayarlar]\r\nMaxDurum=1\r\n") << state << QVariant(1);
    QTest::newRow("MaxDurum 2") << QByteArray("[Ayarlar]\r\nMaxDurum=2\r\n") << state << QVariant(2);
    // The value is not clamped to the codes 0 and 1 that the save test expects; it arrives as
    // written.
    QTest::newRow("MaxDurum 3 as read") << QByteArray("[Ayarlar]\r\nMaxDurum=3\r\n") << state << QVariant(3);
    QTest::newRow("MaxDurum unreadable")
        << QByteArray("[Ayarlar]\r\nMaxDurum=yes\r\n") << state << QVariant(0);
    // The section exists here and only the key is missing, which must give the same default as a
    // missing file.
    QTest::newRow("MaxDurum absent") << QByteArray("[Ayarlar]\r\nTop=1\r\n") << state << QVariant(0);
    // A key that is present but empty overrides the default, so the third caption becomes empty
    // instead of "Bilgisayar".
    QTest::newRow("empty caption is empty")
        << QByteArray("[Kolonlar]\r\nKol03_Adi=\r\n") << caption3 << QVariant(QString());
    // A caption given for one column leaves the others at their defaults, and the fourteenth
    // default is itself empty.
    QTest::newRow("absent Kol14_Adi")
        << QByteArray("[Kolonlar]\r\nKol03_Adi=PC\r\n") << caption14 << QVariant(QString());
    // Hex is accepted in the C form: 0x50 is 80, which cannot be mistaken for this column's
    // default of 60.
    QTest::newRow("hex width") << QByteArray("[Kolonlar]\r\nKol02_Boy=0x50\r\n") << width2 << QVariant(80);
    QTest::newRow("unreadable width")
        << QByteArray("[Kolonlar]\r\nKol02_Boy=abc\r\n") << width2 << QVariant(60);
    // Hex is accepted in the Pascal form too: $20 is 2 times 16, so 32.
    QTest::newRow("$ hex left") << QByteArray("[Ayarlar]\r\nLeft=$20\r\n") << left << QVariant(32);
    QTest::newRow("negative left") << QByteArray("[Ayarlar]\r\nLeft=-8\r\n") << left << QVariant(-8);
    // A key counts only in its own section. Height under [Kolonlar] is ignored and the default 395
    // stays.
    QTest::newRow("height in another section is not read")
        << QByteArray("[Kolonlar]\r\nHeight=5\r\n") << height << QVariant(395);
    // Section and key names match whatever their letter case, and blanks around the equals sign
    // are dropped. The "e" is written as \x65 because a plain "e" would be read as one more digit
    // of the escape before it.
    QTest::newRow("hand-made caption") << QByteArray("[ba\xFEl\xFDklar]\r\ncaption = Kafe \xDE\x65n\r\n")
                                       << caption << QVariant(QStringLiteral("Kafe Şen"));
}

void TestMainSettings::loadReadsEachKey()
{
    QFETCH(QByteArray, content);
    QFETCH(Pick, pick);
    QFETCH(QVariant, expected);
    // The bytes go to disk untouched, so the decoding of Windows-1254 is part of what is tested.
    writeFileBytes(iniPath(), content);
    QCOMPARE(pick(loadMainSettings(iniPath())), expected);
}

void TestMainSettings::savedValuesComeBack_data()
{
    QTest::addColumn<bool>("maximizedOrMinimized");
    QTest::addColumn<int>("stateCode");
    QTest::newRow("normal") << false << 0;
    // The snapshot has one flag for both states, so a window that was minimized at closing is
    // stored with the same code 1 as a maximized one.
    QTest::newRow("maximized or minimized opens maximized") << true << 1;
}

void TestMainSettings::savedValuesComeBack()
{
    QFETCH(bool, maximizedOrMinimized);
    QFETCH(int, stateCode);
    QStringList captions = MainSettings::defaultCaptions();
    // The changed caption and width differ from their defaults, as do all four window values
    // below, so a load that silently fell back to defaults would fail.
    captions[13] = QStringLiteral("Not");
    QList<int> widths = MainSettings::defaultWidths();
    widths[0] = 33;
    saveMainSettings(iniPath(), {-4, 0, 1024, 768, maximizedOrMinimized}, captions, widths, stamp());
    const MainSettings s = loadMainSettings(iniPath());
    QCOMPARE(s.left, -4);
    QCOMPARE(s.top, 0);
    QCOMPARE(s.width, 1024);
    QCOMPARE(s.height, 768);
    QCOMPARE(s.stateCode, stateCode);
    QCOMPARE(s.columnCaptions, captions);
    QCOMPARE(s.columnWidths, widths);
}

void TestMainSettings::handEnteredCaptionStaysAndTitleIsOverwritten()
{
    // Two similar keys with different owners: Caption is entered by hand and is the one loaded,
    // while Başlık is rewritten by each save that writes.
    writeFileBytes(iniPath(),
                   "[Ba\xFEl\xFDklar]\r\nCaption=Kafem\r\nBa\xFEl\xFDk=Eski\r\n[Bilinmeyen]\r\nA=1\r\n");
    const MainSettings d;
    saveMainSettings(iniPath(), {1, 2, 3, 4, false}, d.columnCaptions, d.columnWidths, stamp());
    const QByteArray bytes = fileBytes(iniPath());
    // Existing keys keep their places, the unknown section survives, and the sections the file
    // lacked are appended after it.
    QVERIFY(bytes.startsWith("[Ba\xFEl\xFDklar]\r\nCaption=Kafem\r\nBa\xFEl\xFDk=Korvelant for Windows\r\n"
                             "[Bilinmeyen]\r\nA=1\r\n[Ayarlar]\r\n"));
    QCOMPARE(loadMainSettings(iniPath()).caption, QStringLiteral("Kafem"));
}

void TestMainSettings::unchangedSaveLeavesTheDiskAlone()
{
    const MainSettings d;
    QVERIFY(saveMainSettings(iniPath(), {1, 2, 3, 4, false}, d.columnCaptions, d.columnWidths, stamp()));
    QVERIFY(!saveMainSettings(iniPath(), {1, 2, 3, 4, false}, d.columnCaptions, d.columnWidths, stamp()));
    // One second more turns Saat=14:05:09 into 14:05:10, and that alone is enough for the file to
    // be written again.
    QVERIFY(saveMainSettings(iniPath(), {1, 2, 3, 4, false}, d.columnCaptions, d.columnWidths,
                             stamp().addSecs(1)));
}

void TestMainSettings::failingSaveKeepsTheOldFile()
{
    const MainSettings d;
    saveMainSettings(iniPath(), {1, 2, 3, 4, false}, d.columnCaptions, d.columnWidths, stamp());
    const QByteArray old = fileBytes(iniPath());
    try {
        // The limit of 100 bytes is far below the size of a full settings file, so writing breaks
        // off partway. The object lives only inside the try block and is gone before the handler
        // and the checks after it run.
        const FileSizeLimit diskFull(100);
        saveMainSettings(iniPath(), {5, 6, 7, 8, true}, d.columnCaptions, d.columnWidths, stamp());
        QFAIL("the save did not fail");
    } catch (const KorvelantError& e) {
        QCOMPARE(e.message(),
                 IniFile::writeFailure(iniPath(), QStringLiteral("dosya, izin verilen en büyük boyutu aşıyor")));
    }
    QCOMPARE(fileBytes(iniPath()), old);
    // The single entry shows that the failed save left no temporary file behind either.
    QCOMPARE(folderEntries(m_dir->path()), QStringList{QStringLiteral("Korvelant.INI")});
}

void TestMainSettings::failingSaveIntoAReadOnlyFolder()
{
    // The owner may still list and enter the folder but not create files in it, so the save fails
    // before any settings file exists.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner);
    const MainSettings d;
    QVERIFY_THROWS_EXCEPTION(KorvelantError, saveMainSettings(iniPath(), {1, 2, 3, 4, false},
                                                              d.columnCaptions, d.columnWidths, stamp()));
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!QFile::exists(iniPath()));
}

void TestMainSettings::settingsFileIsBesideTheProgram()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // The name follows the executable, here TestMainSettings, and not the fixed Korvelant.INI used
    // by the other tests.
    QCOMPARE(settingsFilePath(), program.dir().filePath(QStringLiteral("TestMainSettings.INI")));
}

void TestMainSettings::somethingThatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    // The same word tells makeNoFile what to create and is later compared with kindAt, which shows
    // that the object was not replaced.
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("folder") << "folder";
    QTest::newRow("endless device") << "device";
}

// Read as an unreadable file: nothing is opened that could block or never end, the defaults apply,
// the message names the file, and no save puts a file in its place.
void TestMainSettings::somethingThatIsNoFile()
{
    QFETCH(QString, kind);
    QVERIFY(makeNoFile(kind, iniPath()));
    MainSettingsFile file(iniPath());
    const MainSettings s = file.load();
    QCOMPARE(s.left, 10);
    QCOMPARE(s.caption, QStringLiteral("Korvelant W32 Build 0.5"));
    QCOMPARE(s.columnWidths, MainSettings::defaultWidths());
    QCOMPARE(
        file.problemMessage(),
        QStringLiteral("Ayar dosyası %1 bir dosya değil (bir klasör, aygıt ya da boru). Varsayılan ayarlar "
                       "kullanılıyor; ayarlar bu dosyaya kaydedilmeyecek.")
            .arg(iniPath()));

    const MainSettings d;
    // The time moves on with each pass, so the content to save differs every time. A false result
    // therefore means that the save was withheld, not that there was nothing new to write.
    for (int pass = 0; pass < 3; ++pass)
        QVERIFY(!file.save({1, 2, 3, 4, false}, d.columnCaptions, d.columnWidths, stamp().addSecs(pass)));
    try {
        // The free function has no earlier load to remember the problem from, so it throws where
        // MainSettingsFile::save only returns false.
        saveMainSettings(iniPath(), {1, 2, 3, 4, false}, d.columnCaptions, d.columnWidths, stamp());
        QFAIL("a save replaced what is no file");
    } catch (const KorvelantError& e) {
        QCOMPARE(e.message(), IniFile::writeFailure(iniPath(), QStringLiteral("bu ad bir dosyanın değil (bir "
                                                                              "klasör ya da özel bir dosya)")));
    }
    QCOMPARE(kindAt(iniPath()), kind);
    QCOMPARE(folderEntries(m_dir->path()), QStringList{QStringLiteral("Korvelant.INI")});
}

// A pass compares with what it last read or wrote; the file is read again only once its size or
// time changed, and then what was added by hand is kept.
void TestMainSettings::drawerNameDefaultsToTheHostName_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("drawer");
    // The expected fallback is asked of the system at run time, so the rows hold on any machine.
    const QString host = QSysInfo::machineHostName();
    QTest::newRow("no file") << QByteArray() << host;
    QTest::newRow("no section") << QByteArray("[Ayarlar]\r\nSol=5\r\n") << host;
    QTest::newRow("empty") << QByteArray("[Kasa]\r\nAdi=\r\n") << host;
    // A name made only of blanks counts as no name, just as the next row's " Kasa 2 " is trimmed
    // to "Kasa 2".
    QTest::newRow("blanks") << QByteArray("[Kasa]\r\nAdi=   \r\n") << host;
    QTest::newRow("named") << QByteArray("[Kasa]\r\nAdi= Kasa 2 \r\n") << QStringLiteral("Kasa 2");
    // The file is Windows-1254: "ş" and "ı" are one byte each.
    QTest::newRow("Turkish") << QByteArray("[Kasa]\r\nAdi=Giri\xFE Kat\xFD\r\n") << QStringLiteral("Giriş Katı");
}

void TestMainSettings::drawerNameDefaultsToTheHostName()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, drawer);
    // Empty content stands for the "no file" row: nothing is written, so drawerName meets a
    // missing file.
    if (!content.isEmpty())
        writeFileBytes(iniPath(), content);
    QCOMPARE(drawerName(iniPath()), drawer);
}

void TestMainSettings::saveLeavesTheDrawerName()
{
    writeFileBytes(iniPath(), "[Kasa]\r\nAdi=Kasa 2\r\n");
    MainSettingsFile file(iniPath());
    file.load();
    // This save writes for certain, since the file has none of the window or column keys yet.
    // [Kasa] must come through that rewrite.
    QVERIFY(file.save(WindowSnapshot{1, 2, 300, 200, false}, MainSettings::defaultCaptions(),
                      MainSettings::defaultWidths(), stamp()));
    QCOMPARE(drawerName(iniPath()), QStringLiteral("Kasa 2"));
}

void TestMainSettings::passesReadTheFileOnlyWhenItChanged()
{
    writeFileBytes(iniPath(), "[Elle]\r\nNot=1\r\n");
    MainSettingsFile file(iniPath());
    file.load();
    QCOMPARE(file.reads(), 1);

    const MainSettings d;
    const WindowSnapshot window{1, 2, 3, 4, false};
    QVERIFY(file.save(window, d.columnCaptions, d.columnWidths, stamp()));
    // The same values and the same time give the same content, so none of these passes may write.
    for (int pass = 0; pass < 20; ++pass)
        QVERIFY(!file.save(window, d.columnCaptions, d.columnWidths, stamp()));
    QVERIFY(file.save(window, d.columnCaptions, d.columnWidths, stamp().addSecs(1))); // Saat changed
    // 22 saves, two of them writing, took no read beyond the one in load. A change of size or time
    // caused by the object's own write does not count as a change from outside.
    QCOMPARE(file.reads(), 1);

    // Longer by hand.
    QByteArray bytes = fileBytes(iniPath()) + "[Elle2]\r\nBir=2\r\n";
    writeFileBytes(iniPath(), bytes);
    // The new second forces a write. It must start from the file as it now stands, or the
    // hand-added section would be lost.
    QVERIFY(file.save(window, d.columnCaptions, d.columnWidths, stamp().addSecs(2)));
    QCOMPARE(file.reads(), 2);
    QVERIFY(fileBytes(iniPath()).contains("[Elle2]\r\nBir=2\r\n"));

    // The same size, another time.
    bytes = fileBytes(iniPath()).replace("Not=1", "Not=7");
    writeFileBytes(iniPath(), bytes);
    // The time is set a minute ahead because a rewrite this soon could carry the same time stamp
    // as the last save, and with an equal size nothing would then reveal the edit.
    const QDateTime later = QDateTime::currentDateTime().addSecs(60);
    QFile touched(iniPath());
    // ReadWrite opens the file without emptying it, which WriteOnly alone would do, and
    // setFileTime needs an open file.
    QVERIFY(touched.open(QIODevice::ReadWrite));
    QVERIFY(touched.setFileTime(later, QFileDevice::FileModificationTime));
    touched.close();
    QVERIFY(file.save(window, d.columnCaptions, d.columnWidths, stamp().addSecs(3)));
    QCOMPARE(file.reads(), 3);
    // Had the save worked from its remembered content, Not=1 would have been written back over the
    // edit.
    QVERIFY(fileBytes(iniPath()).contains("Not=7"));
    QVERIFY(!fileBytes(iniPath()).contains("Not=1"));
}

// Creates a QCoreApplication without a GUI, which applicationFilePath needs.
QTEST_GUILESS_MAIN(TestMainSettings)
#include "TestMainSettings.moc"
