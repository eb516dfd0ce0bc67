// How a change on a file finds the record's last ledger entry without an index the settle would
// write: a settle leaves DefterSon alone; a change finds what it chained before whether DefterSon
// holds the record, does not, or holds a wrong Sira for it; a key used again moves it; a file whose
// ledger kept its old form (no DefterSon, the index DefterKayit) finds it all the same.
#include "BehindTheBack.h"
#include "LedgerSales.h"
#include "TempDatabase.h"

#include "store/Dataset.h"
#include "takings/Ledger.h"
#include "takings/LedgerVerifier.h"

#include <QLocale>
#include <QTest>

class TestLedgerLast : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void settleLeavesItAlone();
    void changeChainsAfterTheLastEntry_data();
    void changeChainsAfterTheLastEntry();
    void keyUsedAgainMovesIt();
};

namespace {

using LedgerSales::changeFee;
using LedgerSales::settle;

// "Tablo Anahtar Sira" for each record DefterSon holds.
QStringList held(TempDatabase& temp)
{
    QSqlQuery query(temp.db().connection());
    QStringList rows;
    if (!query.exec("select \"Tablo\" || ' ' || \"Anahtar\" || ' ' || \"Sira\" from \"DefterSon\""
                    " order by 1"))
        throw KorvelantError(query.lastError().text());
    while (query.next())
        rows << query.value(0).toString();
    return rows;
}

struct Last
{
    qint64 sira = 0;
    QString islem;
    qint64 toplam = 0;
};

Last lastEntry(TempDatabase& temp)
{
    QSqlQuery query(temp.db().connection());
    Last last;
    if (query.exec("select \"Sira\", \"Islem\", \"Toplam\" from \"Defter\" order by \"Sira\" desc limit 1") &&
        query.next())
        last = {query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toLongLong()};
    return last;
}

} // namespace

void TestLedgerLast::settleLeavesItAlone()
{
    TempDatabase temp(false, Schema::Engine::SQLite);
    for (int i = 0; i < 5; ++i)
        settle(temp, QStringLiteral("Müşteri %1").arg(i), 50000);
    QCOMPARE(held(temp), QStringList());
    QCOMPARE(lastEntry(temp).islem, QStringLiteral("Ekle"));
}

void TestLedgerLast::changeChainsAfterTheLastEntry_data()
{
    // Statements run behind the program's back between the first change and the second; %1 is the
    // changed record's Kod, %2 the Kod of another record.
    QTest::addColumn<QStringList>("between");
    QTest::addColumn<bool>("oldForm");
    // What verify says before the change: a Sira DefterSon holds wrongly is named, with the record.
    QTest::addColumn<QString>("finding");
    // Whether what DefterSon holds misleads the change, so that verify still finds the books wrong.
    QTest::addColumn<bool>("misled");
    const QString wrong =
        QStringLiteral("DefterSon: Rapor tablosunda Kod 1 kaydı için son defter kaydı Sıra %1 "
                       "gösteriliyor, defterde Sıra 4: program dışında değiştirilmiş.");
    QTest::newRow("held") << QStringList() << false << QString() << false;
    QTest::newRow("no longer held") << QStringList{"delete from \"DefterSon\""} << false << QString()
                                    << false;
    QTest::newRow("held at another record's entry")
        << QStringList{"update \"DefterSon\" set \"Sira\" = (select max(\"Sira\") from \"Defter\""
                       " where \"Tablo\" = 'Rapor' and \"Anahtar\" = %2)"}
        << false << wrong.arg(3) << false;
    // Its own earlier entry misleads the change itself; verify names it before and after.
    QTest::newRow("held at its own entry before")
        << QStringList{"update \"DefterSon\" set \"Sira\" = 2"} << false << wrong.arg(2) << true;
    QTest::newRow("held past the head")
        << QStringList{"update \"DefterSon\" set \"Sira\" = 9999"} << false << wrong.arg(9999) << false;
    QTest::newRow("ledger of the old form")
        << QStringList{"drop table \"DefterSon\"",
                       "create index \"DefterKayit\" on \"Defter\" (\"Tablo\", \"Anahtar\", \"Sira\")"}
        << true << QString() << false;
}

