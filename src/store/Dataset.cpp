#include "Dataset.h"

#include "Database.h"
#include "KorvelantError.h"
#include "Money.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <limits>

namespace {

const QString StoredDate = QStringLiteral("yyyy-MM-dd");
const QString StoredDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString TimeOfDay = QStringLiteral("HH:mm:ss");

bool isWholeType(ColumnType type)
{
    return type == ColumnType::AutoNumber || type == ColumnType::Integer || type == ColumnType::Currency ||
           type == ColumnType::Boolean;
}

QString shortDateFormat()
{
    return QLocale().dateFormat(QLocale::ShortFormat);
}

QDateTime storedToDateTime(const QVariant& stored)
{
    if (stored.isNull())
        return {};
    const QString text = stored.toString();
    QDateTime when = QDateTime::fromString(text, StoredDateTime);
    if (when.isValid())
        return when;
    const QDate date = QDate::fromString(text, StoredDate);
    if (date.isValid())
        return QDateTime(date, QTime(0, 0));
    return {};
}

QString dateTimeText(const QDateTime& when)
{
    if (!when.isValid())
        return {};
    QString text = QLocale().toString(when.date(), shortDateFormat());
    if (when.time() != QTime(0, 0))
        text += QLatin1Char(' ') + when.time().toString(TimeOfDay);
    return text;
}

// Parses a date typed in the short date format (also with one-digit day or month), or stored form;
// a time of day may follow after a blank.
QDateTime parseDateTime(const QString& input)
{
    const QString text = input.trimmed();
    const QLocale locale;
    QString datePart = text;
    QString timePart;
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank > 0) {
        datePart = text.left(blank);
        timePart = text.mid(blank + 1).trimmed();
    }
    QDate date = locale.toDate(datePart, shortDateFormat());
    if (!date.isValid()) {
        QString loose = shortDateFormat();
        loose.replace(QStringLiteral("dd"), QStringLiteral("d"))
            .replace(QStringLiteral("MM"), QStringLiteral("M"));
        date = locale.toDate(datePart, loose);
    }
    if (!date.isValid())
        date = QDate::fromString(datePart, StoredDate);
    if (!date.isValid())
        return {};
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        time = QTime::fromString(timePart, TimeOfDay);
        if (!time.isValid())
            time = QTime::fromString(timePart, QStringLiteral("H:mm"));
        if (!time.isValid())
            return {};
    }
    return QDateTime(date, time);
}

QString storedDateTimeText(const QDateTime& when)
{
    if (when.time() == QTime(0, 0))
        return when.date().toString(StoredDate);
    return when.toString(StoredDateTime);
}

QString booleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

