/*
 * Drives IniFile over real files in a scratch folder and compares what it reads and the exact
 * bytes it leaves behind. A typical test puts raw bytes on disk, builds an IniFile over the path,
 * changes values in memory and calls save, which brings the changes to the file. Save returns true
 * when it wrote, false when the bytes were already the same, and throws KorvelantError when it
 * fails; the old contents must then still be whole. A new folder is made before every row, so no
 * test sees another's file.
 */
#include "FileFault.h"

#include "base/KorvelantError.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void readsIntegers_data();
    void readsIntegers();
    void readsTexts_data();
    void readsTexts();
    void namesMatchRegardlessOfCase();
    void writesKeepTheFileInOrder_data();
    void writesKeepTheFileInOrder();
    void textOnDiskIsWindows1254();
    void saveTouchesTheDiskOnlyWhenTheBytesChange();
    void failingSaveLeavesTheOldFileWhole();
    void failingSaveIntoAReadOnlyFolder();
    void saveBelowSomethingThatIsNoFolder();

private:
    // Valid only after init has run. The file itself does not exist until a test writes it, and
    // some tests rely on that.
    QString iniPath() const { return QDir(m_dir->path()).filePath(QStringLiteral("Korvelant.INI")); }
    // Assigning a new folder in init deletes the former one with everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestIniFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A QTemporaryDir that could not be created has an empty path, and the settings file would
    // then land in the working directory. A failure here keeps the test function from running.
    QVERIFY(m_dir->isValid());
}

// The default handed to readInteger is 99, which no valid row contains, so a 99 always means that
// the text was refused.
void TestIniFile::readsIntegers_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("expected");

    QTest::newRow("decimal") << QByteArray("Top=42") << 42;
    QTest::newRow("negative") << QByteArray("Top=-7") << -7;
    QTest::newRow("blanks around") << QByteArray("Top =  15  ") << 15;
    QTest::newRow("hex 0x") << QByteArray("Top=0x50") << 80;
    // 1 * 16 + 15 = 31; the capital X and the small f are both accepted.
    QTest::newRow("hex 0X") << QByteArray("Top=0X1f") << 31;
    QTest::newRow("hex $") << QByteArray("Top=$50") << 80;
    // Eight hex digits fill an int exactly, and with all 32 bits set it reads as -1. Hex is thus
    // taken as a bit pattern, while the decimal 99999999999 further down needs 37 bits and gives
    // the default.
    QTest::newRow("hex fills 32 bits") << QByteArray("Top=$FFFFFFFF") << -1;
    QTest::newRow("letters give the default") << QByteArray("Top=abc") << 99;
    QTest::newRow("trailing letters give the default") << QByteArray("Top=12px") << 99;
    QTest::newRow("empty value gives the default") << QByteArray("Top=") << 99;
    QTest::newRow("a bare prefix gives the default") << QByteArray("Top=0x") << 99;
    QTest::newRow("too big gives the default") << QByteArray("Top=99999999999") << 99;
    QTest::newRow("decimal point gives the default") << QByteArray("Top=1.5") << 99;
    QTest::newRow("absent key gives the default") << QByteArray("Other=1") << 99;
}

void TestIniFile::readsIntegers()
{
    QFETCH(QByteArray, line);
    QFETCH(int, expected);
    writeFileBytes(iniPath(), "[Ayarlar]\r\n" + line + "\r\n");
    QCOMPARE(IniFile(iniPath()).readInteger(QStringLiteral("Ayarlar"), QStringLiteral("Top"), 99), expected);
}

void TestIniFile::readsTexts_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("expected");

    QTest::newRow("value trimmed") << QByteArray("Kol03_Adi=  PC  ") << QStringLiteral("PC");
    // Differs from readInteger, where an empty value falls back to the default: for texts, a key
    // that is present with nothing after the equals sign counts as set.
    QTest::newRow("empty value is empty, not the default") << QByteArray("Kol03_Adi=") << QString();
    // Only the first equals sign separates key from value; later ones belong to the value.
    QTest::newRow("after the first equals sign") << QByteArray("Kol03_Adi=a=b") << QStringLiteral("a=b");
    QTest::newRow("absent key gives the default") << QByteArray("Kol04_Adi=x") << QStringLiteral("default");
    QTest::newRow("a comment is no entry") << QByteArray(";Kol03_Adi=x") << QStringLiteral("default");
    // The bytes are Windows-1254. The e is written as \x65 because a hex escape swallows every hex
    // digit that follows it, so a plain e after \x6C would become part of that escape.
    QTest::newRow("Turkish letters") << QByteArray("Kol03_Adi=\xDD\xFE\x6C\x65m") << QStringLiteral("İşlem");
}

