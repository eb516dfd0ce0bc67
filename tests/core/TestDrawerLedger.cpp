// The drawer's records in the chained ledger: operators, shifts, their counts and cash movements
// are chained as they are written, verify finds them changed behind the program's back, and a
// database whose drawer records were written before the ledger took them in has them chained once.
#include "BehindTheBack.h"
#include "ManualClock.h"
#include "TempDatabase.h"

#include "base/Clock.h"
#include "base/Money.h"
#include "takings/OperatorBook.h"
#include "takings/ShiftBook.h"
#include "upkeep/LedgerMigration.h"
#include "upkeep/SchemaUpgrade.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// Tables and kinds of the ledger's entries, oldest first.
QStringList entries(Database& db)
{
    QSqlQuery query(db.connection());
    if (!query.exec(QStringLiteral("select \"Tablo\", \"Islem\" from \"Defter\" order by \"Sira\"")))
        throw KorvelantError(query.lastError().text());
    QStringList found;
    while (query.next())
        found << query.value(0).toString() + QLatin1Char(' ') + query.value(1).toString();
    return found;
}

// A day at the drawer: two operators, a shift with a float, a pay-in, a pay-out and a blind close.
void dayAtTheDrawer(Database& db, const Clock& clock)
{
    OperatorBook operators(db, clock);
    const qint64 manager = operators.add(QStringLiteral("Ayşe"), OperatorBook::Role::Manager, {}, QStringLiteral("80417"));
    operators.add(QStringLiteral("Mehmet"), OperatorBook::Role::Cashier, {}, QStringLiteral("936251"));
    ShiftBook book(db, QStringLiteral("Kasa1"), clock);
    book.open(manager, Money::fromWhole(100));
    book.payIn(Money::fromWhole(50), QStringLiteral("bozuk para"));
    book.payOut(Money::fromWhole(20), QStringLiteral("ekmek"));
    book.close(manager, {{Money::fromWhole(100), 1}, {Money::fromWhole(20), 1}, {Money::fromWhole(10), 1}});
}

} // namespace

class TestDrawerLedger : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestServer::addEngineRows(); }
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void drawerRecordsAreChained();
    void changedMovementIsFound();
    void olderDrawerRecordsAreChainedOnce();
};

void TestDrawerLedger::drawerRecordsAreChained()
{
    TempDatabase temp;
    const QStringList before = entries(temp.db());
    ManualClock clock{QDateTime(QDate(2026, 3, 21), QTime(9, 0))};
    dayAtTheDrawer(temp.db(), clock);
    const QStringList added = entries(temp.db()).mid(before.size());
    QCOMPARE(added, (QStringList{"Kasiyer Ekle", "Kasiyer Ekle", "Vardiya Ekle", "KasaHareketi Ekle",
                                 "KasaHareketi Ekle", "VardiyaSayim Ekle", "VardiyaSayim Ekle",
                                 "VardiyaSayim Ekle", "Vardiya Değiştir"}));
    // A right PIN with nothing to reset writes nothing, so a sign-in leaves no entry.
    OperatorBook operators(temp.db(), clock);
    operators.signIn(operators.find(QStringLiteral("Ayşe"))->kod, QStringLiteral("80417"));
    QCOMPARE(entries(temp.db()).size(), before.size() + added.size());
    QString out;
    QVERIFY2(verifyLedger(temp.path(), &out) == 0, qPrintable(out));
}

void TestDrawerLedger::changedMovementIsFound()
{
    TempDatabase temp;
    ManualClock clock{QDateTime(QDate(2026, 3, 21), QTime(9, 0))};
    dayAtTheDrawer(temp.db(), clock);
    // The pay-out made smaller and the count raised, as someone with the database's file could.
    const bool server = temp.isServer();
    tamper(temp, {server ? QStringLiteral("drop trigger \"KasaHareketiDegismez\" on \"KasaHareketi\"")
                         : QStringLiteral("drop trigger \"KasaHareketiDegismez_update\""),
                  server ? QStringLiteral("drop trigger \"VardiyaSayimDegismez\" on \"VardiyaSayim\"")
                         : QStringLiteral("drop trigger \"VardiyaSayimDegismez_update\""),
                  QStringLiteral("update \"KasaHareketi\" set \"Tutar\" = 100000 where \"Kod\" = 2"),
                  QStringLiteral("update \"VardiyaSayim\" set \"Adet\" = 2 where \"Kod\" = 1")});
    QString out;
    QCOMPARE(verifyLedger(temp.path(), &out), 1);
    QVERIFY2(out.contains(QStringLiteral("KasaHareketi tablosunda Kod 2 kaydı program dışında değiştirilmiş")),
             qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("VardiyaSayim tablosunda Kod 1 kaydı program dışında değiştirilmiş")),
             qPrintable(out));
}

void TestDrawerLedger::olderDrawerRecordsAreChainedOnce()
{
    TempDatabase temp;
    // What a program of the version before wrote: drawer records the ledger never saw.
    const bool server = temp.isServer();
    tamper(temp, {QStringLiteral("insert into \"Kasiyer\" (\"Ad\", \"KisaAd\", \"Rol\", \"Aktif\", \"Hatali\") "
                                 "values ('Ayşe', 'Ayşe', 'Yönetici', 1, 0)"),
                  QStringLiteral("insert into \"Vardiya\" (\"Kasa\", \"Kasiyer\", \"Acilis\", \"AcilisKasasi\") "
                                 "values ('Kasa1', 1, '2026-03-20 09:00:00', 1000000)"),
                  QStringLiteral("insert into \"KasaHareketi\" (\"Vardiya\", \"Zaman\", \"Tur\", \"Tutar\") "
                                 "values (1, '2026-03-20 10:00:00', 'Giriş', 500000)"),
                  server ? QStringLiteral("update \"Surum\" set \"Surum\" = %1").arg(Schema::VersionWithoutDrawerChain)
                         : QStringLiteral("pragma user_version = %1").arg(Schema::VersionWithoutDrawerChain)});
    const qint64 before = entries(temp.db()).size();
    QString out;
    QCOMPARE(verifyLedger(temp.path(), &out), 1); // unchained, they read as written outside the program

    // The drawer's step, and every one after it.
    QCOMPARE(SchemaUpgrade::upgrade(temp.db()), Schema::Version - Schema::VersionWithoutDrawerChain);
    QCOMPARE(SchemaUpgrade::upgrade(temp.db()), 0); // once only
    QCOMPARE(temp.db().schemaVersion(), Schema::Version);
    QCOMPARE(entries(temp.db()).mid(before),
             (QStringList{"KasaHareketi Ekle", "Vardiya Ekle", "Kasiyer Ekle"}));
    QVERIFY2(verifyLedger(temp.path(), &out) == 0, qPrintable(out));
}

QTEST_GUILESS_MAIN(TestDrawerLedger)
#include "TestDrawerLedger.moc"
