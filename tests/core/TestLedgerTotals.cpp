// The perpetual grand total as verify checks it: a fee changed in the program adds its difference,
// and a total forged on one entry, with every digest after it sealed again to match, is found at
// that entry and nowhere else.
#include "LedgerSales.h"
#include "TempDatabase.h"

#include "store/Dataset.h"
#include "takings/Ledger.h"
#include "takings/LedgerVerifier.h"

#include <QLocale>
#include <QTest>

class TestLedgerTotals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestServer::addEngineRows(); }
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void changedFeeAddsItsDifference();
    void forgedTotalIsFound_data();
    void forgedTotalIsFound();
};

namespace {

using LedgerSales::changeFee;
using LedgerSales::settle;

void removeReportRecord(TempDatabase& temp, qint64 kod)
{
    Dataset rapor(temp.db(), Schema::Rapor::Table);
    rapor.open();
    if (!rapor.locate(Schema::Rapor::Kod, kod))
        QFAIL("no such record");
    rapor.remove();
}

QList<LedgerEntry> chain(TempDatabase& temp)
{
    QSqlQuery query(temp.db().connection());
    if (!query.exec(
            QStringLiteral("select \"Sira\", \"Zaman\", \"Tablo\", \"Anahtar\", \"Islem\", \"Kayit\", "
                           "\"Toplam\", \"Onceki\", \"Ozet\" from \"Defter\" order by \"Sira\"")))
        throw KorvelantError(query.lastError().text());
    QList<LedgerEntry> entries;
    while (query.next()) {
        LedgerEntry entry;
        entry.sira = query.value(0).toLongLong();
        entry.zaman = query.value(1).toString();
        entry.tablo = query.value(2).toString();
        entry.anahtar = query.value(3).toLongLong();
        entry.islem = query.value(4).toString();
        entry.kayit = query.value(5).toString();
        entry.toplam = query.value(6).toLongLong();
        entry.onceki = query.value(7).toString();
        entry.ozet = query.value(8).toString();
        entries << entry;
    }
    return entries;
}

// Adds by to the total of the entry at sira and of every entry after it, and seals them all again,
// as one who knows the byte form would: each digest and link is right, only the total is forged.
void forgeTotal(TempDatabase& temp, qint64 sira, qint64 by)
{
    QList<LedgerEntry> entries = chain(temp);
    const QString dropGuard = temp.isServer()
                                  ? QStringLiteral("drop trigger \"DefterDegismez\" on \"Defter\"")
                                  : QStringLiteral("drop trigger \"DefterDegismez\"");
    temp.exec(dropGuard);
    QString previous = LedgerEntry::noDigest();
    for (LedgerEntry& entry : entries) {
        if (entry.sira >= sira) {
            entry.toplam += by;
            entry.onceki = previous;
            entry.ozet = entry.digest();
            temp.exec(
                QStringLiteral("update \"Defter\" set \"Toplam\" = ?, \"Onceki\" = ?, \"Ozet\" = ? where "
                               "\"Sira\" = ?"),
                {entry.toplam, entry.onceki, entry.ozet, entry.sira});
        }
        previous = entry.ozet;
    }
    for (const QString& sql :
         Ledger::createStatements(temp.db().engine()).filter(QStringLiteral("DefterDegismez")))
        temp.exec(sql);
}

} // namespace

void TestLedgerTotals::changedFeeAddsItsDifference()
{
    TempDatabase temp;
    const qint64 kod = settle(temp, QStringLiteral("Ayşe"), 150000);
    changeFee(temp, kod, 120000);
    settle(temp, QStringLiteral("Can"), 100000);
    const QList<LedgerEntry> entries = chain(temp);
    QCOMPARE(entries.size(), 4); // the settings, the sale, its change, the next sale
    QCOMPARE(entries[2].islem, LedgerEntry::updateText());
    QCOMPARE(entries[2].toplam, qint64(120000));
    QCOMPARE(entries[3].toplam, qint64(220000));
    const LedgerVerifier::Result result = LedgerVerifier::verify(temp.db().connection());
    QCOMPARE(result.findings, QStringList());
    QCOMPARE(result.head.toplam, qint64(220000));
    QCOMPARE(result.entries, qint64(4));
}

void TestLedgerTotals::forgedTotalIsFound_data()
{
    QTest::addColumn<qint64>("sira");
    QTest::addColumn<QString>("record");
    // The chain: 1 the settings, 2 and 3 two sales, 4 the first one's change, 5 the journal record of
    // its deletion, 6 the deletion, 7 a last sale.
    QTest::newRow("an addition") << qint64(3) << QStringLiteral("Rapor tablosunda Kod 2 kaydı");
    QTest::newRow("a change") << qint64(4) << QStringLiteral("Rapor tablosunda Kod 1 kaydı");
    QTest::newRow("a deletion") << qint64(6) << QStringLiteral("Rapor tablosunda Kod 1 kaydı");
    QTest::newRow("an entry with no amount") << qint64(5) << QStringLiteral("Gunluk tablosunda Kod 1 kaydı");
}

void TestLedgerTotals::forgedTotalIsFound()
{
    QFETCH(qint64, sira);
    QFETCH(QString, record);
    TempDatabase temp;
    const qint64 first = settle(temp, QStringLiteral("Ayşe"), 150000);
    settle(temp, QStringLiteral("Can"), 100000);
    changeFee(temp, first, 90000);
    removeReportRecord(temp, first);
    settle(temp, QStringLiteral("Deniz"), 50000);
    QCOMPARE(LedgerVerifier::verify(temp.db().connection()).findings, QStringList());
    QCOMPARE(chain(temp).size(), 7);

    forgeTotal(temp, sira, -10000);
    const LedgerVerifier::Result result = LedgerVerifier::verify(temp.db().connection());
    QCOMPARE(
        result.findings,
        QStringList{QStringLiteral("Defter: Sıra %1 (%2) genel toplamı tutmuyor.").arg(sira).arg(record)});
    QCOMPARE(result.head.toplam, qint64(150000 - 10000));
}

QTEST_GUILESS_MAIN(TestLedgerTotals)
#include "TestLedgerTotals.moc"
