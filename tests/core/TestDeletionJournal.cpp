// The journal of deletions: what a deletion leaves in Gunluk, a deletion refused when its journal
// record cannot be written, an older file getting the journal, and the database tool's listing.
#include "AccountFixture.h"
#include "DbToolRun.h"

#include "store/DatabaseIdentity.h"
#include "takings/DeletionJournal.h"
#include "takings/ShiftTables.h"
#include "upkeep/LedgerMigration.h"
#include "upkeep/SchemaUpgrade.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTest>

// Tests of everyday deletions use AccountFixture, with its settable clock and its datasets on
// Hesap and Rapor. Those that need an older file or another engine build a TempDatabase
// themselves. Records inserted through the temporary database bypass datasets that are already
// open, so such a dataset needs refresh() before it can delete them.
class TestDeletionJournal : public QObject
{
    Q_OBJECT

private slots:
    // The expected texts write sums the Turkish way, as in "27,50 TL" and "60.000 TL". A fixed
    // default locale keeps them from depending on the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void deletionJournalsTheWholeRecord_data();
    void deletionJournalsTheWholeRecord();
    void settlingJournalsNothing();
    void journalTakesTheOperatorSource();
    void failedJournalWriteKeepsTheRecord_data();
    void failedJournalWriteKeepsTheRecord();
    void journalRecordsCannotBeChangedOrDeleted();
    void olderFileGetsTheJournalAndKeepsItsData();
    void deletionsAreCountedByWhenTheyWereMade();
    void deletionsText_data();
    void deletionsText();
    void journalCannotBeRewrittenOrEmptied_data();
    void journalCannotBeRewrittenOrEmptied();
    void journalOfTheVersionBeforeGetsItsGuards();
    void journalCommandListsOneLineARecord();
    void journalCommandArguments_data();
    void journalCommandArguments();
};

namespace {

// The old record as the journal holds it, against the row as the file held it before.
void compareRecord(const QString& json, const QVariantMap& row)
{
    const QJsonObject record = QJsonDocument::fromJson(json.toUtf8()).object();
    // Equal sizes together with the search for each key below prove that both sides have the same
    // columns. Unreadable JSON gives an empty object and fails here too.
    QCOMPARE(record.keys().size(), row.size());
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        QVERIFY2(record.contains(it.key()), qPrintable(it.key()));
        const QJsonValue value = record.value(it.key());
        if (!it.value().isValid()) {
            // An empty column must be written as an explicit null, not left out, so that the
            // journal shows it was empty.
            QVERIFY2(value.isNull(), qPrintable(it.key()));
        } else if (it.value().typeId() == QMetaType::LongLong) {
            QVERIFY2(value.isDouble(), qPrintable(it.key()));
            QCOMPARE(value.toInteger(), it.value().toLongLong());
        } else {
            // toString() gives an empty string for a JSON value that is no string, so a number
            // written in place of a text does not pass.
            QCOMPARE(value.toString(), it.value().toString());
        }
    }
}

// The tests rely on the oldest record coming first.
QList<QVariantMap> journal(TempDatabase& temp)
{
    return temp.rows(QStringLiteral("Gunluk"));
}

} // namespace

// The tarih and ucret columns are what the journal must hold in its own Tarih and Ucret, beside
// the JSON of the record. An invalid QVariant expects them empty: the open account gives
// SecimUcret and UcretLim but no Ucret, and neither amount may stand in for it.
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
    // The same values go in twice, so the two records differ in their key alone. The journal has
    // to name the second key, and the first record has to survive.
    const qint64 second = f.temp.insert(table, values);
    // The row is read back from the file because it holds more than the inserted values: its key,
    // and the columns that were left empty.
    const QVariantMap before = f.temp.rows(table).last();

    Dataset dataset(f.db, table);
    dataset.open();
    // last() moves to the second record, the one whose key and content were noted above.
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

