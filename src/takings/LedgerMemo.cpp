/*
 * Keeps the ledger's head and the tables' largest keys in memory between transactions on a file,
 * and drops them once they may no longer hold. transactionBegun compares SQLite's data_version
 * with the one last seen; the setters fill the memo and mark it changed, and transactionEnded uses
 * that mark to decide whether a rollback must clear it. Without a data_version statement the
 * setters store nothing, so a reader finds nothing known.
 */
#include "LedgerMemo.h"

#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

LedgerMemo::LedgerMemo(Database& db)
{
    if (db.isServer())
        return;
    const QVariant handle = db.connection().driver()->handle();
    sqlite3* raw =
        qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(handle.data()) : nullptr;
    // A failure at any of these steps leaves m_version null, which switches the memo off;
    // finalizing a null statement does nothing.
    if (!raw ||
        sqlite3_prepare_v3(raw, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT, &m_version, nullptr) !=
            SQLITE_OK ||
        !dataVersion(m_seen)) {
        sqlite3_finalize(m_version);
        m_version = nullptr;
    }
}

LedgerMemo::~LedgerMemo()
{
    sqlite3_finalize(m_version);
}

bool LedgerMemo::dataVersion(qint64& version) const
{
    if (!m_version)
        return false;
    const bool read = sqlite3_step(m_version) == SQLITE_ROW;
    if (read)
        version = sqlite3_column_int64(m_version, 0);
    // Left mid-run, the statement would answer the next step with its end instead of a fresh
    // version.
    sqlite3_reset(m_version);
    return read;
}

void LedgerMemo::forget()
{
    m_head.reset();
    m_largest.clear();
}

const LedgerMemo::Head* LedgerMemo::head()
{
    return m_head ? &*m_head : nullptr;
}

void LedgerMemo::setHead(qint64 sira, const QByteArray& ozet, qint64 toplam)
{
    if (!m_version)
        return;
    m_head = Head{sira, ozet, toplam};
    m_changed = true;
}

std::optional<qint64> LedgerMemo::largestKept(QByteArrayView tablo)
{
    const auto found = m_largest.constFind(tablo.toByteArray());
    return found == m_largest.constEnd() ? std::nullopt : std::optional<qint64>(*found);
}

void LedgerMemo::setLargestKept(QByteArrayView tablo, qint64 anahtar)
{
    if (!m_version)
        return;
    m_largest.insert(tablo.toByteArray(), anahtar);
    m_changed = true;
}

void LedgerMemo::kept(QByteArrayView tablo, qint64 anahtar)
{
    const auto found = m_largest.find(tablo.toByteArray());
    // An unknown largest key stays unknown: this one key says nothing of larger ones already
    // there.
    if (found == m_largest.end())
        return;
    *found = std::max(*found, anahtar);
    m_changed = true;
}

void LedgerMemo::transactionBegun()
{
    // The transaction holds the write lock from its start: had another connection committed since,
    // the version read now has moved, and it cannot move again until this one ends.
    qint64 version = 0;
    if (!dataVersion(version) || version != m_seen)
        forget();
    m_seen = version;
}

void LedgerMemo::transactionEnded(bool committed)
{
    // A rollback takes back what the transaction changed.
    if (std::exchange(m_changed, false) && !committed)
        forget();
}
