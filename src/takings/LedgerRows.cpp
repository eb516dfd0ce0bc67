/*
 * Reads rows and runs kept statements either directly through the SQLite library or through Qt's
 * SQL driver, and writes values in the canonical text that the ledger hashes. The type name of the
 * driver's native handle decides which way is taken. A LedgerStatement goes through bind, exec,
 * rows and finish in that order, and its rows borrow the statement, so they end with finish. The
 * functions at the end build canonical strings, integers and whole records, and both row classes
 * must give the same bytes for the same value, or digests would differ between databases.
 */
#include "LedgerRows.h"

#include "LedgerEntry.h"
#include "base/KorvelantError.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVariant>
#include <sqlite3.h>
#include <vector>

namespace {

[[noreturn]] void unreadable(const QString& why)
{
    throw KorvelantError(QStringLiteral("Defter denetlenemedi: %1").arg(why));
}

class SqliteRows : public LedgerRows
{
public:
    // Prepares a statement of its own, which the destructor finalizes. When preparing fails SQLite
    // leaves the statement null, so the exception, which skips the destructor, leaves nothing
    // behind.
    SqliteRows(sqlite3* handle, const QString& sql) : m_handle(handle), m_owned(true)
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &m_statement, nullptr) !=
            SQLITE_OK)
            unreadable(QString::fromUtf8(sqlite3_errmsg(handle)));
    }
    // On a statement kept elsewhere, already stepped to its first row (or to its end).
    SqliteRows(sqlite3_stmt* statement, bool atRow)
        : m_handle(sqlite3_db_handle(statement)), m_statement(statement), m_pending(atRow), m_ended(!atRow)
    {
    }
    ~SqliteRows() override
    {
        if (m_owned)
            sqlite3_finalize(m_statement);
    }

    bool next() override
    {
        // LedgerStatement::exec has already stepped to this row; stepping again here would lose
        // it.
        if (m_pending) {
            m_pending = false;
            return true;
        }
        if (m_ended)
            return false;
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        // Remembered because SQLite restarts a finished statement when it is stepped again, which
        // would give the rows a second time.
        m_ended = true;
        if (rc != SQLITE_DONE)
            unreadable(QString::fromUtf8(sqlite3_errmsg(m_handle)));
        return false;
    }
    bool isNull(int column) const override { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    qint64 integer(int column) const override
    {
        // As the driver reads it: a number stored as text is read as that number, anything else as 0.
        if (sqlite3_column_type(m_statement, column) == SQLITE_INTEGER)
            return sqlite3_column_int64(m_statement, column);
        // A number stored as text, such as "42", gives 42; "4x" fails to parse as a whole and
        // gives 0.
        const QByteArrayView value = text(column);
        bool ok = false;
        const qint64 number = value.toLongLong(&ok);
        return ok ? number : 0;
    }
    QByteArrayView text(int column) const override
    {
        // The text is asked for before its length: the first call may convert the value to UTF-8,
        // and the length must be that of the converted bytes.
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return data ? QByteArrayView(data, sqlite3_column_bytes(m_statement, column)) : QByteArrayView();
    }
    void appendCanonical(int column, QByteArray& out) const override
    {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_NULL:
            appendPieces(out, {"null"});
            return;
        case SQLITE_INTEGER:
            appendCanonicalInteger(out, sqlite3_column_int64(m_statement, column));
            return;
        case SQLITE_FLOAT:
            // Seventeen significant digits are enough to tell any two doubles apart, so a changed
            // value changes the text: 0.1 becomes 0.10000000000000001.
            out += QString::number(sqlite3_column_double(m_statement, column), 'g', 17).toLatin1();
            return;
        default:
            appendCanonicalString(out, text(column));
        }
    }

private:
    sqlite3* m_handle;
    sqlite3_stmt* m_statement = nullptr;
    bool m_owned = false;
    bool m_pending = false; // the kept statement's first row, stepped to when it ran
    bool m_ended = false;
};