// Settling also takes the record out of Hesap, but it lives on in Rapor. If that were journaled,
// each settled account would later be counted as an open account deleted without payment.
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

    // The source is set after the dataset was opened, and replaced between two deletions, so it
    // has to be asked anew at each deletion.
    f.db.setOperatorSource([] { return std::optional<QString>(QStringLiteral("Şükrü")); });
    computers.remove();
    // A source without an answer falls back to the stored person in charge.
    f.db.setOperatorSource([] { return std::optional<QString>(); });
    // After the first deletion the dataset stands on the remaining record, so PC2 goes without a
    // move.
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
    // The trigger blocks the journal alone; the deletion from Rapor would succeed by itself.
    // RAISE(ABORT) undoes just the failing statement and leaves a transaction open, so the
    // deletion has to be taken back by the code that made it.
    QTest::newRow("journal refuses") << QStringList{"CREATE TRIGGER dolu BEFORE INSERT ON Gunluk "
                                                    "BEGIN SELECT RAISE(ABORT, 'disk dolu'); END"}
                                     << false;
    QTest::newRow("journal refuses inside a transaction")
        << QStringList{"CREATE TRIGGER dolu BEFORE INSERT ON Gunluk BEGIN SELECT RAISE(ABORT, 'disk dolu'); "
                       "END"}
        << true;
    QTest::newRow("no journal table") << QStringList{"DROP TABLE Gunluk"} << false;
    // Here the connection refuses every write, the deletion included, and not just the journal's.
    QTest::newRow("file taken read-only") << QStringList{"PRAGMA query_only = ON"} << false;
}

// A deletion and its journal record stand or fall together. Whatever the fault, remove() must
// throw and leave the table, the dataset's position, the journal and the transaction state as they
// were.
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
    // With two records in Rapor and one in the journal before the fault, the comparisons at the
    // end would also notice the loss of older data.
    f.temp.insert("Rapor", {{"Tarih", "2024-03-15"}, {"Kullanici", "Yeni"}, {"Ucret", qint64(20000)}});
    const QList<QVariantMap> reportBefore = f.temp.rows("Rapor");
    const QList<QVariantMap> journalBefore = journal(f.temp);

    for (const QString& statement : fault)
        f.sql(statement);
    // "Yeni" was inserted behind the dataset's back; without refresh(), last() would not reach it.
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
        // The full wording is asked for just where a trigger supplies a known text, "disk dolu",
        // which must get through to the operator. The other faults need only name the file.
        if (fault.first().startsWith(QLatin1String("CREATE TRIGGER")))
            QVERIFY2(error.message().startsWith(
                         QStringLiteral("Kayıt silinmedi: silme kaydı günlüğe yazılamadı")) &&
                         error.message().contains(QStringLiteral("disk dolu")),
                     qPrintable(error.message()));
    }
    // The outer transaction belongs to the test, which ends it here before looking at the file.
    if (inOuterTransaction)
        f.db.rollback();
    f.sql("PRAGMA query_only = OFF");

    QCOMPARE(f.temp.rows("Rapor"), reportBefore);
    // The dataset must match the file: still two records, and still standing on the one that was
    // not deleted.
    QCOMPARE(f.rapor->recordCount(), 2);
    QCOMPARE(f.rapor->field("Kullanici").asString(), QStringLiteral("Yeni"));
    // The "no journal table" row has dropped Gunluk, so there is nothing to compare in it.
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
    // Plain SQL goes past the datasets, so the refusal has to come from triggers kept in the
    // database itself.
    QVERIFY_THROWS_EXCEPTION(KorvelantError, f.sql("update Gunluk set Yetkili = 'başkası'"));
    QVERIFY_THROWS_EXCEPTION(KorvelantError, f.sql("delete from Gunluk"));
    QCOMPARE(journal(f.temp), before);
}

