// The step that gives a file's ledger its Sira as the table's row key: a file of the version before
// keeps every entry as it was stored, verifies clean, keeps its guards and extends the chain without
// a gap; a ledger that was changed behind the program's back keeps its form and its findings.
#include "BehindTheBack.h"
#include "TempDatabase.h"

#include "store/Dataset.h"
#include "takings/Ledger.h"
#include "takings/LedgerVerifier.h"
#include "upkeep/LedgerMigration.h"
#include "upkeep/SchemaUpgrade.h"

#include <QLocale>
#include <QTest>

// Drives a ledger through the step that makes Sira its row key and compares what the file holds
// before and after. Most tests fill a fresh database by ordinary writes, then use unkeyedForm to
// take the ledger back to the earlier form or lower the stored version, and run the upgrade. The
// helpers read SQLite's own catalogue and the raw stored values, so a change of form shows apart
// from a change of content. Snapshots must be taken after the tampering and before the upgrade,
// since the step rewrites the table in place.
class TestLedgerSiraKey : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, so the Turkish default locale holds for each
    // of them.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void fileOfTheVersionBeforeIsKeyedByItsSira();
    void longLedgerIsKeyedWithoutGrowingTheFile();
    void changedLedgerKeepsItsForm_data();
    void changedLedgerKeepsItsForm();
    void newFileIsKeyedAlready();
    void serverOnlyMovesItsVersion();
};

namespace {

// Gives back the new record's Kod, which a test can locate again to change the same sale. Each
// call adds one ledger entry and raises the running Toplam by the fee.
qint64 settle(TempDatabase& temp, const QString& user, qint64 fee)
{
    return temp.insert(Schema::Rapor::Table, {{Schema::Rapor::Tarih, QStringLiteral("2024-03-14")},
                                              {Schema::Rapor::Kullanici, user},
                                              {Schema::Rapor::Ucret, fee}});
}

// Entries of every kind: additions, a change of the settings, a deletion with its journal record,
// and a text that needs the canonical form's escapes.
void fillLedger(TempDatabase& temp)
{
    settle(temp, QStringLiteral("Ayşe \"Çınar\""), 150000);
    settle(temp, QStringLiteral("Can\\Deniz"), 100000);
    {
        Dataset ayarlar(temp.db(), Schema::Ayarlar::Table);
        ayarlar.open();
        ayarlar.edit();
        ayarlar.field(Schema::Ayarlar::Yuvarla).setValue(qint64(5000));
        ayarlar.post();
    }
    Dataset rapor(temp.db(), Schema::Rapor::Table);
    rapor.open();
    rapor.first();
    rapor.remove();
}

// The ledger as the version before made it on a file: Sira an ordinary column under a unique index.
QStringList unkeyedForm()
{
    // The order matters: the entries are copied out before the old table is dropped, and the
    // indexes come after the rename, when the name Defter is free again and stands for the copy.
    QStringList statements{
        Schema::createTableSql(Schema::ledgerTable(), Schema::Engine::SQLite)
            .replace("\"Defter\"", "\"DefterEski\""),
        QStringLiteral("insert into \"DefterEski\" select * from \"Defter\" order by \"Sira\""),
        QStringLiteral("drop table \"Defter\""),
        QStringLiteral("alter table \"DefterEski\" rename to \"Defter\""),
        QStringLiteral("create unique index \"DefterSira\" on \"Defter\" (\"Sira\")"),
        QStringLiteral("create index \"DefterKayit\" on \"Defter\" (\"Tablo\", \"Anahtar\", \"Sira\")"),
        QStringLiteral("drop table \"DefterSon\""),
    };
    // SQLite drops a table's triggers together with the table, so the guards have to be made again
    // on the renamed one. The filter keeps just the trigger statements, as the indexes of the
    // earlier form are written out above.
    statements << Ledger::indexAndGuardStatements(Schema::Engine::SQLite).filter(QStringLiteral("TRIGGER"));
    // Without the earlier version number the upgrade would take the file as current and leave the
    // ledger as it is.
    statements << QStringLiteral("pragma user_version = %1").arg(Schema::VersionWithoutSiraKey);
    return statements;
}

// Every entry as the file stores it: each value with its storage class, in Sira order.
QStringList storedEntries(TempDatabase& temp)
{
    // typeof beside quote tells apart values that print alike: a Sira of 2 reads integer:2 as a
    // number and text:'2' as text. A null reads null:NULL, so it cannot turn the whole joined row
    // into null.
    QStringList columns;
    for (const ColumnDef& column : Schema::ledgerTable().columns)
        columns << QStringLiteral("typeof(\"%1\") || ':' || quote(\"%1\")").arg(column.name);
    QSqlQuery query(temp.db().connection());
    if (!query.exec(QStringLiteral("select %1 from \"Defter\" order by \"Sira\"")
                        .arg(columns.join(QStringLiteral(" || '|' || ")))))
        throw KorvelantError(query.lastError().text());
    QStringList entries;
    while (query.next())
        entries << query.value(0).toString();
    return entries;
}

bool keyedBySira(TempDatabase& temp)
{
    QSqlQuery query(temp.db().connection());
    return query.exec(QStringLiteral("select pk from pragma_table_info('Defter') where name = 'Sira'")) &&
           query.next() && query.value(0).toInt() == 1;
}

bool holdsLastEntries(TempDatabase& temp)
{
    QSqlQuery query(temp.db().connection());
    return query.exec(QStringLiteral("select count(*) from sqlite_master where name = 'DefterSon'")) &&
           query.next() && query.value(0).toInt() == 1;
}

// Indexes that SQLite makes by itself for a constraint have no sql text and are left out, so a
// ledger keyed by its Sira gives an empty list.
QStringList indexes(TempDatabase& temp)
{
    QSqlQuery query(temp.db().connection());
    QStringList names;
    if (query.exec(QStringLiteral("select name from sqlite_master where type = 'index' and"
                                  " tbl_name = 'Defter' and sql is not null order by name")))
        while (query.next())
            names << query.value(0).toString();
    return names;
}

qint64 pages(TempDatabase& temp)
{
    QSqlQuery query(temp.db().connection());
    return query.exec(QStringLiteral("pragma page_count")) && query.next() ? query.value(0).toLongLong() : -1;
}

// Empty when the statement went through, otherwise the error's text. A guard that let the
// statement pass therefore fails the test, as the empty text does not contain the guard's message.
QString runs(TempDatabase& temp, const QString& sql)
{
    QSqlQuery query(temp.db().connection());
    return query.exec(sql) ? QString() : query.lastError().text();
}

} // namespace