class DriverRows : public LedgerRows
{
public:
    DriverRows(const QSqlDatabase& connection, const QString& sql)
        : m_own(std::make_unique<QSqlQuery>(connection)), m_query(*m_own)
    {
        m_query.setForwardOnly(true);
        if (!m_query.exec(sql))
            unreadable(m_query.lastError().text());
    }
    // On a query kept elsewhere that has run.
    explicit DriverRows(QSqlQuery& ran) : m_query(ran) {}

    bool next() override
    {
        if (m_query.next()) {
            // Marks the columns of the new row as not yet converted. The old texts stay until
            // text() overwrites them, so they must not be read without checking the mark.
            m_read.assign(size_t(m_query.record().count()), false);
            m_texts.resize(m_read.size());
            return true;
        }
        if (m_query.lastError().isValid())
            unreadable(m_query.lastError().text());
        return false;
    }
    bool isNull(int column) const override { return m_query.isNull(column); }
    qint64 integer(int column) const override { return m_query.value(column).toLongLong(); }
    QByteArrayView text(int column) const override
    {
        // Converted once per row and kept, because the caller gets a view into these bytes and may
        // hold views of several columns at a time.
        if (!m_read[size_t(column)]) {
            m_texts[size_t(column)] = m_query.value(column).toString().toUtf8();
            m_read[size_t(column)] = true;
        }
        return m_texts[size_t(column)];
    }
    void appendCanonical(int column, QByteArray& out) const override
    {
        QString value;
        // A null column is passed as an invalid QVariant, so the type the driver gives to its
        // nulls has no influence on the text.
        CanonicalRecord::appendValue(value, m_query.isNull(column) ? QVariant() : m_query.value(column));
        out += value.toUtf8();
    }

private:
    // Declared before m_query, which is bound to *m_own when the rows have their own query; null
    // when the query is kept elsewhere.
    std::unique_ptr<QSqlQuery> m_own;
    QSqlQuery& m_query;
    mutable std::vector<bool> m_read;
    mutable std::vector<QByteArray> m_texts;
};

} // namespace

std::unique_ptr<LedgerRows> LedgerRows::run(const QSqlDatabase& connection, const QString& sql)
{
    const QVariant handle = connection.driver()->handle();
    // The type name is compared before the cast, since the handle's data is read as a raw pointer
    // and another driver's handle holds something else.
    if (qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        sqlite3* raw = *static_cast<sqlite3* const*>(handle.data());
        if (raw)
            return std::make_unique<SqliteRows>(raw, sql);
    }
    return std::make_unique<DriverRows>(connection, sql);
}

LedgerStatement::LedgerStatement(QSqlQuery& kept)
{
    // A query without a usable SQLite statement falls back to the driver, so exactly one of
    // m_statement and m_query is set from here on.
    const QVariant handle = kept.result() ? kept.result()->handle() : QVariant();
    if (qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0)
        m_statement = *static_cast<sqlite3_stmt* const*>(handle.data());
    if (!m_statement)
        m_query = &kept;
}

LedgerStatement::~LedgerStatement()
{
    finish();
}

void LedgerStatement::bind(qint64 value)
{
    // SQLite numbers parameters from 1, so the count is raised before use: the first bind after
    // finish() goes to parameter 1. Values must be bound in the order of the placeholders.
    if (m_statement)
        sqlite3_bind_int64(m_statement, ++m_bound, value);
    else
        m_query->addBindValue(value);
}

void LedgerStatement::bind(QByteArrayView utf8)
{
    // A null pointer would bind SQL NULL, so an empty view is given an empty string instead.
    // SQLITE_STATIC makes SQLite read the caller's bytes in place without copying them.
    if (m_statement)
        sqlite3_bind_text(m_statement, ++m_bound, utf8.data() ? utf8.data() : "", int(utf8.size()),
                          SQLITE_STATIC);
    else
        m_query->addBindValue(QString::fromUtf8(utf8));
}