void TestLedgerLast::changeChainsAfterTheLastEntry()
{
    QFETCH(QStringList, between);
    QFETCH(bool, oldForm);
    QFETCH(QString, finding);
    QFETCH(bool, misled);
    TempDatabase temp(false, Schema::Engine::SQLite);
    const qint64 kod = settle(temp, QStringLiteral("Ayşe"), 150000);
    // Settled after it, so that its last entry is not at the head.
    const qint64 other = settle(temp, QStringLiteral("Can"), 100000);
    changeFee(temp, kod, 120000);
    const qint64 changed = lastEntry(temp).sira;
    settle(temp, QStringLiteral("Deniz"), 70000);
    QCOMPARE(held(temp), QStringList({QStringLiteral("Rapor %1 %2").arg(kod).arg(changed)}));

    QStringList statements;
    for (const QString& sql : between)
        statements << QString(sql).replace("%1", QString::number(kod)).replace("%2", QString::number(other));
    if (!statements.isEmpty())
        tamper(temp, statements);
    QCOMPARE(LedgerVerifier::verify(temp.db().connection()).findings,
             finding.isEmpty() ? QStringList() : QStringList{finding});

    const Last before = lastEntry(temp);
    changeFee(temp, kod, 90000);
    const Last after = lastEntry(temp);
    if (misled) {
        QVERIFY(!LedgerVerifier::verify(temp.db().connection()).findings.isEmpty());
        return;
    }
    QCOMPARE(after.sira, before.sira + 1);
    QCOMPARE(after.islem, QStringLiteral("Değiştir"));
    // The difference to the fee it chained last, 120000, not to the one it was settled with.
    QCOMPARE(after.toplam, before.toplam - 30000);
    if (!oldForm)
        QCOMPARE(held(temp), QStringList({QStringLiteral("Rapor %1 %2").arg(kod).arg(after.sira)}));
    QCOMPARE(LedgerVerifier::verify(temp.db().connection()).findings, QStringList());

    // A change of nothing the ledger keeps adds no entry, however the last one was found.
    changeFee(temp, kod, 90000);
    QCOMPARE(lastEntry(temp).sira, after.sira);
}

void TestLedgerLast::keyUsedAgainMovesIt()
{
    TempDatabase temp(false, Schema::Engine::SQLite);
    const qint64 kod = settle(temp, QStringLiteral("Ayşe"), 150000);
    settle(temp, QStringLiteral("Can"), 100000);
    {
        Dataset rapor(temp.db(), Schema::Rapor::Table);
        rapor.open();
        QVERIFY(rapor.locate(Schema::Rapor::Kod, kod));
        rapor.remove();
    }
    const Last removed = lastEntry(temp);
    QCOMPARE(removed.islem, QStringLiteral("Sil"));
    QCOMPARE(held(temp), QStringList({QStringLiteral("Rapor %1 %2").arg(kod).arg(removed.sira)}));

    LedgerSales::settleUnderKey(temp, kod, QStringLiteral("Eda"), 80000);
    QCOMPARE(held(temp), QStringList({QStringLiteral("Rapor %1 %2").arg(kod).arg(removed.sira + 1)}));

    changeFee(temp, kod, 60000);
    const Last after = lastEntry(temp);
    QCOMPARE(after.islem, QStringLiteral("Değiştir"));
    QCOMPARE(after.toplam, removed.toplam + 80000 - 20000);
    QCOMPARE(LedgerVerifier::verify(temp.db().connection()).findings, QStringList());
}

QTEST_GUILESS_MAIN(TestLedgerLast)
#include "TestLedgerLast.moc"