void TestLedgerSiraKey::fileOfTheVersionBeforeIsKeyedByItsSira()
{
    TempDatabase temp(true, Schema::Engine::SQLite);
    fillLedger(temp);
    tamper(temp, unkeyedForm());
    QVERIFY(!keyedBySira(temp));
    QCOMPARE(indexes(temp), QStringList({"DefterKayit", "DefterSira"}));
    QVERIFY(!holdsLastEntries(temp));
    const QStringList before = storedEntries(temp);
    QVERIFY(before.size() >= 6);
    const Ledger::Head head = Ledger::head(temp.db().connection());
    QStringList notes;
    // The earlier form is no error: the check finds nothing wrong and only leaves a note about it.
    QCOMPARE(DatabaseBuilder::check(temp.path(), &notes), QStringList());
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes.first().startsWith(QStringLiteral("Not: defter tablosu eski biçiminde")),
             qPrintable(notes.first()));

    QCOMPARE(SchemaUpgrade::upgrade(temp.db()), 1);
    QCOMPARE(temp.db().schemaVersion(), Schema::Version);
    QVERIFY(keyedBySira(temp));
    // A record's last entry is found through DefterSon; no index is written by each settle.
    QCOMPARE(indexes(temp), QStringList());
    QVERIFY(holdsLastEntries(temp));
    QCOMPARE(storedEntries(temp), before);
    const LedgerVerifier::Result verdict = LedgerVerifier::verify(temp.db().connection());
    QCOMPARE(verdict.findings, QStringList());
    QCOMPARE(verdict.head.sira, head.sira);
    QCOMPARE(verdict.head.ozet, head.ozet);
    // Emptied first, so that the note of the first check cannot be counted against the second.
    notes.clear();
    QCOMPARE(DatabaseBuilder::check(temp.path(), &notes), QStringList());
    QCOMPARE(notes, QStringList());

    // Still guarded, and the chain goes on from its head without a gap.
    QVERIFY(runs(temp, "update \"Defter\" set \"Toplam\" = 0").contains("Defter kayıtları değiştirilemez"));
    QVERIFY(runs(temp, "delete from \"Defter\" where \"Sira\" = 1").contains("Defter kayıtları silinemez"));
    const qint64 kod = settle(temp, QStringLiteral("Eda"), 70000);
    Dataset rapor(temp.db(), Schema::Rapor::Table);
    rapor.open();
    QVERIFY(rapor.locate(Schema::Rapor::Kod, kod));
    rapor.edit();
    rapor.field(Schema::Rapor::Ucret).setValue(qint64(60000));
    rapor.post();
    QSqlQuery query(temp.db().connection());
    QVERIFY(query.exec("select count(*), min(\"Sira\"), max(\"Sira\") from \"Defter\"") && query.next());
    // Two entries more than the head before: the sale of 70000 and its change to 60000. With Sira
    // starting at 1 and the count equal to the largest Sira, the unique key leaves no room for a
    // gap.
    QCOMPARE(query.value(0).toLongLong(), head.sira + 2);
    QCOMPARE(query.value(1).toLongLong(), qint64(1));
    QCOMPARE(query.value(2).toLongLong(), head.sira + 2);
    query.finish();
    QVERIFY(query.exec("select \"Islem\", \"Toplam\" from \"Defter\" order by \"Sira\" desc limit 1") &&
            query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("Değiştir"));
    // 70000 for the sale, then 60000 - 70000 = -10000 for the change, which makes 60000 over the
    // head before.
    QCOMPARE(query.value(1).toLongLong(), head.toplam + 60000);
    query.finish();
    QString out;
    QCOMPARE(verifyLedger(temp.path(), &out), 0);
    QVERIFY2(out.startsWith(QStringLiteral("Defter sağlam: %1 kayıt").arg(head.sira + 2)), qPrintable(out));
}

