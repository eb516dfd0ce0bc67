// The chained ledger: what each write of a chained table leaves in Defter, the grand total, the
// guards on the ledger itself, an older database gaining it, and korvelant-db verify against
// tampering done with sqlite3 and psql behind the program's back.
#include "BehindTheBack.h"
#include "TempDatabase.h"

#include "store/Dataset.h"
#include "takings/Ledger.h"
#include "takings/LedgerVerifier.h"
#include "upkeep/LedgerMigration.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>

// Drives the program's own writes and the verify command on temporary databases and checks that
// ledger, head and verifier tell the same story. Sales go in through settle and out through
// removeReportRecord; entries then reads the chain back, while Ledger::head gives its last
// position, digest and total. The tampering tests go round the program with tamper, and verify
// must then answer with the expected exit code and Turkish text. Expected Sıra and Kod numbers are
// counted from a TempDatabase made without arguments, whose settings record already holds Sıra 1,
// so adding or reordering writes in a test shifts them.
class TestLedger : public QObject
{
    Q_OBJECT

private slots:
    // Rows added here are Qt Test's global data: each test function runs once for each of them, on
    // top of its own rows. That is why the tests branch on temp.isServer() and declare no engine
    // column.
    void initTestCase_data() { TestServer::addEngineRows(); }
    // Set before the first test, so that text formatted through the default QLocale comes out in
    // Turkish form whatever the machine's own locale is.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void writesAreChainedWithTheGrandTotal();
    void settingsChainTheRoundingAlone();
    void ledgerRefusesChanges_data();
    void ledgerRefusesChanges();
    void writeThatCannotBeChainedDoesNotHappen();
    void untouchedDatabaseVerifiesClean();
    void tamperingIsFound_data();
    void tamperingIsFound();
    void rewrittenChainIsCaughtByHeadAndBackup();
    void olderDatabaseGainsTheLedger();
    void verifyArguments_data();
    void verifyArguments();
};

namespace {

// One ledger row reduced to what the tests compare; toplam is the grand total as it stands after
// that entry, not the entry's own amount.
struct Entry
{
    QString tablo;
    qint64 anahtar;
    QString islem;
    qint64 toplam;
};

// Ordered by Sira, so an index in the list is the place in the chain: on an unbroken ledger all[0]
// is Sıra 1. A failed query throws rather than returning an empty list, which a test could take
// for an empty ledger.
QList<Entry> entries(Database& db)
{
    QSqlQuery query(db.connection());
    if (!query.exec(QStringLiteral(
            "select \"Tablo\", \"Anahtar\", \"Islem\", \"Toplam\" from \"Defter\" order by \"Sira\"")))
        throw KorvelantError(query.lastError().text());
    QList<Entry> result;
    while (query.next())
        result.append({query.value(0).toString(), query.value(1).toLongLong(), query.value(2).toString(),
                       query.value(3).toLongLong()});
    return result;
}

// Fees are whole numbers with 10000 to the lira: 150000 is the 15 TL that the verifier's finding
// names.
qint64 settle(TempDatabase& temp, const QString& user, qint64 fee)
{
    return temp.insert(Schema::Rapor::Table, {{Schema::Rapor::Tarih, QStringLiteral("2024-03-14")},
                                              {Schema::Rapor::Kullanici, user},
                                              {Schema::Rapor::Ucret, fee}});
}

// Deletes through a Dataset rather than with SQL, because the program's own deletion is what
// writes the journal record and the ledger entries the tests look for. Datasets remove the current
// record, so the loop first walks to the one whose Kod matches.
void removeReportRecord(TempDatabase& temp, qint64 kod)
{
    Dataset rapor(temp.db(), Schema::Rapor::Table);
    rapor.open();
    for (rapor.first(); !rapor.eof(); rapor.next()) {
        if (rapor.field(Schema::Rapor::Kod).value().toLongLong() == kod) {
            rapor.remove();
            return;
        }
    }
    // QFAIL marks the test as failed but returns only from this helper; the calling test runs on.
    QFAIL("no such record");
}

// Three settled sales, the third deleted in the program: its journal record is Gunluk Kod 1.
void fillSales(TempDatabase& temp)
{
    settle(temp, QStringLiteral("Ayşe"), 150000);
    settle(temp, QStringLiteral("Can"), 100000);
    settle(temp, QStringLiteral("Deniz"), 50000);
    removeReportRecord(temp, 3);
}

// PostgreSQL names a trigger within its table, so the drop must say which one; SQLite's trigger
// names stand alone and its syntax takes no table.
QString dropTrigger(const TempDatabase& temp, const QString& trigger, const QString& table)
{
    return temp.isServer() ? QStringLiteral("drop trigger \"%1\" on \"%2\"").arg(trigger, table)
                           : QStringLiteral("drop trigger \"%1\"").arg(trigger);
}

// Error text is appended to the output, so a failed check prints it and an exact comparison of the
// output also fails when the tool complained. The exit codes the tests expect are 0 for an intact
// ledger, 1 for findings and 2 for refused arguments.
int verify(const QStringList& arguments, QString* out)
{
    QString err;
    const int code = runDbTool(QStringList{QStringLiteral("verify")} + arguments, out, &err);
    if (!err.isEmpty())
        *out += err;
    return code;
}

// Captures the number of entries, the last Sıra and the first 16 hex digits of the digest.
// Anchored at both ends, it matches only when this line is the whole output, so one additional
// finding makes it fail.
const QRegularExpression intact(QStringLiteral("^Defter sağlam: (\\d+) kayıt, son Sıra (\\d+), özet ([0-9a-f]{16})\n$"));

} // namespace

