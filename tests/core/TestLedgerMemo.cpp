// A file's connection chains after the head it remembers only while the file is as it left it:
// another connection's settles, a transaction rolled back, an entry added behind its back and a key
// used again by another connection are each seen, and the chain stays one and verifies clean.
#include "LedgerSales.h"
#include "TempDatabase.h"

#include "store/Dataset.h"
#include "takings/Ledger.h"
#include "takings/LedgerVerifier.h"

#include <QLocale>
#include <QTest>

class TestLedgerMemo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void twoConnectionsInTurn();
    void rolledBackEntryIsForgotten();
    void entryAddedBehindItsBack();
    void keyUsedAgainAtAnotherConnection();
};

namespace {

using LedgerSales::changeFee;

// A settle on the connection given, as the program's datasets write it.
qint64 settleOn(Database& db, const QString& user, qint64 fee)
{
    Dataset rapor(db, Schema::Rapor::Table);
    rapor.open();
    rapor.append();
    rapor.field(Schema::Rapor::Tarih).setValue(QStringLiteral("2024-03-14"));
    rapor.field(Schema::Rapor::Kullanici).setValue(user);
    rapor.field(Schema::Rapor::Ucret).setValue(fee);
    rapor.post();
    return rapor.field(Schema::Rapor::Kod).value().toLongLong();
}

struct Entries
{
    qint64 count = 0;
    qint64 last = 0;
    qint64 toplam = 0;
};

Entries entriesOf(Database& db)
{
    QSqlQuery query(db.connection());
    Entries entries;
    if (query.exec("select count(*), max(\"Sira\"), (select \"Toplam\" from \"Defter\" order by \"Sira\" desc"
                   " limit 1) from \"Defter\"") &&
        query.next())
        entries = {query.value(0).toLongLong(), query.value(1).toLongLong(), query.value(2).toLongLong()};
    return entries;
}

void verifyClean(Database& db)
{
    const LedgerVerifier::Result result = LedgerVerifier::verify(db.connection());
    QCOMPARE(result.findings, QStringList());
    const Entries entries = entriesOf(db);
    // No gap and no entry twice: as many entries as the last Sira.
    QCOMPARE(entries.count, entries.last);
}

// A settle of 4 TL here, chained right after the head the file holds now.
void settleFollowsTheHead(Database& db)
{
    const Entries before = entriesOf(db);
    settleOn(db, QStringLiteral("Deniz"), 40000);
    const Entries after = entriesOf(db);
    QCOMPARE(after.last, before.last + 1);
    QCOMPARE(after.toplam, before.toplam + 40000);
    verifyClean(db);
}

} // namespace

void TestLedgerMemo::twoConnectionsInTurn()
{
    TempDatabase temp(false, Schema::Engine::SQLite);
    Database other(temp.path());
    const qint64 before = entriesOf(temp.db()).toplam;
    for (int i = 0; i < 4; ++i) {
        settleOn(temp.db(), QStringLiteral("Ayşe %1").arg(i), 10000);
        settleOn(temp.db(), QStringLiteral("Can %1").arg(i), 20000);
        settleOn(other, QStringLiteral("Deniz %1").arg(i), 40000);
    }
    verifyClean(temp.db());
    QCOMPARE(entriesOf(other).toplam, before + 4 * 70000);
}

void TestLedgerMemo::rolledBackEntryIsForgotten()
{
    TempDatabase temp(false, Schema::Engine::SQLite);
    settleOn(temp.db(), QStringLiteral("Ayşe"), 10000);
    const Entries before = entriesOf(temp.db());
    {
        // The settle's entry is chained, then its transaction gives up.
        Transaction transaction(temp.db());
        settleOn(temp.db(), QStringLiteral("Can"), 20000);
        QCOMPARE(entriesOf(temp.db()).last, before.last + 1);
        transaction.rollback();
    }
    QCOMPARE(entriesOf(temp.db()).last, before.last);
    settleFollowsTheHead(temp.db());
}

void TestLedgerMemo::entryAddedBehindItsBack()
{
    TempDatabase temp(false, Schema::Engine::SQLite);
    settleOn(temp.db(), QStringLiteral("Ayşe"), 10000);
    // Another connection settles while this one stays open: the next entry here follows it.
    {
        Database other(temp.path());
        settleOn(other, QStringLiteral("Can"), 20000);
    }
    settleFollowsTheHead(temp.db());
}

void TestLedgerMemo::keyUsedAgainAtAnotherConnection()
{
    TempDatabase temp(false, Schema::Engine::SQLite);
    settleOn(temp.db(), QStringLiteral("Ayşe"), 10000);
    const qint64 last = settleOn(temp.db(), QStringLiteral("Can"), 20000);
    {
        // Another connection changes the newest sale, so that DefterSon holds it, and deletes it.
        Database other(temp.path());
        changeFee(other, last, 15000);
        Dataset rapor(other, Schema::Rapor::Table);
        rapor.open();
        QVERIFY(rapor.locate(Schema::Rapor::Kod, last));
        rapor.remove();
    }
    // A sale written here again under that key.
    const qint64 again = last;
    LedgerSales::settleUnderKey(temp, again, QStringLiteral("Deniz"), 40000);
    // Changed here, it is chained against the settle just made, not against what was deleted.
    const Entries before = entriesOf(temp.db());
    changeFee(temp, again, 30000);
    QCOMPARE(entriesOf(temp.db()).toplam, before.toplam - 10000);
    verifyClean(temp.db());
}

QTEST_GUILESS_MAIN(TestLedgerMemo)
#include "TestLedgerMemo.moc"