void TestLedgerSiraKey::longLedgerIsKeyedWithoutGrowingTheFile()
{
    // More entries than the step copies at once, so that it goes over several stretches.
    TempDatabase temp(false, Schema::Engine::SQLite);
    // Written by plain SQL, past the datasets, so the sales have no entries until chainUnchained
    // adds them below. The fees run from 5000 to 225000000 and add up to 5062612500000, well past
    // 32 bits.
    temp.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 45000)"
              " insert into \"Rapor\" (\"Tarih\", \"Kullanici\", \"Ucret\")"
              " select '2024-03-14', 'Müşteri ' || i, i * 5000 from n");
    {
        Transaction transaction(temp.db());
        QCOMPARE(Ledger::chainUnchained(temp.db(), Schema::Rapor::Table), qint64(45000));
        transaction.commit();
    }
    // The vacuum comes last to give back the pages of the dropped table. Free pages left in the
    // file would take in a second copy of the ledger without page_count rising, and the growth
    // measured below would mean nothing.
    tamper(temp, unkeyedForm() + QStringList{QStringLiteral("vacuum")});
    const QStringList before = storedEntries(temp);
    const qint64 pagesBefore = pages(temp);
    QSqlQuery query(temp.db().connection());
    // dbstat has a row for each page of a table, so the count is the ledger's own size in pages,
    // without its indexes.
    QVERIFY(query.exec("select count(*) from dbstat where name = 'Defter'") && query.next());
    const qint64 ledgerPages = query.value(0).toLongLong();
    // SQLite refuses to drop a table while a select is still pending on the same connection, so
    // the query is closed before the upgrade.
    query.finish();
    // Keeps the limit of a tenth meaningful: with 2000 ledger pages the file may grow by fewer
    // than 200, while a full copy would add about 2000.
    QVERIFY(ledgerPages > 1000);

    QCOMPARE(SchemaUpgrade::upgrade(temp.db()), 1);
    QVERIFY(keyedBySira(temp));
    QCOMPARE(storedEntries(temp), before);
    // A copy beside the old table would have grown the file by the ledger's own pages.
    const qint64 grown = pages(temp) - pagesBefore;
    QVERIFY2(grown < ledgerPages / 10,
             qPrintable(QStringLiteral("%1 pages more, the ledger has %2").arg(grown).arg(ledgerPages)));
    QCOMPARE(LedgerVerifier::verify(temp.db().connection()).findings, QStringList());
}

