/*
 * Streams rows of Rapor for a range of days. The constructor checks the range, binds it and runs
 * the statement, so a database failure can surface before the first call of next, which then fills
 * the caller's record with one row at a time. m_empty marks both a range that was never queried
 * and a reading that has ended, so further calls of next just return false. The column lists, the
 * SQL text and the indexes in next share one order.
 */
#include "ReportRecords.h"

#include "base/KorvelantError.h"
#include "store/Database.h"

#include <QSqlError>

namespace {

// An empty amount must be told apart here, since toLongLong would turn NULL into 0 and an unset
// amount would look like a real zero.
std::optional<qint64> money(const QSqlQuery& query, int column)
{
    const QVariant value = query.value(column);
    if (value.isNull())
        return std::nullopt;
    return value.toLongLong();
}

} // namespace

const QStringList& ReportRecords::columns()
{
    static const QStringList names = {QStringLiteral("Tarih"),      QStringLiteral("Kullanici"),
                                      QStringLiteral("Bilgisayar"), QStringLiteral("Secim"),
                                      QStringLiteral("Basla"),      QStringLiteral("Bitir"),
                                      QStringLiteral("Ucret"),      QStringLiteral("Alinan"),
                                      QStringLiteral("Kalan"),      QStringLiteral("Yonetici")};
    return names;
}

// Matched to columns() by position, so an entry added or moved there needs the same change here.
const QStringList& ReportRecords::titles()
{
    static const QStringList names = {QStringLiteral("Tarih"),      QStringLiteral("Kullanıcı"),
                                      QStringLiteral("Bilgisayar"), QStringLiteral("Seçim"),
                                      QStringLiteral("Başla"),      QStringLiteral("Bitir"),
                                      QStringLiteral("Ücret"),      QStringLiteral("Alınan"),
                                      QStringLiteral("Kalan"),      QStringLiteral("Yönetici")};
    return names;
}

QString ReportRecords::sql()
{
    // Kod is the file's row id and the server's identity alike, so one text serves both engines.
    return QStringLiteral(
        "SELECT \"Kod\", \"Tarih\", \"Kullanici\", \"Bilgisayar\", \"Secim\", \"Basla\", \"Bitir\","
        " \"Ucret\", \"Alinan\", \"Kalan\", \"Yonetici\" FROM \"Rapor\" WHERE \"Tarih\" >= ? AND \"Tarih\" < "
        "?"
        " ORDER BY \"Tarih\", \"Kod\" LIMIT ? OFFSET ?");
}

QVariant ReportRecords::noLimit(const Database& db)
{
    // -1 in the file, none (NULL) on a server.
    return db.isServer() ? QVariant() : QVariant(qint64(-1));
}

ReportRecords::ReportRecords(Database& db, const QDate& from, const QDate& to, qint64 offset, qint64 limit)
    : m_db(db), m_query(db.connection())
{
    m_query.setForwardOnly(true);
    // A limit of 0 asks for nothing, so like an unusable range it ends before any statement is
    // prepared.
    if (!from.isValid() || !to.isValid() || from > to || limit == 0) {
        m_empty = true;
        return;
    }
    if (!m_query.prepare(sql()))
        throw KorvelantError(QStringLiteral("Rapor kayıtları hazırlanamadı (%1): %2")
                                 .arg(m_db.path(), m_query.lastError().text()));
    m_query.addBindValue(from.toString(Qt::ISODate));
    // The upper bound is exclusive: for a last day of 2024-03-31 it binds 2024-04-01, so a Tarih
    // with a time, such as 2024-03-31 18:20:00, still falls inside.
    m_query.addBindValue(to.addDays(1).toString(Qt::ISODate));
    m_query.addBindValue(limit >= 0 ? QVariant(limit) : noLimit(db));
    m_query.addBindValue(qMax<qint64>(offset, 0));
    if (!m_query.exec())
        throw KorvelantError(QStringLiteral("Rapor kayıtları okunamadı (%1): %2")
                                 .arg(m_db.path(), m_query.lastError().text()));
}

bool ReportRecords::next(ReportRecord* record)
{
    if (m_empty)
        return false;
    if (!m_query.next()) {
        // The end of the rows and a failure both make next() false, so the error tells them apart.
        // It is copied before finish(), which clears it.
        const QSqlError error = m_query.lastError();
        m_query.finish();
        m_empty = true;
        if (error.isValid())
            throw KorvelantError(
                QStringLiteral("Rapor kayıtları okunamadı (%1): %2").arg(m_db.path(), error.text()));
        return false;
    }
    // Kod is column 0, so each grid column sits one place after its index in columns().
    record->kod = m_query.value(0).toLongLong();
    record->tarih = m_query.value(1).toString();
    record->kullanici = m_query.value(2).toString();
    record->bilgisayar = m_query.value(3).toString();
    record->secim = m_query.value(4).toString();
    record->basla = m_query.value(5).toString();
    record->bitir = m_query.value(6).toString();
    record->ucret = money(m_query, 7);
    record->alinan = money(m_query, 8);
    record->kalan = money(m_query, 9);
    record->yonetici = m_query.value(10).toString();
    return true;
}

// Only the length and the two hyphens are checked, not the digits. "2024-03-05 14:30:00" becomes
// "05.03.2024 14:30:00": day, month and year change places and everything from the eleventh
// character on is copied.
QString ReportRecords::dateText(const QString& stored)
{
    // yyyy-MM-dd, optionally followed by " HH:mm:ss".
    if (stored.size() < 10 || stored.at(4) != QLatin1Char('-') || stored.at(7) != QLatin1Char('-'))
        return stored;
    QString text;
    text.reserve(stored.size());
    text += QStringView(stored).mid(8, 2);
    text += QLatin1Char('.');
    text += QStringView(stored).mid(5, 2);
    text += QLatin1Char('.');
    text += QStringView(stored).left(4);
    text += QStringView(stored).mid(10);
    return text;
}
