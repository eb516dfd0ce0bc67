#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <cstring>
#include <initializer_list>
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

// A statement kept prepared on the connection (Database::keptStatement) that the chain runs on every
// write: values bound as integers or UTF-8 bytes, rows read as LedgerRows. On SQLite straight on the
// library's statement (the kept query is never run through the driver then), on a server through
// the driver.
class LedgerStatement
{
public:
    explicit LedgerStatement(QSqlQuery& kept);
    ~LedgerStatement();
    LedgerStatement(const LedgerStatement&) = delete;
    LedgerStatement& operator=(const LedgerStatement&) = delete;

    void bind(qint64 value);
    void bind(QByteArrayView utf8); // a text; its bytes must stay where they are until finish()
    // Runs it with the values bound; false when it failed (error() says why). A statement that
    // gives rows is then read with rows().next().
    bool exec();
    LedgerRows& rows();
    QString error() const;
    // Done with this use: the statement is reset and its bindings cleared for the next.
    void finish();

private:
    std::unique_ptr<LedgerRows> m_rows;
    QSqlQuery* m_query = nullptr;               // on a server
    struct sqlite3_stmt* m_statement = nullptr; // on SQLite
    int m_bound = 0;
};

// Appends the pieces in one step: the room is made once, without QByteArray's general insert for
// each piece. The entries' bytes are made of many short pieces, on every write and every check.
inline void appendPieces(QByteArray& out, std::initializer_list<QByteArrayView> pieces)
{
    qsizetype total = 0;
    for (const QByteArrayView piece : pieces)
        total += piece.size();
    const qsizetype at = out.size();
    out.resize(at + total);
    char* to = out.data() + at;
    for (const QByteArrayView piece : pieces) {
        if (!piece.isEmpty())
            std::memcpy(to, piece.data(), size_t(piece.size()));
        to += piece.size();
    }
}

// An integer's decimal digits, with a leading - when negative, made without an allocation.
class IntegerText
{
public:
    explicit IntegerText(qint64 value);
    QByteArrayView view() const
    {
        return QByteArrayView(m_digits + m_start, qsizetype(sizeof m_digits) - m_start);
    }

private:
    char m_digits[24];
    int m_start; // where the digits begin; they run to the end
};

// Where each member of a record's canonical text begins, one for each column in order:
// {"Name": for the first, ,"Name": after it.
QList<QByteArray> canonicalMembers(const QStringList& columns);
// The canonical text of the row's record, its columns in the order the members name them.
void appendCanonicalRecord(QByteArray& out, const QList<QByteArray>& members, const LedgerRows& row);

// The canonical text's string form of UTF-8 bytes: quoted, with \" \\ and \u00xx escapes.
void appendCanonicalString(QByteArray& out, QByteArrayView text);
// Its form of an integer, also that of the numbers in an entry's hashed bytes: the decimal digits,
// with a leading - when negative.
void appendCanonicalInteger(QByteArray& out, qint64 value);