void TestLedgerSiraKey::changedLedgerKeepsItsForm_data()
{
    // Each change runs after unkeyedForm, so the index DefterSira and the guards are there to be
    // dropped.
    QTest::addColumn<QStringList>("change");
    QTest::newRow("guard dropped") << QStringList{"drop trigger \"DefterSilinmez\""};
    // A row key in SQLite holds integers only, so an entry whose Sira is the text 'iki' could not
    // be carried over as it was stored.
    QTest::newRow("Sira as text") << QStringList{"drop index \"DefterSira\"",
                                                 "insert into \"Defter\" select 'iki', \"Zaman\", \"Tablo\","
                                                 " \"Anahtar\", \"Islem\", \"Kayit\", \"Toplam\", \"Onceki\","
                                                 " \"Ozet\" from \"Defter\" where \"Sira\" = 2"};
    // The unique index has to go first, or the second entry with Sira 2 would be refused.
    QTest::newRow("Sira twice") << QStringList{
        "drop index \"DefterSira\"", "insert into \"Defter\" select * from \"Defter\" where \"Sira\" = 2"};
    // A tenth column beside the nine the ledger has.
    QTest::newRow("column added") << QStringList{"alter table \"Defter\" add column \"Not\" text"};
}

void TestLedgerSiraKey::changedLedgerKeepsItsForm()
{
    QFETCH(QStringList, change);
    TempDatabase temp(false, Schema::Engine::SQLite);
    fillLedger(temp);
    tamper(temp, unkeyedForm() + change);
    const QStringList before = storedEntries(temp);
    // Taken before the upgrade and compared with the verdict after it: the step must neither hide
    // a finding nor add one.
    const QStringList findings = LedgerVerifier::verify(temp.db().connection()).findings;

    // The version moves on even though the table keeps its form, so the step is not tried again at
    // the next upgrade.
    QCOMPARE(SchemaUpgrade::upgrade(temp.db()), 1);
    QCOMPARE(temp.db().schemaVersion(), Schema::Version);
    QVERIFY(!keyedBySira(temp));
    QCOMPARE(storedEntries(temp), before);
    QCOMPARE(LedgerVerifier::verify(temp.db().connection()).findings, findings);
}

void TestLedgerSiraKey::newFileIsKeyedAlready()
{
    TempDatabase temp(false, Schema::Engine::SQLite);
    QVERIFY(keyedBySira(temp));
    QCOMPARE(indexes(temp), QStringList());
    QVERIFY(holdsLastEntries(temp));
    // A file keyed already (made by this program at the version before) only moves its version.
    fillLedger(temp);
    const QStringList before = storedEntries(temp);
    temp.db().setSchemaVersion(Schema::VersionWithoutSiraKey);
    QVERIFY(LedgerMigration::migrateSiraKey(temp.db()));
    // The first call moved the version, so the second finds nothing to do and says so with false.
    QVERIFY(!LedgerMigration::migrateSiraKey(temp.db())); // once only
    QCOMPARE(temp.db().schemaVersion(), Schema::Version);
    QCOMPARE(storedEntries(temp), before);
}

// On PostgreSQL the step rebuilds nothing: the unique index DefterSira is still there afterwards
// and the chain verifies as before.
void TestLedgerSiraKey::serverOnlyMovesItsVersion()
{
    TempDatabase temp(false, Schema::Engine::PostgreSQL);
    fillLedger(temp);
    temp.db().setSchemaVersion(Schema::VersionWithoutSiraKey);
    QCOMPARE(SchemaUpgrade::upgrade(temp.db()), 1);
    QCOMPARE(temp.db().schemaVersion(), Schema::Version);
    QSqlQuery query(temp.db().connection());
    // Limited to the current schema, as another schema of the same server may hold an index of
    // that name.
    QVERIFY(query.exec("select count(*) from pg_indexes where schemaname = current_schema() and"
                       " indexname = 'DefterSira'") &&
            query.next());
    QCOMPARE(query.value(0).toLongLong(), qint64(1));
    query.finish();
    QCOMPARE(LedgerVerifier::verify(temp.db().connection()).findings, QStringList());
    QStringList notes;
    QCOMPARE(DatabaseBuilder::check(temp.path(), &notes), QStringList());
}

QTEST_GUILESS_MAIN(TestLedgerSiraKey)
#include "TestLedgerSiraKey.moc"