[[noreturn]] void notInteger(const QString& text)
{
    throw KorvelantError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

[[noreturn]] void notFloat(const QString& text)
{
    throw KorvelantError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

[[noreturn]] void notDate(const QString& text)
{
    throw KorvelantError(QStringLiteral("'%1' is not a valid date").arg(text));
}

[[noreturn]] void cannotConvert(const ColumnDef& def, const char* what)
{
    throw KorvelantError(QStringLiteral("'%1' alanı %2 olarak okunamaz ya da yazılamaz")
                             .arg(def.name, QString::fromUtf8(what)));
}

qint64 parseWhole(const QString& input)
{
    const QString text = input.trimmed();
    // One sign at most, then digits only, checked here: the conversion below would stop quietly at
    // an embedded NUL.
    const bool hasSign = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'));
    const qsizetype first = hasSign ? 1 : 0;
    if (text.size() == first)
        notInteger(input);
    for (qsizetype i = first; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            notInteger(input);
    }
    bool ok = false;
    const qint64 value = text.mid(text.startsWith(QLatin1Char('+')) ? 1 : 0).toLongLong(&ok, 10);
    if (!ok)
        notInteger(input);
    return value;
}

bool parseBoolean(const QString& input)
{
    const QString text = input.trimmed();
    for (const char* yes : {"True", "T", "Evet", "E", "Yes", "Y", "1"}) {
        if (text.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
            return true;
    }
    for (const char* no : {"False", "F", "Hayır", "H", "No", "N", "0"}) {
        if (text.compare(QString::fromUtf8(no), Qt::CaseInsensitive) == 0)
            return false;
    }
    throw KorvelantError(QStringLiteral("'%1' is not a valid boolean value").arg(input));
}

// The text an edit box shows for the value.
QString editTextOf(const ColumnDef& def, const QVariant& stored)
{
    if (stored.isNull())
        return {};
    switch (def.type) {
    case ColumnType::Text:
        return stored.toString();
    case ColumnType::AutoNumber:
    case ColumnType::Integer:
        return QString::number(stored.toLongLong());
    case ColumnType::Currency:
        // Marked for currency display: fixed point with the currency decimals; unmarked: the shortest
        // plain number, as it is displayed.
        return def.currencyDisplay ? Money::editText(stored.toLongLong(), QLocale())
                                   : Money::plainText(stored.toLongLong(), QLocale());
    case ColumnType::Boolean:
        return booleanText(stored.toLongLong() != 0);
    case ColumnType::DateTime: {
        const QDateTime when = storedToDateTime(stored);
        return when.isValid() ? dateTimeText(when) : stored.toString();
    }
    }
    return {};
}

// The text a display shows for the value.
QString displayTextOf(const ColumnDef& def, const QVariant& stored)
{
    if (stored.isNull())
        return {};
    if (def.type == ColumnType::Currency) {
        const qint64 units = stored.toLongLong();
        return def.currencyDisplay ? Money::currencyText(units, QLocale())
                                   : Money::plainText(units, QLocale());
    }
    return editTextOf(def, stored);
}

// The value in the form the file keeps for the column; a Text value longer than the column is cut.
QVariant normalized(const ColumnDef& def, const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (isWholeType(def.type)) {
        if (value.typeId() == QMetaType::Bool)
            return QVariant(qint64(value.toBool() ? 1 : 0));
        bool ok = false;
        const qint64 whole = value.toLongLong(&ok);
        if (!ok)
            throw KorvelantError(
                QStringLiteral("'%1' değeri '%2' alanına yazılamaz").arg(value.toString(), def.name));
        if (def.type == ColumnType::Boolean)
            return QVariant(qint64(whole != 0 ? 1 : 0));
        return QVariant(whole);
    }
    QString text = value.toString();
    // An emptied text is no value: the file keeps it as empty, never as ''.
    if (text.isEmpty())
        return {};
    if (def.type == ColumnType::Text && def.width > 0 && text.size() > def.width)
        text.truncate(def.width);
    return QVariant(text);
}

} // namespace

// ---- Field

const ColumnDef& Field::def() const
{
    const TableDef& table = m_dataset->table();
    if (m_column < 0 || m_column >= table.columns.size())
        throw KorvelantError(
            QStringLiteral("'%1' tablosunda %2 numaralı alan yok").arg(table.name).arg(m_column));
    return table.columns[m_column];
}

bool Field::isNull() const
{
    return value().isNull();
}

QVariant Field::value() const
{
    def();
    return m_dataset->currentValue(m_column);
}

void Field::setValue(const QVariant& stored)
{
    if (def().type == ColumnType::AutoNumber)
        throw KorvelantError(QStringLiteral("'%1' alanı değiştirilemez").arg(name()));
    m_dataset->setCurrentValue(m_column, stored);
}

void Field::clear()
{
    setValue(QVariant());
}

qint64 Field::asInteger() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    switch (type()) {
    case ColumnType::Currency:
        return Money::roundHalfEven(v.toLongLong());
    case ColumnType::AutoNumber:
    case ColumnType::Integer:
    case ColumnType::Boolean:
        return v.toLongLong();
    case ColumnType::Text:
        return parseWhole(v.toString());
    case ColumnType::DateTime:
        cannotConvert(def(), "tamsayı");
    }
    return 0;
}

void Field::setInteger(qint64 whole)
{
    switch (type()) {
    case ColumnType::Currency:
        setValue(QVariant(Money::fromWhole(whole)));
        break;
    case ColumnType::AutoNumber:
    case ColumnType::Integer:
    case ColumnType::Boolean:
        setValue(QVariant(whole));
        break;
    case ColumnType::Text:
        setValue(QString::number(whole));
        break;
    case ColumnType::DateTime:
        cannotConvert(def(), "tamsayı");
    }
}

qint64 Field::asMoney() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    switch (type()) {
    case ColumnType::Currency:
        return v.toLongLong();
    case ColumnType::AutoNumber:
    case ColumnType::Integer:
    case ColumnType::Boolean:
        return Money::fromWhole(v.toLongLong());
    case ColumnType::Text: {
        const auto units = Money::parse(v.toString(), QLocale());
        if (!units)
            notFloat(v.toString());
        return *units;
    }
    case ColumnType::DateTime:
        cannotConvert(def(), "para");
    }
    return 0;
}

