// The daily copies are kept by when they were written, not by the day in their names: a clock set
// back (or a wrong date from the firmware) leaves copies named after days to come, and the copy
// just made must survive them.
#include "TempDatabase.h"

#include "upkeep/DatabaseBackup.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestBackupAges : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void copyMadeUnderAClockSetBackIsKept();
    void copyJustMadeIsKeptWhateverItsAge();
    void theOldestByWritingGoesFirst();
    void copiesDatedAfterTodayAreNamed();

private:
    // A daily copy of the fixture named after day, written (as its time stamp says) at written.
    QString addCopy(const QDate& day, const QDateTime& written);
    QStringList names() const;

    std::unique_ptr<TempDatabase> m_fixture;
    QString m_folder;
};

void TestBackupAges::init()
{
    m_fixture = std::make_unique<TempDatabase>(false, Schema::Engine::SQLite);
    m_folder = DatabaseBackup::dailyFolder(m_fixture->path());
    QVERIFY(QDir().mkpath(m_folder));
}

void TestBackupAges::cleanup()
{
    m_fixture.reset();
}

QString TestBackupAges::addCopy(const QDate& day, const QDateTime& written)
{
    const QString path = QDir(m_folder).filePath(DatabaseBackup::dailyFileName(day));
    DatabaseBackup::copy(m_fixture->path(), path);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(written, QFileDevice::FileModificationTime))
        qFatal("cannot date %s", qPrintable(path));
    return path;
}

QStringList TestBackupAges::names() const
{
    return QDir(m_folder).entryList(QDir::Files, QDir::Name);
}

void TestBackupAges::copyMadeUnderAClockSetBackIsKept()
{
    // Thirty copies named after April, written over the last thirty days; the clock now says March.
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < DatabaseBackup::Kept; ++i)
        addCopy(QDate(2026, 4, 1).addDays(i), now.addDays(i - 31));
    const QDate today(2026, 3, 21);

    const QString made = DatabaseBackup::makeDaily(m_fixture->path(), today);
    QVERIFY(QFile::exists(made));
    QCOMPARE(names().size(), DatabaseBackup::Kept);
    QVERIFY(!names().contains(DatabaseBackup::dailyFileName(QDate(2026, 4, 1)))); // written first
    QVERIFY(names().contains(DatabaseBackup::dailyFileName(QDate(2026, 4, 2))));

    // The next day's copy goes in beside it, and the one before stays: it was written after April's.
    const QString next = DatabaseBackup::makeDaily(m_fixture->path(), today.addDays(1));
    QVERIFY(QFile::exists(next));
    QVERIFY(QFile::exists(made));
    QCOMPARE(names().size(), DatabaseBackup::Kept);
    QVERIFY(!names().contains(DatabaseBackup::dailyFileName(QDate(2026, 4, 2))));
}

void TestBackupAges::copyJustMadeIsKeptWhateverItsAge()
{
    // The others carry later time stamps than anything written now: a clock that went back.
    const QDateTime later = QDateTime::currentDateTime().addYears(1);
    for (int i = 0; i < DatabaseBackup::Kept; ++i)
        addCopy(QDate(2027, 1, 1).addDays(i), later.addDays(i));
    const QString made = DatabaseBackup::makeDaily(m_fixture->path(), QDate(2026, 3, 21));
    QVERIFY(QFile::exists(made));
    QCOMPARE(names().size(), DatabaseBackup::Kept);
    QVERIFY(!names().contains(DatabaseBackup::dailyFileName(QDate(2027, 1, 1))));
}

void TestBackupAges::theOldestByWritingGoesFirst()
{
    // Names and time stamps disagree: the one written longest ago goes, whatever its name says.
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < DatabaseBackup::Kept + 1; ++i)
        addCopy(QDate(2026, 1, 1).addDays(i), now.addDays(-i));
    const QStringList removed = DatabaseBackup::prune(m_folder);
    QCOMPARE(removed, QStringList{QDir(m_folder).filePath(DatabaseBackup::dailyFileName(QDate(2026, 1, 31)))});
    QVERIFY(names().contains(DatabaseBackup::dailyFileName(QDate(2026, 1, 1))));
}

void TestBackupAges::copiesDatedAfterTodayAreNamed()
{
    const QDateTime now = QDateTime::currentDateTime();
    addCopy(QDate(2026, 3, 20), now);
    addCopy(QDate(2026, 3, 21), now);
    const QString first = addCopy(QDate(2026, 4, 2), now);
    const QString last = addCopy(QDate(2027, 1, 5), now);
    const QStringList later = DatabaseBackup::laterDated(m_folder, QDate(2026, 3, 21));
    QCOMPARE(later, (QStringList{first, last}));
    const QString warning = DatabaseBackup::laterDatedWarning(later, QDate(2026, 3, 21));
    QVERIFY2(warning.contains(QStringLiteral("21.03.2026")) && warning.contains(QStringLiteral("2 yedek")) &&
                 warning.contains(last) && warning.contains(QStringLiteral("saati")),
             qPrintable(warning));
    QCOMPARE(DatabaseBackup::laterDatedWarning({}, QDate(2026, 3, 21)), QString());
}

QTEST_GUILESS_MAIN(TestBackupAges)
#include "TestBackupAges.moc"
