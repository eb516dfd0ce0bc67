#include "ReportRecords.h"

#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/TableSql.h"

#include <QSqlError>

namespace {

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

QString ReportRecords::sql()
{
    return QStringLiteral(
        "SELECT \"Tarih\", \"Kullanici\", \"Bilgisayar\", \"Secim\", \"Basla\", \"Bitir\", \"Ucret\","
        " \"Alinan\", \"Kalan\", \"Yonetici\" FROM \"Rapor\" WHERE \"Tarih\" >= ? AND \"Tarih\" < ?"
        " ORDER BY \"Tarih\", rowid LIMIT ? OFFSET ?");
}

ReportRecords::ReportRecords(Database& db, const QDate& from, const QDate& to, qint64 offset, qint64 limit)
    : m_db(db), m_query(db.connection())
{
    m_query.setForwardOnly(true);
    if (!from.isValid() || !to.isValid() || from > to || limit == 0) {
        m_empty = true;
        return;
    }
    // The file orders by row id; a server by the AutoNumber.
    const QString statement =
        m_db.isServer() ? sql().replace(QStringLiteral("rowid"),
                                        TableSql::keyColumn(db, Schema::table(Schema::Rapor::Table)))
                        : sql();
    if (!m_query.prepare(statement))
        throw KorvelantError(QStringLiteral("Rapor kayıtları hazırlanamadı (%1): %2")
                                 .arg(m_db.path(), m_query.lastError().text()));
    m_query.addBindValue(from.toString(Qt::ISODate));
    m_query.addBindValue(to.addDays(1).toString(Qt::ISODate));
    // No limit: -1 in the file, none (NULL) on a server.
    m_query.addBindValue(limit >= 0 ? QVariant(limit) : db.isServer() ? QVariant() : QVariant(qint64(-1)));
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
        const QSqlError error = m_query.lastError();
        m_query.finish();
        m_empty = true;
        if (error.isValid())
            throw KorvelantError(
                QStringLiteral("Rapor kayıtları okunamadı (%1): %2").arg(m_db.path(), error.text()));
        return false;
    }
    record->tarih = m_query.value(0).toString();
    record->kullanici = m_query.value(1).toString();
    record->bilgisayar = m_query.value(2).toString();
    record->secim = m_query.value(3).toString();
    record->basla = m_query.value(4).toString();
    record->bitir = m_query.value(5).toString();
    record->ucret = money(m_query, 6);
    record->alinan = money(m_query, 7);
    record->kalan = money(m_query, 8);
    record->yonetici = m_query.value(9).toString();
    return true;
}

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