void Field::setMoney(qint64 units)
{
    switch (type()) {
    case ColumnType::Currency:
        setValue(QVariant(units));
        break;
    case ColumnType::AutoNumber:
    case ColumnType::Integer:
    case ColumnType::Boolean:
        setValue(QVariant(Money::roundHalfEven(units)));
        break;
    case ColumnType::Text:
        setValue(Money::plainText(units, QLocale()));
        break;
    case ColumnType::DateTime:
        cannotConvert(def(), "para");
    }
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    switch (type()) {
    case ColumnType::Currency:
        return Money::toDouble(v.toLongLong());
    case ColumnType::AutoNumber:
    case ColumnType::Integer:
    case ColumnType::Boolean:
        return double(v.toLongLong());
    case ColumnType::Text: {
        bool ok = false;
        const double d = QLocale().toDouble(v.toString().trimmed(), &ok);
        if (!ok)
            notFloat(v.toString());
        return d;
    }
    case ColumnType::DateTime:
        cannotConvert(def(), "sayı");
    }
    return 0;
}

QString Field::asString() const
{
    const QVariant v = value();
    if (type() == ColumnType::Currency)
        return v.isNull() ? QString() : Money::plainText(v.toLongLong(), QLocale());
    return editTextOf(def(), v);
}

void Field::setString(const QString& text)
{
    if (type() == ColumnType::Text) {
        setValue(text);
        return;
    }
    setEditText(text);
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (v.isNull())
        return false;
    switch (type()) {
    case ColumnType::Text:
        return parseBoolean(v.toString());
    case ColumnType::DateTime:
        cannotConvert(def(), "evet/hayır");
    default:
        return v.toLongLong() != 0;
    }
}

void Field::setBoolean(bool value)
{
    switch (type()) {
    case ColumnType::Text:
        setValue(booleanText(value));
        break;
    case ColumnType::DateTime:
        cannotConvert(def(), "evet/hayır");
    case ColumnType::Currency:
        setValue(QVariant(Money::fromWhole(value ? 1 : 0)));
        break;
    default:
        setValue(QVariant(qint64(value ? 1 : 0)));
        break;
    }
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    if (type() == ColumnType::DateTime)
        return storedToDateTime(v);
    if (type() == ColumnType::Text) {
        const QDateTime when = parseDateTime(v.toString());
        if (!when.isValid())
            notDate(v.toString());
        return when;
    }
    cannotConvert(def(), "tarih");
}

QDate Field::asDate() const
{
    return asDateTime().date();
}

void Field::setDate(const QDate& date)
{
    if (!date.isValid()) {
        clear();
        return;
    }
    if (type() == ColumnType::DateTime)
        setValue(date.toString(StoredDate));
    else if (type() == ColumnType::Text)
        setValue(QLocale().toString(date, shortDateFormat()));
    else
        cannotConvert(def(), "tarih");
}

void Field::setDateTime(const QDateTime& when)
{
    if (!when.isValid()) {
        clear();
        return;
    }
    if (type() == ColumnType::DateTime)
        setValue(when.toString(StoredDateTime));
    else if (type() == ColumnType::Text)
        setValue(dateTimeText(when));
    else
        cannotConvert(def(), "tarih");
}

