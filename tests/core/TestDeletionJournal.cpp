// The journal of deletions: what a deletion leaves in Gunluk, a deletion refused when its journal
// record cannot be written, an older file getting the journal, and the database tool's listing.
#include "AccountFixture.h"
#include "DbToolRun.h"

#include "store/DatabaseIdentity.h"
#include "takings/DeletionJournal.h"
#include "takings/ShiftTables.h"
#include "upkeep/LedgerMigration.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTest>

class TestDeletionJournal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void deletionJournalsTheWholeRecord_data();
    void deletionJournalsTheWholeRecord();
    void settlingJournalsNothing();
    void journalTakesTheOperatorSource();
    void failedJournalWriteKeepsTheRecord_data();
    void failedJournalWriteKeepsTheRecord();
    void journalRecordsCannotBeChangedOrDeleted();
    void olderFileGetsTheJournalAndKeepsItsData();
    void settledDeletionsOfTheRange();
    void journalCommandListsOneLineARecord();
    void journalCommandArguments_data();
    void journalCommandArguments();
};

namespace {

// The old record as the journal holds it, against the row as the file held it before.
void compareRecord(const QString& json, const QVariantMap& row)
{
    const QJsonObject record = QJsonDocument::fromJson(json.toUtf8()).object();
    QCOMPARE(record.keys().size(), row.size());
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        QVERIFY2(record.contains(it.key()), qPrintable(it.key()));
        const QJsonValue value = record.value(it.key());
        if (!it.value().isValid()) {
            QVERIFY2(value.isNull(), qPrintable(it.key()));
        } else if (it.value().typeId() == QMetaType::LongLong) {
            QVERIFY2(value.isDouble(), qPrintable(it.key()));
            QCOMPARE(value.toInteger(), it.value().toLongLong());
        } else {
            QCOMPARE(value.toString(), it.value().toString());
        }
    }
}

QList<QVariantMap> journal(TempDatabase& temp)
{
    return temp.rows(QStringLiteral("Gunluk"));
}

} // namespace

void TestDeletionJournal::deletionJournalsTheWholeRecord_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QVariant>("tarih");
    QTest::addColumn<QVariant>("ucret");

    QTest::newRow("settled account") << "Rapor"
                                     << QVariantMap{{"Tarih", "2024-03-14"},    {"Kullanici", "Gülşen"},
                                                    {"Bilgisayar", "PC3"},      {"Ucret", qint64(305000)},
                                                    {"Alinan", qint64(300000)}, {"Kalan", qint64(5000)},
                                                    {"Basla", "14:05:00"},      {"Bitir", "15:20:30"},
                                                    {"Yonetici", "Ayşe"}}
                                     << QVariant("2024-03-14") << QVariant(qint64(305000));
    // Money past 2^53 would lose its last digits through a double.
    QTest::newRow("open account") << "Hesap" << QVariantMap{{"Tarih", "2024-03-15"},
                                                            {"Kullanici", "Ömer"},
                                                            {"SecimUcret", qint64(15000000)},
                                                            {"UcretLim", Q_INT64_C(9007199254740993)},
                                                            {"DakLim", qint64(30)},
                                                            {"Basla", "09:00:00"}}
                                  << QVariant("2024-03-15") << QVariant();
    QTest::newRow("computer") << "Bilgisayar"
                              << QVariantMap{{"Bilgisayar", "Köşe"}, {"Cpu", "2,4 GHz"}, {"Net", "100 Mbit"}}
                              << QVariant() << QVariant();
    QTest::newRow("tariff") << "Ucretler" << QVariantMap{{"Secim", "Öğrenci"}, {"Ucret", qint64(10000000)}}
                            << QVariant() << QVariant(qint64(10000000));
}

void TestDeletionJournal::deletionJournalsTheWholeRecord()
{
    QFETCH(QString, table);
    QFETCH(QVariantMap, values);
    QFETCH(QVariant, tarih);
    QFETCH(QVariant, ucret);

    AccountFixture f;
    f.clock.set(QDateTime(QDate(2024, 3, 16), QTime(10, 11, 12)));
    f.temp.insert(table, values);
    const qint64 second = f.temp.insert(table, values);
    const QVariantMap before = f.temp.rows(table).last();

    Dataset dataset(f.db, table);
    dataset.open();
    dataset.last();
    dataset.remove();

    QCOMPARE(f.count(table), 1);
    const QList<QVariantMap> entries = journal(f.temp);
    QCOMPARE(entries.size(), 1);
    const QVariantMap entry = entries.first();
    QCOMPARE(entry.value("Zaman").toString(), QStringLiteral("2024-03-16 10:11:12"));
    QCOMPARE(entry.value("Tablo").toString(), table);
    QCOMPARE(entry.value("Anahtar").toLongLong(), second);
    // Without a source the person in charge is the stored one.
    QCOMPARE(entry.value("Yetkili").toString(), QStringLiteral("Yönetici"));
    QCOMPARE(entry.value("Tarih"), tarih);
    QCOMPARE(entry.value("Ucret"), ucret);
    compareRecord(entry.value("Kayit").toString(), before);
}

