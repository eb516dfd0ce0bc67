#include "TableSql.h"

#include "Database.h"
#include "base/KorvelantError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

TableSql::TableSql(Database& db, const TableDef& table)
    : m_db(db), m_table(table), m_key(keyColumn(db, table)), m_placeKey(m_key == QLatin1String("ctid"))
{
}

QString TableSql::keyColumn(const Database& db, const TableDef& table)
{
    // SQLite's row id, which every table has, with or without an AutoNumber.
    if (!db.isServer())
        return QStringLiteral("rowid");
    for (const ColumnDef& column : table.columns) {
        if (column.type == ColumnType::AutoNumber)
            return Schema::quotedName(column.name);
    }
    return QStringLiteral("ctid");
}

QString TableSql::keyCondition(const Database& db, const TableDef& table)
{
    const QString key = keyColumn(db, table);
    return key + (key == QLatin1String("ctid") ? QStringLiteral(" = ?::tid") : QStringLiteral(" = ?"));
}

QVariant TableSql::keyValue(const Database& db, const TableDef& table, qint64 key)
{
    if (keyColumn(db, table) == QLatin1String("ctid"))
        return QStringLiteral("(%1,%2)").arg(key >> 16).arg(key & 0xFFFF);
    return key;
}

QString TableSql::keySelect() const
{
    return m_placeKey ? QStringLiteral("ctid::text") : m_key;
}

QString TableSql::keyCondition(const QString& alias) const
{
    const QString column = (alias.isEmpty() ? QString() : alias + QLatin1Char('.')) + m_key;
    return column + (m_placeKey ? QStringLiteral(" = ?::tid") : QStringLiteral(" = ?"));
}

void TableSql::bindKey(QSqlQuery& query, qint64 key) const
{
    if (m_placeKey)
        query.addBindValue(QStringLiteral("(%1,%2)").arg(key >> 16).arg(key & 0xFFFF));
    else
        query.addBindValue(key);
}

qint64 TableSql::readKey(const QVariant& value) const
{
    if (!m_placeKey)
        return value.toLongLong();
    // "(block,item)"
    const QString text = value.toString();
    const int comma = text.indexOf(QLatin1Char(','));
    const qint64 block = text.mid(1, comma - 1).toLongLong();
    const qint64 item = text.mid(comma + 1, text.size() - comma - 2).toLongLong();
    return (block << 16) | item;
}

TableSql::~TableSql() = default;

void TableSql::fail(const QSqlQuery& query) const
{
    throw KorvelantError(m_db.writeFailure(m_table.name, query.lastError()));
}

QString TableSql::columnList() const
{
    QStringList names;
    for (const ColumnDef& c : m_table.columns)
        names << Schema::quotedName(c.name);
    return names.join(QStringLiteral(", "));
}

QList<QVariant> TableSql::readValues(const QSqlQuery& query, int offset) const
{
    QList<QVariant> values;
    values.reserve(m_table.columns.size());
    for (int i = 0; i < m_table.columns.size(); ++i)
        values << ColumnCodec::of(m_table.columns[i]).fromDriver(query.value(i + offset));
    return values;
}

QList<StoredRecord> TableSql::selectAll()
{
    QSqlQuery query(m_db.connection());
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("select %1, %2 from %3 order by %4")
                           .arg(keySelect(), columnList(), Schema::quotedName(m_table.name), m_key)))
        fail(query);
    if (!query.exec())
        fail(query);
    QList<StoredRecord> records;
    while (query.next())
        records.append(StoredRecord{readKey(query.value(0)), readValues(query, 1)});
    return records;
}

qint64 TableSql::countAll()
{
    QSqlQuery query(m_db.connection());
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("select count(*) from %1").arg(Schema::quotedName(m_table.name))))
        fail(query);
    if (!query.exec() || !query.next())
        fail(query);
    return query.value(0).toLongLong();
}

std::optional<QList<QVariant>> TableSql::select(qint64 key)
{
    QSqlQuery query(m_db.connection());
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("select %1 from %2 where %3")
                           .arg(columnList(), Schema::quotedName(m_table.name), keyCondition())))
        fail(query);
    bindKey(query, key);
    if (!query.exec())
        fail(query);
    if (!query.next())
        return std::nullopt;
    return readValues(query, 0);
}

qint64 TableSql::insert(const QList<QVariant>& values)
{
    QStringList names;
    QStringList marks;
    QList<QVariant> bound;
    for (int i = 0; i < m_table.columns.size(); ++i) {
        if (!ColumnCodec::of(m_table.columns[i]).isWritable())
            continue;
        names << Schema::quotedName(m_table.columns[i].name);
        marks << QStringLiteral("?");
        bound << values[i];
    }
    QSqlQuery query(m_db.connection());
    QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(Schema::quotedName(m_table.name), names.join(QStringLiteral(", ")),
                           marks.join(QStringLiteral(", ")));
    if (m_db.isServer())
        sql += QStringLiteral(" returning ") + keySelect();
    if (!query.prepare(sql))
        fail(query);
    for (const QVariant& v : std::as_const(bound))
        query.addBindValue(v);
    if (!query.exec())
        fail(query);
    if (!m_db.isServer())
        return query.lastInsertId().toLongLong();
    if (!query.next())
        fail(query);
    return readKey(query.value(0));
}

