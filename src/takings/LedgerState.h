#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <array>
#include <memory>
#include <vector>

struct TableDef;

// What the ledger's entries say of the records of each table, gathered in one pass over the chain:
// a fingerprint of each Kayit (a keyed SipHash, so a million records fit in memory and no one can
// make a changed record match without the key of this very check), its amount, whether it was
// deleted. Sorted by key afterwards, so a table read in key order is compared by looking up.
class LedgerState
{
public:
    using Fingerprint = std::array<unsigned char, 16>;

    struct Record
    {
        qint64 key = 0;
        qint64 sira = 0;
        qint64 amount = 0;
        Fingerprint fingerprint{};
        quint32 order = 0; // the entry's place in the chain
        bool removed = false;
        bool seen = false; // met in the table
    };

    class Table
    {
    public:
        explicit Table(QByteArrayView utf8Name);

        QByteArray utf8Name;
        QString name;
        const TableDef* def = nullptr; // nullptr when no chained table of this build has the name
        QByteArray amountMarker;       // "\"Ucret\":" for a table whose amounts add up; empty otherwise

        void add(qint64 key, qint64 sira, quint32 order, qint64 amount, bool removed,
                 const Fingerprint& print);
        // Every entry in key order, each key's in chain order.
        void sort();
        // The amount the record had before the entry at order; 0 when that was its first.
        qint64 amountBefore(qint64 key, quint32 order) const;
        // Keeps only the last entry of each key (after sort).
        void lastStates();
        Record* find(qint64 key);
        // The Sira of the key's last entry (after sort); 0 when it has none.
        qint64 lastSira(qint64 key) const;
        // The keys of records neither deleted nor met in the table, ascending.
        std::vector<qint64> unseen() const;

    private:
        std::vector<Record> m_records;
    };

    LedgerState();
    // The table of that name, added on first use.
    Table* table(QByteArrayView utf8Name);
    QList<Table*> tables() const;
    void sortAll();
    Fingerprint fingerprint(QByteArrayView bytes) const;

private:
    std::vector<std::unique_ptr<Table>> m_tables;
    Table* m_last = nullptr;
    unsigned char m_key[16];
};
