#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

class Database;

// The count of settled accounts in a range of days and the exact sums of their Ucret, Alinan and
// Kalan, in ten-thousandths as the amounts are stored: a total is the sum of what its rows show.
// Beside them the refunds made on those days, by the day they were made as the drawer counts them,
// and the net the range kept.
struct ReportTotals
{
    qint64 count = 0;
    qint64 fee = 0;      // Ucret, ten-thousandths
    qint64 received = 0; // Alinan
    qint64 owed = 0;     // Kalan
    qint64 refunds = 0;  // how many
    qint64 refunded = 0; // handed back, as a positive amount

    // What was received less what was handed back.
    qint64 net() const;

    // One statement over Rapor with the range bound as values, so the Tarih index does the
    // selection and no record is loaded (ReportTotalsQuery, prepared for this call alone).
    static ReportTotals select(Database& db, const QDate& from, const QDate& to);

    // Raised when a sum leaves the 64-bit range.
    static QString overflowMessage() { return QStringLiteral("Rapor toplamları çok büyük; hesaplanamadı."); }

    friend bool operator==(const ReportTotals&, const ReportTotals&) = default;
};
