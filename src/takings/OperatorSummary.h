#pragma once

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

class Database;

// What each operator did over a range of days, for the owner: the sales of their shifts, the
// discounts of their settles for less, the money handed back, what they deleted, and the
// approvals they gave and received. Each record counts by its own time (a sale and a refund by
// when the money moved, a deletion and an approval by when it was journaled), so a shift that runs
// past midnight falls on both days.
namespace OperatorSummary {

struct Line
{
    qint64 kasiyer = 0; // the operator's Kod
    QString ad;
    QString rol;
    qint64 satisAdet = 0;
    qint64 satis = 0;   // the fees of those sales, ten-thousandths
    qint64 indirim = 0; // the computed fees less the fees settled for, where less
    qint64 iadeAdet = 0;
    qint64 iade = 0; // the money handed back, as a positive amount
    qint64 silinenSatis = 0;
    qint64 silinenTutar = 0; // the fees of the deleted sales
    qint64 silinenHesap = 0; // open accounts deleted without being settled
    qint64 verilenOnay = 0;
    qint64 alinanOnay = 0;

    bool isEmpty() const;
    friend bool operator==(const Line&, const Line&) = default;
};

// One line per operator who is active or did anything in from..to (both inclusive; an invalid
// date leaves that end open), by name. Empty when the database has no operators' tables.
QList<Line> lines(Database& db, const QDate& from, const QDate& to);

// The headings of the summary's columns, and one line's texts under them: counts as numbers,
// amounts as a person reads them (kuruş only when there are any), without the currency.
QStringList headings();
QStringList cells(const Line& line, const QLocale& locale);
// The columns cells() fills with amounts.
QList<int> amountColumns();

} // namespace OperatorSummary