// The path of an older file: the tool accepts it with a note, migrate() adds the journal without
// touching other data, upgrade() takes the remaining steps, and then the tool has nothing left to
// note.
void TestDeletionJournal::olderFileGetsTheJournalAndKeepsItsData()
{
    TempDatabase temp;
    temp.insert("Rapor", {{"Tarih", "2024-03-14"}, {"Kullanici", "Eski"}, {"Ucret", qint64(10000)}});
    temp.insert("Hesap", {{"Tarih", "2024-03-15"}, {"Kullanici", "Açık"}, {"Basla", "09:00:00"}});
    temp.insert("Ucretler", {{"Secim", "Normal"}, {"Ucret", qint64(15000000)}});
    // The file as the version before the journal made it.
    temp.exec("DROP TRIGGER GunlukDegismez");
    temp.exec("DROP TRIGGER GunlukSilinmez");
    // SQLite drops a table's remaining triggers along with it, so none of the journal's guards
    // stays behind.
    temp.exec("DROP TABLE Gunluk");
    // The schema version is kept in user_version, and the migration goes by it. Without this line
    // the file would still claim to have the journal.
    temp.exec("PRAGMA user_version = 1");
    QMap<QString, QList<QVariantMap>> data;
    for (const TableDef& table : Schema::tables())
        data.insert(table.name, temp.rows(table.name));
    // The tool opens the file over a connection of its own, so the test lets go of it first.
    temp.closeConnection();

    QString out;
    QString err;
    // A file without a journal is old, not broken: the exit code is 0, and the remark goes to the
    // normal output instead of the error text.
    QCOMPARE(runDbTool({"check", temp.path()}, &out, &err), 0);
    QCOMPARE(err, QString());
    QVERIFY2(out.startsWith(QStringLiteral("Not: Gunluk tablosu yok")), qPrintable(out));

    temp.reopen();
    // The result tells whether the file was changed, so a second call on the same file must return
    // false.
    QVERIFY(DeletionJournal::migrate(temp.db()));
    QVERIFY(!DeletionJournal::migrate(temp.db())); // once only
    for (const TableDef& table : Schema::tables())
        QCOMPARE(temp.rows(table.name), data.value(table.name));
    QCOMPARE(temp.count("Gunluk"), 0);
    QSqlQuery version(temp.db().connection());
    QVERIFY(version.exec("PRAGMA user_version") && version.next());
    // migrate() goes just as far as the version that brought the journal, even when the current
    // schema is newer.
    QCOMPARE(version.value(0).toInt(), Schema::VersionWithJournal);
    // A SELECT that has not been finished can hold a read lock, which would get in the way of the
    // schema changes that follow.
    version.finish();
    // The next steps, as the program takes them.
    QCOMPARE(SchemaUpgrade::upgrade(temp.db()), Schema::Version - Schema::VersionWithJournal);

    // Deletions are journaled from now on, and the journal keeps its records.
    Dataset tariffs(temp.db(), "Ucretler");
    // The tariff inserted before the migration is deleted now, which shows that old records are
    // journaled like new ones.
    tariffs.open();
    tariffs.remove();
    QCOMPARE(temp.count("Gunluk"), 1);
    QVERIFY_THROWS_EXCEPTION(KorvelantError, temp.exec("delete from Gunluk"));
    temp.closeConnection();

    QCOMPARE(runDbTool({"check", temp.path()}, &out, &err), 0);
    QCOMPARE(err, QString());
    QVERIFY2(out.startsWith(QStringLiteral("Sorun yok")), qPrintable(out));
}

