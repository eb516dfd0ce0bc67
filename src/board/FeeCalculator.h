#pragma once

#include "BoardRow.h"
#include "base/Clock.h"

#include <QDate>
#include <QDateTime>
#include <QString>

struct FeeResult
{
    int ElapsedHours = 0;
    int ElapsedMinutes = 0; // 1 to 60
    double Fee = 0;
    bool ok = false; // false when the row cannot be priced; reason says why
    QString reason;

    // The short reasons shown in the board's status column for a row that cannot be priced.
    static QString badStartReason() { return QStringLiteral("Hatalı saat"); }
    static QString badClockReason() { return QStringLiteral("Hatalı saat"); }
    static QString badRateReason() { return QStringLiteral("Hatalı ücret"); }
    static QString futureStartReason() { return QStringLiteral("Başlangıç ileride"); }
};

// The fee computation shared by the metering tick and the close command.
// Elapsed whole minutes run from (startDate, start HH:MM) to (nowDate, now HH:MM); seconds do not
// count. They split into hours and minutes 1..60: when they are a multiple of 60 the minutes are 60
// with one hour less. Fee = Raw / unit * unit + unit; a unit of 0 or below gives the time charge alone.
// Without both dates the two readings are taken as of one day. A start after the current reading (a
// clock set back, a date ahead) cannot be priced: its fee would be negative.
FeeResult ComputeFee(int hourlyRate, const QString& startText, const QString& nowText, double roundingUnit,
                     const QDate& startDate = QDate(), const QDate& nowDate = QDate());

// Prices one mirror entry at the given moment: its SecimUcret as the rate (a text that is no
// 32-bit whole number cannot be priced), its Tarih and Basla as the start.
FeeResult priceRow(const BoardRow& row, double roundingUnit, const QDateTime& now);

// Parses "HH:MM:SS" strictly (24-hour, two digits each); false otherwise.
bool parseTimeText(const QString& text, int* hours, int* minutes, int* seconds);
