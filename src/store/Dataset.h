#pragma once

#include "ColumnCodec.h"
#include "ColumnRange.h"
#include "Field.h"
#include "Schema.h"
#include "WriteHook.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class Database;
class TableSql;

// One dataset over one table, the program's only way to a table. It holds the records of its
// selection in the order the table delivers them (by row id), with one current record, and follows
// the rules the windows rely on:
// - first, next, last and append post a pending record whose fields were changed, and abandon one
//   whose fields were not;
// - setRecNo(n) does not post: on another record it moves there and stays in edit, and the values
//   pending on the record left behind are lost; on the current record it does nothing;
// - edit on an empty table inserts; edit while already editing does nothing;
// - remove deletes the current record, and the following record becomes current.
class Dataset : public QObject
{
    Q_OBJECT
public:
    enum class State
    {
        Inactive,
        Browse,
        Edit,
        Insert
    };

    Dataset(Database& db, const QString& tableName, QObject* parent = nullptr);
    ~Dataset() override;

    Database& database() const { return m_db; }
    const TableDef& table() const { return m_table; }
    QString commandText() const; // "select * from <table>"

    void open();  // reads the selection; no effect when already open
    void close(); // drops a pending record
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    bool isModified() const { return m_modified; }

    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return recordCount() == 0; }

    int recordCount() const;
    // The records the table holds now, counted in the database: also those written elsewhere.
    qint64 storedCount() const;
    int recNo() const; // 1-based; 0 when there is no current record
    void setRecNo(int n);

    // How a deletion is kept: in the journal of deletions, or not at all because the record lives
    // on in another table (an account settled into Rapor), or not at all because it never was a sale
    // (the account of a walk-in sale the operator gave up; its product lines are journaled).
    enum class Deletion
    {
        Journaled,
        Moved,
        Discarded
    };

    void append(); // a new empty record at the end, in insert
    void insert(); // a new empty record before the current one, in insert
    void edit();
    void post(); // writes the pending record at once; raises on failure and stays in edit
    // The row id the last post wrote, kept when a range then moves the current record elsewhere.
    qint64 postedRowId() const { return m_postedRowId; }
    void cancel();  // abandons the pending changes
    void refresh(); // reads the selection again, keeping the current record where it still exists
    // While the current record is being edited (not inserted, no range): reads the other records
    // again as refresh() does, and leaves the current one as it is, with the values it was read with
    // (which a post checks), its pending values and its state, in its place among the records as
    // they now stand. The inputs bound to it have nothing new to show: othersChanged() is sent, not
    // currentChanged() or recordsChanged(). False, with nothing changed, when the current record is
    // no longer stored.
    bool refreshOthers();
    // Deletes the current record at once; a journaled deletion writes its journal record in the
    // same transaction, and does not happen when that record cannot be written.
    void remove(Deletion deletion = Deletion::Journaled);

    // What stands between the operator and the table: while a gate is set, each write a post or a
    // remove would make (an insert, a change, a deletion) is handed to it, with the kind of write,
    // before anything is written; the gate runs the write, at most once, or does not. A post the
    // gate does not run leaves the record as the gate left it (cancel() returns it to what is
    // stored; left in edit, it is still pending); a remove not run deletes nothing.
    using WriteGate = std::function<void(WriteHook::Kind kind, const std::function<void()>& write)>;
    void setWriteGate(WriteGate gate) { m_gate = std::move(gate); }

    // Moves to the first record whose column equals the stored value; false leaves it where it was.
    bool locate(const QString& column, const QVariant& stored);

    // A range on a column: the records whose column lies within it, selected in SQL with bound
    // values. Takes effect at once when open.
    // The range is read lazily, in stored order (by key) as the whole table is, with no sort of its
    // own; the column's index finds the records: selecting it counts the records, and each record's values
    // are fetched with a page of its neighbours the first time they are asked for, so a grid fetches only the
    // rows it shows. A record appended or changed through this dataset takes its place in that order when it
    // is posted; refresh() picks up writes made elsewhere.
    void setRange(const ColumnRange& range);
    void clearRange();
    bool hasRange() const { return m_hasRange; }
    const ColumnRange& range() const { return m_range; } // empty when there is none
    int fetchedCount() const;      // records of the selection whose values have been read
    bool isFetched(int row) const; // whether the record's values (0-based row) have been read

    Field field(const QString& column); // throws KorvelantError when absent
    Field field(int column) { return Field(this, column); }
    Field operator[](const QString& column) { return field(column); }
    int columnCount() const { return m_table.columns.size(); }

    // Read access to any record of the selection without moving (0-based row, column index), for
    // grids. Row recNo()-1 reads the pending values while editing.
    QVariant valueAt(int row, int column) const;
    QString displayTextAt(int row, int column) const;
    QString editTextAt(int row, int column) const;
    // The values a record was read with, also those of the current record while it is being edited.
    QVariant readValueAt(int row, int column) const;

    // Raw pending-record access used by Field.
    QVariant currentValue(int column) const;
    void setCurrentValue(int column, const QVariant& stored);

signals:
    void currentChanged();         // another record became current, or the records were read
    void recordsChanged();         // records were read, added or removed
    void othersChanged();          // records other than the current one were read again
    void valueChanged(int column); // a value of the current record changed
    void stateChanged();           // Inactive/Browse/Edit/Insert changed
    void aboutToPost();            // bound inputs write their typed text into the record now
    void posted();                 // the pending record was written

private:
    struct Row
    {
        qint64 rowId = 0;
        QList<QVariant> values;
        bool fetched = true; // false for a record of the range whose values are not read yet
    };
    static constexpr int PageSize = 32;

    void load();
    // The record at index, its page fetched first when it has not been read.
    const Row& row(int index) const;
    Row& row(int index);
    void fetchPage(int index) const;
    // Index of the record in the range selection as the database orders it; -1 when it lies outside.
    int positionOf(qint64 rowId) const;
    void reloadFromFirst();
    void checkOpen(const char* operation) const;
    void settlePending(); // post if modified, abandon otherwise
    // The values of the pending record as the table now holds them, once written under rowId.
    QList<QVariant> writtenValues(qint64 rowId) const;
    // The current record was changed or deleted elsewhere after it was read: reads it again,
    // drops the pending values and raises RecordConflict.
    [[noreturn]] void rereadAfterConflict(qint64 rowId);
    void setState(State state);
    qint64 m_postedRowId = 0;
    QList<QVariant> emptyValues() const;
    // Hands the write to the gate when one is set and the write is not already the gate's; true when
    // the gate had it.
    bool gated(WriteHook::Kind kind, const std::function<void()>& write);
    WriteGate m_gate;
    bool m_throughGate = false; // the gate is running the write

    Database& m_db;
    TableDef m_table;
    State m_state = State::Inactive;
    mutable QList<Row> m_rows; // a range's records are fetched on first read
    int m_current = -1;        // index into m_rows; -1 when empty
    bool m_eof = true;
    bool m_bof = true;
    bool m_modified = false;
    QList<QVariant> m_pending;
    int m_insertRow = -1; // index in m_rows of the inserted pending row, while in insert
    bool m_hasRange = false;
    bool m_lazy = false; // the records are the range's, fetched in pages
    std::unique_ptr<TableSql> m_sql;
    ColumnRange m_range;
    std::optional<RangeBounds> m_bounds; // none: the range holds no record
};