void TestLedger::writesAreChainedWithTheGrandTotal()
{
    TempDatabase temp;
    settle(temp, QStringLiteral("Ayşe"), 150000);
    settle(temp, QStringLiteral("Can"), 100000);
    removeReportRecord(temp, 1);

    // The totals run 150000, then 150000 + 100000 = 250000, stay at 250000 for the journal record,
    // and end at 250000 - 150000 = 100000 when the first sale's deletion is chained.
    const QList<Entry> all = entries(temp.db());
    // The new database's settings record first, then the writes in their order; the deletion's
    // journal record is chained before the deletion itself, which takes its fee off the total.
    QCOMPARE(all.size(), 5);
    QCOMPARE(all[0].tablo, Schema::Ayarlar::Table);
    QCOMPARE(all[1].tablo, Schema::Rapor::Table);
    QCOMPARE(all[1].islem, QStringLiteral("Ekle"));
    QCOMPARE(all[1].toplam, qint64(150000));
    QCOMPARE(all[2].toplam, qint64(250000));
    QCOMPARE(all[3].tablo, Schema::Gunluk::Table);
    QCOMPARE(all[3].anahtar, qint64(1));
    QCOMPARE(all[3].toplam, qint64(250000));
    QCOMPARE(all[4].tablo, Schema::Rapor::Table);
    QCOMPARE(all[4].anahtar, qint64(1));
    QCOMPARE(all[4].islem, QStringLiteral("Sil"));
    QCOMPARE(all[4].toplam, qint64(100000));

    // The head must repeat the last entry: Sıra 5 with the total left after the deletion. Its
    // printed form shortens the digest to 16 characters, the same length verify takes after
    // --head.
    const Ledger::Head head = Ledger::head(temp.db().connection());
    QCOMPARE(head.sira, qint64(5));
    QCOMPARE(head.toplam, qint64(100000));
    QCOMPARE(Ledger::headText(head), QStringLiteral("Defter: Sıra 5 · ") + head.ozet.left(16));
}

void TestLedger::settingsChainTheRoundingAlone()
{
    TempDatabase temp;
    Dataset ayarlar(temp.db(), Schema::Ayarlar::Table);
    ayarlar.open();
    ayarlar.edit();
    ayarlar.field(Schema::Ayarlar::Unvan).setValue(QStringLiteral("Başka Kafe"));
    ayarlar.post();
    // Still the one entry from the database's creation: a new title alone is not chained.
    QCOMPARE(entries(temp.db()).size(), 1);
    ayarlar.edit();
    ayarlar.field(Schema::Ayarlar::Yuvarla).setValue(qint64(5000));
    ayarlar.post();
    const QList<Entry> all = entries(temp.db());
    QCOMPARE(all.size(), 2);
    QCOMPARE(all[1].tablo, Schema::Ayarlar::Table);
    QCOMPARE(all[1].islem, QStringLiteral("Değiştir"));
    QSqlQuery query(temp.db().connection());
    QVERIFY(query.exec("select \"Kayit\" from \"Defter\" where \"Sira\" = 2") && query.next());
    // The entry carries the rounding by itself, without the title changed before it or the
    // record's other fields.
    QCOMPARE(query.value(0).toString(), QStringLiteral("{\"Yuvarla\":5000}"));
    // Ends the select before the verifier reads through the same connection.
    query.finish();
    QCOMPARE(LedgerVerifier::verify(temp.db().connection()).findings, QStringList());
}

