/*
 * Builds the SQL for one table, prepares each statement once and runs it, handing rows back as
 * StoredRecords and errors as exceptions. A call gets its statement from prepared(), binds values
 * in the order the question marks stand in the text, executes, reads and finishes. The key form
 * settled in the constructor decides how keys are selected, compared, bound and read back, so
 * those helpers must change together. setRange() has to run before any range statement, because
 * the range column starts at -1 and is used as an index.
 */
#include "TableSql.h"

#include "Database.h"
#include "base/KorvelantError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

// m_placeKey is worked out from m_key, so m_key must stay declared before it in the class. The
// table definition is kept by reference and must outlive this object.
TableSql::TableSql(Database& db, const TableDef& table)
    : m_db(db), m_table(table), m_key(keyColumn(db, table)), m_placeKey(m_key == QLatin1String("ctid")),
      m_generation(db.connectionGeneration())
{
    // keyColumn() returns an AutoNumber's name quoted, so the names are compared in quoted form.
    // Without a match m_keyIndex stays -1 and selects fetch the key as an extra first column.
    for (int i = 0; i < m_table.columns.size(); ++i) {
        if (Schema::quotedName(m_table.columns[i].name) == m_key)
            m_keyIndex = i;
    }
}

QString TableSql::keyColumn(const Database& db, const TableDef& table)
{
    // SQLite's row id, which every table has, with or without an AutoNumber.
    if (!db.isServer())
        return QStringLiteral("rowid");
    // The first AutoNumber column wins, and the constructor's search for m_keyIndex relies on the
    // same name.
    for (const ColumnDef& column : table.columns) {
        if (column.type == ColumnType::AutoNumber)
            return Schema::quotedName(column.name);
    }
    // PostgreSQL's ctid is the place of a row version: an update gives the row a new one, so a key
    // read before the write does not find it afterwards.
    return QStringLiteral("ctid");
}

QString TableSql::keyCondition(const Database& db, const TableDef& table)
{
    const QString key = keyColumn(db, table);
    // The place is bound as text, and the cast lets the server compare it as a tid.
    return key + (key == QLatin1String("ctid") ? QStringLiteral(" = ?::tid") : QStringLiteral(" = ?"));
}

QVariant TableSql::keyValue(const Database& db, const TableDef& table, qint64 key)
{
    // The block sits above the low 16 bits and the item within them: key 196613 is 3 * 65536 + 5
    // and becomes "(3,5)".
    if (keyColumn(db, table) == QLatin1String("ctid"))
        return QStringLiteral("(%1,%2)").arg(key >> 16).arg(key & 0xFFFF);
    return key;
}

QString TableSql::keySelect() const
{
    // Cast to text so that the result has the "(block,item)" form readKey() takes apart.
    return m_placeKey ? QStringLiteral("ctid::text") : m_key;
}

QString TableSql::keyCondition(const QString& alias) const
{
    // The alias is needed where a statement names the table twice, as in positionInRange(); a bare
    // column would be ambiguous there.
    const QString column = (alias.isEmpty() ? QString() : alias + QLatin1Char('.')) + m_key;
    return column + (m_placeKey ? QStringLiteral(" = ?::tid") : QStringLiteral(" = ?"));
}

// Adds the key as the next positional value, so it must be called exactly where the key's mark
// comes in the statement, with the same text form keyValue() gives.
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
    // For "(3,5)" the comma is at 2: one character from index 1 gives 3, one from index 3 gives 5,
    // and the key is 3 * 65536 + 5 = 196613. An item number fits in 16 bits, so it cannot run into
    // the block.
    const int comma = text.indexOf(QLatin1Char(','));
    const qint64 block = text.mid(1, comma - 1).toLongLong();
    const qint64 item = text.mid(comma + 1, text.size() - comma - 2).toLongLong();
    return (block << 16) | item;
}

TableSql::~TableSql() = default;

// Takes the error from the query itself, so callers call it before finish() or any other use of
// that query.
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

