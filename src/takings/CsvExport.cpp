/*
 * Turns the report rows of a date range into semicolon-separated text on a QIODevice. write()
 * picks one of three row sources: NoRows for an invalid or reversed range, SqliteRows when the
 * connection exposes a raw SQLite handle, and QtRows otherwise. They share no base class; the
 * writeRows template needs just their next(), isNull(), integer() and text(), so the format is
 * written down once. Rows collect in a byte buffer that goes to the device in blocks, so the
 * output is not held whole and a device error can surface many rows after the first one in the
 * block.
 */
#include "CsvExport.h"

#include "ExportFile.h"
#include "ReportRecords.h"
#include "ReportTotalsQuery.h"
#include "base/KorvelantError.h"
#include "store/Database.h"

#include <QByteArrayView>
#include <QIODevice>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace CsvExport {

namespace {

constexpr qint64 ProgressStep = 1000;
constexpr qsizetype FlushSize = 1 << 16;
// These indexes follow the column order of ReportRecords::sql(). A column added or moved there
// shifts them, and a money column outside MoneyFirst..MoneyLast would be written as raw
// ten-thousandths.
constexpr int Columns = 11;   // Kod, then the grid's ten
constexpr int DateColumn = 1; // Tarih
constexpr int MoneyFirst = 7; // Ucret, Alinan, Kalan
constexpr int MoneyLast = 9;

// Fields are written as UTF-8 bytes; every character the rules look at is ASCII.
void appendText(QByteArray& out, QByteArrayView text)
{
    bool quote = false;
    for (const char c : text) {
        if (c == ';' || c == '"' || c == '\n' || c == '\r') {
            quote = true;
            break;
        }
    }
    // The apostrophe goes inside the quotes when a field needs both: -5;x becomes "'-5;x". The
    // test looks at the first byte alone, so harmless text that starts with a minus sign gets the
    // apostrophe too.
    const bool guard =
        !text.isEmpty() && (text.front() == '=' || text.front() == '+' || text.front() == '-' ||
                            text.front() == '@' || text.front() == '\t' || text.front() == '\r');
    if (quote)
        out += '"';
    if (guard)
        out += '\'';
    if (!quote) {
        out += text;
        return;
    }
    // A quote inside a quoted field is doubled, so a"b becomes "a""b".
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void appendMoney(QByteArray& out, qint64 value)
{
    // Negating as unsigned is defined even for the smallest qint64, whose positive counterpart
    // does not fit the signed type.
    const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    char digits[32];
    int at = sizeof digits;
    quint64 fraction = magnitude % 10000;
    if (fraction != 0) {
        // Digits are written from the end of the array backwards. Trailing zeros go first, but
        // places still counts the leading ones: 500 gives fraction 5 with two places, hence "05"
        // and in the end "0,05".
        int places = 4;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --places;
        }
        for (int i = 0; i < places; ++i, fraction /= 10)
            digits[--at] = char('0' + fraction % 10);
        digits[--at] = ',';
    }
    quint64 whole = magnitude / 10000;
    // Runs at least once, so that an amount below one unit still gets its 0 before the comma.
    do {
        digits[--at] = char('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (value < 0)
        digits[--at] = '-';
    out.append(digits + at, qsizetype(sizeof digits) - at);
}

// yyyy-MM-dd[ HH:mm:ss] as dd.MM.yyyy[ HH:mm:ss]; anything else as a text field.
void appendDate(QByteArray& out, QByteArrayView stored)
{
    // The length is tested first because at() may not be called beyond the end of the view.
    const bool date = (stored.size() == 10 || (stored.size() == 19 && stored.at(10) == ' ')) &&
                      stored.at(4) == '-' && stored.at(7) == '-';
    if (!date) {
        appendText(out, stored);
        return;
    }
    out += stored.sliced(8, 2);
    out += '.';
    out += stored.sliced(5, 2);
    out += '.';
    out += stored.first(4);
    // Adds the space and the time of the longer form, or nothing for a bare date: "2024-03-05
    // 14:07:09" becomes "05.03.2024 14:07:09".
    out += stored.sliced(10);
}

void flush(QIODevice& out, QByteArray& buffer)
{
    if (buffer.isEmpty())
        return;
    // A short write counts as a failure as much as -1 does; going on would leave a hole in the
    // middle of a record.
    if (out.write(buffer) != buffer.size())
        throw KorvelantError(QStringLiteral("Dosya yazılamadı: %1").arg(out.errorString()));
    buffer.clear();
}

[[noreturn]] void readFailed(Database& db, const QString& why)
{
    throw KorvelantError(QStringLiteral("Rapor kayıtları okunamadı (%1): %2").arg(db.path(), why));
}

// The range's rows straight from SQLite as UTF-8, without a text conversion per value.
class SqliteRows
{
public:
    SqliteRows(Database& db, sqlite3* handle, const QDate& from, const QDate& to) : m_db(db), m_handle(handle)
    {
        const QByteArray sql = ReportRecords::sql().toUtf8();
        if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &m_statement, nullptr) != SQLITE_OK)
            readFailed(db, QString::fromUtf8(sqlite3_errmsg(handle)));
        const QByteArray first = from.toString(Qt::ISODate).toUtf8();
        // The bound is the day after the last, since a stored date may carry a time: as text
        // "2024-03-31 18:00:00" sorts after "2024-03-31" but before "2024-04-01".
        const QByteArray after = to.addDays(1).toString(Qt::ISODate).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which it needs because both arrays are
        // gone once the constructor returns.
        sqlite3_bind_text(m_statement, 1, first.constData(), int(first.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(m_statement, 2, after.constData(), int(after.size()), SQLITE_TRANSIENT);
        // SQLite takes a negative LIMIT as no limit; QtRows asks ReportRecords::noLimit() for its
        // engine's value instead.
        sqlite3_bind_int64(m_statement, 3, -1);
        sqlite3_bind_int64(m_statement, 4, 0);
    }
    ~SqliteRows() { sqlite3_finalize(m_statement); }
    SqliteRows(const SqliteRows&) = delete;
    SqliteRows& operator=(const SqliteRows&) = delete;

    bool next()
    {
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            readFailed(m_db, QString::fromUtf8(sqlite3_errmsg(m_handle)));
        return false;
    }
    bool isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    QByteArrayView text(int column) const
    {
        // The text is asked for before its size, because the first call may convert the value and
        // the size must be that of the UTF-8 form. The view is valid only until the next step of
        // the statement. A NULL gives an empty view.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return QByteArrayView(bytes, sqlite3_column_bytes(m_statement, column));
    }

private:
    Database& m_db;
    sqlite3* m_handle;
    sqlite3_stmt* m_statement = nullptr;
};

// The same rows through Qt SQL, for a connection that is no SQLite file.
class QtRows
{
public:
    QtRows(Database& db, const QDate& from, const QDate& to) : m_db(db), m_query(db.connection())
    {
        m_query.setForwardOnly(true);
        if (!m_query.prepare(ReportRecords::sql()))
            readFailed(db, m_query.lastError().text());
        m_query.addBindValue(from.toString(Qt::ISODate));
        m_query.addBindValue(to.addDays(1).toString(Qt::ISODate));
        m_query.addBindValue(ReportRecords::noLimit(db));
        m_query.addBindValue(qint64(0));
        if (!m_query.exec())
            readFailed(db, m_query.lastError().text());
    }

    bool next()
    {
        if (m_query.next()) {
            // text() hands out views, so the converted bytes must live in the object; they are
            // replaced by the following next().
            for (int c = 0; c < Columns; ++c)
                m_texts[c] = m_query.value(c).toString().toUtf8();
            return true;
        }
        // QSqlQuery::next() returns false at the end and on failure alike; without this check a
        // broken read would pass for a complete but shorter file.
        if (m_query.lastError().isValid())
            readFailed(m_db, m_query.lastError().text());
        return false;
    }
    bool isNull(int column) const { return m_query.isNull(column); }
    qint64 integer(int column) const { return m_query.value(column).toLongLong(); }
    QByteArrayView text(int column) const { return m_texts[column]; }

private:
    Database& m_db;
    QSqlQuery m_query;
    QByteArray m_texts[Columns];
};

// An empty range: the header alone.
struct NoRows
{
    bool next() { return false; }
    bool isNull(int) const { return true; }
    qint64 integer(int) const { return 0; }
    QByteArrayView text(int) const { return {}; }
};

// Returns false as soon as progress does, leaving what is still in the buffer unwritten, so the
// caller must discard the output. Progress hears of every 1000th record and once more at the end:
// 2500 records give 1000, 2000 and 2500.
template <typename Rows>
bool writeRows(Rows& rows, QIODevice& out, const ExportProgress& progress, qint64 total)
{
    QByteArray buffer("\xEF\xBB\xBF");
    buffer.reserve(FlushSize + 4096);
    buffer += header().toUtf8();
    buffer += "\r\n";
    qint64 done = 0;
    while (rows.next()) {
        buffer += QByteArray::number(rows.integer(0));
        for (int c = 1; c < Columns; ++c) {
            buffer += ';';
            // A NULL amount leaves its field empty, which keeps it apart from a real zero, written
            // as 0.
            if (c == DateColumn)
                appendDate(buffer, rows.text(c));
            else if (c < MoneyFirst || c > MoneyLast)
                appendText(buffer, rows.text(c));
            else if (!rows.isNull(c))
                appendMoney(buffer, rows.integer(c));
        }
        buffer += "\r\n";
        if (buffer.size() >= FlushSize)
            flush(out, buffer);
        ++done;
        if (progress && done % ProgressStep == 0 && !progress(done, total))
            return false;
    }
    flush(out, buffer);
    return !progress || progress(done, total);
}

sqlite3* sqliteHandle(Database& db)
{
    // The driver returns its handle in a QVariant whose type name tells what it is. Only a
    // sqlite3* may be cast; another driver gives nullptr here and write() falls back to QtRows.
    // The handle still belongs to the connection and must not be closed.
    const QVariant handle = db.connection().driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

} // namespace

QString header()
{
    return QStringLiteral("Kod;") + ReportRecords::titles().join(QLatin1Char(';'));
}

// Goes through the same appendText() as the export, so both follow one set of rules.
QString textField(const QString& text)
{
    QByteArray field;
    appendText(field, text.toUtf8());
    return QString::fromUtf8(field);
}

QString moneyField(std::optional<qint64> units)
{
    QByteArray field;
    if (units)
        appendMoney(field, *units);
    return QString::fromUtf8(field);
}

bool write(Database& db, const QDate& from, const QDate& to, QIODevice& out, const ExportProgress& progress)
{
    // The count costs a query of its own, so it is made only when there is a progress callback to
    // show it to.
    const qint64 total = progress ? ReportTotalsQuery(db).select(from, to).count : 0;
    if (!from.isValid() || !to.isValid() || from > to) {
        NoRows none;
        return writeRows(none, out, progress, total);
    }
    if (sqlite3* handle = sqliteHandle(db)) {
        SqliteRows rows(db, handle, from, to);
        return writeRows(rows, out, progress, total);
    }
    QtRows rows(db, from, to);
    return writeRows(rows, out, progress, total);
}

namespace detail {

bool writeThroughQtSql(Database& db, const QDate& from, const QDate& to, QIODevice& out)
{
    QtRows rows(db, from, to);
    return writeRows(rows, out, {}, 0);
}

} // namespace detail

bool writeFile(Database& db, const QDate& from, const QDate& to, const QString& path,
               const ExportProgress& progress)
{
    return ExportFile::write(path, [&](QIODevice& out) { return write(db, from, to, out, progress); });
}

} // namespace CsvExport
