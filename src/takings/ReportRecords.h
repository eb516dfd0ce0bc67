#pragma once

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>
#include <optional>

class Database;

// One settled account as the report lists it: its key and the grid's ten columns, as stored.
struct ReportRecord
{
    qint64 kod = 0;
    QString tarih; // yyyy-MM-dd
    QString kullanici;
    QString bilgisayar;
    QString secim;
    QString basla;
    QString bitir;
    std::optional<qint64> ucret; // ten-thousandths; an empty value stays empty
    std::optional<qint64> alinan;
    std::optional<qint64> kalan;
    QString yonetici;
};

// The settled accounts of a range of days by Tarih, then by Kod, read
// forward one at a time, so a long range is never held in memory. Both ends are inclusive; an
// invalid date or from after to gives no records.
class ReportRecords
{
public:
    // The ten column names in the grid's order, which are also its titles.
    static const QStringList& columns();
    // The same columns titled in Turkish for paper and files: "Kullanıcı", "Ücret", ...
    static const QStringList& titles();

    // Skips the first offset records and reads at most limit of them (all when negative).
    ReportRecords(Database& db, const QDate& from, const QDate& to, qint64 offset = 0, qint64 limit = -1);

    // The next record; false at the end. Raises KorvelantError when the database fails.
    bool next(ReportRecord* record);

    // The statement: Kod and the ten columns of the range, bound to the first day, the day after
    // the last, a limit and an offset. The same text on both engines.
    static QString sql();
    // The limit that reads every record, as the engine takes it.
    static QVariant noLimit(const Database& db);

    // A stored date as dd.MM.yyyy, a time of day kept after it; text that is no date stays as it is.
    static QString dateText(const QString& stored);

private:
    Database& m_db;
    QSqlQuery m_query;
    bool m_empty = false;
};