void TestDeletionJournal::settlingJournalsNothing()
{
    AccountFixture f;
    const qint64 kod = f.open(QStringLiteral("Gülşen"), QStringLiteral("14:05:00"));
    AccountFlow::markClosing(*f.hesap, kod, 20, f.clock.now());
    AccountFlow::settleAccount(f.db, *f.hesap, *f.rapor, kod, 20);
    QCOMPARE(f.count("Hesap"), 0);
    QCOMPARE(f.count("Rapor"), 1);
    QCOMPARE(f.count("Gunluk"), 0);
}

void TestDeletionJournal::journalTakesTheOperatorSource()
{
    AccountFixture f;
    f.temp.insert("Bilgisayar", {{"Bilgisayar", "PC1"}});
    f.temp.insert("Bilgisayar", {{"Bilgisayar", "PC2"}});
    Dataset computers(f.db, "Bilgisayar");
    computers.open();

    f.db.setOperatorSource([] { return std::optional<QString>(QStringLiteral("Şükrü")); });
    computers.remove();
    // A source without an answer falls back to the stored person in charge.
    f.db.setOperatorSource([] { return std::optional<QString>(); });
    computers.remove();

    const QList<QVariantMap> entries = journal(f.temp);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].value("Yetkili").toString(), QStringLiteral("Şükrü"));
    QCOMPARE(entries[1].value("Yetkili").toString(), QStringLiteral("Yönetici"));
}

void TestDeletionJournal::failedJournalWriteKeepsTheRecord_data()
{
    QTest::addColumn<QStringList>("fault");
    QTest::addColumn<bool>("inOuterTransaction");
    QTest::newRow("journal refuses") << QStringList{"CREATE TRIGGER dolu BEFORE INSERT ON Gunluk "
                                                    "BEGIN SELECT RAISE(ABORT, 'disk dolu'); END"}
                                     << false;
    QTest::newRow("journal refuses inside a transaction")
        << QStringList{"CREATE TRIGGER dolu BEFORE INSERT ON Gunluk BEGIN SELECT RAISE(ABORT, 'disk dolu'); "
                       "END"}
        << true;
    QTest::newRow("no journal table") << QStringList{"DROP TABLE Gunluk"} << false;
    QTest::newRow("file taken read-only") << QStringList{"PRAGMA query_only = ON"} << false;
}

void TestDeletionJournal::failedJournalWriteKeepsTheRecord()
{
    QFETCH(QStringList, fault);
    QFETCH(bool, inOuterTransaction);

    AccountFixture f;
    f.temp.insert("Rapor", {{"Tarih", "2024-03-14"}, {"Kullanici", "Eski"}, {"Ucret", qint64(10000)}});
    f.temp.insert("Bilgisayar", {{"Bilgisayar", "PC1"}});
    Dataset computers(f.db, "Bilgisayar");
    computers.open();
    computers.first();
    computers.remove(); // one record in the journal already
    f.temp.insert("Rapor", {{"Tarih", "2024-03-15"}, {"Kullanici", "Yeni"}, {"Ucret", qint64(20000)}});
    const QList<QVariantMap> reportBefore = f.temp.rows("Rapor");
    const QList<QVariantMap> journalBefore = journal(f.temp);

    for (const QString& statement : fault)
        f.sql(statement);
    f.rapor->refresh();
    f.rapor->last();
    if (inOuterTransaction)
        f.db.begin();
    try {
        f.rapor->remove();
        QFAIL("the deletion went through");
    } catch (const KorvelantError& error) {
        // The operator is told what went wrong, with the file.
        QVERIFY2(error.message().contains(f.temp.path()), qPrintable(error.message()));
        if (fault.first().startsWith(QLatin1String("CREATE TRIGGER")))
            QVERIFY2(error.message().startsWith(
                         QStringLiteral("Kayıt silinmedi: silme kaydı günlüğe yazılamadı")) &&
                         error.message().contains(QStringLiteral("disk dolu")),
                     qPrintable(error.message()));
    }
    if (inOuterTransaction)
        f.db.rollback();
    f.sql("PRAGMA query_only = OFF");

    QCOMPARE(f.temp.rows("Rapor"), reportBefore);
    QCOMPARE(f.rapor->recordCount(), 2);
    QCOMPARE(f.rapor->field("Kullanici").asString(), QStringLiteral("Yeni"));
    if (f.scalar("select count(*) from sqlite_master where name = 'Gunluk'").toInt() == 1)
        QCOMPARE(journal(f.temp), journalBefore);
    QVERIFY(!f.db.inTransaction());
}