bool LedgerStatement::exec()
{
    if (!m_statement) {
        if (!m_query->exec())
            return false;
        m_rows = std::make_unique<DriverRows>(*m_query);
        return true;
    }
    // The first step carries out a write completely, or reaches the first row of a select; that
    // row is handed on as pending.
    const int rc = sqlite3_step(m_statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return false;
    m_rows = std::make_unique<SqliteRows>(m_statement, rc == SQLITE_ROW);
    return true;
}

LedgerRows& LedgerStatement::rows()
{
    return *m_rows;
}

QString LedgerStatement::error() const
{
    if (m_statement)
        return QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement)));
    return m_query->lastError().text();
}

void LedgerStatement::finish()
{
    // The rows go first, as they read from the statement or query that is reset below.
    m_rows.reset();
    m_bound = 0;
    if (m_statement) {
        sqlite3_reset(m_statement);
        // The texts were bound where they lie; none is left pointing at them.
        sqlite3_clear_bindings(m_statement);
    } else {
        // A server's forward-only result must be done with before the next statement runs.
        m_query->finish();
    }
}

QList<QByteArray> canonicalMembers(const QStringList& columns)
{
    QList<QByteArray> members;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        QByteArray member(i == 0 ? "{" : ",");
        appendCanonicalString(member, columns[i].toUtf8());
        members << member + ':';
    }
    return members;
}

void appendCanonicalRecord(QByteArray& out, const QList<QByteArray>& members, const LedgerRows& row)
{
    for (qsizetype i = 0; i < members.size(); ++i) {
        appendPieces(out, {members[i]});
        row.appendCanonical(int(i), out);
    }
    // The opening brace comes with the first member, so a record without columns needs both braces
    // here.
    appendPieces(out, {members.isEmpty() ? QByteArrayView("{}") : QByteArrayView("}")});
}

void appendCanonicalString(QByteArray& out, QByteArrayView text)
{
    static const char hex[] = "0123456789abcdef";
    // The room it takes counted first, so that it goes in at once.
    qsizetype escaped = 0;
    // Counts the bytes beyond the text's own: one for a backslash, five where a control byte
    // becomes six characters. For a, a quote and a tab that is 3 + 6 + 2 quotes = 11 bytes.
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == '"' || c == '\\')
            escaped += 1;
        else if (c < 0x20)
            escaped += 5;
    }
    const qsizetype at = out.size();
    out.resize(at + text.size() + escaped + 2);
    char* to = out.data() + at;
    *to++ = '"';
    if (escaped == 0) {
        if (!text.isEmpty())
            std::memcpy(to, text.data(), size_t(text.size()));
        to += text.size();
    } else {
        for (const char byte : text) {
            // Unsigned, because where char is signed the bytes of a non-ASCII letter would be
            // negative and be taken for control bytes. They are copied unchanged.
            const auto c = static_cast<unsigned char>(byte);
            if (c == '"' || c == '\\') {
                *to++ = '\\';
                *to++ = char(c);
            } else if (c < 0x20) {
                const char escape[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
                std::memcpy(to, escape, sizeof escape);
                to += sizeof escape;
            } else {
                *to++ = char(c);
            }
        }
    }
    *to = '"';
}

IntegerText::IntegerText(qint64 value) : m_start(int(sizeof m_digits))
{
    // Negated as unsigned, since the smallest qint64 has no positive counterpart and negating it
    // as signed would overflow.
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    // Digits are filled in from the end, at least one so that 0 gives "0". For -42 the 2, the 4
    // and the sign move m_start from 24 to 21. The longest value takes 20 characters.
    do {
        m_digits[--m_start] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (value < 0)
        m_digits[--m_start] = '-';
}

void appendCanonicalInteger(QByteArray& out, qint64 value)
{
    appendPieces(out, {IntegerText(value).view()});
}