QString Field::editText() const
{
    return editTextOf(def(), value());
}

void Field::setEditText(const QString& text)
{
    const ColumnDef& column = def();
    if (column.type == ColumnType::Text) {
        setValue(text);
        return;
    }
    if (text.trimmed().isEmpty()) {
        clear();
        return;
    }
    switch (column.type) {
    case ColumnType::AutoNumber:
    case ColumnType::Integer: {
        // The column holds 32 bits; a longer number would come back as no number at all.
        const qint64 whole = parseWhole(text);
        if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
            notInteger(text);
        setValue(QVariant(whole));
        break;
    }
    case ColumnType::Currency: {
        const auto units = Money::parse(text, QLocale());
        if (!units)
            notFloat(text);
        setValue(QVariant(*units));
        break;
    }
    case ColumnType::Boolean:
        setValue(QVariant(qint64(parseBoolean(text) ? 1 : 0)));
        break;
    case ColumnType::DateTime: {
        const QDateTime when = parseDateTime(text);
        if (!when.isValid())
            notDate(text);
        setValue(storedDateTimeText(when));
        break;
    }
    case ColumnType::Text:
        break;
    }
}

QString Field::displayText() const
{
    return displayTextOf(def(), value());
}

// ---- Dataset

Dataset::Dataset(Database& db, const QString& tableName, QObject* parent)
    : QObject(parent), m_db(db), m_table(Schema::table(tableName))
{
    setObjectName(m_table.name);
}

Dataset::~Dataset() = default;

QString Dataset::commandText() const
{
    return QStringLiteral("select * from ") + m_table.name;
}

void Dataset::checkOpen(const char* operation) const
{
    if (m_state == State::Inactive)
        throw KorvelantError(
            QStringLiteral("%1: veri kümesi kapalı (%2)").arg(m_table.name, QLatin1String(operation)));
}

QList<QVariant> Dataset::emptyValues() const
{
    QList<QVariant> values;
    values.resize(m_table.columns.size());
    return values;
}

void Dataset::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

namespace {

QString columnList(const TableDef& table)
{
    QStringList names;
    for (const ColumnDef& c : table.columns)
        names << Schema::quotedName(c.name);
    return names.join(QStringLiteral(", "));
}

QList<QVariant> readValues(const TableDef& table, const QSqlQuery& query, int offset)
{
    QList<QVariant> values;
    values.reserve(table.columns.size());
    for (int i = 0; i < table.columns.size(); ++i) {
        const QVariant v = query.value(i + offset);
        if (v.isNull())
            values << QVariant();
        else if (isWholeType(table.columns[i].type))
            values << QVariant(v.toLongLong());
        else
            values << QVariant(v.toString());
    }
    return values;
}

[[noreturn]] void databaseError(const Database& db, const QString& table, const QSqlQuery& query)
{
    throw KorvelantError(db.writeFailure(table, query.lastError()));
}

} // namespace

void Dataset::rangeCondition(QString* sql) const
{
    *sql += QStringLiteral(" where \"Tarih\" >= ? and \"Tarih\" < ?");
}

void Dataset::bindRange(QSqlQuery& query) const
{
    query.addBindValue(m_from.toString(StoredDate));
    query.addBindValue(m_to.addDays(1).toString(StoredDate));
}

QSqlQuery& Dataset::rangeQuery(std::unique_ptr<QSqlQuery>& slot, const QString& sql) const
{
    if (!slot) {
        auto query = std::make_unique<QSqlQuery>(m_db.connection());
        query->setForwardOnly(true);
        if (!query->prepare(sql))
            databaseError(m_db, m_table.name, *query);
        slot = std::move(query);
    }
    return *slot;
}