void TestDeletionJournal::journalRecordsCannotBeChangedOrDeleted()
{
    AccountFixture f;
    f.temp.insert("Bilgisayar", {{"Bilgisayar", "PC1"}});
    Dataset computers(f.db, "Bilgisayar");
    computers.open();
    computers.remove();
    const QList<QVariantMap> before = journal(f.temp);
    QCOMPARE(before.size(), 1);
    QVERIFY_THROWS_EXCEPTION(KorvelantError, f.sql("update Gunluk set Yetkili = 'başkası'"));
    QVERIFY_THROWS_EXCEPTION(KorvelantError, f.sql("delete from Gunluk"));
    QCOMPARE(journal(f.temp), before);
}

void TestDeletionJournal::olderFileGetsTheJournalAndKeepsItsData()
{
    TempDatabase temp;
    temp.insert("Rapor", {{"Tarih", "2024-03-14"}, {"Kullanici", "Eski"}, {"Ucret", qint64(10000)}});
    temp.insert("Hesap", {{"Tarih", "2024-03-15"}, {"Kullanici", "Açık"}, {"Basla", "09:00:00"}});
    temp.insert("Ucretler", {{"Secim", "Normal"}, {"Ucret", qint64(15000000)}});
    // The file as the version before the journal made it.
    temp.exec("DROP TRIGGER GunlukDegismez");
    temp.exec("DROP TRIGGER GunlukSilinmez");
    temp.exec("DROP TABLE Gunluk");
    temp.exec("PRAGMA user_version = 1");
    QMap<QString, QList<QVariantMap>> data;
    for (const TableDef& table : Schema::tables())
        data.insert(table.name, temp.rows(table.name));
    temp.closeConnection();

    QString out;
    QString err;
    QCOMPARE(runDbTool({"check", temp.path()}, &out, &err), 0);
    QCOMPARE(err, QString());
    QVERIFY2(out.startsWith(QStringLiteral("Not: Gunluk tablosu yok")), qPrintable(out));

    temp.reopen();
    QVERIFY(DeletionJournal::migrate(temp.db()));
    QVERIFY(!DeletionJournal::migrate(temp.db())); // once only
    for (const TableDef& table : Schema::tables())
        QCOMPARE(temp.rows(table.name), data.value(table.name));
    QCOMPARE(temp.count("Gunluk"), 0);
    QSqlQuery version(temp.db().connection());
    QVERIFY(version.exec("PRAGMA user_version") && version.next());
    QCOMPARE(version.value(0).toInt(), Schema::VersionWithJournal);
    version.finish();
    // The next step, as the program takes it.
    QVERIFY(LedgerMigration::migrate(temp.db()));

    // Deletions are journaled from now on, and the journal keeps its records.
    Dataset tariffs(temp.db(), "Ucretler");
    tariffs.open();
    tariffs.remove();
    QCOMPARE(temp.count("Gunluk"), 1);
    QVERIFY_THROWS_EXCEPTION(KorvelantError, temp.exec("delete from Gunluk"));
    // The program's first open goes on to the steps after the journal.
    QVERIFY(ShiftTables::migrate(temp.db()));
    QVERIFY(DatabaseIdentity::migrate(temp.db()));
    temp.closeConnection();

    QCOMPARE(runDbTool({"check", temp.path()}, &out, &err), 0);
    QCOMPARE(err, QString());
    QVERIFY2(out.startsWith(QStringLiteral("Sorun yok")), qPrintable(out));
}

