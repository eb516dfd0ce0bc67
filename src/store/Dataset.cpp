/*
 * Keeps the records of one table in memory with a current position, and writes changes to them
 * back one record at a time. Opening reads the whole table, or for a range only the number of
 * records, whose values then come in pages as they are asked for. An edit or a new record is typed
 * into a separate buffer, m_pending, while m_rows keeps the values as they were read; posting
 * compares the two worlds in the update and reports a conflict when the stored record has changed.
 * Most moves settle a pending edit first. Signals go out after the members they describe are set.
 */
#include "Dataset.h"

#include "ColumnCodec.h"
#include "Database.h"
#include "TableSql.h"
#include "base/KorvelantError.h"

#include <QScopedValueRollback>
#include <optional>
#include <utility>

// Reads no records yet; that waits for open(), so a range can be set beforehand.
Dataset::Dataset(Database& db, const QString& tableName, QObject* parent)
    : QObject(parent), m_db(db), m_table(Schema::table(tableName)),
      m_sql(std::make_unique<TableSql>(m_db, m_table))
{
    setObjectName(m_table.name);
}

// Defined here because deleting the TableSql held by m_sql needs its full type.
Dataset::~Dataset() = default;

QString Dataset::commandText() const
{
    return QStringLiteral("select * from ") + m_table.name;
}

void Dataset::checkOpen(const char* operation) const
{
    if (m_state == State::Inactive)
        throw KorvelantError(
            QStringLiteral("%1: veri kümesi kapalı (%2)").arg(m_table.name, QLatin1String(operation)));
}

QList<QVariant> Dataset::emptyValues() const
{
    QList<QVariant> values;
    values.resize(m_table.columns.size());
    return values;
}

// Returns true when the write was handed to the gate, whether or not the gate let it run, and the
// caller must then stop. The callback holds write and ran by reference, so a gate has to call it
// before it returns. While the callback runs m_throughGate is set, so the repeated post() or
// remove() gets false here and does the actual work.
bool Dataset::gated(WriteHook::Kind kind, const std::function<void()>& write)
{
    if (!m_gate || m_throughGate)
        return false;
    const WriteGate gate = m_gate; // kept while it runs, should it set another
    bool ran = false;
    gate(kind, [this, &write, &ran] {
        // Once: a deletion run again would take the next record with it.
        if (std::exchange(ran, true))
            return;
        const QScopedValueRollback through(m_throughGate, true);
        write();
    });
    return true;
}

void Dataset::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

// Fills m_rows in one of three ways: empty for a range whose bounds could not be made, unread
// placeholders for a range with bounds, full records without a range. It leaves m_current, m_bof
// and m_eof alone, so each caller has to set them for the new rows.
void Dataset::load()
{
    // Read before anything is dropped: a read that fails leaves the records as they were.
    if (m_hasRange && !m_bounds) {
        m_rows.clear();
        m_lazy = false;
        return;
    }
    if (m_hasRange) {
        // Only the count now; the values follow page by page as they are read.
        const auto count = m_sql->countInRange();
        m_rows.clear();
        m_rows.resize(count, Row{0, {}, false});
        m_lazy = true;
        return;
    }
    const QList<StoredRecord> records = m_sql->selectAll();
    m_rows.clear();
    m_lazy = false;
    m_rows.reserve(records.size());
    for (const StoredRecord& record : records)
        m_rows.append(Row{record.key, record.values});
}

// The index must be valid; nothing is checked here. Going through row() matters in a range,
// because an unread placeholder has key 0 and no values. The reference lasts only until m_rows is
// next changed.
const Dataset::Row& Dataset::row(int index) const
{
    if (!m_rows[index].fetched)
        fetchPage(index);
    return m_rows[index];
}

Dataset::Row& Dataset::row(int index)
{
    if (!m_rows[index].fetched)
        fetchPage(index);
    return m_rows[index];
}

void Dataset::fetchPage(int index) const
{
    // The unread records around index, forward first, then back, up to a page.
    const int count = m_rows.size();
    // With a page of 100, 260 unread records and index 250, end stops at 259 and start then goes
    // back to 160, so a jump to the end still reads a full page.
    int start = index;
    int end = index;
    while (end + 1 < count && !m_rows[end + 1].fetched && end - start + 1 < PageSize)
        ++end;
    while (start > 0 && !m_rows[start - 1].fetched && end - start + 1 < PageSize)
        --start;
    // A record being inserted has no place in the file yet; the ones after it sit one further on.
    const int offset = m_insertRow >= 0 && start > m_insertRow ? start - 1 : start;
    // With a new record at index 5, the row at index 8 is the eighth stored one, so its offset is
    // 7.
    const QList<StoredRecord> records = m_sql->selectInRange(offset, end - start + 1);
    int i = start;
    for (const StoredRecord& record : records) {
        if (i > end)
            break;
        m_rows[i++] = Row{record.key, record.values, true};
    }
    // Records deleted elsewhere since the count read as empty until the next refresh.
    for (; i <= end; ++i)
        m_rows[i] = Row{0, emptyValues(), true};
}

