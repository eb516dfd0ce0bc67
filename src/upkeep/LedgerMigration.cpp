#include "LedgerMigration.h"

#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "takings/Ledger.h"
#include "takings/LedgerLast.h"
#include "takings/LedgerMemo.h"

#include <QSqlError>
#include <QSqlQuery>

namespace LedgerMigration {

namespace {

QString q(const QString& name)
{
    return Schema::quotedName(name);
}

void run(QSqlQuery& query, const QString& sql, const Database& db)
{
    if (!query.exec(sql))
        throw KorvelantError(QStringLiteral("Defter yeni biçimine geçirilemedi: %1 (%2)")
                                 .arg(db.path(), query.lastError().text()));
}

qint64 number(QSqlQuery& query, const QString& sql, const Database& db)
{
    run(query, sql, db);
    const qint64 value = query.next() ? query.value(0).toLongLong() : 0;
    query.finish();
    return value;
}

// Whether the file's ledger is as the program made it in the form before: its columns in order,
// both guards in place, and every Sira a whole number of its own.
bool rebuildable(QSqlQuery& query, const Database& db)
{
    QStringList columns;
    run(query,
        QStringLiteral("select name from pragma_table_info('%1') order by cid").arg(Ledger::tableName()), db);
    while (query.next())
        columns << query.value(0).toString();
    QStringList wanted;
    for (const ColumnDef& column : Schema::ledgerTable().columns)
        wanted << column.name;
    if (columns != wanted)
        return false;
    const qint64 guards =
        number(query,
               QStringLiteral("select count(*) from sqlite_master where type = 'trigger' and"
                              " tbl_name = '%1' and name in ('DefterDegismez', 'DefterSilinmez')")
                   .arg(Ledger::tableName()),
               db);
    if (guards != 2)
        return false;
    const QString sira = q(Schema::Defter::Sira);
    return number(query,
                  QStringLiteral("select count(*) from %1 where typeof(%2) <> 'integer'")
                      .arg(q(Ledger::tableName()), sira),
                  db) == 0 &&
           number(query,
                  QStringLiteral("select count(*) - count(distinct %2) from %1")
                      .arg(q(Ledger::tableName()), sira),
                  db) == 0;
}

// Makes the ledger again with Sira as the row key. The entries go over a stretch of rows at a time,
// each stretch then taken from the old table, so that the pages it frees hold the next ones and the
// file does not grow by the size of the ledger. Inside this one transaction the old table needs
// neither its guards nor its indexes; they go first, and the new table gets its own at the end.
void rekey(QSqlQuery& query, const Database& db)
{
    constexpr qint64 Stretch = 5000;
    const QString table = q(Ledger::tableName());
    const QString made = QStringLiteral("DefterYeni");
    QStringList columns;
    for (const ColumnDef& column : Schema::ledgerTable().columns)
        columns << q(column.name);
    const QString list = columns.join(QStringLiteral(", "));
    for (const char* trigger : {"DefterDegismez", "DefterSilinmez"})
        run(query, QStringLiteral("drop trigger %1").arg(q(QString::fromLatin1(trigger))), db);
    for (const char* index : {"DefterSira", "DefterKayit"})
        run(query, QStringLiteral("drop index if exists %1").arg(q(QString::fromLatin1(index))), db);
    run(query, Ledger::createTableStatement(db.engine(), made), db);
    const qint64 first = number(query, QStringLiteral("select min(rowid) from %1").arg(table), db);
    const qint64 last = number(query, QStringLiteral("select max(rowid) from %1").arg(table), db);
    for (qint64 from = first; last > 0 && from <= last; from += Stretch) {
        const QString rows =
            QStringLiteral(" where rowid between %1 and %2").arg(from).arg(from + Stretch - 1);
        run(query, QStringLiteral("insert into %1 (%2) select %2 from %3").arg(q(made), list, table) + rows,
            db);
        run(query, QStringLiteral("delete from %1").arg(table) + rows, db);
    }
    run(query, QStringLiteral("drop table %1").arg(table), db);
    run(query, QStringLiteral("alter table %1 rename to %2").arg(q(made), table), db);
    for (const QString& sql : Ledger::indexAndGuardStatements(db.engine()))
        run(query, sql, db);
}

} // namespace

bool migrate(Database& db)
{
    if (db.schemaVersion() != Schema::VersionWithLedger - 1)
        return false;
    Transaction transaction(db);
    // Read again under the write lock: only one program adds the ledger.
    if (db.schemaVersion() != Schema::VersionWithLedger - 1)
        return false;
    if (!Ledger::exists(db.connection())) {
        QSqlQuery query(db.connection());
        for (const QString& sql : Ledger::createStatements(db.engine())) {
            if (!query.exec(sql))
                throw KorvelantError(QStringLiteral("Defter veritabanına eklenemedi: %1 (%2)")
                                         .arg(db.path(), query.lastError().text()));
        }
    }
    if (Ledger::head(db.connection()).sira == 0)
        Ledger::chainExisting(db);
    db.setSchemaVersion(Schema::VersionWithLedger);
    transaction.commit();
    return true;
}

bool migrateDrawer(Database& db)
{
    if (db.schemaVersion() != Schema::VersionWithoutDrawerChain)
        return false;
    Transaction transaction(db);
    if (db.schemaVersion() != Schema::VersionWithoutDrawerChain)
        return false;
    Ledger::chainExisting(db, {Schema::Kasiyer::Table, Schema::Vardiya::Table, Schema::VardiyaSayim::Table,
                               Schema::KasaHareketi::Table});
    db.setSchemaVersion(Schema::VersionWithDrawerChain);
    transaction.commit();
    return true;
}

bool migrateSiraKey(Database& db)
{
    if (db.schemaVersion() != Schema::VersionWithoutSiraKey)
        return false;
    Transaction transaction(db);
    if (db.schemaVersion() != Schema::VersionWithoutSiraKey)
        return false;
    QSqlQuery query(db.connection());
    const bool keyed =
        !db.isServer() && number(query,
                                 QStringLiteral("select pk from pragma_table_info('%1') where name = '%2'")
                                     .arg(Ledger::tableName(), Schema::Defter::Sira),
                                 db) == 1;
    if (!db.isServer() && !keyed && rebuildable(query, db))
        rekey(query, db);
    if (!db.isServer() && keyed) {
        // Made keyed already: a record's last entry is found as in the rekeyed form.
        run(query, QStringLiteral("drop index if exists %1").arg(q(QStringLiteral("DefterKayit"))), db);
        run(query, LedgerLast::createStatement(), db);
    }
    // What this connection knew of the ledger was of the table just made again.
    if (!db.isServer())
        db.memo<LedgerMemo>().forget();
    db.setSchemaVersion(Schema::VersionWithSiraKey);
    transaction.commit();
    return true;
}

} // namespace LedgerMigration
