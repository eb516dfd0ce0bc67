/*
 * Adds rows to Rapor with plain SQL on the database's own connection, without a Dataset, and
 * counts them. Both insert forms end in the one taking the date as text, and a failed statement
 * throws KorvelantError with the driver's message.
 */
#pragma once

#include "base/KorvelantError.h"
#include "store/Database.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

// Rapor records written straight into a test database, as the closing flow leaves them. Money is in
// ten-thousandths; a null QVariant leaves the column empty.
namespace SettledAccounts {

// Kalan is stored as passed, not worked out from ucret and alinan, so the caller keeps the three
// consistent.
inline qint64 insert(Database& db, const QString& tarih, const QVariant& ucret, const QVariant& alinan,
                     const QVariant& kalan, const QString& kullanici = QStringLiteral("Ayşe"))
{
    QSqlQuery query(db.connection());
    QString sql = QStringLiteral("INSERT INTO \"Rapor\" (\"Tarih\", \"Kullanici\", \"Bilgisayar\", \"Secim\","
                                 " \"Basla\", \"Bitir\", \"Ucret\", \"Alinan\", \"Kalan\", \"Yonetici\")"
                                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Must be appended before prepare; the key then comes back as a result row, while other
    // engines report it through lastInsertId.
    if (db.isServer())
        sql += QStringLiteral(" RETURNING \"Kod\"");
    query.prepare(sql);
    // Placeholders are positional, so the binds must keep the order of the column list.
    query.addBindValue(tarih);
    query.addBindValue(kullanici);
    query.addBindValue(QStringLiteral("PC1"));
    query.addBindValue(QStringLiteral("Normal"));
    query.addBindValue(QStringLiteral("10:00:00"));
    query.addBindValue(QStringLiteral("11:30:00"));
    query.addBindValue(ucret);
    query.addBindValue(alinan);
    query.addBindValue(kalan);
    query.addBindValue(QStringLiteral("Mehmet"));
    if (!query.exec())
        throw KorvelantError(query.lastError().text());
    if (db.isServer())
        return query.next() ? query.value(0).toLongLong() : 0;
    return query.lastInsertId().toLongLong();
}

inline qint64 insert(Database& db, const QDate& tarih, const QVariant& ucret, const QVariant& alinan,
                     const QVariant& kalan, const QString& kullanici = QStringLiteral("Ayşe"))
{
    // QDate(2024, 3, 15) is stored as 2024-03-15.
    return insert(db, tarih.toString(Qt::ISODate), ucret, alinan, kalan, kullanici);
}

inline int count(Database& db)
{
    QSqlQuery query(db.connection());
    // An empty table still yields one row, holding 0.
    if (!query.exec(QStringLiteral("SELECT count(*) FROM \"Rapor\"")) || !query.next())
        throw KorvelantError(query.lastError().text());
    return query.value(0).toInt();
}

} // namespace SettledAccounts
