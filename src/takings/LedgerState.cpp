/*
 * Collects the entries of the chain by table and answers questions about a record's history by
 * binary search. Entries are added in chain order, then sorted by key and order; amountBefore
 * needs the full sorted history, while find expects the single last states that lastStates leaves.
 * Fingerprints are made with a random key held by the LedgerState, so they can be compared only
 * with others from the same object.
 */
#include "LedgerState.h"

#include "ChainedTables.h"
#include "base/KorvelantError.h"

#include <algorithm>
#include <sodium.h>

namespace {

bool before(const LedgerState::Record& a, const LedgerState::Record& b)
{
    return a.key != b.key ? a.key < b.key : a.order < b.order;
}

} // namespace

// utf8Name is declared before name and so is ready when name is made from it.
LedgerState::Table::Table(QByteArrayView name)
    : utf8Name(name.toByteArray()), name(QString::fromUtf8(utf8Name))
{
    def = ChainedTables::definition(this->name);
    const ChainedTables::Table* chained = ChainedTables::find(this->name);
    if (chained && !chained->amount.isEmpty())
        amountMarker = '"' + chained->amount.toUtf8() + "\":";
}

void LedgerState::Table::add(qint64 key, qint64 sira, quint32 order, qint64 amount, bool removed,
                             const Fingerprint& print)
{
    Record record;
    record.key = key;
    record.sira = sira;
    record.amount = amount;
    record.fingerprint = print;
    record.order = order;
    record.removed = removed;
    m_records.push_back(record);
}

void LedgerState::Table::sort()
{
    // A table's records are mostly chained in key order already.
    if (!std::is_sorted(m_records.begin(), m_records.end(), before))
        std::sort(m_records.begin(), m_records.end(), before);
}

qint64 LedgerState::Table::amountBefore(qint64 key, quint32 order) const
{
    Record probe;
    probe.key = key;
    probe.order = order;
    // Finds the entry itself, or where it would stand, and looks one place back. If key 7 has 100
    // at order 3 and 150 at order 9, asking for order 9 gives 100; asking for order 3 meets
    // another key or the beginning and gives 0.
    const auto at = std::lower_bound(m_records.begin(), m_records.end(), probe, before);
    if (at == m_records.begin())
        return 0;
    const auto previous = std::prev(at);
    return previous->key == key ? previous->amount : 0;
}

void LedgerState::Table::lastStates()
{
    sort();
    auto out = m_records.begin();
    for (auto it = m_records.begin(); it != m_records.end(); ++it) {
        const auto next = std::next(it);
        // The last of a run of equal keys is copied forward over entries already passed, so out
        // cannot overtake it. A deletion is kept as a state too, which lets a caller tell a
        // deleted record from an unknown one.
        if (next == m_records.end() || next->key != it->key)
            *out++ = *it;
    }
    m_records.erase(out, m_records.end());
    m_records.shrink_to_fit();
}

LedgerState::Record* LedgerState::Table::find(qint64 key)
{
    const auto at = std::lower_bound(m_records.begin(), m_records.end(), key,
                                     [](const Record& record, qint64 k) { return record.key < k; });
    return at != m_records.end() && at->key == key ? &*at : nullptr;
}

qint64 LedgerState::Table::lastSira(qint64 key) const
{
    // Takes the entry just before the first larger key, so the answer is the same before and after
    // lastStates.
    const auto after = std::upper_bound(m_records.begin(), m_records.end(), key,
                                        [](qint64 k, const Record& record) { return k < record.key; });
    return after != m_records.begin() && std::prev(after)->key == key ? std::prev(after)->sira : 0;
}

std::vector<qint64> LedgerState::Table::unseen() const
{
    std::vector<qint64> keys;
    for (const Record& record : m_records) {
        if (!record.removed && !record.seen)
            keys.push_back(record.key);
    }
    return keys;
}

LedgerState::LedgerState()
{
    // A negative result means failure; 1 means the library was already initialised, which is fine.
    if (sodium_init() < 0)
        throw KorvelantError(QStringLiteral("Defter denetlenemedi: şifreleme kitaplığı başlatılamadı."));
    static_assert(sizeof m_key == crypto_shorthash_siphashx24_KEYBYTES);
    randombytes_buf(m_key, sizeof m_key);
}

LedgerState::Table* LedgerState::table(QByteArrayView utf8Name)
{
    // Entries of one table mostly follow each other.
    if (m_last && QByteArrayView(m_last->utf8Name) == utf8Name)
        return m_last;
    // Tables are held by unique_ptr, so the pointers given out and m_last stay valid while the
    // vector grows.
    for (const auto& table : m_tables) {
        if (QByteArrayView(table->utf8Name) == utf8Name)
            return m_last = table.get();
    }
    m_tables.push_back(std::make_unique<Table>(utf8Name));
    return m_last = m_tables.back().get();
}

QList<LedgerState::Table*> LedgerState::tables() const
{
    QList<Table*> all;
    for (const auto& table : m_tables)
        all << table.get();
    return all;
}

void LedgerState::sortAll()
{
    for (const auto& table : m_tables)
        table->sort();
}

LedgerState::Fingerprint LedgerState::fingerprint(QByteArrayView bytes) const
{
    static_assert(std::tuple_size_v<Fingerprint> == crypto_shorthash_siphashx24_BYTES);
    Fingerprint print;
    crypto_shorthash_siphashx24(print.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<unsigned long long>(bytes.size()), m_key);
    return print;
}
