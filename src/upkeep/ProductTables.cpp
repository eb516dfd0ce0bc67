/*
 * Builds the SQL of the product tables and runs two schema steps with it. Both steps take the same
 * path: compare the version, open a transaction, compare again, change the schema, raise the
 * version, commit. The unique index and the search for clashing names share one folding
 * expression, so they agree on which names are the same.
 */
#include "ProductTables.h"

#include "DatabaseBuilder.h"
#include "base/KorvelantError.h"
#include "store/Database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace ProductTables {

namespace {

// Stops at the first statement that fails. Its callers hold an open transaction, so statements
// that did succeed are not kept without the rest.
void run(QSqlQuery& query, const QStringList& statements, const Database& db)
{
    for (const QString& sql : statements) {
        if (!query.exec(sql))
            throw KorvelantError(QStringLiteral("Ürün tabloları veritabanına eklenemedi: %1 (%2)")
                                     .arg(db.path(), query.lastError().text()));
    }
}

} // namespace

// Returns SQL text, not a folded name. column goes into it as it stands, so callers pass an
// identifier that is already quoted.
QString foldedName(const QString& column)
{
    // The upper-case letters of the Turkish alphabet beyond ASCII, and I and İ, whose lower cases
    // differ from those of other languages. Each engine's lower() then folds the ASCII rest alike.
    static const QList<std::pair<QString, QString>> letters{
        {QStringLiteral("I"), QStringLiteral("ı")}, {QStringLiteral("İ"), QStringLiteral("i")},
        {QStringLiteral("Ç"), QStringLiteral("ç")}, {QStringLiteral("Ğ"), QStringLiteral("ğ")},
        {QStringLiteral("Ö"), QStringLiteral("ö")}, {QStringLiteral("Ş"), QStringLiteral("ş")},
        {QStringLiteral("Ü"), QStringLiteral("ü")}, {QStringLiteral("Â"), QStringLiteral("â")},
        {QStringLiteral("Î"), QStringLiteral("î")}, {QStringLiteral("Û"), QStringLiteral("û")},
    };
    // Each pass wraps the expression so far, so trim runs first and the replacements follow in
    // list order: " IŞIK " becomes "IŞIK", then "ıŞıK", then "ışıK".
    QString folded = QStringLiteral("trim(%1)").arg(column);
    for (const auto& [upper, lower] : letters)
        folded = QStringLiteral("replace(%1, '%2', '%3')").arg(folded, upper, lower);
    return QStringLiteral("lower(%1)").arg(folded);
}

// Shared by a new database and by the rebuild in migrateFoldedNames, so both end with the same
// index.
QString nameIndexStatement()
{
    using namespace Schema;
    return QStringLiteral("CREATE UNIQUE INDEX \"%1\" ON %2 (%3)")
        .arg(nameIndex(), quotedName(Urunler::Table), foldedName(quotedName(Urunler::Ad)));
}

// The tables come before the indexes, since an index can only be made on a table that exists.
QStringList createStatements(Schema::Engine engine)
{
    using namespace Schema;
    QStringList statements;
    for (const TableDef& table : productTables())
        statements << createTableSql(table, engine);
    statements << nameIndexStatement()
               << QStringLiteral("CREATE INDEX \"HesapKalemHesap\" ON %1 (%2)")
                      .arg(quotedName(HesapKalem::Table), quotedName(HesapKalem::Hesap))
               << QStringLiteral("CREATE INDEX \"RaporKalemRapor\" ON %1 (%2)")
                      .arg(quotedName(RaporKalem::Table), quotedName(RaporKalem::Rapor));
    return statements;
}

bool migrate(Database& db)
{
    // Turns away a database of another version before a transaction is opened.
    if (db.schemaVersion() != Schema::VersionWithProducts - 1)
        return false;
    Transaction transaction(db);
    // Read again under the write lock: only one program adds the tables.
    if (db.schemaVersion() != Schema::VersionWithProducts - 1)
        return false;
    QSqlQuery query(db.connection());
    // A database that gained them by other means keeps them as they are.
    if (!DatabaseBuilder::hasTable(db.connection(), Schema::Urunler::Table))
        run(query, createStatements(db.engine()), db);
    // Raised even when the tables were already there, or the steps that wait for this version
    // would not run. It commits together with the tables.
    db.setSchemaVersion(Schema::VersionWithProducts);
    transaction.commit();
    return true;
}

bool migrateFoldedNames(Database& db)
{
    if (db.schemaVersion() != Schema::VersionWithoutFoldedNames)
        return false;
    Transaction transaction(db);
    if (db.schemaVersion() != Schema::VersionWithoutFoldedNames)
        return false;
    QSqlQuery query(db.connection());
    // Names that differ only in Turkish letters' case could not both stay: say which, change none.
    const QString folded = foldedName(Schema::quotedName(Schema::Urunler::Ad));
    // "ILIK" and "ılık" fold to one group with a count of 2 and are reported as a pair. Of three
    // such names only the lowest and the highest are shown; the remaining clash is reported at the
    // next start.
    if (!query.exec(QStringLiteral("select min(%1), max(%1) from %2 group by %3 having count(*) > 1")
                        .arg(Schema::quotedName(Schema::Urunler::Ad),
                             Schema::quotedName(Schema::Urunler::Table), folded)))
        throw KorvelantError(
            QStringLiteral("Ürün adları okunamadı: %1 (%2)").arg(db.path(), query.lastError().text()));
    QStringList twins;
    while (query.next())
        twins << QStringLiteral("\"%1\" ve \"%2\"").arg(query.value(0).toString(), query.value(1).toString());
    // Ends the select before the index is dropped, as SQLite refuses to drop one while a statement
    // is still reading.
    query.finish();
    if (!twins.isEmpty())
        throw KorvelantError(QStringLiteral("%1 içinde aynı ada sahip ürünler var (%2); birinin adını "
                                            "değiştirin, sonra programı yeniden başlatın.")
                                 .arg(db.path(), twins.join(QStringLiteral(", "))));
    // The new index takes the old one's name, so the drop must come first; IF EXISTS lets a
    // database without the index gain it too.
    run(query, {QStringLiteral("DROP INDEX IF EXISTS \"%1\"").arg(nameIndex()), nameIndexStatement()}, db);
    db.setSchemaVersion(Schema::VersionWithFoldedNames);
    transaction.commit();
    return true;
}

} // namespace ProductTables
