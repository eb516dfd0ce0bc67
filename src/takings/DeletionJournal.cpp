/*
 * Keeps a journal table in which a record's contents are written down as JSON when it is deleted,
 * and in which restores from a backup are noted too. migrate() and migrateGuards() bring an older
 * database up to date, adding the table and the triggers that make the database itself refuse to
 * change, delete or overwrite journal records. record() and recordRestore() insert, then offer the
 * new journal record to the write hooks; entries() reads records back and describe() turns one
 * into a Turkish sentence. The Tablo column tells the kinds of record apart: it holds a table's
 * name or a marker such as restoreTable().
 */
#include "DeletionJournal.h"

#include "AccountChangeTrace.h"
#include "Ledger.h"
#include "ManagerApproval.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/TableSql.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>

namespace DeletionJournal {

namespace {

namespace G = Schema::Gunluk;

QString q(const QString& name)
{
    return Schema::quotedName(name);
}

// A JSON value alone as text; QJsonDocument only writes arrays and objects.
QString jsonText(const QJsonValue& value)
{
    // The value is written as an array of one and the brackets are cut off: ["Ali"] becomes "Ali",
    // with its quotes and escapes in place.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

// Integers stay integers instead of passing through a double, so large amounts keep all their
// digits. NULL becomes JSON null, which keeps it apart from an empty text.
QJsonValue storedJson(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QJsonValue(QJsonValue::Null);
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QJsonValue(value.toLongLong());
    case QMetaType::Double:
        return QJsonValue(value.toDouble());
    default:
        return QJsonValue(value.toString());
    }
}

// The name to enter as responsible: the operator source's if it is set and gives one, else the one
// in the first Ayarlar record by key. A failed query or an empty table gives an empty string, not
// an exception, and describe() then prints "(yok)".
QString inCharge(Database& db)
{
    if (db.operatorSource()) {
        if (const std::optional<QString> name = db.operatorSource()())
            return *name;
    }
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    if (query.exec(QStringLiteral("select %1 from %2 order by %3 limit 1")
                       .arg(q(Schema::Ayarlar::Yetkili), q(Schema::Ayarlar::Table),
                            TableSql::keyColumn(db, Schema::table(Schema::Ayarlar::Table)))) &&
        query.next())
        return query.value(0).toString();
    return QString();
}

namespace {

// The message tells the user that the record was not deleted, so the exception has to reach the
// code that runs the deletion and stop it; swallowing it would make the message untrue.
[[noreturn]] void refuse(Database& db, const QString& why)
{
    throw KorvelantError(
        QStringLiteral("Kayıt silinmedi: silme kaydı günlüğe yazılamadı (%1): %2").arg(db.path(), why));
}

int userVersion(Database& db)
{
    return db.schemaVersion();
}

} // namespace

QString tableName()
{
    return Schema::journalTable().name;
}

// The guards that createStatements() puts after its own and that migrateGuards() adds alone to a
// journal lacking them. The statements must run in list order, as a PostgreSQL trigger names a
// function that has to exist by then. The messages are put between SQL quotes unescaped, so they
// may hold no apostrophe and, for RAISE EXCEPTION, no percent sign.
QStringList guardStatements(Schema::Engine engine)
{
    const QString table = q(tableName());
    const QString rewritten = QStringLiteral("Günlük kayıtları değiştirilemez");
    if (engine == Schema::Engine::PostgreSQL) {
        return {
            // A record written again under a key the journal holds.
            QStringLiteral(
                "CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                " IF EXISTS (SELECT 1 FROM %2 WHERE %3 = NEW.%3) THEN RAISE EXCEPTION '%4'; END IF;"
                " RETURN NEW; END $$")
                .arg(q(QStringLiteral("GunlukYenidenYazilmaz")), table, q(G::Kod), rewritten),
            QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW EXECUTE FUNCTION %1()")
                .arg(q(QStringLiteral("GunlukYenidenYazilmaz")), table),
            // TRUNCATE fires no delete trigger, and the table's owner may run it.
            QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS"
                           " $$ BEGIN RAISE EXCEPTION '%2'; END $$")
                .arg(q(QStringLiteral("GunlukBosaltilmaz")), QStringLiteral("Günlük kayıtları silinemez")),
            QStringLiteral("CREATE TRIGGER %1 BEFORE TRUNCATE ON %2 FOR EACH STATEMENT EXECUTE FUNCTION %1()")
                .arg(q(QStringLiteral("GunlukBosaltilmaz")), table),
        };
    }
    // INSERT OR REPLACE deletes the old record without firing the delete trigger; the insert
    // trigger runs before that.
    return {QStringLiteral(
                "CREATE TRIGGER %1 BEFORE INSERT ON %2 WHEN EXISTS (SELECT 1 FROM %2 WHERE %3 = NEW.%3)"
                " BEGIN SELECT RAISE(ABORT, '%4'); END")
                .arg(q(QStringLiteral("GunlukYenidenYazilmaz")), table, q(G::Kod), rewritten)};
}

// The table comes first because the triggers refer to it. PostgreSQL needs a function for each
// trigger and both get the same name; SQLite carries the refusal in the trigger's body.
QStringList createStatements(Schema::Engine engine)
{
    const QString table = q(tableName());
    QStringList statements{Schema::createTableSql(Schema::journalTable(), engine)};
    if (engine == Schema::Engine::PostgreSQL) {
        const QList<QPair<QString, QString>> refusals{
            {QStringLiteral("GunlukDegismez"), QStringLiteral("UPDATE")},
            {QStringLiteral("GunlukSilinmez"), QStringLiteral("DELETE")}};
        for (const auto& [name, event] : refusals) {
            const QString message = event == QLatin1String("UPDATE")
                                        ? QStringLiteral("Günlük kayıtları değiştirilemez")
                                        : QStringLiteral("Günlük kayıtları silinemez");
            statements << QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS"
                                         " $$ BEGIN RAISE EXCEPTION '%2'; END $$")
                              .arg(q(name), message)
                       << QStringLiteral(
                              "CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                              .arg(q(name), event, table);
        }
    } else {
        statements
            << QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 BEGIN SELECT RAISE(ABORT, '%3'); END")
                   .arg(q(QStringLiteral("GunlukDegismez")), table,
                        QStringLiteral("Günlük kayıtları değiştirilemez"))
            << QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 BEGIN SELECT RAISE(ABORT, '%3'); END")
                   .arg(q(QStringLiteral("GunlukSilinmez")), table,
                        QStringLiteral("Günlük kayıtları silinemez"));
    }
    return statements + guardStatements(engine);
}

// Looks only in the current schema on PostgreSQL, so a journal of the same name in another schema
// does not count. A failed query also answers false.
bool exists(const QSqlDatabase& connection)
{
    QSqlQuery query(connection);
    query.prepare(
        connection.driverName() == QLatin1String("QPSQL")
            ? QStringLiteral("select count(*) from information_schema.tables"
                             " where table_schema = current_schema() and table_name = ?")
            : QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ?"));
    query.addBindValue(tableName());
    return query.exec() && query.next() && query.value(0).toLongLong() > 0;
}

// Returns true only when this call raised the version. The version is set inside the same
// transaction as the statements, so the table, its triggers and the number are committed together.
bool migrate(Database& db)
{
    if (userVersion(db) >= Schema::VersionWithJournal)
        return false;
    Transaction transaction(db);
    // Read again under the write lock: only one program adds the journal.
    if (userVersion(db) >= Schema::VersionWithJournal)
        return false;
    QSqlQuery query(db.connection());
    QStringList statements;
    // A journal may already be there while the version is still old; then the list stays empty and
    // only the version is raised.
    if (!exists(db.connection()))
        statements = createStatements(db.engine());
    for (const QString& sql : statements) {
        if (!query.exec(sql))
            throw KorvelantError(QStringLiteral("Silme günlüğü veritabanına eklenemedi: %1 (%2)")
                                     .arg(db.path(), query.lastError().text()));
    }
    db.setSchemaVersion(Schema::VersionWithJournal);
    transaction.commit();
    return true;
}

// Starts from one exact version: an older or a newer database is left as it is and gives false, so
// the steps leading up to that version must have run before.
bool migrateGuards(Database& db)
{
    if (userVersion(db) != Schema::VersionWithoutJournalGuards)
        return false;
    Transaction transaction(db);
    // Read again under the write lock: only one program adds the guards.
    if (userVersion(db) != Schema::VersionWithoutJournalGuards)
        return false;
    QSqlQuery query(db.connection());
    // A journal made at this version already has them.
    query.prepare(db.isServer() ? QStringLiteral("select count(*) from pg_trigger where tgname = ?")
                                : QStringLiteral("select count(*) from sqlite_master where type = 'trigger'"
                                                 " and name = ?"));
    // One trigger's name stands for the whole set, since the guards are created within a single
    // transaction.
    query.addBindValue(QStringLiteral("GunlukYenidenYazilmaz"));
    if (!query.exec() || !query.next())
        throw KorvelantError(QStringLiteral("Silme günlüğünün korumaları eklenemedi: %1 (%2)")
                                 .arg(db.path(), query.lastError().text()));
    const bool present = query.value(0).toLongLong() > 0;
    query.finish();
    if (!present) {
        for (const QString& sql : guardStatements(db.engine())) {
            if (!query.exec(sql))
                throw KorvelantError(QStringLiteral("Silme günlüğünün korumaları eklenemedi: %1 (%2)")
                                         .arg(db.path(), query.lastError().text()));
        }
    }
    db.setSchemaVersion(Schema::VersionWithJournalGuards);
    transaction.commit();
    return true;
}

// Writes down the row while it still exists, so it must be called before the delete is carried
// out. Returns false, with nothing written, when there is no row under rowId; failures throw
// through refuse(). It opens no transaction of its own, unlike recordRestore(), so the journal
// record and the deletion stand or fall together only inside the caller's.
bool record(Database& db, const TableDef& table, qint64 rowId)
{
    QSqlQuery read(db.connection());
    read.setForwardOnly(true);
    if (!read.prepare(QStringLiteral("select * from %1 where %2")
                          .arg(q(table.name), TableSql::keyCondition(db, table))))
        refuse(db, read.lastError().text());
    read.addBindValue(TableSql::keyValue(db, table, rowId));
    if (!read.exec())
        refuse(db, read.lastError().text());
    if (!read.next())
        return false;

    const QSqlRecord fields = read.record();
    // The object is put together as text because QJsonObject would sort the names; this way the
    // fields keep the order in which the table gave them, as in {"Kod":12,"Ucret":125000}.
    QStringList members;
    // Stands in for tables without an AutoNumber column; where there is one, its value replaces
    // this below.
    QVariant key = rowId;
    QVariant tarih;
    QVariant ucret;
    for (int i = 0; i < fields.count(); ++i) {
        const QString name = fields.fieldName(i);
        const QVariant value = read.isNull(i) ? QVariant() : read.value(i);
        members << jsonText(QJsonValue(name)) + QLatin1Char(':') + jsonText(storedJson(value));
        // A column the table definition does not know is already in the JSON by now; it is only
        // passed over for the key, the date and the fee, which get journal columns of their own.
        const int column = table.indexOf(name);
        if (column < 0)
            continue;
        if (table.columns[column].type == ColumnType::AutoNumber)
            key = value;
        else if (name.compare(QLatin1String("Tarih"), Qt::CaseInsensitive) == 0)
            tarih = value;
        else if (name.compare(QLatin1String("Ucret"), Qt::CaseInsensitive) == 0)
            ucret = value;
    }
    read.finish();

    QSqlQuery write(db.connection());
    if (!write.prepare(
            QStringLiteral(
                "insert into %1 (%2, %3, %4, %5, %6, %7, %8) values (?, ?, ?, ?, ?, ?, ?) returning %9")
                .arg(q(tableName()), q(G::Zaman), q(G::Tablo), q(G::Anahtar), q(G::Yetkili), q(G::Tarih),
                     q(G::Ucret), q(G::Kayit), q(G::Kod))))
        refuse(db, write.lastError().text());
    // This form sorts as text in order of time, which the range conditions of entries() rely on.
    write.addBindValue(Clock::instance().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    write.addBindValue(table.name);
    write.addBindValue(key);
    write.addBindValue(inCharge(db));
    // Only the day is kept: "2024-03-05 14:07:09" becomes "2024-03-05". A table without a Tarih,
    // or a row where it is NULL, leaves the column NULL.
    write.addBindValue(tarih.isValid() ? tarih.toString().left(10) : QVariant());
    write.addBindValue(ucret);
    write.addBindValue(QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}'));
    // The insert returns the new key as a row, so next() has to succeed too; without the key there
    // would be nothing to offer to the hooks.
    if (!write.exec() || !write.next())
        refuse(db, write.lastError().text());
    const qint64 kod = write.value(0).toLongLong();
    write.finish();
    // The journal's own record is a write like any other to those who keep one of it.
    db.offerWrite({Schema::journalTable(), WriteHook::Kind::Insert, kod});
    return true;
}

// An invalid from or to leaves that side of the range open, so two invalid dates give the whole
// journal. The entries come in key order.
QList<Entry> entries(const QSqlDatabase& connection, const QDate& from, const QDate& to)
{
    // The condition that always holds lets either bound be appended with "and" without asking
    // whether it is the first.
    QString sql = QStringLiteral("select %1, %2, %3, %4, %5, %6 from %7 where 1 = 1")
                      .arg(q(G::Kod), q(G::Zaman), q(G::Tablo), q(G::Anahtar), q(G::Yetkili), q(G::Kayit),
                           q(tableName()));
    QVariantList values;
    if (from.isValid()) {
        sql += QStringLiteral(" and %1 >= ?").arg(q(G::Zaman));
        values << from.toString(Qt::ISODate);
    }
    if (to.isValid()) {
        sql += QStringLiteral(" and %1 < ?").arg(q(G::Zaman));
        // The day after, with a strict comparison, takes in the whole last day: to 2024-03-31
        // includes "2024-03-31 23:59:59" and leaves out "2024-04-01 00:00:00".
        values << to.addDays(1).toString(Qt::ISODate);
    }
    sql += QStringLiteral(" order by %1").arg(q(G::Kod));
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw KorvelantError(QStringLiteral("Silme günlüğü okunamadı: %1").arg(query.lastError().text()));
    QList<Entry> result;
    while (query.next()) {
        Entry entry;
        entry.kod = query.value(0).toLongLong();
        entry.zaman = query.value(1).toString();
        entry.tablo = query.value(2).toString();
        // The key may be missing: recordRestore() fills no Anahtar, so its entries come back with
        // an invalid one.
        entry.anahtar = query.isNull(3) ? QVariant() : query.value(3);
        entry.yetkili = query.value(4).toString();
        entry.kayit = query.value(5).toString();
        result << entry;
    }
    return result;
}

// Not a table but the marker stored in Tablo for a restore. Records already written carry it, so
// with another text here describe() would present them as deletions.
QString restoreTable()
{
    return QStringLiteral("Geri yükleme");
}

// Notes that backup took the place of replaced, which is empty when there was no file to replace.
// counts pairs each table with its number of records, negative where it could not be read; that is
// stored as JSON null and later shown as "okunamadı".
void recordRestore(Database& db, const QString& backup, const QString& replaced,
                   const QList<QPair<QString, qint64>>& counts,
                   const std::optional<Ledger::Head>& replacedHead)
{
    QJsonObject figures;
    // The names are also stored as an array because the object with the figures sorts its keys;
    // describeRestore() takes the order from here.
    QJsonArray order;
    for (const auto& [table, count] : counts) {
        figures.insert(table, count < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(count));
        order.append(table);
    }
    QJsonObject record{{QStringLiteral("Yedek"), backup},
                       {QStringLiteral("Degistirilen"),
                        replaced.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(replaced)},
                       {QStringLiteral("Kayitlar"), figures},
                       {QStringLiteral("Tablolar"), order}};
    // Joins the caller's transaction if one is running and opens its own otherwise, so that the
    // journal record, what the hooks write and the ledger link are committed together. Only its
    // own is committed here; the caller's is left to the caller.
    std::optional<Transaction> transaction;
    if (!db.inTransaction())
        transaction.emplace(db);
    QSqlQuery write(db.connection());
    if (!write.prepare(
            QStringLiteral("insert into %1 (%2, %3, %4, %5) values (?, ?, ?, ?) returning %6")
                .arg(q(tableName()), q(G::Zaman), q(G::Tablo), q(G::Yetkili), q(G::Kayit), q(G::Kod))))
        throw KorvelantError(QStringLiteral("Geri yükleme günlüğe yazılamadı (%1): %2")
                                 .arg(db.path(), write.lastError().text()));
    write.addBindValue(Clock::instance().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    write.addBindValue(restoreTable());
    write.addBindValue(inCharge(db));
    write.addBindValue(QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
    if (!write.exec() || !write.next())
        throw KorvelantError(QStringLiteral("Geri yükleme günlüğe yazılamadı (%1): %2")
                                 .arg(db.path(), write.lastError().text()));
    const qint64 kod = write.value(0).toLongLong();
    write.finish();
    db.offerWrite({Schema::journalTable(), WriteHook::Kind::Insert, kod});
    // The ledger link refers to the journal record by its key, so it can only follow the insert.
    if (Ledger::exists(db.connection()))
        Ledger::chainRestore(db, kod, backup, replaced, replacedHead);
    if (transaction)
        transaction->commit();
}

namespace {

// Reads the JSON that recordRestore() wrote, so the member names must stay the same in both. The
// counts belong to the replaced file and are printed only when there was one.
QString describeRestore(const Entry& entry)
{
    const QJsonObject record = QJsonDocument::fromJson(entry.kayit.toUtf8()).object();
    const QJsonObject figures = record.value(QStringLiteral("Kayitlar")).toObject();
    QStringList counts;
    for (const QJsonValue& table : record.value(QStringLiteral("Tablolar")).toArray()) {
        const QJsonValue count = figures.value(table.toString());
        counts << QStringLiteral("%1: %2").arg(
            table.toString(), count.isDouble()
                                  ? Money::turkish().toString(count.toInteger()) + QStringLiteral(" kayıt")
                                  : QStringLiteral("okunamadı"));
    }
    const QString replaced = record.value(QStringLiteral("Degistirilen")).toString();
    const QString yetkili = entry.yetkili.isEmpty() ? QStringLiteral("(yok)") : entry.yetkili;
    return QStringLiteral("%1  yedekten geri yüklendi: %2; yetkili: %3; %4")
        .arg(entry.zaman, record.value(QStringLiteral("Yedek")).toString(), yetkili,
             replaced.isEmpty() ? QStringLiteral("yerinde dosya yoktu")
                                : QStringLiteral("değiştirilen dosya %1 (%2)")
                                      .arg(replaced, counts.join(QStringLiteral(", "))));
}

} // namespace

// The kinds with a marker of their own are sorted out first, as their Kayit has another shape;
// what remains is taken as the deletion of a row.
QString describe(const Entry& entry)
{
    if (entry.tablo == restoreTable())
        return describeRestore(entry);
    if (entry.tablo == ManagerApproval::journalTable())
        return ManagerApproval::describe(entry.zaman, entry.kayit);
    if (entry.tablo == AccountChangeTrace::journalTable())
        return AccountChangeTrace::describe(entry.zaman, entry.anahtar, entry.yetkili, entry.kayit);
    const QJsonObject record = QJsonDocument::fromJson(entry.kayit.toUtf8()).object();
    const TableDef* table = nullptr;
    for (const TableDef& t : Schema::tables()) {
        if (t.name.compare(entry.tablo, Qt::CaseInsensitive) == 0)
            table = &t;
    }
    // Without a table definition the fields come in alphabetical order and the key is taken to be
    // called Kod. With one, the table decides both, and members it does not list are left out of
    // the text.
    QString keyName = QStringLiteral("Kod");
    QStringList keys = record.keys();
    if (table) {
        // The table's own order; QJsonObject sorts its keys.
        keys.clear();
        for (const ColumnDef& column : table->columns) {
            if (column.type == ColumnType::AutoNumber)
                keyName = column.name;
            if (record.contains(column.name))
                keys << column.name;
        }
    }
    QStringList values;
    for (const QString& key : keys) {
        const QJsonValue value = record.value(key);
        // The key is printed apart, from Anahtar, so it is not repeated among the values; empty
        // fields are left out.
        if (value.isNull() || value.isUndefined() || key == keyName)
            continue;
        QString text;
        // Amounts are stored as whole ten-thousandths, so 125000 stands for 12,5. Only the column
        // type tells them from ordinary numbers; with no table definition they are printed as
        // stored.
        const int column = table ? table->indexOf(key) : -1;
        if (column >= 0 && table->columns[column].type == ColumnType::Currency && value.isDouble())
            text = Money::plainText(value.toInteger(), Money::turkish()) + QStringLiteral(" TL");
        else if (value.isDouble())
            text = QString::number(value.toInteger());
        else
            text = value.toVariant().toString();
        values << QStringLiteral("%1: %2").arg(key, text);
    }
    // inCharge() may have found no name, and the sentence says so instead of leaving a gap.
    const QString yetkili = entry.yetkili.isEmpty() ? QStringLiteral("(yok)") : entry.yetkili;
    return QStringLiteral("%1  %2 tablosundan silindi: %3 %4, yetkili: %5; %6")
        .arg(entry.zaman, entry.tablo, keyName, entry.anahtar.toString(), yetkili,
             values.isEmpty() ? QStringLiteral("boş kayıt") : values.join(QStringLiteral(", ")));
}

} // namespace DeletionJournal