QString TableSql::selectList() const
{
    // Must agree with readRecord(): with a key column the values start at 0, otherwise the key is
    // at 0 and the values start at 1.
    return m_keyIndex >= 0 ? columnList() : keySelect() + QStringLiteral(", ") + columnList();
}

QList<QVariant> TableSql::readValues(const QSqlQuery& query, int offset) const
{
    QList<QVariant> values;
    values.reserve(m_table.columns.size());
    // Relies on the select listing the columns in table order, as columnList() does; offset skips
    // a key fetched in front of them.
    for (int i = 0; i < m_table.columns.size(); ++i)
        values << ColumnCodec::of(m_table.columns[i]).fromDriver(query.value(i + offset));
    return values;
}

StoredRecord TableSql::readRecord(const QSqlQuery& query) const
{
    // The key is taken from the record's own values, so it is not sent twice.
    if (m_keyIndex >= 0) {
        StoredRecord record{0, readValues(query, 0)};
        record.key = record.values[m_keyIndex].toLongLong();
        return record;
    }
    return StoredRecord{readKey(query.value(0)), readValues(query, 1)};
}

void TableSql::dropStatements()
{
    for (std::unique_ptr<QSqlQuery>& statement : m_statements)
        statement.reset();
}

// The text is built only when the slot is empty. Whatever it depends on must therefore be fixed
// for the object, have a slot of its own, or reset the slot when it changes, as setRange() does.
// The returned reference holds until the slot is dropped.
QSqlQuery& TableSql::prepared(Statement statement, const std::function<QString()>& sql)
{
    // The statements of a lost connection went with it; their driver is gone too, so dropping
    // them sends nothing to the new one.
    if (m_generation != m_db.connectionGeneration()) {
        // Drop first, then take over the new generation; a statement kept from the old connection
        // could not run on the new one.
        dropStatements();
        m_generation = m_db.connectionGeneration();
    }
    std::unique_ptr<QSqlQuery>& slot = m_statements[statement];
    if (!slot) {
        auto query = std::make_unique<QSqlQuery>(m_db.connection());
        // Rows are read once from first to last, so the driver need not keep those already passed.
        query->setForwardOnly(true);
        if (!query->prepare(sql()))
            fail(*query);
        // Stored only after a successful prepare, so a failed one leaves the slot empty and the
        // next call tries again.
        slot = std::move(query);
    }
    return *slot;
}

QList<StoredRecord> TableSql::selectAll()
{
    QSqlQuery& query = prepared(SelectAllStatement, [this] {
        return QStringLiteral("select %1 from %2 order by %3")
            .arg(selectList(), Schema::quotedName(m_table.name), m_key);
    });
    if (!query.exec())
        fail(query);
    QList<StoredRecord> records;
    while (query.next())
        records.append(readRecord(query));
    // Ends the result but keeps the statement prepared; on the file an unfinished select would go
    // on holding its read lock.
    query.finish();
    return records;
}

qint64 TableSql::countAll()
{
    QSqlQuery& query = prepared(CountAllStatement, [this] {
        return QStringLiteral("select count(*) from %1").arg(Schema::quotedName(m_table.name));
    });
    // A count gives one row even for an empty table, so a missing row is treated as a failure.
    if (!query.exec() || !query.next())
        fail(query);
    const qint64 count = query.value(0).toLongLong();
    query.finish();
    return count;
}

std::optional<QList<QVariant>> TableSql::select(qint64 key)
{
    QSqlQuery& query = prepared(SelectStatement, [this] {
        // Reads only the table's columns, since the caller already has the key; the values
        // therefore start at offset 0.
        return QStringLiteral("select %1 from %2 where %3")
            .arg(columnList(), Schema::quotedName(m_table.name), keyCondition());
    });
    bindKey(query, key);
    if (!query.exec())
        fail(query);
    // No row is an ordinary outcome, not an error: the record is gone, or its place key has moved.
    if (!query.next()) {
        query.finish();
        return std::nullopt;
    }
    QList<QVariant> values = readValues(query, 0);
    query.finish();
    return values;
}