void TestDeletionJournal::settledDeletionsOfTheRange()
{
    AccountFixture f;
    // Fees 12.5 and 47.5 count 12 and 48 as the report's totals do.
    for (const auto& [tarih, ucret] : QList<QPair<QString, qint64>>{
             {"2024-03-13", 990000}, {"2024-03-14", 125000}, {"2024-03-15", 475000}, {"2024-03-16", 880000}})
        f.temp.insert("Rapor", {{"Tarih", tarih}, {"Ucret", ucret}});
    f.temp.insert("Ucretler", {{"Secim", "Normal"}, {"Ucret", qint64(600000000)}});
    f.rapor->refresh();
    while (!f.rapor->isEmpty())
        f.rapor->remove();
    Dataset tariffs(f.db, "Ucretler");
    tariffs.open();
    tariffs.remove(); // no settled account

    const DeletionJournal::SettledDeletions deleted =
        DeletionJournal::settledDeletions(f.db, QDate(2024, 3, 14), QDate(2024, 3, 15));
    QCOMPARE(deleted.count, 2);
    QCOMPARE(deleted.fee, 60);
    QCOMPARE(DeletionJournal::settledDeletionsText(deleted), QStringLiteral("Silinen: 2 kayıt, 60 TL"));
    QCOMPARE(DeletionJournal::settledDeletionsText({3, 60000}),
             QStringLiteral("Silinen: 3 kayıt, 60.000 TL"));
    QCOMPARE(DeletionJournal::settledDeletionsText(
                 DeletionJournal::settledDeletions(f.db, QDate(2024, 3, 17), QDate(2024, 3, 20))),
             QString());
    QCOMPARE(DeletionJournal::settledDeletions(f.db, QDate(2024, 3, 15), QDate(2024, 3, 14)).count, 0);
}

void TestDeletionJournal::journalCommandListsOneLineARecord()
{
    AccountFixture f;
    f.temp.insert("Rapor", {{"Tarih", "2024-03-14"}, {"Kullanici", "Gülşen"}, {"Ucret", qint64(125000)}});
    f.temp.insert("Bilgisayar", {{"Bilgisayar", "Köşe"}});
    f.rapor->refresh();
    f.clock.set(QDateTime(QDate(2024, 3, 15), QTime(9, 0, 0)));
    f.rapor->remove();
    Dataset computers(f.db, "Bilgisayar");
    computers.open();
    f.clock.set(QDateTime(QDate(2024, 3, 17), QTime(18, 30, 0)));
    computers.remove();

    QString out;
    QCOMPARE(runDbTool({"journal", f.temp.path()}, &out), 0);
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines,
             (QStringList{"2024-03-15 09:00:00  Rapor tablosundan silindi: Kod 1, yetkili: Yönetici; "
                          "Tarih: 2024-03-14, Kullanici: Gülşen, Ucret: 12,5 TL",
                          "2024-03-17 18:30:00  Bilgisayar tablosundan silindi: Kod 1, yetkili: Yönetici; "
                          "Bilgisayar: Köşe"}));

    QCOMPARE(runDbTool({"journal", "--from", "2024-03-16", f.temp.path()}, &out), 0);
    QCOMPARE(out.split('\n', Qt::SkipEmptyParts), QStringList{lines[1]});
    QCOMPARE(runDbTool({"journal", f.temp.path(), "--to", "2024-03-15"}, &out), 0);
    QCOMPARE(out.split('\n', Qt::SkipEmptyParts), QStringList{lines[0]});
    QCOMPARE(runDbTool({"journal", f.temp.path(), "--from", "2024-03-18"}, &out), 0);
    QCOMPARE(out, QStringLiteral("Günlükte bu aralıkta silinmiş kayıt yok.\n"));
}

void TestDeletionJournal::journalCommandArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::newRow("bad date") << QStringList{"journal", "--from", "2024-13-01"} << 2;
    QTest::newRow("date missing") << QStringList{"journal", "--to"} << 2;
    QTest::newRow("unknown option") << QStringList{"journal", "--all"} << 2;
    QTest::newRow("two files") << QStringList{"journal", "a.mdb", "b.mdb"} << 2;
    QTest::newRow("from after to") << QStringList{"journal", "--from", "2024-03-02", "--to", "2024-03-01"}
                                   << 2;
    QTest::newRow("no such file") << QStringList{"journal", "yok.mdb"} << 1;
}

void TestDeletionJournal::journalCommandArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QString err;
    QCOMPARE(runDbTool(arguments, nullptr, &err), code);
    QVERIFY(!err.isEmpty());
}

QTEST_GUILESS_MAIN(TestDeletionJournal)
#include "TestDeletionJournal.moc"