// A sale of 1 December deleted on the 21st is one of the 21st's deletions, to the kuruş, and open
// accounts deleted without being settled are counted beside the sales.
void TestDeletionJournal::deletionsAreCountedByWhenTheyWereMade()
{
    AccountFixture f;
    for (const auto& [tarih, ucret] :
         QList<QPair<QString, qint64>>{{"2024-12-01", 250000}, {"2024-12-21", 25000}, {"2024-12-19", 990000}})
        f.temp.insert("Rapor", {{"Tarih", tarih}, {"Ucret", ucret}});
    f.rapor->refresh();
    // The last second of the 20th must still count for the 20th, one second before the day
    // changes.
    f.clock.set(QDateTime(QDate(2024, 12, 20), QTime(23, 59, 59)));
    // last() goes by the order of insertion, not by date, so it finds the sale of the 19th, which
    // was put in after that of the 21st.
    f.rapor->last();
    f.rapor->remove(); // the sale of the 19th, deleted on the 20th
    f.clock.set(QDateTime(QDate(2024, 12, 21), QTime(10, 0, 0)));
    f.rapor->first();
    f.rapor->remove(); // 1 December's
    // With 1 December's sale gone, the first record is now the one of the 21st.
    f.rapor->first();
    f.rapor->remove(); // the 21st's own
    f.open(QStringLiteral("Ali"), QStringLiteral("11:00:00"));
    f.clock.set(QDateTime(QDate(2024, 12, 21), QTime(12, 0, 0)));
    f.hesap->first();
    f.hesap->remove(); // an open account, never settled
    // A tariff has a Ucret as well, and its deletion is journaled with it. The sum below would be
    // far too large if amounts were added up without regard to their table.
    f.temp.insert("Ucretler", {{"Secim", "Normal"}, {"Ucret", qint64(600000000)}});
    Dataset tariffs(f.db, "Ucretler");
    tariffs.open();
    tariffs.remove(); // neither a sale nor an account

    const QDate day(2024, 12, 21);
    const DeletionJournal::Deletions today = DeletionJournal::deletions(f.db, day, day);
    // Two sales, 250000 + 25000 = 275000, and one open account. Amounts are stored in
    // ten-thousandths of a lira, so 275000 is 27,50 TL.
    QCOMPARE(today, (DeletionJournal::Deletions{2, 275000, 1}));
    QCOMPARE(DeletionJournal::deletionsText(today),
             QStringLiteral("Silinen: 2 satış, 27,50 TL · 1 açık hesap"));
    // The 20th has the one sale deleted just before midnight, although the sale itself was of the
    // 19th.
    QCOMPARE(DeletionJournal::deletions(f.db, day.addDays(-1), day.addDays(-1)),
             (DeletionJournal::Deletions{1, 990000, 0}));
    // The sale's own day counts nothing.
    QCOMPARE(DeletionJournal::deletions(f.db, QDate(2024, 12, 1), QDate(2024, 12, 1)),
             DeletionJournal::Deletions{});
    // A range that ends before it begins counts nothing and is no error here, while the tool's
    // journal command refuses such dates.
    QCOMPARE(DeletionJournal::deletions(f.db, day, day.addDays(-1)), DeletionJournal::Deletions{});
    const QMap<QString, DeletionJournal::Deletions> byDay =
        DeletionJournal::deletionsByPeriod(f.db, QDate(2024, 12, 1), day, 10);
    // Of the 21 days asked for, just the two with deletions get an entry; days without any are
    // absent and not zero.
    QCOMPARE(byDay.keys(), (QStringList{"2024-12-20", "2024-12-21"}));
    QCOMPARE(byDay.value("2024-12-21"), today);
}

// Each part of the text depends on its own count and is left out at zero; with both at zero the
// text is empty.
void TestDeletionJournal::deletionsText_data()
{
    QTest::addColumn<qint64>("sales");
    QTest::addColumn<qint64>("fee");
    QTest::addColumn<qint64>("openAccounts");
    QTest::addColumn<QString>("text");
    // 250000 is exactly 25 lira and is written without decimals, unlike the 27,50 TL of the test
    // above.
    QTest::newRow("both") << qint64(1) << qint64(250000) << qint64(1)
                          << "Silinen: 1 satış, 25 TL · 1 açık hesap";
    QTest::newRow("sales") << qint64(3) << qint64(600000000) << qint64(0) << "Silinen: 3 satış, 60.000 TL";
    // The count decides, not the amount: a deleted sale that cost nothing must still be shown.
    QTest::newRow("a free sale") << qint64(1) << qint64(0) << qint64(0) << "Silinen: 1 satış, 0 TL";
    QTest::newRow("open accounts") << qint64(0) << qint64(0) << qint64(2) << "Silinen: 2 açık hesap";
    QTest::newRow("nothing") << qint64(0) << qint64(0) << qint64(0) << "";
}

void TestDeletionJournal::deletionsText()
{
    QFETCH(qint64, sales);
    QFETCH(qint64, fee);
    QFETCH(qint64, openAccounts);
    QFETCH(QString, text);
    QCOMPARE(DeletionJournal::deletionsText({sales, fee, openAccounts}), text);
}

// Both engines must keep old records, but they offer different ways to overwrite or empty a table,
// so each row makes attempts of its own.
void TestDeletionJournal::journalCannotBeRewrittenOrEmptied_data()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