void TestIniFile::readsTexts()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, expected);
    writeFileBytes(iniPath(), "[Kolonlar]\r\n" + line + "\r\n");
    const IniFile ini(iniPath());
    QCOMPARE(
        ini.readString(QStringLiteral("Kolonlar"), QStringLiteral("Kol03_Adi"), QStringLiteral("default")),
        expected);
}

void TestIniFile::namesMatchRegardlessOfCase()
{
    // Section and key differ from the names asked for in case only. Top is placed in the other
    // section so that a search that ignored sections would find it.
    writeFileBytes(iniPath(), "[ayarLAR]\r\nmaxdurum=1\r\n[Other]\r\nTop=5\r\n");
    const IniFile ini(iniPath());
    QCOMPARE(ini.readInteger(QStringLiteral("Ayarlar"), QStringLiteral("MaxDurum"), 0), 1);
    QVERIFY(ini.contains(QStringLiteral("AYARLAR"), QStringLiteral("MAXDURUM")));
    // A key of another section does not count.
    QVERIFY(!ini.contains(QStringLiteral("Ayarlar"), QStringLiteral("Top")));
}

// Every row gets the same three writes: Top=7 and New=v in Ayarlar, then K=w in Yeni, a section
// none of the files has yet.
void TestIniFile::writesKeepTheFileInOrder_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // The line "top = 3" turns into "Top=7", with the caller's spelling and no blanks, at its old
    // place. New goes in above the blank line that closes the section, and the comment and foreign
    // keys keep their bytes.
    QTest::newRow("replaced where it stands, new key at the end of its section, new section at the end")
        << QByteArray("; hand-written\r\n[Ayarlar]\r\nFoo=1\r\ntop = 3\r\nBar=2\r\n\r\n[Other]\r\nX=y\r\n")
        << QByteArray(
               "; hand-written\r\n[Ayarlar]\r\nFoo=1\r\nTop=7\r\nBar=2\r\nNew=v\r\n\r\n[Other]\r\nX=y\r\n"
               "[Yeni]\r\nK=w\r\n");
    // With LF in the file, the added lines end in LF too, so the file never mixes both kinds.
    QTest::newRow("the file's own line ends")
        << QByteArray("[Ayarlar]\nTop=3\n") << QByteArray("[Ayarlar]\nTop=7\nNew=v\n[Yeni]\nK=w\n");
    // The old last line gains a line end because others now follow it; the new last line, K=w,
    // goes without one.
    QTest::newRow("no line end at the end stays so")
        << QByteArray("[Ayarlar]\r\nTop=3") << QByteArray("[Ayarlar]\r\nTop=7\r\nNew=v\r\n[Yeni]\r\nK=w");
    QTest::newRow("an empty file gets CRLF")
        << QByteArray() << QByteArray("[Ayarlar]\r\nTop=7\r\nNew=v\r\n[Yeni]\r\nK=w\r\n");
}

void TestIniFile::writesKeepTheFileInOrder()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    writeFileBytes(iniPath(), before);
    IniFile ini(iniPath());
    ini.writeInteger(QStringLiteral("Ayarlar"), QStringLiteral("Top"), 7);
    ini.writeString(QStringLiteral("Ayarlar"), QStringLiteral("New"), QStringLiteral("v"));
    ini.writeString(QStringLiteral("Yeni"), QStringLiteral("K"), QStringLiteral("w"));
    // The bytes in memory are compared before saving and the bytes on disk after it, so a failure
    // shows whether the editing or the writing went wrong.
    QCOMPARE(ini.encoded(), after);
    QVERIFY(ini.save());
    QCOMPARE(fileBytes(iniPath()), after);
}

void TestIniFile::textOnDiskIsWindows1254()
{
    // No file exists yet: the object starts empty and save creates the file, with CRLF line ends.
    IniFile ini(iniPath());
    ini.writeString(QStringLiteral("Başlıklar"), QStringLiteral("Başlık"), QStringLiteral("Ücret Öğrenci"));
    ini.writeBool(QStringLiteral("Başlıklar"), QStringLiteral("Açık"), true);
    ini.save();
    // The c of Ücret is given as \x63, since as a letter it would be read as part of the escape
    // before it. The flag is stored as 1.
    QCOMPARE(fileBytes(iniPath()),
             QByteArray("[Ba\xFEl\xFDklar]\r\nBa\xFEl\xFDk=\xDC\x63ret \xD6\xF0renci\r\nA\xE7\xFDk=1\r\n"));
    // A second object has to read the file from disk, which shows that decoding undoes the
    // encoding.
    QCOMPARE(IniFile(iniPath()).readString(QStringLiteral("Başlıklar"), QStringLiteral("Başlık"), QString()),
             QStringLiteral("Ücret Öğrenci"));
}

