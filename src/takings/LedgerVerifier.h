#pragma once

#include "Ledger.h"

#include <QSqlDatabase>
#include <QStringList>

// Recomputes the ledger and compares every chained table with it. Each finding is one Turkish
// line naming the table and the key: a value changed, a record added or removed outside the
// program, a broken link, a gap, a changed entry, a guard removed.
namespace LedgerVerifier {

struct Result
{
    QStringList findings;
    qint64 entries = 0;
    Ledger::Head head;
};

// Reads the database in one snapshot; only reads.
Result verify(const QSqlDatabase& connection);

// A finding when the head printed earlier (Sira and the first hex digits of its digest) is not in
// the chain; empty when it is.
QString headFinding(const QSqlDatabase& connection, qint64 sira, const QString& digestStart);

// A finding when the chain of the backup is not the start of the current one; empty when it is.
QString againstFinding(const QSqlDatabase& current, const QSqlDatabase& backup, const QString& backupName);

// "Defter sağlam: N kayıt, son Sıra S, özet XXXXXXXXXXXXXXXX"
QString intactText(const Result& result);

} // namespace LedgerVerifier