// Gives -1 when the record cannot be placed among the loaded rows. That includes a position past
// their end, possible when records were added after the count was taken.
int Dataset::positionOf(qint64 rowId) const
{
    if (!m_bounds)
        return -1;
    const int position = m_sql->positionInRange(rowId);
    return position < m_rows.size() ? position : -1;
}

// Looks at the flags directly, since row() would fetch what is being counted.
int Dataset::fetchedCount() const
{
    int fetched = 0;
    for (const Row& r : std::as_const(m_rows))
        fetched += r.fetched ? 1 : 0;
    return fetched;
}

bool Dataset::isFetched(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows[row].fetched;
}

// load() comes first: if it throws, the state is still Inactive and no signal has gone out.
void Dataset::open()
{
    if (isOpen())
        return;
    load();
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    m_modified = false;
    m_pending.clear();
    m_insertRow = -1;
    setState(State::Browse);
    emit recordsChanged();
    emit currentChanged();
}

// A pending edit is dropped here, not posted; a caller that wants it kept must post before
// closing.
void Dataset::close()
{
    if (!isOpen())
        return;
    m_rows.clear();
    m_current = -1;
    m_bof = m_eof = true;
    m_modified = false;
    m_pending.clear();
    m_insertRow = -1;
    setState(State::Inactive);
    emit recordsChanged();
    emit currentChanged();
}

void Dataset::settlePending()
{
    if (!isEditing())
        return;
    // Text typed into a bound box that was not left yet counts as a change of the record.
    emit aboutToPost();
    // A handler of the signal may itself have posted or cancelled, and then nothing is left to
    // settle.
    if (!isEditing())
        return;
    if (m_modified)
        post();
    else
        cancel();
}

void Dataset::first()
{
    checkOpen("first");
    settlePending();
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    emit currentChanged();
}

// Moving past the last record keeps it current and only sets m_eof. With three records, the call
// made on the third leaves m_current at 2 and emits nothing, so a loop that runs until the end
// sees each record once.
void Dataset::next()
{
    checkOpen("next");
    settlePending();
    m_bof = false;
    if (m_current + 1 < m_rows.size()) {
        ++m_current;
        m_eof = false;
        emit currentChanged();
    } else {
        m_eof = true;
    }
}

// The mirror of next(): at the first record the position stays and m_bof is set.
void Dataset::prior()
{
    checkOpen("prior");
    settlePending();
    m_eof = false;
    if (m_current > 0) {
        --m_current;
        m_bof = false;
        emit currentChanged();
    } else {
        m_bof = true;
    }
}

void Dataset::last()
{
    checkOpen("last");
    settlePending();
    // Gives -1 for an empty dataset, the same value the other methods use for no current record.
    m_current = m_rows.size() - 1;
    m_eof = true;
    m_bof = m_rows.isEmpty();
    emit currentChanged();
}

int Dataset::recordCount() const
{
    return m_rows.size();
}

int Dataset::recNo() const
{
    return m_current + 1;
}

// Counts from 1. Unlike first() or next() it does not settle the edit: an editing dataset stays in
// editing, and m_pending is filled again from the record moved to. Asking for the current record
// changes nothing, even during an insert.
void Dataset::setRecNo(int n)
{
    checkOpen("setRecNo");
    if (n < 1 || n > m_rows.size())
        throw KorvelantError(QStringLiteral("%1: %2 numaralı kayıt yok").arg(m_table.name).arg(n));
    int target = n - 1;
    if (target == m_current)
        return;
    if (m_state == State::Insert) {
        // The new record was never written: it goes, and the dataset edits the record moved to.
        m_rows.removeAt(m_insertRow);
        // Removing the new record moves the later ones back by one: with it at index 2, a request
        // for record 5 starts as target 4 and becomes 3.
        if (target > m_insertRow)
            --target;
        // Cleared before row() is called below, because fetchPage() shifts its offset while an
        // insert row is set.
        m_insertRow = -1;
        m_current = target;
        m_pending = row(m_current).values;
        m_modified = false;
        m_bof = m_eof = false;
        setState(State::Edit);
        emit recordsChanged();
        emit currentChanged();
        return;
    }
    m_current = target;
    m_bof = m_eof = false;
    if (m_state == State::Edit) {
        m_pending = row(m_current).values;
        m_modified = false;
    }
    emit currentChanged();
}