// values holds one entry per table column, including those that are not written. With three
// columns of which the first is not writable, the text has two marks and values[1] and values[2]
// are bound. The text and the binding must use the same isWritable() test, or values shift into
// the wrong columns.
qint64 TableSql::insert(const QList<QVariant>& values)
{
    QSqlQuery& query = prepared(InsertStatement, [this] {
        QStringList names;
        QStringList marks;
        for (const ColumnDef& column : m_table.columns) {
            if (!ColumnCodec::of(column).isWritable())
                continue;
            names << Schema::quotedName(column.name);
            marks << QStringLiteral("?");
        }
        QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                          .arg(Schema::quotedName(m_table.name), names.join(QStringLiteral(", ")),
                               marks.join(QStringLiteral(", ")));
        // A server returns the new key with the insert itself; on the file the driver's last
        // insert id is the row id.
        if (m_db.isServer())
            sql += QStringLiteral(" returning ") + keySelect();
        return sql;
    });
    for (int i = 0; i < m_table.columns.size(); ++i) {
        if (ColumnCodec::of(m_table.columns[i]).isWritable())
            query.addBindValue(values[i]);
    }
    if (!query.exec())
        fail(query);
    qint64 key = 0;
    if (!m_db.isServer()) {
        key = query.lastInsertId().toLongLong();
    } else {
        if (!query.next())
            fail(query);
        key = readKey(query.value(0));
    }
    query.finish();
    return key;
}

int TableSql::update(qint64& key, const QList<QVariant>& values, const QList<QVariant>* before)
{
    // The two forms have different texts and so separate slots; with one slot, whichever came
    // first would be used for both.
    QSqlQuery& query = prepared(before ? UpdateUnchangedStatement : UpdateStatement, [this, before] {
        QStringList sets;
        QStringList unchanged;
        // NULL-safe equality, so an empty column read as empty must still be empty.
        const QString same =
            m_db.isServer() ? QStringLiteral(" is not distinct from ?") : QStringLiteral(" is ?");
        for (const ColumnDef& column : m_table.columns) {
            if (!ColumnCodec::of(column).isWritable())
                continue;
            sets << Schema::quotedName(column.name) + QStringLiteral(" = ?");
            if (before)
                unchanged << Schema::quotedName(column.name) + same;
        }
        QString sql =
            QStringLiteral("update %1 set %2 where %3")
                .arg(Schema::quotedName(m_table.name), sets.join(QStringLiteral(", ")), keyCondition());
        if (!unchanged.isEmpty())
            sql += QStringLiteral(" and ") + unchanged.join(QStringLiteral(" and "));
        // The write moves the row, so the statement has to bring back its new place.
        if (m_placeKey)
            sql += QStringLiteral(" returning ") + keySelect();
        return sql;
    });
    for (int i = 0; i < m_table.columns.size(); ++i) {
        if (ColumnCodec::of(m_table.columns[i]).isWritable())
            query.addBindValue(values[i]);
    }
    // The marks run in this order: the new values, the key, then the values read before. Moving
    // one group binds the others wrongly.
    bindKey(query, key);
    if (before) {
        for (int i = 0; i < m_table.columns.size(); ++i) {
            if (ColumnCodec::of(m_table.columns[i]).isWritable())
                query.addBindValue(before->at(i));
        }
    }
    if (!query.exec())
        fail(query);
    int changed = 0;
    if (!m_placeKey) {
        changed = query.numRowsAffected();
    } else {
        // With returning, each changed row comes back as a result row, so the rows are counted. A
        // row moved from "(3,5)" to "(3,9)" turns key 196613 into 196617; when no row matched, key
        // keeps its old value.
        while (query.next()) {
            key = readKey(query.value(0));
            ++changed;
        }
    }
    query.finish();
    return changed;
}