void Dataset::load()
{
    m_rows.clear();
    m_lazy = false;
    if (m_hasRange && (!m_from.isValid() || !m_to.isValid() || m_from > m_to))
        return;
    if (m_hasRange) {
        // Only the count now; the values follow page by page as they are read.
        QString sql = QStringLiteral("select count(*) from %1").arg(Schema::quotedName(m_table.name));
        rangeCondition(&sql);
        QSqlQuery& count = rangeQuery(m_countQuery, sql);
        bindRange(count);
        if (!count.exec() || !count.next())
            databaseError(m_db, m_table.name, count);
        m_rows.resize(count.value(0).toLongLong(), Row{0, {}, false});
        count.finish();
        m_lazy = true;
        return;
    }
    QSqlQuery query(m_db.connection());
    query.setForwardOnly(true);
    const QString sql = QStringLiteral("select rowid, %1 from %2 order by rowid")
                            .arg(columnList(m_table), Schema::quotedName(m_table.name));
    if (!query.prepare(sql))
        databaseError(m_db, m_table.name, query);
    if (!query.exec())
        databaseError(m_db, m_table.name, query);
    while (query.next())
        m_rows.append(Row{query.value(0).toLongLong(), readValues(m_table, query, 1)});
}

const Dataset::Row& Dataset::row(int index) const
{
    if (!m_rows[index].fetched)
        fetchPage(index);
    return m_rows[index];
}

Dataset::Row& Dataset::row(int index)
{
    if (!m_rows[index].fetched)
        fetchPage(index);
    return m_rows[index];
}

void Dataset::fetchPage(int index) const
{
    // The unread records around index, forward first, then back, up to a page.
    const int count = m_rows.size();
    int start = index;
    int end = index;
    while (end + 1 < count && !m_rows[end + 1].fetched && end - start + 1 < PageSize)
        ++end;
    while (start > 0 && !m_rows[start - 1].fetched && end - start + 1 < PageSize)
        --start;
    // A record being inserted has no place in the file yet; the ones after it sit one further on.
    const int offset = m_insertRow >= 0 && start > m_insertRow ? start - 1 : start;

    QString sql =
        QStringLiteral("select rowid, %1 from %2").arg(columnList(m_table), Schema::quotedName(m_table.name));
    rangeCondition(&sql);
    sql += QStringLiteral(" order by \"Tarih\", rowid limit ? offset ?");
    QSqlQuery& query = rangeQuery(m_pageQuery, sql);
    bindRange(query);
    query.addBindValue(end - start + 1);
    query.addBindValue(offset);
    if (!query.exec())
        databaseError(m_db, m_table.name, query);
    int i = start;
    for (; i <= end && query.next(); ++i)
        m_rows[i] = Row{query.value(0).toLongLong(), readValues(m_table, query, 1), true};
    query.finish();
    // Records deleted elsewhere since the count read as empty until the next refresh.
    for (; i <= end; ++i)
        m_rows[i] = Row{0, emptyValues(), true};
}

int Dataset::positionOf(qint64 rowId) const
{
    const QString table = Schema::quotedName(m_table.name);
    QSqlQuery query(m_db.connection());
    query.setForwardOnly(true);
    if (!query.prepare(
            QStringLiteral(
                "select (select count(*) from %1 o where o.\"Tarih\" >= ? and o.\"Tarih\" < ?"
                " and (o.\"Tarih\" < r.\"Tarih\" or (o.\"Tarih\" = r.\"Tarih\" and o.rowid < r.rowid)))"
                " from %1 r where r.rowid = ? and r.\"Tarih\" >= ? and r.\"Tarih\" < ?")
                .arg(table)))
        databaseError(m_db, m_table.name, query);
    bindRange(query);
    query.addBindValue(rowId);
    bindRange(query);
    if (!query.exec())
        databaseError(m_db, m_table.name, query);
    if (!query.next())
        return -1;
    const int position = query.value(0).toInt();
    return position < m_rows.size() ? position : -1;
}

int Dataset::fetchedCount() const
{
    int fetched = 0;
    for (const Row& r : std::as_const(m_rows))
        fetched += r.fetched ? 1 : 0;
    return fetched;
}

void Dataset::open()
{
    if (isOpen())
        return;
    load();
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    m_modified = false;
    m_pending.clear();
    m_insertRow = -1;
    setState(State::Browse);
    emit recordsChanged();
    emit currentChanged();
}

