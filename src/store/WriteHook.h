#pragma once

#include <QList>
#include <QVariant>
#include <QtGlobal>

class Database;
struct TableDef;

// What a dataset writes, offered inside the write's own transaction to those who keep a record of
// it (the journal of deletions). A hook that raises refuses the write: the transaction is rolled
// back and the dataset keeps the record as it was.
class WriteHook
{
public:
    enum class Kind
    {
        Insert,
        Update,
        Delete, // a record removed for good
        Move,   // a record removed because it lives on in another table (an account settled)
        Discard // a record that never was a sale given up before it was one (a walk-in sale left)
    };
    struct Write
    {
        const TableDef& table;
        Kind kind;
        qint64 rowId;
        // For a change through a dataset: the record's values as it read them and as it wrote
        // them, in the table's column order; null otherwise.
        const QList<QVariant>* before = nullptr;
        const QList<QVariant>* after = nullptr;
    };

    virtual ~WriteHook() = default;
    // Whether writes of this kind to this table concern it. A dataset that would write without a
    // transaction of its own opens one only when some hook is concerned.
    virtual bool watches(const TableDef& table, Kind kind) const = 0;
    // Called before a deletion, while the record can still be read, and after an insert or change.
    virtual void written(Database& db, const Write& write) = 0;
};
