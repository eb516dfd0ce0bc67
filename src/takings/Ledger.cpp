#include "Ledger.h"

#include "ChainedTables.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/TableSql.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace Ledger {

namespace {

namespace D = Schema::Defter;

// The advisory lock under which a server's counters extend the chain one at a time.
constexpr qint64 ChainLock = 0x4b6f7244656674; // "KorDeft"

QString q(const QString& name)
{
    return Schema::quotedName(name);
}

[[noreturn]] void refuse(Database& db, const QString& why)
{
    throw KorvelantError(
        QStringLiteral("Değişiklik yapılmadı: defter kaydı yazılamadı (%1): %2").arg(db.path(), why));
}

// A statement the chain runs on every write, kept prepared on the connection.
QSqlQuery& kept(Database& db, const QString& sql)
{
    QSqlError error;
    QSqlQuery* query = db.keptStatement(sql, error);
    if (!query)
        refuse(db, error.text());
    return *query;
}

QString columnList(const QStringList& columns)
{
    QStringList quoted;
    for (const QString& column : columns)
        quoted << q(column);
    return quoted.join(QStringLiteral(", "));
}

// The record as the database holds it: its key and canonical text, and its amount if it has one.
struct ReadRecord
{
    qint64 key = 1;
    QString kayit;
    qint64 amount = 0;
};

ReadRecord readRecord(const QSqlQuery& query, const QStringList& columns, int keyIndex, int amountIndex)
{
    QList<QVariant> values;
    values.reserve(columns.size());
    for (int i = 0; i < columns.size(); ++i)
        values << (query.isNull(i) ? QVariant() : query.value(i));
    ReadRecord record;
    if (keyIndex >= 0)
        record.key = values[keyIndex].toLongLong();
    if (amountIndex >= 0)
        record.amount = values[amountIndex].toLongLong();
    record.kayit = CanonicalRecord::text(columns, values);
    return record;
}

// The last Kayit chained for the record; empty when it has none or its last entry is a deletion.
QString lastChained(Database& db, const QString& table, qint64 key)
{
    static const QString sql =
        QStringLiteral("select %1, %2 from %3 where %4 = ? and %5 = ? order by %6 desc limit 1")
            .arg(q(D::Islem), q(D::Kayit), q(D::Table), q(D::Tablo), q(D::Anahtar), q(D::Sira));
    QSqlQuery& query = kept(db, sql);
    query.addBindValue(table);
    query.addBindValue(key);
    if (!query.exec())
        refuse(db, query.lastError().text());
    QString kayit;
    if (query.next() && query.value(0).toString() != LedgerEntry::deleteText())
        kayit = query.value(1).toString();
    // A server's forward-only result must be done with before the next statement runs.
    query.finish();
    return kayit;
}

// The statements of every write, their text made once.
const QString& insertSql()
{
    static const QString sql =
        QStringLiteral("insert into %1 (%2) values (?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(q(D::Table), columnList({D::Sira, D::Zaman, D::Tablo, D::Anahtar, D::Islem, D::Kayit,
                                          D::Toplam, D::Onceki, D::Ozet}));
    return sql;
}

const QString& headSql()
{
    static const QString sql = QStringLiteral("select %1, %2, %3 from %4 order by %1 desc limit 1")
                                   .arg(q(D::Sira), q(D::Ozet), q(D::Toplam), q(D::Table));
    return sql;
}

// The record's chained columns and the statement that reads them by key, per table and engine; on
// the writing thread's own copy.
struct ReadStatement
{
    QStringList tableColumns; // the definition it was made for
    QStringList columns;
    int keyIndex = -1;
    int amountIndex = -1;
    QString sql;
};