// The new record gets a row in m_rows at once, with key 0, so that views can show it; its values
// live in m_pending until post(). recordCount() therefore includes it already.
void Dataset::append()
{
    checkOpen("append");
    settlePending();
    m_rows.append(Row{0, emptyValues()});
    m_insertRow = m_rows.size() - 1;
    m_current = m_insertRow;
    m_pending = emptyValues();
    m_modified = false;
    m_bof = m_eof = false;
    setState(State::Insert);
    emit recordsChanged();
    emit currentChanged();
}

// The new record goes before the current one, which moves on by one; in an empty dataset it takes
// index 0.
void Dataset::insert()
{
    checkOpen("insert");
    settlePending();
    const int at = m_current < 0 ? 0 : m_current;
    m_rows.insert(at, Row{0, emptyValues()});
    m_insertRow = at;
    m_current = at;
    m_pending = emptyValues();
    m_modified = false;
    m_bof = m_eof = false;
    setState(State::Insert);
    emit recordsChanged();
    emit currentChanged();
}

// Does nothing when an edit or insert is already under way, so typed values survive a second call.
// On an empty dataset it starts a new record instead.
void Dataset::edit()
{
    checkOpen("edit");
    if (isEditing())
        return;
    if (m_rows.isEmpty()) {
        append();
        return;
    }
    // A copy: the row itself keeps the values as read, which post() needs for its conflict check.
    m_pending = row(m_current).values;
    m_modified = false;
    setState(State::Edit);
}

// Writes the buffer to the database, then brings m_rows in line with it. With a gate set the
// method runs twice, first up to the gate and then again from inside it, so aboutToPost is emitted
// both times. If the write throws anything but a conflict, m_pending and the editing state are
// untouched and the user can try again.
void Dataset::post()
{
    checkOpen("post");
    if (!isEditing())
        return;
    emit aboutToPost();
    if (!isEditing())
        return;
    if (gated(m_state == State::Edit ? WriteHook::Kind::Update : WriteHook::Kind::Insert, [this] { post(); }))
        return;
    m_db.checkWritable();

    qint64 rowId = 0;
    QList<QVariant> stored;
    {
        // On a server the other counters hear of the write from the transaction that makes it, and
        // what a hook adds to the write is part of it.
        const WriteHook::Kind kind =
            m_state == State::Edit ? WriteHook::Kind::Update : WriteHook::Kind::Insert;
        std::optional<Transaction> transaction;
        if ((m_db.isServer() || m_db.hooksWatch(m_table, kind)) && !m_db.inTransaction())
            transaction.emplace(m_db);
        QList<QVariant> read;
        if (m_state == State::Edit) {
            rowId = row(m_current).rowId;
            // Written only over the values it was read with, so a change made at another counter
            // since is never overwritten blindly.
            read = row(m_current).values;
            if (m_sql->update(rowId, m_pending, &read) != 1) {
                // Undone first, so that the reread and the signals it emits do not run inside this
                // failed transaction. rereadAfterConflict() always throws, so nothing after it is
                // reached.
                if (transaction)
                    transaction->rollback();
                rereadAfterConflict(rowId);
            }
        } else {
            rowId = m_sql->insert(m_pending);
        }
        // An update is offered with its old and new values, as pointers to lists that must outlive
        // the call; an insert carries only its key.
        if (kind == WriteHook::Kind::Update)
            m_db.offerWrite({m_table, kind, rowId, &read, &m_pending});
        else
            m_db.offerWrite({m_table, kind, rowId});
        m_db.announceChange(m_table.name);
        // Taken while m_state and the current row are still those of the edit, as writtenValues()
        // depends on both.
        stored = writtenValues(rowId);
        if (transaction)
            transaction->commit();
    }
    // From here on the write is done, and the members may change. The copy of what was typed is
    // kept to find the columns whose stored value differs.
    const QList<QVariant> before = m_pending;
    m_postedRowId = rowId;
    m_rows[m_current] = Row{rowId, stored};
    // Cleared before the reload below, since the record now has its place in the database and
    // offsets need no shift.
    m_insertRow = -1;
    m_pending.clear();
    m_modified = false;
    if (m_hasRange) {
        // The posted record takes its place in the range's order, or leaves a range it is not in.
        const int index = m_current;
        load();
        // Outside the range the position is negative, and the record now standing at the old
        // index, or the last one, becomes current.
        m_current = positionOf(rowId);
        if (m_current >= 0)
            m_rows[m_current] = Row{rowId, stored};
        else
            m_current = m_rows.isEmpty() ? -1 : qBound(0, index, int(m_rows.size()) - 1);
        m_bof = m_eof = m_rows.isEmpty();
    }
    setState(State::Browse);
    if (m_hasRange) {
        emit recordsChanged();
        emit currentChanged();
    }
    // For a new record whose AutoNumber came back as 42, the buffer held an empty value there, so
    // that column is reported.
    for (int i = 0; i < stored.size(); ++i) {
        if (stored[i] != before[i])
            emit valueChanged(i);
    }
    emit posted();
}