int TableSql::update(qint64& key, const QList<QVariant>& values, const QList<QVariant>* before)
{
    QStringList sets;
    QStringList unchanged;
    QList<QVariant> bound;
    QList<QVariant> boundBefore;
    // NULL-safe equality, so an empty column read as empty must still be empty.
    const QString same =
        m_db.isServer() ? QStringLiteral(" is not distinct from ?") : QStringLiteral(" is ?");
    for (int i = 0; i < m_table.columns.size(); ++i) {
        if (!ColumnCodec::of(m_table.columns[i]).isWritable())
            continue;
        sets << Schema::quotedName(m_table.columns[i].name) + QStringLiteral(" = ?");
        bound << values[i];
        if (before) {
            unchanged << Schema::quotedName(m_table.columns[i].name) + same;
            boundBefore << before->at(i);
        }
    }
    QSqlQuery query(m_db.connection());
    QString sql = QStringLiteral("update %1 set %2 where %3")
                      .arg(Schema::quotedName(m_table.name), sets.join(QStringLiteral(", ")), keyCondition());
    if (before && !unchanged.isEmpty())
        sql += QStringLiteral(" and ") + unchanged.join(QStringLiteral(" and "));
    if (m_placeKey)
        sql += QStringLiteral(" returning ") + keySelect();
    if (!query.prepare(sql))
        fail(query);
    for (const QVariant& v : std::as_const(bound))
        query.addBindValue(v);
    bindKey(query, key);
    for (const QVariant& v : std::as_const(boundBefore))
        query.addBindValue(v);
    if (!query.exec())
        fail(query);
    if (!m_placeKey)
        return query.numRowsAffected();
    int changed = 0;
    while (query.next()) {
        key = readKey(query.value(0));
        ++changed;
    }
    return changed;
}

int TableSql::remove(qint64 key)
{
    QSqlQuery query(m_db.connection());
    if (!query.prepare(
            QStringLiteral("delete from %1 where %2").arg(Schema::quotedName(m_table.name), keyCondition())))
        fail(query);
    bindKey(query, key);
    if (!query.exec())
        fail(query);
    return query.numRowsAffected();
}

void TableSql::setRange(int column, const RangeBounds& bounds)
{
    if (column != m_rangeColumn || bounds.upperExclusive != m_bounds.upperExclusive) {
        m_countQuery.reset();
        m_pageQuery.reset();
    }
    m_rangeColumn = column;
    m_bounds = bounds;
}

QString TableSql::rangeCondition(const QString& alias) const
{
    const QString column = (alias.isEmpty() ? QString() : alias + QLatin1Char('.')) +
                           Schema::quotedName(m_table.columns[m_rangeColumn].name);
    return QStringLiteral("%1 >= ? and %1 %2 ?")
        .arg(column, m_bounds.upperExclusive ? QStringLiteral("<") : QStringLiteral("<="));
}

void TableSql::bindRange(QSqlQuery& query) const
{
    query.addBindValue(m_bounds.lower);
    query.addBindValue(m_bounds.upper);
}

QSqlQuery& TableSql::prepared(std::unique_ptr<QSqlQuery>& slot, const QString& sql)
{
    if (m_generation != m_db.connectionGeneration()) {
        m_countQuery.reset();
        m_pageQuery.reset();
        m_generation = m_db.connectionGeneration();
    }
    if (!slot) {
        auto query = std::make_unique<QSqlQuery>(m_db.connection());
        query->setForwardOnly(true);
        if (!query->prepare(sql))
            fail(*query);
        slot = std::move(query);
    }
    return *slot;
}

qint64 TableSql::countInRange()
{
    QSqlQuery& query = prepared(m_countQuery, QStringLiteral("select count(*) from %1 where %2")
                                                  .arg(Schema::quotedName(m_table.name), rangeCondition()));
    bindRange(query);
    if (!query.exec() || !query.next())
        fail(query);
    const qint64 count = query.value(0).toLongLong();
    query.finish();
    return count;
}

QList<StoredRecord> TableSql::selectInRange(int offset, int limit)
{
    QSqlQuery& query = prepared(
        m_pageQuery, QStringLiteral("select %1, %2 from %3 where %4 order by %5, %6 limit ? offset ?")
                         .arg(keySelect(), columnList(), Schema::quotedName(m_table.name), rangeCondition(),
                              Schema::quotedName(m_table.columns[m_rangeColumn].name), m_key));
    bindRange(query);
    query.addBindValue(limit);
    query.addBindValue(offset);
    if (!query.exec())
        fail(query);
    QList<StoredRecord> records;
    while (query.next())
        records.append(StoredRecord{readKey(query.value(0)), readValues(query, 1)});
    query.finish();
    return records;
}

int TableSql::positionInRange(qint64 key)
{
    const QString column = Schema::quotedName(m_table.columns[m_rangeColumn].name);
    QSqlQuery query(m_db.connection());
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("select (select count(*) from %1 o where %2"
                                      " and (o.%3 < r.%3 or (o.%3 = r.%3 and o.%4 < r.%4)))"
                                      " from %1 r where %5 and %6")
                           .arg(Schema::quotedName(m_table.name), rangeCondition(QStringLiteral("o")), column,
                                m_key, keyCondition(QStringLiteral("r")),
                                rangeCondition(QStringLiteral("r")))))
        fail(query);
    bindRange(query);
    bindKey(query, key);
    bindRange(query);
    if (!query.exec())
        fail(query);
    if (!query.next())
        return -1;
    return query.value(0).toInt();
}