const ReadStatement& readStatement(Database& db, const ChainedTables::Table& chained, const TableDef& table)
{
    thread_local QHash<QString, ReadStatement> statements;
    const QString name = (db.isServer() ? QStringLiteral("pg:") : QStringLiteral("file:")) + table.name;
    const auto sameDefinition = [&](const ReadStatement& statement) {
        if (statement.tableColumns.size() != table.columns.size())
            return false;
        for (qsizetype i = 0; i < table.columns.size(); ++i) {
            if (statement.tableColumns[i] != table.columns[i].name)
                return false;
        }
        return true;
    };
    const auto found = statements.constFind(name);
    if (found != statements.constEnd() && sameDefinition(*found))
        return *found;
    ReadStatement statement;
    for (const ColumnDef& column : table.columns)
        statement.tableColumns << column.name;
    statement.columns = ChainedTables::columnsOf(chained, table);
    statement.keyIndex = int(statement.columns.indexOf(ChainedTables::keyColumnOf(table)));
    statement.amountIndex = int(statement.columns.indexOf(chained.amount));
    statement.sql = QStringLiteral("select %1 from %2 where %3")
                        .arg(columnList(statement.columns), q(table.name), TableSql::keyCondition(db, table));
    return *statements.insert(name, statement);
}

Head keptHead(Database& db)
{
    QSqlQuery& query = kept(db, headSql());
    Head last;
    if (!query.exec())
        refuse(db, query.lastError().text());
    if (query.next()) {
        last.sira = query.value(0).toLongLong();
        last.ozet = query.value(1).toString();
        last.toplam = query.value(2).toLongLong();
    }
    query.finish();
    return last;
}

// Adds the entry after the head, filling Sira, Onceki, Toplam (from the amount it adds) and Ozet.
class Appender
{
public:
    explicit Appender(Database& db) : m_db(db), m_insert(kept(db, insertSql()))
    {
        const Head last = keptHead(db);
        m_sira = last.sira;
        m_ozet = last.ozet;
        m_toplam = last.toplam;
        m_zaman = Clock::instance().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }

    void add(const QString& tablo, qint64 anahtar, const QString& islem, const QString& kayit, qint64 amount)
    {
        LedgerEntry entry;
        entry.sira = m_sira + 1;
        entry.zaman = m_zaman;
        entry.tablo = tablo;
        entry.anahtar = anahtar;
        entry.islem = islem;
        entry.kayit = kayit;
        entry.toplam = m_toplam + amount;
        entry.onceki = m_ozet;
        entry.ozet = entry.digest();
        m_insert.addBindValue(entry.sira);
        m_insert.addBindValue(entry.zaman);
        m_insert.addBindValue(entry.tablo);
        m_insert.addBindValue(entry.anahtar);
        m_insert.addBindValue(entry.islem);
        m_insert.addBindValue(entry.kayit);
        m_insert.addBindValue(entry.toplam);
        m_insert.addBindValue(entry.onceki);
        m_insert.addBindValue(entry.ozet);
        if (!m_insert.exec())
            refuse(m_db, m_insert.lastError().text());
        m_insert.finish();
        m_sira = entry.sira;
        m_ozet = entry.ozet;
        m_toplam = entry.toplam;
    }

private:
    Database& m_db;
    QSqlQuery& m_insert;
    QString m_zaman;
    qint64 m_sira = 0;
    QString m_ozet;
    qint64 m_toplam = 0;
};

void lockChain(Database& db)
{
    if (!db.inTransaction())
        refuse(db, QStringLiteral("işlem açık değil"));
    db.lockUntilCommit(ChainLock);
}

} // namespace

QString tableName()
{
    return Schema::ledgerTable().name;
}