QList<QVariant> Dataset::writtenValues(qint64 rowId) const
{
    // The record holds what was written; only the columns the database fills are not in it: an
    // AutoNumber, which is the record's key, takes it on insert and keeps what was read on edit.
    QList<QVariant> values = m_pending;
    for (int i = 0; i < m_table.columns.size(); ++i) {
        if (ColumnCodec::of(m_table.columns[i]).isWritable())
            continue;
        values[i] = m_state == State::Insert ? QVariant(rowId) : m_rows[m_current].values[i];
    }
    return values;
}

// Called when an update or deletion did not hit exactly one record. It drops the edit, returns to
// Browse and always ends by throwing RecordConflict: Changed when the record is still found, with
// its new values loaded, or Gone when it is not. State and signals come before the throw, so a
// caller that catches it finds a usable dataset.
void Dataset::rereadAfterConflict(qint64 rowId)
{
    std::optional<QList<QVariant>> stored = m_sql->select(rowId);
    m_pending.clear();
    m_modified = false;
    const bool movedOnServer = !stored && m_sql->keyedByPlace() && !m_hasRange;
    if (movedOnServer) {
        // The other counter's write moved the record: read the table again. The record is taken
        // as changed while the table still holds as many records (the settings record is the
        // only one of its table).
        const qsizetype before = m_rows.size();
        load();
        // With 5 records before and 5 after, the one at the same index is taken as the changed
        // record; with 4 after, the outcome is Gone.
        if (m_rows.size() == before)
            stored = m_rows[m_current].values;
    }
    if (stored) {
        m_rows[m_current].values = *stored;
        setState(State::Browse);
        emit currentChanged();
        throw RecordConflict(
            RecordConflict::Kind::Changed,
            QStringLiteral("%1: bu kayıt siz okuduktan sonra başka bir kasada değiştirilmiş; "
                           "değişiklikleriniz yazılmadı. Kayıt yeniden okundu, "
                           "değişiklikleri yeniden girin.")
                .arg(m_table.name));
    }
    // After a reload the rows already lack the lost record, and removing one more would drop a
    // valid one.
    if (!movedOnServer)
        m_rows.removeAt(m_current);
    if (m_current >= m_rows.size())
        m_current = m_rows.size() - 1;
    m_bof = m_eof = m_rows.isEmpty();
    setState(State::Browse);
    emit recordsChanged();
    emit currentChanged();
    throw RecordConflict(RecordConflict::Kind::Gone,
                         QStringLiteral("%1: bu kayıt başka bir kasada silinmiş; değişiklik yazılmadı (%2).")
                             .arg(m_table.name, m_db.path()));
}

// Asks the database, so a new record not yet posted is not counted, unlike in recordCount().
qint64 Dataset::storedCount() const
{
    checkOpen("count");
    return m_sql->countAll();
}

// Nothing is written or read again: the row still holds the values as read, so dropping the buffer
// is enough. A new record loses its row too; one appended to 5 records had index 5, and index 4
// becomes current.
void Dataset::cancel()
{
    if (!isEditing())
        return;
    if (m_state == State::Insert) {
        m_rows.removeAt(m_insertRow);
        // Back to the record that was current before: the one now at the insert position, or the last.
        m_current = qMin(m_insertRow, int(m_rows.size()) - 1);
        m_insertRow = -1;
        m_pending.clear();
        m_modified = false;
        m_bof = m_eof = m_rows.isEmpty();
        setState(State::Browse);
        emit recordsChanged();
        emit currentChanged();
        return;
    }
    m_pending.clear();
    m_modified = false;
    setState(State::Browse);
    emit currentChanged();
}

