#include "LedgerRows.h"

#include "LedgerEntry.h"
#include "base/KorvelantError.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <sqlite3.h>
#include <vector>

namespace {

[[noreturn]] void unreadable(const QString& why)
{
    throw KorvelantError(QStringLiteral("Defter denetlenemedi: %1").arg(why));
}

void appendInteger(QByteArray& out, qint64 value)
{
    char digits[24];
    char* end = digits + sizeof digits;
    char* at = end;
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        *--at = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (value < 0)
        *--at = '-';
    out.append(at, end - at);
}

class SqliteRows : public LedgerRows
{
public:
    SqliteRows(sqlite3* handle, const QString& sql) : m_handle(handle)
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &m_statement, nullptr) !=
            SQLITE_OK)
            unreadable(QString::fromUtf8(sqlite3_errmsg(handle)));
    }
    ~SqliteRows() override { sqlite3_finalize(m_statement); }

    bool next() override
    {
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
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
        const QByteArrayView value = text(column);
        bool ok = false;
        const qint64 number = value.toLongLong(&ok);
        return ok ? number : 0;
    }
    QByteArrayView text(int column) const override
    {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return data ? QByteArrayView(data, sqlite3_column_bytes(m_statement, column)) : QByteArrayView();
    }
    void appendCanonical(int column, QByteArray& out) const override
    {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_NULL:
            out += "null";
            return;
        case SQLITE_INTEGER:
            appendInteger(out, sqlite3_column_int64(m_statement, column));
            return;
        case SQLITE_FLOAT:
            out += QString::number(sqlite3_column_double(m_statement, column), 'g', 17).toLatin1();
            return;
        default:
            appendCanonicalString(out, text(column));
        }
    }

private:
    sqlite3* m_handle;
    sqlite3_stmt* m_statement = nullptr;
};

class DriverRows : public LedgerRows
{
public:
    DriverRows(const QSqlDatabase& connection, const QString& sql) : m_query(connection)
    {
        m_query.setForwardOnly(true);
        if (!m_query.exec(sql))
            unreadable(m_query.lastError().text());
    }

    bool next() override
    {
        if (m_query.next()) {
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
        if (!m_read[size_t(column)]) {
            m_texts[size_t(column)] = m_query.value(column).toString().toUtf8();
            m_read[size_t(column)] = true;
        }
        return m_texts[size_t(column)];
    }
    void appendCanonical(int column, QByteArray& out) const override
    {
        QString value;
        CanonicalRecord::appendValue(value, m_query.isNull(column) ? QVariant() : m_query.value(column));
        out += value.toUtf8();
    }

private:
    QSqlQuery m_query;
    mutable std::vector<bool> m_read;
    mutable std::vector<QByteArray> m_texts;
};

} // namespace

std::unique_ptr<LedgerRows> LedgerRows::run(const QSqlDatabase& connection, const QString& sql)
{
    const QVariant handle = connection.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        sqlite3* raw = *static_cast<sqlite3* const*>(handle.data());
        if (raw)
            return std::make_unique<SqliteRows>(raw, sql);
    }
    return std::make_unique<DriverRows>(connection, sql);
}

void appendCanonicalString(QByteArray& out, QByteArrayView text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    const char* run = text.data();
    const char* const end = text.data() + text.size();
    for (const char* at = run; at < end; ++at) {
        const auto c = static_cast<unsigned char>(*at);
        if (c != '"' && c != '\\' && c >= 0x20)
            continue;
        out.append(run, at - run);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else {
            const char escape[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
            out.append(escape, 6);
        }
        run = at + 1;
    }
    out.append(run, end - run);
    out += '"';
}