void TestLedger::ledgerRefusesChanges_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("serverOnly");
    QTest::newRow("update") << QStringLiteral("update \"Defter\" set \"Toplam\" = 0") << false;
    QTest::newRow("delete") << QStringLiteral("delete from \"Defter\"") << false;
    QTest::newRow("truncate") << QStringLiteral("truncate \"Defter\"") << true;
}

void TestLedger::ledgerRefusesChanges()
{
    QFETCH(QString, statement);
    QFETCH(bool, serverOnly);
    TempDatabase temp;
    if (serverOnly && !temp.isServer())
        return; // a file has no TRUNCATE
    settle(temp, QStringLiteral("Ayşe"), 150000);
    const Ledger::Head before = Ledger::head(temp.db().connection());
    QVERIFY_THROWS_EXCEPTION(KorvelantError, temp.exec(statement));
    // PostgreSQL refuses further statements in a transaction once one has failed, so it is rolled
    // back before the head can be read again.
    if (temp.isServer())
        temp.exec(QStringLiteral("rollback"));
    const Ledger::Head after = Ledger::head(temp.db().connection());
    QCOMPARE(after.sira, before.sira);
    QCOMPARE(after.ozet, before.ozet);
    QCOMPARE(after.toplam, before.toplam);
}

void TestLedger::writeThatCannotBeChainedDoesNotHappen()
{
    TempDatabase temp;
    // The fault sits on the ledger's table, not on Rapor: the sale's own insert would succeed, and
    // only chaining it fails. A count of 0 afterwards shows that both stand or fall together.
    temp.plantFault(QStringLiteral("insert"), Schema::Defter::Table);
    QVERIFY_THROWS_EXCEPTION(KorvelantError, settle(temp, QStringLiteral("Ayşe"), 150000));
    QCOMPARE(temp.count(Schema::Rapor::Table), 0);
    temp.removeFault(Schema::Defter::Table);
    // The same sale goes through once the fault is gone, and the verifier finds no gap or
    // half-written entry left by the failed attempt.
    settle(temp, QStringLiteral("Ayşe"), 150000);
    QCOMPARE(temp.count(Schema::Rapor::Table), 1);
    QCOMPARE(LedgerVerifier::verify(temp.db().connection()).findings, QStringList());
}

void TestLedger::untouchedDatabaseVerifiesClean()
{
    TempDatabase temp(true);
    fillSales(temp);
    const Ledger::Head head = Ledger::head(temp.db().connection());
    QString out;
    QCOMPARE(verify({temp.path()}, &out), 0);
    const QRegularExpressionMatch match = intact.match(out);
    QVERIFY2(match.hasMatch(), qPrintable(out));
    // Count and last Sıra both equal the head's, which holds only if numbering starts at 1 and
    // skips nothing.
    QCOMPARE(match.captured(1).toLongLong(), head.sira);
    QCOMPARE(match.captured(2).toLongLong(), head.sira);
    QCOMPARE(match.captured(3), head.ozet.left(16));
    // What verify printed is given back to it as a printed head and must be accepted, so the two
    // formats have to stay in step.
    QCOMPARE(verify({temp.path(), "--head", match.captured(2), match.captured(3)}, &out), 0);
}

