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

// Follows the product tables through the life of a database: created with a new one, added to an
// older one by the upgrade, and guarded by a unique index on the product name. Older databases are
// imitated by taking a current one, dropping what its version did not have and setting the schema
// version back. DatabaseBuilder::check must then describe the gap as a note and not as a problem,
// and SchemaUpgrade::upgrade must close it, returning the number of steps taken. This list drives
// both the dropping and the check that the tables exist.
const QStringList productTableNames{"Urunler", "HesapKalem", "RaporKalem"};

// The database as the program before the products left it.
void makeVersionWithoutProducts(TempDatabase& temp)
{
    // Dropping the tables alone is not enough: the upgrade counts its steps from the stored
    // version, so the version has to go back as well.
    for (const QString& table : productTableNames)
        temp.exec(QStringLiteral("DROP TABLE \"%1\"").arg(table));
    temp.db().setSchemaVersion(Schema::VersionWithProducts - 1);
}

// A snapshot of the rows by table, taken before and after an upgrade to compare the two. Gunluk is
// in it as well, so an upgrade step that wrote a row there would fail the comparison just as a
// lost record would.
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
    // Rows added here are global data in Qt Test: each test function is repeated for every one of
    // them, in combination with the rows of its own data function if it has one.
    void initTestCase_data() { TestServer::addEngineRows(); }
    void newDatabaseHasTheTables();
    void olderDatabaseGainsTheTablesOnceAndKeepsItsData();
    void productNamesAreUniqueRegardlessOfCase();
    void turkishLettersFoldAlike_data();
    void turkishLettersFoldAlike();
    void aDuplicateIsRefusedInTheOperatorsWords();
    void databaseOfTheVersionBeforeGainsTheFoldedIndex();
    void twinsUnderTheNewIndexStopItsStep();
    void fileOfTheFirstVersionIsBroughtUpStepByStep();
};

// A new database is already at the newest version, so the check has neither problems nor notes and
// the upgrade has no step to take.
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
    // Taken after the tables are dropped and the version is set back, so the upgrade is the only
    // thing between the two snapshots.
    const auto before = businessData(temp);

    QStringList notes;
    // The returned list holds problems and the second argument collects notes. A database that is
    // merely older gives an empty list and a single note, although more than one step is due.
    QCOMPARE(DatabaseBuilder::check(temp.path(), &notes), QStringList());
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes.first().startsWith("Not: ürün tabloları (Urunler, HesapKalem, RaporKalem) yok"),
             qPrintable(notes.first()));

    // The products and the steps after them.
    QCOMPARE(SchemaUpgrade::upgrade(temp.db()), Schema::Version - Schema::VersionWithoutProducts);
    // The second run must find nothing to do. Repeated steps would show as a count above zero
    // here, or as changed rows in the comparison below.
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

// The refused record has another price, so the name alone decides. The longer name that begins
// with the same word is accepted, which shows that whole names are compared and that a refusal
// does not block later inserts.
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

void TestProductTables::turkishLettersFoldAlike_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("bothStay");
    // Letters outside ASCII are the hard part: SQLite's NOCASE folds only A to Z and would let
    // both of these stay.
    QTest::newRow("ç and Ç") << "çay"
                             << "ÇAY" << false;
    QTest::newRow("ı and I") << "ılık"
                             << "ILIK" << false;
    QTest::newRow("i and İ") << "iç"
                             << "İÇ" << false;
    QTest::newRow("ğ ö ş ü") << "Döner, şiş, üzüm, dağ"
                             << "DÖNER, ŞİŞ, ÜZÜM, DAĞ" << false;
    QTest::newRow("â î û") << "kâğıt, ûsul, îmaj"
                           << "KÂĞIT, ÛSUL, ÎMAJ" << false;
    // Spaces around the name are ignored as well as case, so "  tost " counts as "Tost".
    QTest::newRow("outer spaces") << "Tost"
                                  << "  tost " << false;
    // In Turkish the dotless and the dotted i are two letters.
    QTest::newRow("ı is not i") << "ılık"
                                << "ilik" << true;
    QTest::newRow("I is not İ") << "ILIK"
                                << "İLİK" << true;
    QTest::newRow("another letter") << "çay"
                                    << "çağ" << true;
}

// Each row gets a database of its own, so names of earlier rows cannot collide. Where both names
// stay, the second product is then renamed to the first name in capitals with a space behind it,
// such as "ILIK " for "ılık"; this must be refused, so the rule covers updates and not only
// inserts.
void TestProductTables::turkishLettersFoldAlike()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, bothStay);
    TempDatabase temp;
    temp.insert("Urunler", {{"Ad", first}, {"Fiyat", qint64(150000)}, {"KDV", 20}, {"Aktif", 1}});
    // Only a KorvelantError counts as a refusal; another exception type would escape and fail the
    // test.
    bool stored = true;
    try {
        temp.insert("Urunler", {{"Ad", second}, {"Fiyat", qint64(1)}, {"KDV", 20}, {"Aktif", 1}});
    } catch (const KorvelantError&) {
        stored = false;
    }
    QCOMPARE(stored, bothStay);
    QCOMPARE(temp.count("Urunler"), bothStay ? 2 : 1);
    // A change of a name onto another's is refused the same way.
    if (bothStay)
        QVERIFY_THROWS_EXCEPTION(KorvelantError,
                                 temp.exec("update \"Urunler\" set \"Ad\" = ? where \"Ad\" = ?",
                                           {first.toUpper() + QStringLiteral(" "), second}));
}