void Dataset::close()
{
    if (!isOpen())
        return;
    m_rows.clear();
    m_current = -1;
    m_bof = m_eof = true;
    m_modified = false;
    m_pending.clear();
    m_insertRow = -1;
    setState(State::Inactive);
    emit recordsChanged();
    emit currentChanged();
}

void Dataset::settlePending()
{
    if (!isEditing())
        return;
    // Text typed into a bound box that was not left yet counts as a change of the record.
    emit aboutToPost();
    if (!isEditing())
        return;
    m_db.checkWritable();
    if (m_modified)
        post();
    else
        cancel();
}

void Dataset::first()
{
    checkOpen("first");
    settlePending();
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    emit currentChanged();
}

void Dataset::next()
{
    checkOpen("next");
    settlePending();
    m_bof = false;
    if (m_current + 1 < m_rows.size()) {
        ++m_current;
        m_eof = false;
        emit currentChanged();
    } else {
        m_eof = true;
    }
}

void Dataset::prior()
{
    checkOpen("prior");
    settlePending();
    m_eof = false;
    if (m_current > 0) {
        --m_current;
        m_bof = false;
        emit currentChanged();
    } else {
        m_bof = true;
    }
}

void Dataset::last()
{
    checkOpen("last");
    settlePending();
    m_current = m_rows.size() - 1;
    m_eof = true;
    m_bof = m_rows.isEmpty();
    emit currentChanged();
}

int Dataset::recordCount() const
{
    return m_rows.size();
}

int Dataset::recNo() const
{
    return m_current + 1;
}

void Dataset::setRecNo(int n)
{
    checkOpen("setRecNo");
    if (n < 1 || n > m_rows.size())
        throw KorvelantError(QStringLiteral("%1: %2 numaralı kayıt yok").arg(m_table.name).arg(n));
    int target = n - 1;
    if (target == m_current)
        return;
    if (m_state == State::Insert) {
        // The new record was never written: it goes, and the dataset edits the record moved to.
        m_rows.removeAt(m_insertRow);
        if (target > m_insertRow)
            --target;
        m_insertRow = -1;
        m_current = target;
        m_pending = row(m_current).values;
        m_modified = false;
        m_bof = m_eof = false;
        setState(State::Edit);
        emit recordsChanged();
        emit currentChanged();
        return;
    }
    m_current = target;
    m_bof = m_eof = false;
    if (m_state == State::Edit) {
        m_pending = row(m_current).values;
        m_modified = false;
    }
    emit currentChanged();
}

void Dataset::append()
{
    checkOpen("append");
    settlePending();
    m_rows.append(Row{0, emptyValues()});
    m_insertRow = m_rows.size() - 1;
    m_current = m_insertRow;
    m_pending = emptyValues();
    m_modified = false;
    m_bof = m_eof = false;
    setState(State::Insert);
    emit recordsChanged();
    emit currentChanged();
}

void Dataset::insert()
{
    checkOpen("insert");
    settlePending();
    const int at = m_current < 0 ? 0 : m_current;
    m_rows.insert(at, Row{0, emptyValues()});
    m_insertRow = at;
    m_current = at;
    m_pending = emptyValues();
    m_modified = false;
    m_bof = m_eof = false;
    setState(State::Insert);
    emit recordsChanged();
    emit currentChanged();
}

void Dataset::edit()
{
    checkOpen("edit");
    if (isEditing())
        return;
    if (m_rows.isEmpty()) {
        append();
        return;
    }
    m_pending = row(m_current).values;
    m_modified = false;
    setState(State::Edit);
}