// A REPLACE deletes the old record without the delete trigger, and TRUNCATE fires none either.
void TestDeletionJournal::journalCannotBeRewrittenOrEmptied()
{
    QFETCH(bool, server);
    TempDatabase temp(false, server ? Schema::Engine::PostgreSQL : Schema::Engine::SQLite);
    temp.insert("Bilgisayar", {{"Bilgisayar", "PC1"}});
    Dataset computers(temp.db(), "Bilgisayar");
    computers.open();
    computers.remove();
    const QList<QVariantMap> before = journal(temp);
    QCOMPARE(before.size(), 1);
    // The forged record takes the key of the existing one. With a new key it would be an ordinary
    // insertion and would replace nothing.
    const qint64 kod = before.first().value("Kod").toLongLong();
    const QString columns =
        QStringLiteral("(\"Kod\", \"Zaman\", \"Tablo\", \"Anahtar\", \"Yetkili\", \"Kayit\")");
    const QVariantList forged{kod,
                              QStringLiteral("2024-01-01 00:00:00"),
                              QStringLiteral("Bilgisayar"),
                              1,
                              QStringLiteral("kimse"),
                              QStringLiteral("{}")};
    QStringList attempts;
    // PostgreSQL has no REPLACE. It accepts a chosen value for a column that is always generated
    // only with OVERRIDING SYSTEM VALUE, and TRUNCATE fires no row triggers, so it needs a guard
    // at statement level.
    if (server)
        attempts << QStringLiteral(
                        "INSERT INTO \"Gunluk\" %1 OVERRIDING SYSTEM VALUE VALUES (?, ?, ?, ?, ?, ?)")
                        .arg(columns)
                 << QStringLiteral("TRUNCATE \"Gunluk\"");
    else
        attempts
            << QStringLiteral("INSERT OR REPLACE INTO \"Gunluk\" %1 VALUES (?, ?, ?, ?, ?, ?)").arg(columns)
            << QStringLiteral("REPLACE INTO \"Gunluk\" %1 VALUES (?, ?, ?, ?, ?, ?)").arg(columns);
    for (const QString& sql : attempts) {
        try {
            // TRUNCATE has no placeholders, so it is run without values to bind.
            temp.exec(sql, sql.contains('?') ? forged : QVariantList());
            QFAIL(qPrintable("not refused: " + sql));
        } catch (const KorvelantError& error) {
            // The guard's own words are required. A syntax error or a plain duplicate key would be
            // refused too, but would say nothing about the guard.
            QVERIFY2(error.message().contains(QStringLiteral("Günlük kayıtları")),
                     qPrintable(error.message()));
        }
        // Compared after each attempt, so damage is pinned on the statement that caused it.
        QCOMPARE(journal(temp), before);
    }
    // The journal goes on taking new records.
    temp.insert("Bilgisayar", {{"Bilgisayar", "PC2"}});
    // PC2 was inserted past the open dataset, which has to read the table again before it can
    // delete it.
    computers.refresh();
    computers.remove();
    QCOMPARE(journal(temp).size(), 2);
}

// A file of the version before the guards gets them on first open, once.
void TestDeletionJournal::journalOfTheVersionBeforeGetsItsGuards()
{
    TempDatabase temp;
    // Just this one guard is taken away; the journal and its other triggers stay, as does the rest
    // of the schema.
    temp.exec("DROP TRIGGER GunlukYenidenYazilmaz");
    temp.exec(QStringLiteral("PRAGMA user_version = %1").arg(Schema::VersionWithJournalGuards - 1));
    temp.insert("Bilgisayar", {{"Bilgisayar", "PC1"}});
    Dataset computers(temp.db(), "Bilgisayar");
    computers.open();
    // This puts a first record, with Kod 1, into the journal before the guard exists. The forged
    // record at the end claims the same key.
    computers.remove();
    temp.closeConnection();
    QString out;
    QString err;
    // As with a missing journal, missing guards earn a note and exit code 0, so an older file
    // remains usable.
    QCOMPARE(runDbTool({"check", temp.path()}, &out, &err), 0);
    QVERIFY2(out.startsWith(QStringLiteral("Not: Gunluk tablosunun korumaları yok")), qPrintable(out));
    temp.reopen();
    // Each step acts on files below its own version only. This file already has its journal, so
    // migrate() leaves it alone and migrateGuards() does the work, once.
    QVERIFY(!DeletionJournal::migrate(temp.db()));
    QVERIFY(DeletionJournal::migrateGuards(temp.db()));
    QVERIFY(!DeletionJournal::migrateGuards(temp.db()));
    QCOMPARE(temp.db().schemaVersion(), Schema::VersionWithJournalGuards);
    // The statement that would have replaced the record before the step is now refused, and the
    // count shows that the old record is still there.
    QVERIFY_THROWS_EXCEPTION(
        KorvelantError,
        temp.exec("INSERT OR REPLACE INTO Gunluk (Kod, Zaman, Tablo) VALUES (1, '2024-01-01', 'x')"));
    QCOMPARE(temp.count("Gunluk"), 1);
}

