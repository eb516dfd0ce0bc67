/*
 * Builds the SQL for the shift tables, their indexes and their triggers, and adds them to a
 * database that lacks them. The rules on closed shifts are listed once in refusals(), and
 * triggerStatements() words them for SQLite or PostgreSQL. createStatements() joins everything in
 * the order it must run, and migrate() executes that list and raises the version in one
 * transaction.
 */
#include "ShiftTables.h"

#include "base/KorvelantError.h"
#include "store/Database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace ShiftTables {

namespace {

namespace V = Schema::Vardiya;
namespace S = Schema::VardiyaSayim;
namespace H = Schema::KasaHareketi;

QString q(const QString& name)
{
    return Schema::quotedName(name);
}

// One refusal: a trigger on table before events, raising message when the condition holds (always
// when it is empty). Conditions are written once for both engines: they only use NEW, OLD, names
// and IS NOT NULL.
struct Refusal
{
    // Names the trigger, and on PostgreSQL its function too, so it has to be unique among the
    // refusals.
    QString name;
    QString table;
    QStringList events;
    QString condition;
    QString message;
};

// Movements and count lines can be added while their shift is open but not altered or removed. A
// shift row can be updated until it is closed and cannot be deleted even while open.
QList<Refusal> refusals()
{
    // True when the shift that the new row points to already has a closing time. The same text
    // serves movements and count lines, so both tables must give that column the same name. It
    // also sets the order of a close: its count lines have to be inserted before the shift row
    // gets its Kapanis.
    const QString closedShiftOfNew = QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2 = NEW.%3 AND %4 IS NOT NULL)")
                                         .arg(q(V::Table), q(V::Kod), q(H::Vardiya), q(V::Kapanis));
    const QString closed = QStringLiteral("Kapanmış vardiya değiştirilemez");
    return {
        {QStringLiteral("KasaHareketiDegismez"), H::Table, {QStringLiteral("UPDATE"), QStringLiteral("DELETE")}, {},
         QStringLiteral("Kasa hareketleri değiştirilemez")},
        {QStringLiteral("KapaliVardiyaHareketi"), H::Table, {QStringLiteral("INSERT")}, closedShiftOfNew, closed},
        {QStringLiteral("VardiyaSayimDegismez"), S::Table, {QStringLiteral("UPDATE"), QStringLiteral("DELETE")}, {},
         QStringLiteral("Vardiya sayımı değiştirilemez")},
        {QStringLiteral("KapaliVardiyaSayimi"), S::Table, {QStringLiteral("INSERT")}, closedShiftOfNew, closed},
        {QStringLiteral("KapaliVardiyaDegismez"), V::Table, {QStringLiteral("UPDATE")},
         QStringLiteral("OLD.%1 IS NOT NULL").arg(q(V::Kapanis)), closed},
        {QStringLiteral("VardiyaSilinmez"), V::Table, {QStringLiteral("DELETE")}, {},
         QStringLiteral("Vardiyalar silinemez")},
    };
}

// PostgreSQL gets a function and one trigger for all events of a refusal; SQLite gets a trigger
// for each event with the body inline.
QStringList triggerStatements(Schema::Engine engine)
{
    QStringList statements;
    for (const Refusal& r : refusals()) {
        if (engine == Schema::Engine::PostgreSQL) {
            // The message goes into a quoted literal as it is, so it must hold no single quote,
            // and for RAISE EXCEPTION no percent sign, which would ask for an argument.
            const QString body = r.condition.isEmpty()
                                     ? QStringLiteral("RAISE EXCEPTION '%1';").arg(r.message)
                                     : QStringLiteral("IF %1 THEN RAISE EXCEPTION '%2'; END IF;")
                                           .arg(r.condition, r.message);
            // The row a BEFORE trigger returns is the one PostgreSQL goes on with, and NEW is null
            // on a delete. The refusals with DELETE have no condition and raise before they
            // return. A conditional refusal joining UPDATE and DELETE would need more than this,
            // as returning OLD would discard the update.
            const QString result = r.events.contains(QLatin1String("DELETE")) ? QStringLiteral("OLD")
                                                                              : QStringLiteral("NEW");
            statements << QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS"
                                         " $$ BEGIN %2 RETURN %3; END $$")
                              .arg(q(r.name), body, result)
                       << QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                              .arg(q(r.name), r.events.join(QStringLiteral(" OR ")), q(r.table));
            continue;
        }
        // SQLite takes one event a trigger.
        for (const QString& event : r.events) {
            // Trigger names must be unique, so KasaHareketiDegismez becomes
            // KasaHareketiDegismez_update and KasaHareketiDegismez_delete, while the single-event
            // VardiyaSilinmez keeps its name.
            const QString name = r.events.size() > 1 ? r.name + QLatin1Char('_') + event.toLower() : r.name;
            statements << QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3%4 BEGIN SELECT RAISE(ABORT, '%5'); END")
                              .arg(q(name), event, q(r.table),
                                   r.condition.isEmpty() ? QString() : QStringLiteral(" WHEN ") + r.condition,
                                   r.message);
        }
    }
    return statements;
}

bool tableExists(Database& db, const QString& name)
{
    QSqlQuery query(db.connection());
    query.prepare(db.isServer() ? QStringLiteral("select count(*) from information_schema.tables"
                                                 " where table_schema = current_schema() and table_name = ?")
                                : QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ?"));
    query.addBindValue(name);
    // A query that fails counts as a missing table.
    return query.exec() && query.next() && query.value(0).toLongLong() > 0;
}

} // namespace

// Tables come first, since the indexes and triggers name them.
QStringList createStatements(Schema::Engine engine)
{
    QStringList statements;
    for (const TableDef& table : Schema::shiftTables())
        statements << Schema::createTableSql(table, engine);
    statements << QStringLiteral("CREATE INDEX \"KasaHareketiVardiya\" ON %1 (%2)").arg(q(H::Table), q(H::Vardiya))
               << QStringLiteral("CREATE INDEX \"KasaHareketiRapor\" ON %1 (%2)").arg(q(H::Table), q(H::Rapor))
               << QStringLiteral("CREATE INDEX \"VardiyaSayimVardiya\" ON %1 (%2)").arg(q(S::Table), q(S::Vardiya));
    return statements + triggerStatements(engine);
}

bool exist(Database& db)
{
    for (const TableDef& table : Schema::shiftTables()) {
        if (!tableExists(db, table.name))
            return false;
    }
    return true;
}

bool migrate(Database& db)
{
    // A first look without the lock, so a database at any other version costs no write
    // transaction.
    if (db.schemaVersion() != Schema::VersionWithoutShifts)
        return false;
    Transaction transaction(db);
    // Read again under the write lock: only one program adds the tables.
    if (db.schemaVersion() != Schema::VersionWithoutShifts)
        return false;
    // Tables that are already there are kept, and only the version is raised.
    if (!exist(db)) {
        QSqlQuery query(db.connection());
        for (const QString& sql : createStatements(db.engine())) {
            // Throwing here leaves before the commit, so neither the statements already run nor
            // the version stay.
            if (!query.exec(sql))
                throw KorvelantError(QStringLiteral("Kasiyer ve vardiya tabloları veritabanına eklenemedi: %1 (%2)")
                                         .arg(db.path(), query.lastError().text()));
        }
    }
    // Raises the version by exactly this one step, so that a step written later can still start
    // from it.
    db.setSchemaVersion(Schema::VersionWithoutShifts + 1);
    transaction.commit();
    return true;
}

} // namespace ShiftTables
