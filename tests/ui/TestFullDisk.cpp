// The close dialog on a real disk that fills up: a small memory file system is mounted for the
// test, the program's folder made on it, and the disk filled while the dialog is open. Mounting
// needs root; run otherwise, the test fails and says so.
#include "AccountProgram.h"
#include "FileFault.h"
#include "GuiTestMain.h"

#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

class TestFullDisk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void settleOnAFullDiskKeepsTheAccountOnItsRow();

private:
    // Writes until the disk refuses; returns the path of the filling file.
    QString fillDisk() const;

    std::unique_ptr<QTemporaryDir> m_mountPoint;
    // Set only once the mount has succeeded. Qt Test runs cleanupTestCase even after initTestCase
    // has failed, and nothing may be unmounted then.
    bool m_mounted = false;
};

void TestFullDisk::initTestCase()
{
    if (!runningAsRoot())
        QFAIL("this test must run as root: it mounts a small tmpfs to fill a real disk");
    m_mountPoint = std::make_unique<QTemporaryDir>();
    QVERIFY(m_mountPoint->isValid());
    const QByteArray where = QFile::encodeName(m_mountPoint->path());
    // Two megabytes leave room for the program's database and still fill up quickly.
    QVERIFY2(mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=2m,mode=0700") == 0,
             qPrintable(QStringLiteral("mount tmpfs on %1: %2").arg(m_mountPoint->path(), strerror(errno))));
    m_mounted = true;
}

void TestFullDisk::cleanupTestCase()
{
    // MNT_DETACH takes the file system off the folder even while a file on it is still open. It
    // has to come first, because a folder in use as a mount point cannot be removed.
    if (m_mounted)
        umount2(QFile::encodeName(m_mountPoint->path()).constData(), MNT_DETACH);
    m_mountPoint.reset();
}

QString TestFullDisk::fillDisk() const
{
    const QString path = QDir(m_mountPoint->path()).filePath(QStringLiteral("dolgu"));
    QFile file(path);
    // Unbuffered, so each write reaches the disk at once and its result tells whether it fitted.
    // qFatal stands in for QVERIFY, which cannot return from a function that has a result.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        qFatal("cannot create %s", qPrintable(path));
    // Each size is written until a write falls short, then the next smaller one goes into what is
    // left. The single bytes at the end use up the last space, so not even a small write by the
    // program can succeed.
    for (const qsizetype chunk : {qsizetype(65536), qsizetype(4096), qsizetype(1)}) {
        const QByteArray bytes(chunk, 'x');
        while (file.write(bytes) == chunk) {
        }
    }
    return path;
}

void TestFullDisk::settleOnAFullDiskKeepsTheAccountOnItsRow()
{
    {
        AccountProgram program(m_mountPoint->path());
        program.fixture.setSetting(QStringLiteral("Yuvarla"), Money::fromWhole(250000));
        program.addAccount(QStringLiteral("Ali"), QStringLiteral("14:05:00"));
        program.addAccount(QStringLiteral("Veli"), QStringLiteral("14:00:00"));
        program.addAccount(QStringLiteral("Ayşe"), QStringLiteral("13:30:00"));
        program.start();
        program.at(15, 20, 30);
        // Row 1 is Ali, who is rows[0] on the board.
        program.closeRow(1);
        AccountProgram::activate(Bitir);
        // Tab leaves the edit, so the 50 is in the record before the disk fills up and only the
        // settling itself meets the full disk.
        AccountProgram::retype(Bitir->DBEdit8, QStringLiteral("50"));
        KeyTyping::pressKey(Bitir->DBEdit8, Qt::Key_Tab);

        const QString filler = fillDisk();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCoreApplication::processEvents();

        // Exactly one message, and it must name the full disk as the reason.
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY2(MessageBox::shown().first().contains(QStringLiteral("disk dolu")),
                 qPrintable(MessageBox::shown().first()));
        // The dialog stays open on Ali with the typed amount, and the board still has its three
        // accounts, so the user can simply try again.
        QVERIFY(Bitir->isVisible());
        QCOMPARE(Bitir->DBEdit2->text(), QStringLiteral("Ali"));
        QCOMPARE(Form1->Table1->field("Alinan").asInteger(), 50);
        QCOMPARE(Bitir->DBEdit8->text(), Form1->Table1->field("Alinan").displayText());
        QCOMPARE(Form1->Table1->recordCount(), 3);
        QCOMPARE(Form1->board().OpenCount, 3);
        QCOMPARE(Form1->board().rows[0].Kullanici, QStringLiteral("Ali"));
        QVERIFY(QFile::remove(filler));
        // Settling adds a row to Rapor and takes one from Hesap. After the failure neither may
        // have happened, or the account would be counted twice or lost.
        QCOMPARE(program.rows("Hesap").size(), 3);
        QVERIFY(program.rows("Rapor").isEmpty());

        // Room again: the same key settles Ali, and only Ali.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QVERIFY(!Bitir->isVisible());
        QCOMPARE(program.rows("Rapor").size(), 1);
        QCOMPARE(program.rows("Rapor").first().value("Kullanici").toString(), QStringLiteral("Ali"));
        // The table holds money in its scaled form, so the 50 read from the field above is
        // compared here as Money::fromWhole(50).
        QCOMPARE(program.rows("Rapor").first().value("Alinan").toLongLong(), Money::fromWhole(50));
        QCOMPARE(program.rows("Hesap").size(), 2);
        // With Ali gone, Veli moves up to the first row.
        QCOMPARE(Form1->board().rows[0].Kullanici, QStringLiteral("Veli"));
        // Still the one message from the full disk; the second F2 brought no other.
        QCOMPARE(MessageBox::shown().size(), 1);
    }
}

KORVELANT_GUI_TEST_MAIN(TestFullDisk)
#include "TestFullDisk.moc"
