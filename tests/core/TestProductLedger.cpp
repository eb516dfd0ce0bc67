// The ledger over the products: every write of Urunler and every settled product line (RaporKalem)
// is chained; korvelant-db verify finds a price, a line or a product changed with sqlite3 or psql
// behind the program's back; a database of the version before has its records chained once and
// verifies clean.
#include "AccountFixture.h"
#include "BehindTheBack.h"
#include "SettledProducts.h"
#include "TempDatabase.h"

#include "base/Money.h"
#include "board/AccountFlow.h"
#include "board/AccountLines.h"
#include "store/Dataset.h"
#include "takings/Ledger.h"
#include "upkeep/DatabaseBuilder.h"
#include "upkeep/SchemaUpgrade.h"

#include <QLocale>
#include <QTest>

namespace {

constexpr qint64 TL = Money::Scale;
using SettledProducts::line;

// The entries of a table in the ledger: (Anahtar, Islem) in order.
QList<std::pair<qint64, QString>> entriesOf(Database& db, const QString& table)
{
    QSqlQuery query(db.connection());
    query.prepare(QStringLiteral(
        "select \"Anahtar\", \"Islem\" from \"Defter\" where \"Tablo\" = ? order by \"Sira\""));
    query.addBindValue(table);
    if (!query.exec())
        throw KorvelantError(query.lastError().text());
    QList<std::pair<qint64, QString>> result;
    while (query.next())
        result.append({query.value(0).toLongLong(), query.value(1).toString()});
    return result;
}

qint64 addProduct(TempDatabase& temp, const QString& name, qint64 price, int rate)
{
    return temp.insert(Schema::Urunler::Table, {{Schema::Urunler::Ad, name},
                                                {Schema::Urunler::Fiyat, price},
                                                {Schema::Urunler::KDV, rate},
                                                {Schema::Urunler::Aktif, 1}});
}

// A settled record written through the program's store, so the ledger chains it, and its lines in
// the same transaction, as the settle writes them.
qint64 settleWithLines(TempDatabase& temp, qint64 timeFee, const QList<ProductLine>& lines)
{
    Database& db = temp.db();
    const qint64 ucret = timeFee + ProductSums::total(lines);
    Transaction transaction(db);
    const qint64 kod =
        temp.insert(Schema::Rapor::Table, {{Schema::Rapor::Tarih, QStringLiteral("2027-01-04")},
                                           {Schema::Rapor::Kullanici, QStringLiteral("Ayşe")},
                                           {Schema::Rapor::Ucret, ucret},
                                           {Schema::Rapor::Alinan, ucret},
                                           {Schema::Rapor::Kalan, qint64(0)}});
    AccountLines::writeReportLines(db, kod, lines);
    transaction.commit();
    return kod;
}

// Tea and toast on the shelf, and one account settled with two teas and a toast.
void fillProducts(TempDatabase& temp)
{
    addProduct(temp, QStringLiteral("Çay"), 15 * TL, 10);
    addProduct(temp, QStringLiteral("Tost"), 60 * TL, 10);
    settleWithLines(
        temp, 40 * TL,
        {line(QStringLiteral("Çay"), 2, 15 * TL, 10), line(QStringLiteral("Tost"), 1, 60 * TL, 10)});
}

} // namespace

class TestProductLedger : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestServer::addEngineRows(); }
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void productsAndSettledLinesAreChained();
    void theSettleChainsItsLinesAfterItsRecord();
    void tamperingIsFound_data();
    void tamperingIsFound();
    void olderDatabaseIsChainedOnceAndVerifiesClean();
};

void TestProductLedger::productsAndSettledLinesAreChained()
{
    TempDatabase temp;
    fillProducts(temp);
    const QString added = LedgerEntry::insertText();
    QCOMPARE(entriesOf(temp.db(), Schema::Urunler::Table),
             (QList<std::pair<qint64, QString>>{{1, added}, {2, added}}));
    QCOMPARE(entriesOf(temp.db(), Schema::RaporKalem::Table),
             (QList<std::pair<qint64, QString>>{{1, added}, {2, added}}));
    // The lines' money is in the settled record's Ucret already: the grand total counts it once.
    QCOMPARE(Ledger::head(temp.db().connection()).toplam, 130 * TL);

    // A price changed in the program is chained as a change.
    Dataset urunler(temp.db(), Schema::Urunler::Table);
    urunler.open();
    urunler.first();
    urunler.edit();
    urunler.field(Schema::Urunler::Fiyat).setMoney(16 * TL);
    urunler.post();
    QCOMPARE(entriesOf(temp.db(), Schema::Urunler::Table).last(),
             (std::pair<qint64, QString>{1, LedgerEntry::updateText()}));

    QString out;
    QCOMPARE(verifyLedger(temp.path(), &out), 0);
    QVERIFY2(out.startsWith(QStringLiteral("Defter sağlam:")), qPrintable(out));
}

// Through the settle itself: the record, then each of its lines, in its transaction.
void TestProductLedger::theSettleChainsItsLinesAfterItsRecord()
{
    AccountFixture f;
    const qint64 kod = f.open(QStringLiteral("Gülşen"), QStringLiteral("14:05:00"), 60);
    AccountLines::add(f.db, kod, QStringLiteral("Çay"), 2, 15 * TL, 10);
    AccountLines::add(f.db, kod, QStringLiteral("Baskı (sayfa)"), 20, 7500, 20);
    f.reloadBoard();
    f.board.SelectedRow = 1;
    f.clock.set(QDateTime(f.clock.now().date(), QTime(15, 5, 0)));
    const AccountFlow::Closing closing = AccountFlow::beginClose(f.board, *f.hesap, 1, f.clock);
    f.hesap->field("Alinan").setMoney(200 * TL);
    AccountFlow::settleAccount(f.db, *f.hesap, *f.rapor, closing.kod, closing.closingFee);

    QSqlQuery query(f.db.connection());
    QVERIFY(query.exec(QStringLiteral("select \"Tablo\", \"Anahtar\" from \"Defter\" where \"Tablo\" in "
                                      "('Rapor', 'RaporKalem') order by \"Sira\"")));
    QStringList chained;
    while (query.next())
        chained << query.value(0).toString() + QLatin1Char(' ') + query.value(1).toString();
    QCOMPARE(chained, (QStringList{"Rapor 1", "RaporKalem 1", "RaporKalem 2"}));
    QString out;
    QVERIFY2(verifyLedger(f.temp.path(), &out) == 0, qPrintable(out));
}

