#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

class Database;

// The count of settled accounts in a range of days and the exact sums of their Ucret, Alinan and
// Kalan, in ten-thousandths as the amounts are stored: a total is the sum of what its rows show.
struct ReportTotals
{
    qint64 count = 0;
    qint64 fee = 0;      // Ucret, ten-thousandths
    qint64 received = 0; // Alinan
    qint64 owed = 0;     // Kalan

    // One statement over Rapor with the range bound as values, so the Tarih index does the
    // selection and no record is loaded (ReportTotalsQuery, prepared for this call alone).
    static ReportTotals select(Database& db, const QDate& from, const QDate& to);

    // Raised when a sum leaves the 64-bit range.
    static QString overflowMessage() { return QStringLiteral("Rapor toplamları çok büyük; hesaplanamadı."); }

    friend bool operator==(const ReportTotals&, const ReportTotals&) = default;
};