// Deletes the current record, or just cancels when it is a new one that was never written. The
// deletion kind decides what the hooks are told; only Journaled insists that at least one of them
// takes the record. As in post(), a gate makes the method run a second time from inside it.
void Dataset::remove(Deletion deletion)
{
    checkOpen("delete");
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_rows.isEmpty())
        throw KorvelantError(QStringLiteral("%1: boş veri kümesinde silinecek kayıt yok").arg(m_table.name));
    const WriteHook::Kind kind = deletion == Deletion::Journaled ? WriteHook::Kind::Delete
                                 : deletion == Deletion::Moved   ? WriteHook::Kind::Move
                                                                 : WriteHook::Kind::Discard;
    if (gated(kind, [this, deletion] { remove(deletion); }))
        return;
    m_db.checkWritable();
    // Read through row(), since an unread placeholder would give key 0.
    const qint64 rowId = row(m_current).rowId;
    {
        // Within a caller's transaction the deletion is part of it.
        std::optional<Transaction> transaction;
        if (!m_db.inTransaction())
            transaction.emplace(m_db);
        // A deletion for good is never made without a journal to keep it.
        if (m_db.offerWrite({m_table, kind, rowId}) == 0 && kind == WriteHook::Kind::Delete)
            throw KorvelantError(
                QStringLiteral("%1: kayıt silinmedi, silinen kayıtların günlüğü yok").arg(m_table.name));
        // Comes after the hooks were offered the record: they get only its key, and can still read
        // it at that point.
        if (m_sql->remove(rowId) != 1) {
            if (transaction)
                transaction->rollback();
            rereadAfterConflict(rowId);
        }
        m_db.announceChange(m_table.name);
        if (transaction)
            transaction->commit();
    }
    // The next record slides into the same index; after deleting the last one the position goes
    // back by one. In a range the unread rows behind move up just as their offsets in the database
    // do.
    m_rows.removeAt(m_current);
    if (m_current >= m_rows.size())
        m_current = m_rows.size() - 1;
    m_pending.clear();
    m_modified = false;
    m_bof = m_eof = m_rows.isEmpty();
    setState(State::Browse);
    emit recordsChanged();
    emit currentChanged();
}

// Reads everything again and tries to stay on the same record by its key. When that record is
// gone, the old index is used, cut to the new size: index 7 with 5 records left becomes 4.
void Dataset::refresh()
{
    checkOpen("refresh");
    settlePending();
    const qint64 keep = m_current >= 0 ? row(m_current).rowId : 0;
    const int index = m_current;
    load();
    m_current = -1;
    // Placeholders have no keys to search, so in a range the database is asked for the position.
    if (m_lazy) {
        if (keep != 0)
            m_current = positionOf(keep);
    } else {
        for (int i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].rowId == keep) {
                m_current = i;
                break;
            }
        }
    }
    if (m_current < 0)
        m_current = m_rows.isEmpty() ? -1 : qBound(0, index, int(m_rows.size()) - 1);
    m_bof = m_eof = m_rows.isEmpty();
    emit recordsChanged();
    emit currentChanged();
}

// Renews the rows around a record while it is being edited, leaving m_pending as it is. Returns
// false, with nothing changed, when the edited record is no longer stored.
bool Dataset::refreshOthers()
{
    checkOpen("refresh");
    if (m_state != State::Edit || m_hasRange)
        throw KorvelantError(QStringLiteral("%1: yalnız düzenlenmekte olan kaydın çevresi yeniden okunabilir")
                                 .arg(m_table.name));
    const Row held = row(m_current);
    const QList<StoredRecord> records = m_sql->selectAll();
    QList<Row> rows;
    rows.reserve(records.size());
    int at = -1;
    for (const StoredRecord& record : records) {
        if (record.key == held.rowId) {
            at = int(rows.size());
            // The row as first read goes back in, not the fresh one: post() compares against it,
            // and fresh values would hide a change made at another counter.
            rows.append(held);
        } else {
            rows.append(Row{record.key, record.values});
        }
    }
    if (at < 0)
        return false;
    m_rows = rows;
    m_current = at;
    m_bof = m_eof = false;
    emit othersChanged();
    return true;
}