// Finds the record by key alone, without comparing its values; 0 means that no record has this key
// now.
int TableSql::remove(qint64 key)
{
    QSqlQuery& query = prepared(RemoveStatement, [this] {
        return QStringLiteral("delete from %1 where %2")
            .arg(Schema::quotedName(m_table.name), keyCondition());
    });
    bindKey(query, key);
    if (!query.exec())
        fail(query);
    const int removed = query.numRowsAffected();
    query.finish();
    return removed;
}

void TableSql::setRange(int column, const RangeBounds& bounds)
{
    // Only the column and the upper comparison are part of the text; the limits are bound on each
    // run. Going from 10 up to but excluding 20 to 20 up to but excluding 30 keeps the statements,
    // while including the upper limit drops them.
    if (column != m_rangeColumn || bounds.upperExclusive != m_bounds.upperExclusive) {
        m_statements[RangeCountStatement].reset();
        m_statements[RangePageStatement].reset();
        m_statements[RangePositionStatement].reset();
    }
    m_rangeColumn = column;
    m_bounds = bounds;
}

QString TableSql::rangeCondition(const QString& alias) const
{
    const QString column = (alias.isEmpty() ? QString() : alias + QLatin1Char('.')) +
                           Schema::quotedName(m_table.columns[m_rangeColumn].name);
    // A record whose range column is NULL satisfies neither comparison and so lies outside every
    // range.
    return QStringLiteral("%1 >= ? and %1 %2 ?")
        .arg(column, m_bounds.upperExclusive ? QStringLiteral("<") : QStringLiteral("<="));
}

void TableSql::bindRange(QSqlQuery& query) const
{
    // Lower before upper, as rangeCondition() writes the marks.
    query.addBindValue(m_bounds.lower);
    query.addBindValue(m_bounds.upper);
}

qint64 TableSql::countInRange()
{
    QSqlQuery& query = prepared(RangeCountStatement, [this] {
        return QStringLiteral("select count(*) from %1 where %2")
            .arg(Schema::quotedName(m_table.name), rangeCondition());
    });
    bindRange(query);
    if (!query.exec() || !query.next())
        fail(query);
    const qint64 count = query.value(0).toLongLong();
    query.finish();
    return count;
}

QList<StoredRecord> TableSql::selectInRange(int offset, int limit)
{
    QSqlQuery& query = prepared(RangePageStatement, [this] {
        // Ordered by key, the order positionInRange() counts in, so a position found there can be
        // used as an offset here: position 57 with pages of 25 is on the page at offset 50.
        return QStringLiteral("select %1 from %2 where %3 order by %4 limit ? offset ?")
            .arg(selectList(), Schema::quotedName(m_table.name), rangeCondition(), m_key);
    });
    bindRange(query);
    query.addBindValue(limit);
    query.addBindValue(offset);
    if (!query.exec())
        fail(query);
    QList<StoredRecord> records;
    records.reserve(limit);
    while (query.next())
        records.append(readRecord(query));
    query.finish();
    return records;
}

int TableSql::positionInRange(qint64 key)
{
    QSqlQuery& query = prepared(RangePositionStatement, [this] {
        // Counts the records of the range with a smaller key: with keys 4, 7 and 9 in the range, 9
        // is at position 2. The range is asked of r as well, so a record outside it gives no row
        // rather than a misleading count.
        return QStringLiteral("select (select count(*) from %1 o where %2 and o.%3 < r.%3)"
                              " from %1 r where %4 and %5")
            .arg(Schema::quotedName(m_table.name), rangeCondition(QStringLiteral("o")), m_key,
                 keyCondition(QStringLiteral("r")), rangeCondition(QStringLiteral("r")));
    });
    // Five marks in text order: both limits for o, the key, both limits for r.
    bindRange(query);
    bindKey(query, key);
    bindRange(query);
    if (!query.exec())
        fail(query);
    if (!query.next()) {
        query.finish();
        return -1;
    }
    const int position = query.value(0).toInt();
    query.finish();
    return position;
}
