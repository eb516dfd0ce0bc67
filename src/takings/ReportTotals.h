#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

class Database;

// The count of settled accounts in a range of days and the sums of their Ucret, Alinan and Kalan, each
// taken as a whole number (nearest, halves to even). The sums are 64-bit: a month of real revenue
// passes the 32-bit range.
struct ReportTotals
{
    qint64 count = 0;
    qint64 fee = 0;      // Ucret
    qint64 received = 0; // Alinan
    qint64 owed = 0;     // Kalan

    // One statement over Rapor with the range bound as values, so the Tarih index does the
    // selection and no record is loaded (ReportTotalsQuery, prepared for this call alone).
    static ReportTotals select(Database& db, const QDate& from, const QDate& to);

    // Raised when a sum leaves the 64-bit range.
    static QString overflowMessage() { return QStringLiteral("Rapor toplamları çok büyük; hesaplanamadı."); }

    friend bool operator==(const ReportTotals&, const ReportTotals&) = default;
};