void TestLedger::tamperingIsFound_data()
{
    QTest::addColumn<QStringList>("statements"); // {trigger, table} pairs are dropped first
    // A flat list read two at a time, trigger name and then its table; empty where the tampered
    // table needs no guard removed first.
    QTest::addColumn<QStringList>("triggers");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("fee lowered") << QStringList{"update \"Rapor\" set \"Ucret\" = 10000 where \"Kod\" = 1"}
                                 << QStringList()
                                 << QStringList{"Rapor tablosunda Kod 1 kaydı program dışında değiştirilmiş: "
                                                "Ucret 15 TL iken 1 TL."};
    QTest::newRow("row deleted") << QStringList{"delete from \"Rapor\" where \"Kod\" = 2"} << QStringList()
                                 << QStringList{"Rapor tablosunda Kod 2 kaydı program dışında silinmiş."};
    // Two sales are left, yet the new row gets Kod 4: key 3 belonged to the deleted sale and is
    // not given out again.
    QTest::newRow("row inserted")
        << QStringList{"insert into \"Rapor\" (\"Tarih\", \"Ucret\") values ('2024-03-15', 990000)"}
        << QStringList() << QStringList{"Rapor tablosunda Kod 4 kaydı program dışında eklenmiş."};
    QTest::newRow("journal record removed")
        << QStringList{"delete from \"Gunluk\" where \"Kod\" = 1"} << QStringList{"GunlukSilinmez", "Gunluk"}
        << QStringList{"Gunluk tablosunun GunlukSilinmez tetikleyicisi yok: program dışında kaldırılmış, "
                       "kayıtları değiştirilebilir.",
                       "Gunluk tablosunda Kod 1 kaydı program dışında silinmiş."};
    // Sıra 2 is the first sale, after the settings record. Its recorded fee is changed while its
    // digest is left alone, so the two no longer agree.
    QTest::newRow("ledger entry edited")
        << QStringList{"update \"Defter\" set \"Kayit\" = replace(\"Kayit\", '150000', '10000') where \"Sira\" = 2"}
        << QStringList{"DefterDegismez", "Defter"}
        << QStringList{"Defter tablosunun DefterDegismez tetikleyicisi yok: program dışında kaldırılmış, "
                       "kayıtları değiştirilebilir.",
                       "Defter: Sıra 2 (Rapor tablosunda Kod 1 kaydı) program dışında değiştirilmiş: özeti "
                       "tutmuyor."};
    QTest::newRow("ledger entry removed")
        << QStringList{"delete from \"Defter\" where \"Sira\" = 3"} << QStringList{"DefterSilinmez", "Defter"}
        << QStringList{"Defter: Sıra 2 ile 4 arasındaki kayıtlar eksik (boşluk)."};
}

void TestLedger::tamperingIsFound()
{
    QFETCH(QStringList, statements);
    QFETCH(QStringList, triggers);
    QFETCH(QStringList, found);
    TempDatabase temp;
    fillSales(temp);
    QStringList script;
    for (int i = 0; i + 1 < triggers.size(); i += 2)
        script << dropTrigger(temp, triggers[i], triggers[i + 1]);
    // The guards go first, since with them in place the ledger's and journal's changes would be
    // refused and there would be nothing to find.
    tamper(temp, script + statements);

    QString out;
    QCOMPARE(verify({temp.path()}, &out), 1);
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Each expected sentence must be a complete line of the output, but further lines are allowed:
    // removing one ledger entry also leaves its trigger missing, which that row does not list.
    for (const QString& finding : std::as_const(found))
        QVERIFY2(lines.contains(finding), qPrintable(out));
}

void TestLedger::rewrittenChainIsCaughtByHeadAndBackup()
{
    TempDatabase temp;
    fillSales(temp);
    // Taken before the rewrite, as a printout would be. It stands at Sıra 6: the settings record,
    // three sales, the journal record and the deletion.
    const Ledger::Head printed = Ledger::head(temp.db().connection());
    const QString backup = QDir(temp.folder()).filePath(QStringLiteral("Yedek.mdb"));
    if (!temp.isServer()) {
        // The connection is closed around the copy so that the backup is taken from a file this
        // test no longer has open.
        temp.closeConnection();
        QVERIFY(QFile::copy(temp.path(), backup));
        temp.reopen();
    }
    settle(temp, QStringLiteral("Eda"), 70000);

    // A fee lowered and the whole chain written again to match, with the program's own code; on a
    // file what DefterSon holds of the old chain goes too.
    QStringList rewrite{dropTrigger(temp, "DefterSilinmez", "Defter"), "delete from \"Defter\"",
                        "update \"Rapor\" set \"Ucret\" = 10000 where \"Kod\" = 1"};
    if (!temp.isServer())
        rewrite << QStringLiteral("delete from \"DefterSon\"");
    tamper(temp, rewrite);
    {
        Transaction transaction(temp.db());
        Ledger::chainExisting(temp.db());
        transaction.commit();
    }
    // Puts back the delete guard dropped for the rewrite. Verify reports a missing guard trigger
    // as a finding, so without this the next check would not return 0 and the rewritten chain
    // would not pass as consistent.
    for (const QString& sql : Ledger::createStatements(temp.db().engine()).filter(QStringLiteral("DefterSilinmez")))
        temp.exec(sql);

    QString out;
    QCOMPARE(verify({temp.path()}, &out), 0); // consistent in itself
    QCOMPARE(verify({temp.path(), "--head", QString::number(printed.sira), printed.ozet.left(16)}, &out), 1);
    // The rewritten chain is shorter than the printed head: it is not in it.
    QCOMPARE(out, QStringLiteral("Defter: basılı baş (Sıra %1 · %2) defterde yok: defter kısaltılmış ya da "
                                 "yeniden yazılmış.\n")
                      .arg(printed.sira)
                      .arg(printed.ozet.left(16)));
    // Sıra 2 does exist in the rewritten chain, so the answer is no longer that the head is
    // missing but that the digest at that place differs.
    QCOMPARE(verify({temp.path(), "--head", "2", printed.ozet.left(16)}, &out), 1);
    QVERIFY2(out.startsWith(QStringLiteral("Defter: Sıra 2 basılı özetle (%1) tutmuyor").arg(printed.ozet.left(16))),
             qPrintable(out));
    if (temp.isServer())
        return; // backups are files
    // The backup still holds the chain as it was before the rewrite, so comparing the two exposes
    // it even without a printed head.
    QCOMPARE(verify({temp.path(), "--against", backup}, &out), 1);
    QVERIFY2(out.contains(QStringLiteral("yedektekinden")) && out.contains(QStringLiteral("yeniden yazılmış")),
             qPrintable(out));
}

