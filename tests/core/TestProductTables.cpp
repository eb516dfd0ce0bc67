// The tables of products and product lines: made with every new database, added once to an older
// one with its data kept, names unique regardless of case.
#include "TempDatabase.h"
#include "TestServer.h"

#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "upkeep/DatabaseBuilder.h"
#include "upkeep/ProductTables.h"
#include "upkeep/SchemaUpgrade.h"

#include <QMap>
#include <QTest>

namespace {

const QStringList productTableNames{"Urunler", "HesapKalem", "RaporKalem"};

// The database as the program before the products left it.
void makeVersionWithoutProducts(TempDatabase& temp)
{
    for (const QString& table : productTableNames)
        temp.exec(QStringLiteral("DROP TABLE \"%1\"").arg(table));
    temp.db().setSchemaVersion(Schema::VersionWithProducts - 1);
}

QMap<QString, QList<QVariantMap>> businessData(TempDatabase& temp)
{
    QMap<QString, QList<QVariantMap>> data;
    for (const TableDef& table : Schema::tables())
        data.insert(table.name, temp.rows(table.name));
    data.insert("Gunluk", temp.rows("Gunluk"));
    return data;
}

} // namespace

class TestProductTables : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestServer::addEngineRows(); }
    void newDatabaseHasTheTables();
    void olderDatabaseGainsTheTablesOnceAndKeepsItsData();
    void productNamesAreUniqueRegardlessOfCase();
    void fileOfTheFirstVersionIsBroughtUpStepByStep();
};

void TestProductTables::newDatabaseHasTheTables()
{
    TempDatabase temp;
    QCOMPARE(temp.db().schemaVersion(), Schema::Version);
    for (const QString& table : productTableNames)
        QVERIFY2(DatabaseBuilder::hasTable(temp.db().connection(), table), qPrintable(table));
    QStringList notes;
    QCOMPARE(DatabaseBuilder::check(temp.path(), &notes), QStringList());
    QCOMPARE(notes, QStringList());
    QCOMPARE(SchemaUpgrade::upgrade(temp.db()), 0);
}

void TestProductTables::olderDatabaseGainsTheTablesOnceAndKeepsItsData()
{
    TempDatabase temp(true);
    temp.insert("Hesap", {{"Tarih", "2024-03-15"}, {"Kullanici", "Açık"}, {"Basla", "09:00:00"}});
    temp.insert("Rapor", {{"Tarih", "2024-03-14"}, {"Kullanici", "Eski"}, {"Ucret", qint64(10000)}});
    makeVersionWithoutProducts(temp);
    const auto before = businessData(temp);

    QStringList notes;
    QCOMPARE(DatabaseBuilder::check(temp.path(), &notes), QStringList());
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes.first().startsWith("Not: ürün tabloları (Urunler, HesapKalem, RaporKalem) yok"),
             qPrintable(notes.first()));

    QCOMPARE(SchemaUpgrade::upgrade(temp.db()), Schema::Version - Schema::VersionWithoutProducts);
    QCOMPARE(SchemaUpgrade::upgrade(temp.db()), 0); // once only
    QCOMPARE(temp.db().schemaVersion(), Schema::Version);
    QCOMPARE(businessData(temp), before);
    notes.clear();
    QCOMPARE(DatabaseBuilder::check(temp.path(), &notes), QStringList());
    QCOMPARE(notes, QStringList());

    // And the new tables take records.
    temp.insert("Urunler", {{"Ad", "Çay"}, {"Fiyat", qint64(150000)}, {"KDV", 20}, {"Aktif", 1}});
    QCOMPARE(temp.count("Urunler"), 1);
}

void TestProductTables::productNamesAreUniqueRegardlessOfCase()
{
    TempDatabase temp;
    temp.insert("Urunler", {{"Ad", "Tost"}, {"Fiyat", qint64(550000)}, {"KDV", 10}, {"Aktif", 1}});
    QVERIFY_THROWS_EXCEPTION(
        KorvelantError,
        temp.insert("Urunler", {{"Ad", "TOST"}, {"Fiyat", qint64(1)}, {"KDV", 10}, {"Aktif", 1}}));
    temp.insert("Urunler", {{"Ad", "Tost (kaşarlı)"}, {"Fiyat", qint64(650000)}, {"KDV", 10}, {"Aktif", 1}});
    QCOMPARE(temp.count("Urunler"), 2);
}

void TestProductTables::fileOfTheFirstVersionIsBroughtUpStepByStep()
{
    TempDatabase temp(false, Schema::Engine::SQLite);
    temp.insert("Rapor", {{"Tarih", "2024-03-14"}, {"Kullanici", "Eski"}, {"Ucret", qint64(10000)}});
    for (const char* sql : {"DROP TRIGGER GunlukDegismez", "DROP TRIGGER GunlukSilinmez", "DROP TABLE Gunluk"})
        temp.exec(QString::fromLatin1(sql));
    makeVersionWithoutProducts(temp);
    temp.db().setSchemaVersion(Schema::VersionWithoutJournal);

    // The journal, the ledger, the products.
    QCOMPARE(SchemaUpgrade::upgrade(temp.db()), Schema::Version - Schema::VersionWithoutJournal);
    QCOMPARE(temp.db().schemaVersion(), Schema::Version);
    QCOMPARE(temp.count("Rapor"), 1);
    QStringList notes;
    QCOMPARE(DatabaseBuilder::check(temp.path(), &notes), QStringList());
    QCOMPARE(notes, QStringList());
}

QTEST_GUILESS_MAIN(TestProductTables)
#include "TestProductTables.moc"