void TestIniFile::saveTouchesTheDiskOnlyWhenTheBytesChange()
{
    writeFileBytes(iniPath(), "[Ayarlar]\r\nTop=3\r\n");
    // The word struct is needed because stat is also the name of the function called below; the
    // empty braces zero the fields.
    struct stat before
    {
    };
    QCOMPARE(::stat(QFile::encodeName(iniPath()).constData(), &before), 0);

    IniFile ini(iniPath());
    // The value is the one the file already holds, so the line comes out byte for byte the same
    // and save has nothing to write.
    ini.writeInteger(QStringLiteral("Ayarlar"), QStringLiteral("Top"), 3);
    QVERIFY(!ini.save());
    struct stat after
    {
    };
    QCOMPARE(::stat(QFile::encodeName(iniPath()).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino); // not even replaced by an equal copy

    ini.writeInteger(QStringLiteral("Ayarlar"), QStringLiteral("Top"), 4);
    QVERIFY(ini.save());
    // After a successful save the object must take the written bytes as the new state to compare
    // with, or this second call would write again.
    QVERIFY(!ini.save());
    QCOMPARE(fileBytes(iniPath()), QByteArray("[Ayarlar]\r\nTop=4\r\n"));
}

void TestIniFile::failingSaveLeavesTheOldFileWhole()
{
    const QByteArray old = "[Ayarlar]\r\nTop=3\r\nLeft=4\r\n";
    writeFileBytes(iniPath(), old);
    IniFile ini(iniPath());
    // The new section and its 200 letters take the contents from 26 to 250 bytes, so the save runs
    // into the size limit set below.
    ini.writeString(QStringLiteral("Kolonlar"), QStringLiteral("Kol01_Adi"), QString(200, QLatin1Char('x')));
    try {
        // Declared inside the try block, so it is destroyed before the handler and the checks
        // after it run.
        const FileSizeLimit diskFull(16);
        ini.save();
        QFAIL("the save did not fail");
    } catch (const KorvelantError& e) {
        QCOMPARE(e.message(), IniFile::writeFailure(QFileInfo(iniPath()).absoluteFilePath(),
                                                    QStringLiteral("dosya, izin verilen en büyük boyutu aşıyor")));
    }
    QCOMPARE(fileBytes(iniPath()), old);
    // The settings file must be the only entry: a temporary file of the failed save may not stay
    // beside it.
    QCOMPARE(folderEntries(m_dir->path()), QStringList{QStringLiteral("Korvelant.INI")});
}

void TestIniFile::failingSaveIntoAReadOnlyFolder()
{
    const QString folder = QDir(m_dir->path()).filePath(QStringLiteral("ro"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Korvelant.INI"));
    // Written while the folder still allows it; once the permission is gone no file can be created
    // there.
    writeFileBytes(path, "[Ayarlar]\r\nTop=3\r\n");
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    IniFile ini(path);
    ini.writeInteger(QStringLiteral("Ayarlar"), QStringLiteral("Top"), 5);
    QVERIFY_THROWS_EXCEPTION(KorvelantError, ini.save());
    // Given back so that the temporary folder can delete what is in it.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(fileBytes(path), QByteArray("[Ayarlar]\r\nTop=3\r\n"));
}

void TestIniFile::saveBelowSomethingThatIsNoFolder()
{
    writeFileBytes(QDir(m_dir->path()).filePath(QStringLiteral("file")), "x");
    // The parent of this path is the plain file made above, so no folder could be created there
    // either.
    const QString path = QDir(m_dir->path()).filePath(QStringLiteral("file/Korvelant.INI"));
    IniFile ini(path);
    ini.writeInteger(QStringLiteral("Ayarlar"), QStringLiteral("Top"), 5);
    try {
        ini.save();
        QFAIL("the save did not fail");
    } catch (const KorvelantError& e) {
        // The cause names the parent, the path ending in "/file", and not the settings file.
        QCOMPARE(e.message(),
                 IniFile::writeFailure(path, QStringLiteral("%1 bir klasör değil").arg(QFileInfo(path).absolutePath())));
    }
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "TestIniFile.moc"