void Dataset::post()
{
    checkOpen("post");
    if (!isEditing())
        return;
    emit aboutToPost();
    if (!isEditing())
        return;
    m_db.checkWritable();

    QStringList names;
    QList<QVariant> values;
    for (int i = 0; i < m_table.columns.size(); ++i) {
        if (m_table.columns[i].type == ColumnType::AutoNumber)
            continue;
        names << Schema::quotedName(m_table.columns[i].name);
        values << m_pending[i];
    }
    const QString table = Schema::quotedName(m_table.name);
    QSqlQuery query(m_db.connection());
    qint64 rowId = 0;
    if (m_state == State::Edit) {
        rowId = row(m_current).rowId;
        QStringList sets;
        for (const QString& name : names)
            sets << name + QStringLiteral(" = ?");
        if (!query.prepare(QStringLiteral("update %1 set %2 where rowid = ?")
                               .arg(table, sets.join(QStringLiteral(", ")))))
            databaseError(m_db, m_table.name, query);
        for (const QVariant& v : values)
            query.addBindValue(v);
        query.addBindValue(rowId);
        if (!query.exec())
            databaseError(m_db, m_table.name, query);
        if (query.numRowsAffected() != 1)
            throw KorvelantError(
                QStringLiteral("%1: kayıt veritabanında artık yok; değişiklik yazılamadı (%2)")
                    .arg(m_table.name, m_db.path()));
    } else {
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        if (!query.prepare(
                QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))))
            databaseError(m_db, m_table.name, query);
        for (const QVariant& v : values)
            query.addBindValue(v);
        if (!query.exec())
            databaseError(m_db, m_table.name, query);
        rowId = query.lastInsertId().toLongLong();
    }

    // Read the row back, so keys the database gave it are seen at once.
    QSqlQuery reread(m_db.connection());
    reread.prepare(QStringLiteral("select %1 from %2 where rowid = ?").arg(columnList(m_table), table));
    reread.addBindValue(rowId);
    QList<QVariant> stored = m_pending;
    if (reread.exec() && reread.next())
        stored = readValues(m_table, reread, 0);
    const QList<QVariant> before = m_pending;
    m_rows[m_current] = Row{rowId, stored};
    m_insertRow = -1;
    m_pending.clear();
    m_modified = false;
    if (m_hasRange) {
        // The posted record takes its place in the range's order, or leaves a range it is not in.
        const int index = m_current;
        load();
        m_current = positionOf(rowId);
        if (m_current >= 0)
            m_rows[m_current] = Row{rowId, stored};
        else
            m_current = m_rows.isEmpty() ? -1 : qBound(0, index, int(m_rows.size()) - 1);
        m_bof = m_eof = m_rows.isEmpty();
    }
    setState(State::Browse);
    if (m_hasRange) {
        emit recordsChanged();
        emit currentChanged();
    }
    for (int i = 0; i < stored.size(); ++i) {
        if (stored[i] != before[i])
            emit valueChanged(i);
    }
    emit posted();
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    if (m_state == State::Insert) {
        m_rows.removeAt(m_insertRow);
        // Back to the record that was current before: the one now at the insert position, or the last.
        m_current = qMin(m_insertRow, int(m_rows.size()) - 1);
        m_insertRow = -1;
        m_pending.clear();
        m_modified = false;
        m_bof = m_eof = m_rows.isEmpty();
        setState(State::Browse);
        emit recordsChanged();
        emit currentChanged();
        return;
    }
    m_pending.clear();
    m_modified = false;
    setState(State::Browse);
    emit currentChanged();
}

void Dataset::remove()
{
    checkOpen("delete");
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_rows.isEmpty())
        throw KorvelantError(QStringLiteral("%1: boş veri kümesinde silinecek kayıt yok").arg(m_table.name));
    m_db.checkWritable();
    QSqlQuery query(m_db.connection());
    if (!query.prepare(
            QStringLiteral("delete from %1 where rowid = ?").arg(Schema::quotedName(m_table.name))))
        databaseError(m_db, m_table.name, query);
    query.addBindValue(row(m_current).rowId);
    if (!query.exec())
        databaseError(m_db, m_table.name, query);
    m_rows.removeAt(m_current);
    if (m_current >= m_rows.size())
        m_current = m_rows.size() - 1;
    m_pending.clear();
    m_modified = false;
    m_bof = m_eof = m_rows.isEmpty();
    setState(State::Browse);
    emit recordsChanged();
    emit currentChanged();
}