void TestProductLedger::tamperingIsFound_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("found");
    QTest::newRow("price lowered")
        << "update \"Urunler\" set \"Fiyat\" = 10000 where \"Kod\" = 1"
        << "Urunler tablosunda Kod 1 kaydı program dışında değiştirilmiş: Fiyat 15 TL "
           "iken 1 TL.";
    QTest::newRow("rate changed")
        << "update \"Urunler\" set \"KDV\" = 1 where \"Kod\" = 2"
        << "Urunler tablosunda Kod 2 kaydı program dışında değiştirilmiş: KDV 10 iken 1.";
    QTest::newRow("product added")
        << "insert into \"Urunler\" (\"Ad\", \"Fiyat\", \"KDV\", \"Aktif\") values "
           "('Kola', 300000, 20, 1)"
        << "Urunler tablosunda Kod 3 kaydı program dışında eklenmiş.";
    QTest::newRow("line's amount lowered")
        << "update \"RaporKalem\" set \"Tutar\" = 0 where \"Kod\" = 2"
        << "RaporKalem tablosunda Kod 2 kaydı program dışında değiştirilmiş: "
           "Tutar 60 TL iken 0 TL.";
    QTest::newRow("line deleted") << "delete from \"RaporKalem\" where \"Kod\" = 1"
                                  << "RaporKalem tablosunda Kod 1 kaydı program dışında silinmiş.";
}

void TestProductLedger::tamperingIsFound()
{
    QFETCH(QString, statement);
    QFETCH(QString, found);
    TempDatabase temp;
    fillProducts(temp);
    tamper(temp, {statement});
    QString out;
    QCOMPARE(verifyLedger(temp.path(), &out), 1);
    QVERIFY2(out.split(QLatin1Char('\n')).contains(found), qPrintable(out));
}

// A database of the version before: products and settled lines written when the ledger did not
// chain them, and one product it did. The step chains each of the others once.
void TestProductLedger::olderDatabaseIsChainedOnceAndVerifiesClean()
{
    TempDatabase temp;
    addProduct(temp, QStringLiteral("Çay"), 15 * TL, 10);
    temp.exec(
        QStringLiteral("insert into \"Urunler\" (\"Ad\", \"Fiyat\", \"KDV\", \"Aktif\") values (?, ?, ?, ?)"),
        {QStringLiteral("Baskı (sayfa)"), qint64(7500), 20, 1});
    const qint64 kod =
        temp.insert(Schema::Rapor::Table,
                    {{Schema::Rapor::Tarih, QStringLiteral("2027-01-04")}, {Schema::Rapor::Ucret, 15 * TL}});
    for (int i = 0; i < 2; ++i)
        temp.exec(
            QStringLiteral("insert into \"RaporKalem\" (\"Rapor\", \"Urun\", \"Adet\", \"Fiyat\", \"KDV\", "
                           "\"Tutar\") values (?, ?, ?, ?, ?, ?)"),
            {kod, QStringLiteral("Baskı (sayfa)"), qint64(10), qint64(7500), 20, qint64(75000)});
    temp.db().setSchemaVersion(Schema::VersionWithoutProductChain);

    QString out;
    QCOMPARE(verifyLedger(temp.path(), &out), 1);
    QVERIFY2(out.contains(QStringLiteral("Urunler tablosunda Kod 2 kaydı program dışında eklenmiş.")),
             qPrintable(out));
    QStringList notes;
    QCOMPARE(DatabaseBuilder::check(temp.path(), &notes), QStringList());
    QVERIFY2(notes.contains(
                 QStringLiteral("Not: Urunler ve RaporKalem kayıtları deftere zincirlenmemiş; program bu "
                                "veritabanını ilk açışında zincirler.")),
             qPrintable(notes.join('\n')));

    const qint64 before = Ledger::head(temp.db().connection()).toplam;
    // The products' chain, and every step after it.
    QCOMPARE(SchemaUpgrade::upgrade(temp.db()), Schema::Version - Schema::VersionWithoutProductChain);
    QCOMPARE(SchemaUpgrade::upgrade(temp.db()), 0);
    QCOMPARE(temp.db().schemaVersion(), Schema::Version);
    const QString added = LedgerEntry::insertText();
    QCOMPARE(entriesOf(temp.db(), Schema::Urunler::Table),
             (QList<std::pair<qint64, QString>>{{1, added}, {2, added}}));
    QCOMPARE(entriesOf(temp.db(), Schema::RaporKalem::Table),
             (QList<std::pair<qint64, QString>>{{1, added}, {2, added}}));
    QCOMPARE(Ledger::head(temp.db().connection()).toplam, before);
    out.clear();
    QCOMPARE(verifyLedger(temp.path(), &out), 0);
    notes.clear();
    QCOMPARE(DatabaseBuilder::check(temp.path(), &notes), QStringList());
    QCOMPARE(notes, QStringList());
}

QTEST_GUILESS_MAIN(TestProductLedger)
#include "TestProductLedger.moc"
