/*
 * Runs the init and check commands of the database tool inside the test process and judges them by
 * exit code, captured text and what is left in the folder. Qt Test calls init() and cleanup()
 * around each data row, so no row sees the files of another. run() fills m_out and m_err, which
 * the assertions then read. Tests of faulty files let the tool make a sound one, damage it with
 * alter() and check it again.
 */
#include "FileFault.h"
#include "TempDatabase.h"

#include "DbTool.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

// The database tool's commands, run in-process with their output captured.
class TestDbTool : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void badArguments_data();
    void badArguments();
    void initThenCheck_data();
    void initThenCheck();
    void initRefusesAnExistingFile();
    void initUsesTheWorkingFolderByDefault();
    void checkReportsEachProblem_data();
    void checkReportsEachProblem();
    void checkOfWhatIsNoDatabase_data();
    void checkOfWhatIsNoDatabase();

private:
    int run(const QStringList& arguments);
    QString file() const { return QDir(m_dir->path()).filePath(QStringLiteral("Korvelant.mdb")); }
    void alter(const QStringList& statements);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_out;
    QString m_err;
    QString m_oldCurrent;
};

void TestDbTool::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The working folder belongs to the whole process, and some tests move it, so it is kept here
    // for cleanup() to put back.
    m_oldCurrent = QDir::currentPath();
}

void TestDbTool::cleanup()
{
    // The process leaves the temporary folder before it is deleted, since some platforms do not
    // remove a folder that is somebody's working folder.
    QDir::setCurrent(m_oldCurrent);
    m_dir.reset();
}

// The exit codes the tests expect are 0 for success, 1 for a file that is refused or has problems,
// and 2 for wrong arguments.
int TestDbTool::run(const QStringList& arguments)
{
    // A stream over a string appends to it, so without clearing, a second run in the same test
    // would still show the text of the first.
    m_out.clear();
    m_err.clear();
    QTextStream out(&m_out);
    QTextStream err(&m_err);
    return DbTool::run(arguments, out, err);
}

void TestDbTool::alter(const QStringList& statements)
{
    {
        // The inner block ends the life of db and query before removeDatabase(), because Qt warns
        // about and breaks queries on a connection that is removed while still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("alter"));
        db.setDatabaseName(file());
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const QString& sql : statements)
            QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("alter"));
}

void TestDbTool::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"create"};
    QTest::newRow("unknown option") << QStringList{"init", "--force"};
    QTest::newRow("sample is no option of check") << QStringList{"check", "--sample"};
    QTest::newRow("two files") << QStringList{"check", "a.mdb", "b.mdb"};
    // An empty name is not the same as no name: init alone falls back to a default file, while an
    // empty argument has to be refused.
    QTest::newRow("empty file name") << QStringList{"init", ""};
}

void TestDbTool::badArguments()
{
    QFETCH(QStringList, arguments);
    // Should a command such as "init --force" be accepted after all, its default file would land
    // in the temporary folder, where the last comparison finds it.
    QDir::setCurrent(m_dir->path());
    QCOMPARE(run(arguments), 2);
    QVERIFY(m_err.contains(QStringLiteral("korvelant-db init [--sample] [DOSYA]")));
    QCOMPARE(folderEntries(m_dir->path()), QStringList{});
}

void TestDbTool::initThenCheck_data()
{
    QTest::addColumn<bool>("sample");
    QTest::addColumn<int>("computers");
    QTest::addColumn<int>("tariffs");
    QTest::newRow("empty") << false << 0 << 0;
    QTest::newRow("sample") << true << 5 << 2;
}

void TestDbTool::initThenCheck()
{
    QFETCH(bool, sample);
    QFETCH(int, computers);
    QFETCH(int, tariffs);
    QStringList arguments{"init"};
    if (sample)
        arguments << "--sample";
    QCOMPARE(run(arguments << file()), 0);
    QVERIFY(m_out.contains(file()));
    QCOMPARE(run({"check", file()}), 0);
    QCOMPARE(m_err, QString());
    // Nothing but the database may remain, so a side file left behind by either command fails
    // here.
    QCOMPARE(folderEntries(m_dir->path()), QStringList{"Korvelant.mdb"});

    // It opens in the store, with its one settings record.
    Database db(file());
    Dataset ayarlar(db, QStringLiteral("Ayarlar"));
    ayarlar.open();
    QCOMPARE(ayarlar.recordCount(), 1);
    // These settings are expected in both rows, so --sample adds records without changing the
    // defaults.
    QCOMPARE(ayarlar.field(QStringLiteral("Adet")).asInteger(), 10);
    QCOMPARE(ayarlar.field(QStringLiteral("Yuvarla")).asInteger(), 1);
    QVERIFY(ayarlar.field(QStringLiteral("Ses")).asBoolean());
    QCOMPARE(ayarlar.field(QStringLiteral("Unvan")).asString(), QStringLiteral("Internet Kafe"));
    Dataset bilgisayar(db, QStringLiteral("Bilgisayar"));
    bilgisayar.open();
    QCOMPARE(bilgisayar.recordCount(), computers);
    Dataset ucretler(db, QStringLiteral("Ucretler"));
    ucretler.open();
    QCOMPARE(ucretler.recordCount(), tariffs);
    // Fields are read from the current record, and the tables of the "empty" row have none.
    if (sample) {
        QCOMPARE(bilgisayar.field(QStringLiteral("Bilgisayar")).asString(), QStringLiteral("PC01"));
        QCOMPARE(ucretler.field(QStringLiteral("Ucret")).asMoney(), Money::fromWhole(1500000));
    }
}