QStringList createStatements(Schema::Engine engine)
{
    const QString table = q(tableName());
    QStringList statements{
        Schema::createTableSql(Schema::ledgerTable(), engine),
        // Sira is unique as a backstop: two writers can never both add the same entry.
        QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
            .arg(q(QStringLiteral("DefterSira")), table, q(D::Sira)),
        QStringLiteral("CREATE INDEX %1 ON %2 (%3, %4, %5)")
            .arg(q(QStringLiteral("DefterKayit")), table, q(D::Tablo), q(D::Anahtar), q(D::Sira)),
    };
    const QString changed = QStringLiteral("Defter kayıtları değiştirilemez");
    const QString removed = QStringLiteral("Defter kayıtları silinemez");
    if (engine == Schema::Engine::PostgreSQL) {
        const QList<std::tuple<QString, QString, QString, QString>> refusals{
            {QStringLiteral("DefterDegismez"), QStringLiteral("UPDATE"), changed, QStringLiteral("ROW")},
            {QStringLiteral("DefterSilinmez"), QStringLiteral("DELETE"), removed, QStringLiteral("ROW")},
            {QStringLiteral("DefterBosaltilmaz"), QStringLiteral("TRUNCATE"), removed,
             QStringLiteral("STATEMENT")}};
        for (const auto& [name, event, message, level] : refusals) {
            statements << QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS"
                                         " $$ BEGIN RAISE EXCEPTION '%2'; END $$")
                              .arg(q(name), message)
                       << QStringLiteral(
                              "CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH %4 EXECUTE FUNCTION %1()")
                              .arg(q(name), event, table, level);
        }
        return statements;
    }
    statements << QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 BEGIN SELECT RAISE(ABORT, '%3'); END")
                      .arg(q(QStringLiteral("DefterDegismez")), table, changed)
               << QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 BEGIN SELECT RAISE(ABORT, '%3'); END")
                      .arg(q(QStringLiteral("DefterSilinmez")), table, removed);
    return statements;
}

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

Head head(const QSqlDatabase& connection)
{
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    Head last;
    if (query.exec(QStringLiteral("select %1, %2, %3 from %4 order by %1 desc limit 1")
                       .arg(q(D::Sira), q(D::Ozet), q(D::Toplam), q(D::Table))) &&
        query.next()) {
        last.sira = query.value(0).toLongLong();
        last.ozet = query.value(1).toString();
        last.toplam = query.value(2).toLongLong();
    } else if (query.lastError().isValid()) {
        throw KorvelantError(QStringLiteral("Defter okunamadı: %1").arg(query.lastError().text()));
    }
    query.finish();
    return last;
}

QString headText(const Head& head)
{
    return QStringLiteral("Defter: Sıra %1 · %2").arg(head.sira).arg(head.ozet.left(16));
}

void chain(Database& db, const TableDef& table, WriteHook::Kind kind, qint64 rowId)
{
    const ChainedTables::Table* chained = ChainedTables::find(table.name);
    if (!chained)
        return;
    lockChain(db);
    const ReadStatement& statement = readStatement(db, *chained, table);
    QSqlQuery& read = kept(db, statement.sql);
    read.addBindValue(TableSql::keyValue(db, table, rowId));
    if (!read.exec())
        refuse(db, read.lastError().text());
    if (!read.next()) {
        read.finish();
        return; // nothing there to chain: the write itself finds the record gone
    }
    const ReadRecord record = readRecord(read, statement.columns, statement.keyIndex, statement.amountIndex);
    read.finish();

    const bool removed = kind == WriteHook::Kind::Delete || kind == WriteHook::Kind::Move ||
                         kind == WriteHook::Kind::Discard;
    QString islem = removed ? LedgerEntry::deleteText() : LedgerEntry::insertText();
    qint64 amount = removed ? -record.amount : record.amount;
    if (kind == WriteHook::Kind::Update) {
        const QString before = lastChained(db, table.name, record.key);
        // A change to columns the ledger does not keep (the settings' other fields) adds nothing.
        if (before == record.kayit)
            return;
        qint64 old = 0;
        if (!before.isEmpty()) {
            islem = LedgerEntry::updateText();
            if (!chained->amount.isEmpty())
                CanonicalRecord::integerMember(before, chained->amount, &old);
        }
        amount = record.amount - old;
    }
    if (chained->amount.isEmpty())
        amount = 0;
    Appender(db).add(table.name, record.key, islem, record.kayit, amount);
}

QString restoreTable()
{
    return QStringLiteral("Geri yükleme");
}