void TestLedger::olderDatabaseGainsTheLedger()
{
    TempDatabase temp(true);
    settle(temp, QStringLiteral("Ayşe"), 150000);
    settle(temp, QStringLiteral("Can"), 100000);
    // The database as the version before the ledger made it.
    tamper(temp, {dropTrigger(temp, "DefterDegismez", "Defter"), dropTrigger(temp, "DefterSilinmez", "Defter"),
                  temp.isServer() ? "drop table \"Defter\" cascade" : "drop table \"Defter\"",
                  temp.isServer() ? "update \"Surum\" set \"Surum\" = 2" : "pragma user_version = 2"});
    // Makes sure the ledger is really gone; otherwise the migration would have nothing to add and
    // the checks below would prove little.
    QVERIFY(!Ledger::exists(temp.db().connection()));
    QVERIFY(LedgerMigration::migrate(temp.db()));
    QVERIFY(!LedgerMigration::migrate(temp.db())); // once only
    QCOMPARE(temp.db().schemaVersion(), Schema::VersionWithLedger);
    // The six entries are two sales, two tariffs at indexes 2 and 3, the settings record and the
    // product. The total is built up again from the sales in key order, reaching 150000 + 100000 =
    // 250000 at the second.
    const QList<Entry> all = entries(temp.db());
    // Rapor in key order, then the tariffs, the settings record and the sample's product.
    QCOMPARE(all.size(), 6);
    QCOMPARE(all[0].tablo, Schema::Rapor::Table);
    QCOMPARE(all[0].anahtar, qint64(1));
    QCOMPARE(all[1].toplam, qint64(250000));
    QCOMPARE(all[4].tablo, Schema::Ayarlar::Table);
    QCOMPARE(all[5].tablo, Schema::Urunler::Table);
    QString out;
    QCOMPARE(verify({temp.path()}, &out), 0);
    QVERIFY2(intact.match(out).hasMatch(), qPrintable(out));
}

// No row names a database, so the complaint about the option has to come before any about a
// missing path. Each row gives only the beginning of the message, which is all the test compares.
void TestLedger::verifyArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("why");
    QTest::newRow("head without digest") << QStringList{"--head", "3"} << QStringLiteral("--head bir sıra");
    QTest::newRow("head not a number") << QStringList{"--head", "x", "0123456789abcdef"}
                                       << QStringLiteral("geçersiz sıra: x");
    QTest::newRow("digest too short") << QStringList{"--head", "3", "0123"}
                                      << QStringLiteral("geçersiz özet: 0123");
    QTest::newRow("against without backup") << QStringList{"--against"} << QStringLiteral("--against bir yedek");
    QTest::newRow("unknown option") << QStringList{"--all"} << QStringLiteral("bilinmeyen seçenek: --all");
}

void TestLedger::verifyArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, why);
    QString out;
    QString err;
    // Code 2 keeps a mistyped command apart from code 1, which says that the ledger was read and
    // something was found.
    QCOMPARE(runDbTool(QStringList{"verify"} + arguments, &out, &err), 2);
    QVERIFY2(err.startsWith(QStringLiteral("korvelant-db: ") + why), qPrintable(err));
}

QTEST_GUILESS_MAIN(TestLedger)
#include "TestLedger.moc"
