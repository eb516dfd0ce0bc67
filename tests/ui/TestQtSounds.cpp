// The program's real sounds: the alarm file from the working directory, the default beep in its
// place when there is none, and a beep program that cannot be found.
#include "GuiTestMain.h"

#include "app/QtSounds.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// The real sounds, with the default beep counted instead of sounded.
class CountingQtSounds : public QtSounds
{
public:
    void defaultBeep() override { ++defaultBeeps; }
    int defaultBeeps = 0;
};

// A short, valid PCM wave: 8 kHz, 8 bit, mono.
QByteArray tinyWave()
{
    const QByteArray samples(800, char(0x80));
    auto le32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    auto le16 = [](quint16 v) {
        QByteArray b(2, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    return "RIFF" + le32(36 + samples.size()) + "WAVE" + "fmt " + le32(16) + le16(1) + le16(1) + le32(8000) +
           le32(8000) + le16(1) + le16(8) + "data" + le32(samples.size()) + samples;
}

} // namespace

class TestQtSounds : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void alarmFileFromTheWorkingDirectory_data();
    void alarmFileFromTheWorkingDirectory();
    void beepProgramThatCannotBeFoundIsIgnored_data();
    void beepProgramThatCannotBeFoundIsIgnored();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previousDir;
    QByteArray m_previousPath;
};

void TestQtSounds::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_previousDir = QDir::currentPath();
    m_previousPath = qgetenv("PATH");
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestQtSounds::cleanup()
{
    QDir::setCurrent(m_previousDir);
    qputenv("PATH", m_previousPath);
    m_dir.reset();
}

void TestQtSounds::alarmFileFromTheWorkingDirectory_data()
{
    QTest::addColumn<QString>("present"); // what "Alarm1.wav" is in the working directory
    QTest::addColumn<int>("defaultBeeps");
    QTest::newRow("missing") << QString() << 1;
    QTest::newRow("a sound file") << QStringLiteral("file") << 0;
    QTest::newRow("a folder of that name") << QStringLiteral("folder") << 1;
}

void TestQtSounds::alarmFileFromTheWorkingDirectory()
{
    QFETCH(QString, present);
    QFETCH(int, defaultBeeps);
    const QString path = QDir(m_dir->path()).filePath(QtSounds::alarmFileName());
    if (present == QLatin1String("file")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(tinyWave());
    } else if (present == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    }
    CountingQtSounds sounds;
    sounds.playAlarmFile();
    sounds.playAlarmFile();
    QCOMPARE(sounds.defaultBeeps, 2 * defaultBeeps);
}

void TestQtSounds::beepProgramThatCannotBeFoundIsIgnored_data()
{
    QTest::addColumn<bool>("plainFile"); // a "beep" on PATH that is no program
    QTest::newRow("none on PATH") << false;
    QTest::newRow("not executable") << true;
}

void TestQtSounds::beepProgramThatCannotBeFoundIsIgnored()
{
    QFETCH(bool, plainFile);
    if (plainFile) {
        QFile file(QDir(m_dir->path()).filePath(QtSounds::beepProgramName()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nexit 0\n");
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    }
    qputenv("PATH", m_dir->path().toLocal8Bit());
    CountingQtSounds sounds;
    sounds.startBeepProgram(); // neither raises nor sounds anything else
    QCOMPARE(sounds.defaultBeeps, 0);
}

KORVELANT_GUI_TEST_MAIN(TestQtSounds)
#include "TestQtSounds.moc"