void Dataset::refresh()
{
    checkOpen("refresh");
    settlePending();
    const qint64 keep = m_current >= 0 ? row(m_current).rowId : 0;
    const int index = m_current;
    load();
    m_current = -1;
    if (m_lazy) {
        if (keep != 0)
            m_current = positionOf(keep);
    } else {
        for (int i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].rowId == keep) {
                m_current = i;
                break;
            }
        }
    }
    if (m_current < 0)
        m_current = m_rows.isEmpty() ? -1 : qBound(0, index, int(m_rows.size()) - 1);
    m_bof = m_eof = m_rows.isEmpty();
    emit recordsChanged();
    emit currentChanged();
}

bool Dataset::locate(const QString& column, const QVariant& stored)
{
    checkOpen("locate");
    const int c = m_table.indexOf(column);
    if (c < 0)
        m_table.column(column); // raises with the name
    settlePending();
    const QVariant wanted = normalized(m_table.columns[c], stored);
    for (int i = 0; i < m_rows.size(); ++i) {
        if (row(i).values[c] == wanted) {
            m_current = i;
            m_bof = m_eof = false;
            emit currentChanged();
            return true;
        }
    }
    return false;
}

void Dataset::setDateRange(const QDate& from, const QDate& to)
{
    if (m_table.indexOf(QStringLiteral("Tarih")) < 0)
        throw KorvelantError(QStringLiteral("%1 tablosunda 'Tarih' alanı yok").arg(m_table.name));
    if (isOpen())
        settlePending();
    m_hasRange = true;
    m_from = from;
    m_to = to;
    if (isOpen()) {
        load();
        m_current = m_rows.isEmpty() ? -1 : 0;
        m_bof = true;
        m_eof = m_rows.isEmpty();
        emit recordsChanged();
        emit currentChanged();
    }
}

void Dataset::clearDateRange()
{
    if (!m_hasRange)
        return;
    if (isOpen())
        settlePending();
    m_hasRange = false;
    m_from = m_to = QDate();
    if (isOpen()) {
        load();
        m_current = m_rows.isEmpty() ? -1 : 0;
        m_bof = true;
        m_eof = m_rows.isEmpty();
        emit recordsChanged();
        emit currentChanged();
    }
}

Field Dataset::field(const QString& column)
{
    const int c = m_table.indexOf(column);
    if (c < 0)
        m_table.column(column); // raises with the name
    return Field(this, c);
}

QVariant Dataset::valueAt(int row, int column) const
{
    if (column < 0 || column >= m_table.columns.size() || row < 0 || row >= m_rows.size())
        return {};
    if (isEditing() && row == m_current)
        return m_pending[column];
    return Dataset::row(row).values[column];
}

QString Dataset::displayTextAt(int row, int column) const
{
    if (column < 0 || column >= m_table.columns.size())
        return {};
    return displayTextOf(m_table.columns[column], valueAt(row, column));
}

QString Dataset::editTextAt(int row, int column) const
{
    if (column < 0 || column >= m_table.columns.size())
        return {};
    return editTextOf(m_table.columns[column], valueAt(row, column));
}

QVariant Dataset::currentValue(int column) const
{
    if (column < 0 || column >= m_table.columns.size())
        return {};
    if (isEditing())
        return m_pending[column];
    if (m_current < 0 || m_current >= m_rows.size())
        return {};
    return row(m_current).values[column];
}

void Dataset::setCurrentValue(int column, const QVariant& stored)
{
    checkOpen("set value");
    if (column < 0 || column >= m_table.columns.size())
        throw KorvelantError(
            QStringLiteral("'%1' tablosunda %2 numaralı alan yok").arg(m_table.name).arg(column));
    if (!isEditing())
        throw KorvelantError(
            QStringLiteral("%1: kayıt düzenleme ya da ekleme durumunda değil").arg(m_table.name));
    m_pending[column] = normalized(m_table.columns[column], stored);
    m_modified = true;
    emit valueChanged(column);
}