// Makes the first match current. In a range the search reads page after page until it finds one.
// Without a match the position stays, though a pending edit has been settled.
bool Dataset::locate(const QString& column, const QVariant& stored)
{
    checkOpen("locate");
    const int c = m_table.indexOf(column);
    if (c < 0)
        m_table.column(column); // raises with the name
    settlePending();
    // Brought to the column's stored form first, so that the comparison is between like values.
    const QVariant wanted = ColumnCodec::of(m_table.columns[c]).normalized(m_table.columns[c], stored);
    for (int i = 0; i < m_rows.size(); ++i) {
        if (row(i).values[c] == wanted) {
            m_current = i;
            m_bof = m_eof = false;
            emit currentChanged();
            return true;
        }
    }
    return false;
}

// On a closed dataset the range is only remembered and takes effect at open().
void Dataset::setRange(const ColumnRange& range)
{
    const int c = m_table.indexOf(range.column);
    if (c < 0)
        m_table.column(range.column); // raises with the name
    // Settled before the range members change, because post() reloads by them.
    if (isOpen())
        settlePending();
    const ColumnDef& column = m_table.columns[c];
    m_hasRange = true;
    m_range = ColumnRange{column.name, range.from, range.to};
    // No bounds means that no record can match, and load() then gives an empty dataset.
    m_bounds = ColumnCodec::of(column).rangeBounds(column, range.from, range.to);
    if (m_bounds)
        m_sql->setRange(c, *m_bounds);
    reloadFromFirst();
}

void Dataset::clearRange()
{
    if (!m_hasRange)
        return;
    if (isOpen())
        settlePending();
    m_hasRange = false;
    m_range = ColumnRange{};
    m_bounds.reset();
    reloadFromFirst();
}

void Dataset::reloadFromFirst()
{
    if (!isOpen())
        return;
    load();
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    emit recordsChanged();
    emit currentChanged();
}

Field Dataset::field(const QString& column)
{
    const int c = m_table.indexOf(column);
    if (c < 0)
        m_table.column(column); // raises with the name
    return Field(this, c);
}

// Shows the buffer for the record being edited and the row for the others. Indexes outside the
// table or rows give an invalid value, not an error.
QVariant Dataset::valueAt(int row, int column) const
{
    if (column < 0 || column >= m_table.columns.size() || row < 0 || row >= m_rows.size())
        return {};
    if (isEditing() && row == m_current)
        return m_pending[column];
    // Qualified, because the parameter row hides the method of that name.
    return Dataset::row(row).values[column];
}

// Passes over the buffer: for a record being edited this is the value before the edit.
QVariant Dataset::readValueAt(int row, int column) const
{
    if (column < 0 || column >= m_table.columns.size() || row < 0 || row >= m_rows.size())
        return {};
    return Dataset::row(row).values[column];
}

// A null value gives an empty text without reaching the codec; a row out of range ends the same
// way, through valueAt().
QString Dataset::displayTextAt(int row, int column) const
{
    if (column < 0 || column >= m_table.columns.size())
        return {};
    const QVariant value = valueAt(row, column);
    const ColumnDef& def = m_table.columns[column];
    return value.isNull() ? QString() : ColumnCodec::of(def).displayText(def, value);
}

QString Dataset::editTextAt(int row, int column) const
{
    if (column < 0 || column >= m_table.columns.size())
        return {};
    const QVariant value = valueAt(row, column);
    const ColumnDef& def = m_table.columns[column];
    return value.isNull() ? QString() : ColumnCodec::of(def).editText(def, value);
}

QVariant Dataset::currentValue(int column) const
{
    if (column < 0 || column >= m_table.columns.size())
        return {};
    if (isEditing())
        return m_pending[column];
    if (m_current < 0 || m_current >= m_rows.size())
        return {};
    return row(m_current).values[column];
}

// Changes only the buffer; the database sees it at post(). The codec's normalized form is stored,
// which may differ from what was passed in.
void Dataset::setCurrentValue(int column, const QVariant& stored)
{
    checkOpen("set value");
    if (column < 0 || column >= m_table.columns.size())
        throw KorvelantError(
            QStringLiteral("'%1' tablosunda %2 numaralı alan yok").arg(m_table.name).arg(column));
    if (!isEditing())
        throw KorvelantError(
            QStringLiteral("%1: kayıt düzenleme ya da ekleme durumunda değil").arg(m_table.name));
    m_pending[column] = ColumnCodec::of(m_table.columns[column]).normalized(m_table.columns[column], stored);
    // Set even when the value is the same as before, so settlePending() will post and not cancel.
    m_modified = true;
    emit valueChanged(column);
}
