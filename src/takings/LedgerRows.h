#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <memory>

// The rows of one statement as the ledger's check reads them: values as integers or UTF-8 bytes,
// never a QVariant or a QString per value. On SQLite straight from the library on the connection's
// own handle (inside its transaction), on a server through the driver.
class LedgerRows
{
public:
    // Raises KorvelantError ("Defter denetlenemedi: ...") when the statement cannot run.
    static std::unique_ptr<LedgerRows> run(const QSqlDatabase& connection, const QString& sql);
    virtual ~LedgerRows() = default;

    // Raises KorvelantError on a read error.
    virtual bool next() = 0;
    virtual bool isNull(int column) const = 0;
    // 0 for an empty value or one that is no number.
    virtual qint64 integer(int column) const = 0;
    // The value as text, UTF-8; empty for an empty value. Valid until the next row.
    virtual QByteArrayView text(int column) const = 0;
    // The value as the canonical text of a record writes it (CanonicalRecord::appendValue), UTF-8.
    virtual void appendCanonical(int column, QByteArray& out) const = 0;
};

// The canonical text's string form of UTF-8 bytes: quoted, with \" \\ and \u00xx escapes.
void appendCanonicalString(QByteArray& out, QByteArrayView text);
