#pragma once

#include "store/Database.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <optional>

// What a file's connection knows of its ledger from what it last read and wrote there: the head,
// and for each table the largest key that DefterSon holds. So a settle need not read them again.
// Known only while the file is as the connection left it: a transaction that begins finding that
// another connection committed since (the file's data version as this connection reads it moved)
// forgets everything, and so does a rollback of a transaction that changed what is known. On this
// connection only the ledger's own writes change the ledger; a migration that rebuilds it forgets
// what is known. On a server nothing is known: every write reads the head under the lock.
class LedgerMemo : public ConnectionMemo
{
public:
    explicit LedgerMemo(Database& db);
    ~LedgerMemo() override;
    LedgerMemo(const LedgerMemo&) = delete;
    LedgerMemo& operator=(const LedgerMemo&) = delete;

    struct Head
    {
        qint64 sira = 0;
        QByteArray ozet;
        qint64 toplam = 0;
    };
    // Inside the transaction that writes: the head as it stands, when known.
    const Head* head();
    void setHead(qint64 sira, const QByteArray& ozet, qint64 toplam);

    // The largest key DefterSon holds for the table (0 for none), when known.
    std::optional<qint64> largestKept(QByteArrayView tablo);
    void setLargestKept(QByteArrayView tablo, qint64 anahtar);
    // DefterSon now holds the record's key too.
    void kept(QByteArrayView tablo, qint64 anahtar);

    void transactionBegun() override;
    void transactionEnded(bool committed) override;
    void forget();

private:
    // What another connection's commit moves; false when it cannot be read.
    bool dataVersion(qint64& version) const;

    struct sqlite3_stmt* m_version = nullptr; // PRAGMA data_version, on a file
    qint64 m_seen = 0;
    bool m_changed = false; // known from the transaction under way
    std::optional<Head> m_head;
    QHash<QByteArray, qint64> m_largest;
};