void TestDbTool::initRefusesAnExistingFile()
{
    // The content is no database at all, so the refusal rests on the file being there and not on
    // what it holds.
    writeFileBytes(file(), "precious");
    QCOMPARE(run({"init", "--sample", file()}), 1);
    QVERIFY(m_err.contains(file()));
    QCOMPARE(fileBytes(file()), QByteArray("precious"));
    QCOMPARE(folderEntries(m_dir->path()), QStringList{"Korvelant.mdb"});
}

void TestDbTool::initUsesTheWorkingFolderByDefault()
{
    QDir::setCurrent(m_dir->path());
    QCOMPARE(run({"init"}), 0);
    QVERIFY(QFile::exists(file()));
    // Both commands must agree on the default name, or check would not find what init has just
    // made.
    QCOMPARE(run({"check"}), 0);
}

void TestDbTool::checkReportsEachProblem_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QStringList>("problems");

    QTest::newRow("missing table") << QStringList{"drop table Bilgisayar"}
                                   << QStringList{"Tablo yok: Bilgisayar"};
    QTest::newRow("missing columns") << QStringList{"alter table Hesap drop column Yonetici",
                                                    "alter table Ucretler drop column Ucret"}
                                     << QStringList{"Sütun yok: Hesap.Yonetici", "Sütun yok: Ucretler.Ucret"};
    // SQLite cannot change the type of a column in place, so it is dropped and added again. That
    // also moves it to the end of the table, which must not be reported.
    QTest::newRow("wrong type") << QStringList{"alter table Hesap drop column Yonetici",
                                               "alter table Hesap add column Yonetici REAL"}
                                << QStringList{
                                       "Sütunun türü yanlış: Hesap.Yonetici REAL (olması gereken TEXT)"};
    QTest::newRow("no settings record")
        << QStringList{"delete from Ayarlar"} << QStringList{"Ayarlar tablosunda kayıt yok"};
    // init has already written one settings record, so this insert makes it two.
    QTest::newRow("two settings records") << QStringList{"insert into Ayarlar (Unvan) values ('b')"}
                                          << QStringList{"Ayarlar tablosunda 2 kayıt var; bir tane olmalı"};
    QTest::newRow("no date index") << QStringList{"drop index RaporTarih"}
                                   << QStringList{"Rapor(Tarih) dizini yok"};
    QTest::newRow("other schema version")
        << QStringList{"pragma user_version = 99"}
        << QStringList{QStringLiteral("Şema sürümü 99 (olması gereken %1)").arg(Schema::Version)};
}

void TestDbTool::checkReportsEachProblem()
{
    QFETCH(QStringList, statements);
    QFETCH(QStringList, problems);
    QCOMPARE(run({"init", file()}), 0);
    alter(statements);
    QCOMPARE(run({"check", file()}), 1);
    // The whole list is compared, in order, so a further problem reported by mistake fails the row
    // as well as a missing one.
    QCOMPARE(m_err.split(QLatin1Char('\n'), Qt::SkipEmptyParts), problems);
}

void TestDbTool::checkOfWhatIsNoDatabase_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("problem");
    QTest::newRow("missing") << QByteArray() << false << "Dosya yok";
    // SQLite itself opens a file of zero bytes as a new, empty database, so the tool has to turn
    // it down on its own account. The exists column tells this row from "missing", whose content
    // is equally empty.
    QTest::newRow("empty") << QByteArray() << true << "Bir SQLite veritabanı değil";
    QTest::newRow("text") << QByteArray("Top=1\r\n") << true << "Bir SQLite veritabanı değil";
}

void TestDbTool::checkOfWhatIsNoDatabase()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    QFETCH(QString, problem);
    if (exists)
        writeFileBytes(file(), content);
    QCOMPARE(run({"check", file()}), 1);
    QVERIFY2(m_err.startsWith(problem), qPrintable(m_err));
    QVERIFY(m_err.contains(file()));
    // Opening a missing path with SQLite normally creates the file; check must leave the folder as
    // it was.
    QCOMPARE(folderEntries(m_dir->path()), exists ? QStringList{"Korvelant.mdb"} : QStringList{});
}

QTEST_GUILESS_MAIN(TestDbTool)
#include "TestDbTool.moc"