// The text must match word for word whichever engine runs, so an engine's own constraint error may
// not reach the operator. If nothing is thrown, the message stays empty and the comparison fails.
void TestProductTables::aDuplicateIsRefusedInTheOperatorsWords()
{
    TempDatabase temp;
    temp.insert("Urunler", {{"Ad", "Çay"}, {"Fiyat", qint64(150000)}, {"KDV", 20}, {"Aktif", 1}});
    QString message;
    try {
        temp.insert("Urunler", {{"Ad", "ÇAY"}, {"Fiyat", qint64(1)}, {"KDV", 20}, {"Aktif", 1}});
    } catch (const KorvelantError& error) {
        message = error.message();
    }
    QCOMPARE(message, QStringLiteral("Bu adda bir ürün zaten var (büyük ve küçük harf ayrı sayılmaz); ürüne "
                                     "başka bir ad verin."));
}

void TestProductTables::databaseOfTheVersionBeforeGainsTheFoldedIndex()
{
    TempDatabase temp;
    // The index as the older version had it, folding case by the engine's own means: lower() on
    // the server, NOCASE in SQLite.
    const QString name =
        temp.isServer() ? QStringLiteral("lower(\"Ad\")") : QStringLiteral("\"Ad\" COLLATE NOCASE");
    // The current index has to go first, since the old one takes the same name.
    temp.exec("DROP INDEX \"UrunlerAd\"");
    temp.exec(QStringLiteral("CREATE UNIQUE INDEX \"UrunlerAd\" ON \"Urunler\" (%1)").arg(name));
    temp.db().setSchemaVersion(Schema::VersionWithoutFoldedNames);
    temp.insert("Urunler", {{"Ad", "Çay"}, {"Fiyat", qint64(150000)}, {"KDV", 20}, {"Aktif", 1}});
    QStringList notes;
    QCOMPARE(DatabaseBuilder::check(temp.path(), &notes), QStringList());
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes.first().startsWith("Not: ürün adlarının dizini"), qPrintable(notes.first()));

    QCOMPARE(SchemaUpgrade::upgrade(temp.db()), Schema::Version - Schema::VersionWithoutFoldedNames);
    QCOMPARE(temp.db().schemaVersion(), Schema::Version);
    QCOMPARE(temp.count("Urunler"), 1);
    // The proof that the index was really replaced: under SQLite's NOCASE the old index would have
    // accepted ÇAY beside Çay.
    QVERIFY_THROWS_EXCEPTION(
        KorvelantError,
        temp.insert("Urunler", {{"Ad", "ÇAY"}, {"Fiyat", qint64(1)}, {"KDV", 20}, {"Aktif", 1}}));
    notes.clear();
    QCOMPARE(DatabaseBuilder::check(temp.path(), &notes), QStringList());
    QCOMPARE(notes, QStringList());
}

void TestProductTables::twinsUnderTheNewIndexStopItsStep()
{
    TempDatabase temp;
    // No index is put back here, so both spellings can be stored on either engine.
    temp.exec("DROP INDEX \"UrunlerAd\"");
    temp.db().setSchemaVersion(Schema::VersionWithoutFoldedNames);
    temp.insert("Urunler", {{"Ad", "Çay"}, {"Fiyat", qint64(150000)}, {"KDV", 20}, {"Aktif", 1}});
    temp.insert("Urunler", {{"Ad", "ÇAY"}, {"Fiyat", qint64(160000)}, {"KDV", 20}, {"Aktif", 1}});
    QString message;
    try {
        SchemaUpgrade::upgrade(temp.db());
    } catch (const KorvelantError& error) {
        message = error.message();
    }
    // The message must quote both names, so the operator can tell which products to rename. They
    // are looked for separately, because their order is left open.
    QVERIFY2(message.contains(QStringLiteral("aynı ada sahip ürünler var (\"")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("\"ÇAY\"")) && message.contains(QStringLiteral("\"Çay\"")),
             qPrintable(message));
    // A stopped step leaves everything as it was: the version does not move, so the step is still
    // due, and neither product is deleted or merged.
    QCOMPARE(temp.db().schemaVersion(), Schema::VersionWithoutFoldedNames);
    QCOMPARE(temp.count("Urunler"), 2);
}

void TestProductTables::fileOfTheFirstVersionIsBroughtUpStepByStep()
{
    // Fixed to SQLite whatever the global row says. The statements below also fit only that
    // engine, as PostgreSQL's DROP TRIGGER has to name the table.
    TempDatabase temp(false, Schema::Engine::SQLite);
    temp.insert("Rapor", {{"Tarih", "2024-03-14"}, {"Kullanici", "Eski"}, {"Ucret", qint64(10000)}});
    for (const char* sql : {"DROP TRIGGER GunlukDegismez", "DROP TRIGGER GunlukSilinmez", "DROP TABLE Gunluk"})
        temp.exec(QString::fromLatin1(sql));
    makeVersionWithoutProducts(temp);
    // Must come after makeVersionWithoutProducts, which sets a later version of its own; in the
    // other order the journal's step would be skipped.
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