void TestDeletionJournal::journalCommandListsOneLineARecord()
{
    AccountFixture f;
    f.temp.insert("Rapor", {{"Tarih", "2024-03-14"}, {"Kullanici", "Gülşen"}, {"Ucret", qint64(125000)}});
    f.temp.insert("Bilgisayar", {{"Bilgisayar", "Köşe"}});
    f.rapor->refresh();
    // The clock is set before each deletion because the listing and its date options go by the
    // time of deletion, not by the record's own Tarih.
    f.clock.set(QDateTime(QDate(2024, 3, 15), QTime(9, 0, 0)));
    f.rapor->remove();
    Dataset computers(f.db, "Bilgisayar");
    computers.open();
    f.clock.set(QDateTime(QDate(2024, 3, 17), QTime(18, 30, 0)));
    computers.remove();

    QString out;
    QCOMPARE(runDbTool({"journal", f.temp.path()}, &out), 0);
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    // Kod is the key of the deleted record, which is why both lines say 1: each table numbers its
    // own. Empty columns are left out, and 125000 ten-thousandths are written as 12,5 TL, without
    // the second decimal that the summary text uses.
    QCOMPARE(lines,
             (QStringList{"2024-03-15 09:00:00  Rapor tablosundan silindi: Kod 1, yetkili: Yönetici; "
                          "Tarih: 2024-03-14, Kullanici: Gülşen, Ucret: 12,5 TL",
                          "2024-03-17 18:30:00  Bilgisayar tablosundan silindi: Kod 1, yetkili: Yönetici; "
                          "Bilgisayar: Köşe"}));

    QCOMPARE(runDbTool({"journal", "--from", "2024-03-16", f.temp.path()}, &out), 0);
    QCOMPARE(out.split('\n', Qt::SkipEmptyParts), QStringList{lines[1]});
    // The end date covers its whole day, so a deletion at 09:00 on the 15th is included. Options
    // may stand before or after the file name.
    QCOMPARE(runDbTool({"journal", f.temp.path(), "--to", "2024-03-15"}, &out), 0);
    QCOMPARE(out.split('\n', Qt::SkipEmptyParts), QStringList{lines[0]});
    // Finding nothing is a valid answer: exit code 0 and a sentence, not an empty output.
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
    // Neither file exists, yet the code is 2 and not 1, so the arguments are judged before any
    // file is opened.
    QTest::newRow("two files") << QStringList{"journal", "a.mdb", "b.mdb"} << 2;
    // Both dates are valid by themselves; it is their order that makes the arguments wrong.
    QTest::newRow("from after to") << QStringList{"journal", "--from", "2024-03-02", "--to", "2024-03-01"}
                                   << 2;
    // The arguments are in order here and the file is what fails, hence 1.
    QTest::newRow("no such file") << QStringList{"journal", "yok.mdb"} << 1;
}

void TestDeletionJournal::journalCommandArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QString err;
    QCOMPARE(runDbTool(arguments, nullptr, &err), code);
    // Whichever code is returned, the user must also be told why.
    QVERIFY(!err.isEmpty());
}

QTEST_GUILESS_MAIN(TestDeletionJournal)
#include "TestDeletionJournal.moc"