void chainRestore(Database& db, qint64 journalKod, const QString& backup, const QString& replaced,
                  const std::optional<Head>& replacedHead)
{
    lockChain(db);
    const QVariant none;
    const QString kayit =
        CanonicalRecord::text({QStringLiteral("Yedek"), QStringLiteral("Degistirilen"),
                               QStringLiteral("Sira"), QStringLiteral("Ozet"), QStringLiteral("Toplam")},
                              {backup, replaced.isEmpty() ? none : QVariant(replaced),
                               replacedHead ? QVariant(replacedHead->sira) : none,
                               replacedHead ? QVariant(replacedHead->ozet) : none,
                               replacedHead ? QVariant(replacedHead->toplam) : none});
    Appender(db).add(restoreTable(), journalKod, LedgerEntry::insertText(), kayit, 0);
}

qint64 chainExisting(Database& db)
{
    return chainExisting(db, {});
}

qint64 chainExisting(Database& db, const QStringList& tables)
{
    lockChain(db);
    Appender appender(db);
    qint64 added = 0;
    for (const ChainedTables::Table* chained : ChainedTables::present(db.connection())) {
        if (!tables.isEmpty() && !tables.contains(chained->name))
            continue;
        const TableDef& table = *ChainedTables::definition(chained->name);
        const QStringList columns = ChainedTables::columnsOf(*chained, table);
        const QString keyColumn = ChainedTables::keyColumnOf(table);
        QSqlQuery read(db.connection());
        // A server's forward-only result allows no other statement until it is read to its end.
        read.setForwardOnly(!db.isServer());
        if (!read.exec(QStringLiteral("select %1 from %2 order by %3")
                           .arg(columnList(columns), q(table.name), TableSql::keyColumn(db, table))))
            refuse(db, read.lastError().text());
        const int keyIndex = columns.indexOf(keyColumn);
        const int amountIndex = columns.indexOf(chained->amount);
        while (read.next()) {
            const ReadRecord record = readRecord(read, columns, keyIndex, amountIndex);
            appender.add(table.name, record.key, LedgerEntry::insertText(), record.kayit, record.amount);
            ++added;
        }
        if (read.lastError().isValid())
            refuse(db, read.lastError().text());
    }
    return added;
}

qint64 chainUnchained(Database& db, const QString& tableName)
{
    const ChainedTables::Table* chained = ChainedTables::find(tableName);
    const TableDef* table = ChainedTables::definition(tableName);
    if (!chained || !table)
        return 0;
    lockChain(db);
    const QStringList columns = ChainedTables::columnsOf(*chained, *table);
    const QString keyColumn = ChainedTables::keyColumnOf(*table);
    // The keys the ledger already knows, whatever became of their records since.
    QSet<qint64> known;
    {
        QSqlQuery keys(db.connection());
        keys.setForwardOnly(true);
        keys.prepare(QStringLiteral("select distinct %1 from %2 where %3 = ?")
                         .arg(q(D::Anahtar), q(D::Table), q(D::Tablo)));
        keys.addBindValue(tableName);
        if (!keys.exec())
            refuse(db, keys.lastError().text());
        while (keys.next())
            known.insert(keys.value(0).toLongLong());
        if (keys.lastError().isValid())
            refuse(db, keys.lastError().text());
    }
    QSqlQuery read(db.connection());
    // A server's forward-only result allows no other statement until it is read to its end.
    read.setForwardOnly(!db.isServer());
    if (!read.exec(QStringLiteral("select %1 from %2 order by %3")
                       .arg(columnList(columns), q(table->name), TableSql::keyColumn(db, *table))))
        refuse(db, read.lastError().text());
    const int keyIndex = columns.indexOf(keyColumn);
    const int amountIndex = columns.indexOf(chained->amount);
    Appender appender(db);
    qint64 added = 0;
    while (read.next()) {
        const ReadRecord record = readRecord(read, columns, keyIndex, amountIndex);
        if (known.contains(record.key))
            continue;
        appender.add(table->name, record.key, LedgerEntry::insertText(), record.kayit,
                     chained->amount.isEmpty() ? 0 : record.amount);
        ++added;
    }
    if (read.lastError().isValid())
        refuse(db, read.lastError().text());
    return added;
}

} // namespace Ledger
