#include "FeeCalculator.h"

#include <limits>

namespace {

int twoDigits(QChar high, QChar low)
{
    return (high.unicode() - '0') * 10 + (low.unicode() - '0');
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

FeeResult unpriceable(const QString& reason)
{
    FeeResult result;
    result.reason = reason;
    return result;
}

// Floor division, so whole minutes before the start split the same way as those after it.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

bool parseTimeText(const QString& text, int* hours, int* minutes, int* seconds)
{
    if (text.size() != 8 || text.at(2) != QLatin1Char(':') || text.at(5) != QLatin1Char(':'))
        return false;
    for (int i : {0, 1, 3, 4, 6, 7}) {
        if (!isAsciiDigit(text.at(i)))
            return false;
    }
    const int h = twoDigits(text.at(0), text.at(1));
    const int m = twoDigits(text.at(3), text.at(4));
    const int s = twoDigits(text.at(6), text.at(7));
    if (h > 23 || m > 59 || s > 59)
        return false;
    if (hours)
        *hours = h;
    if (minutes)
        *minutes = m;
    if (seconds)
        *seconds = s;
    return true;
}

FeeResult ComputeFee(int hourlyRate, const QString& startText, const QString& nowText, double roundingUnit,
                     const QDate& startDate, const QDate& nowDate)
{
    int hs = 0, ms = 0, hn = 0, mn = 0;
    if (!parseTimeText(startText, &hs, &ms, nullptr))
        return unpriceable(FeeResult::badStartReason());
    if (!parseTimeText(nowText, &hn, &mn, nullptr))
        return unpriceable(FeeResult::badClockReason());

    // Whole minutes between the two clock readings; with both dates known, the days between them
    // count too, so an account open past midnight keeps running instead of turning negative.
    qint64 elapsed = 60 * qint64(hn - hs) + (mn - ms);
    if (startDate.isValid() && nowDate.isValid())
        elapsed += 1440 * startDate.daysTo(nowDate);
    if (elapsed < 0)
        return unpriceable(FeeResult::futureStartReason());

    // Minutes run 1..60: a whole number of hours shows as 60 minutes of the hour before.
    qint64 hours = floorDiv(elapsed, 60);
    qint64 minutes = elapsed - 60 * hours;
    if (minutes == 0) {
        minutes = 60;
        --hours;
    }
    if (hours < std::numeric_limits<int>::min() || hours > std::numeric_limits<int>::max())
        return unpriceable(FeeResult::badStartReason());

    FeeResult result;
    result.ok = true;
    result.ElapsedHours = int(hours);
    result.ElapsedMinutes = int(minutes);

    // Double arithmetic in this order, so the board and the close command agree to the last bit.
    const double hourRate = hourlyRate;
    const double minuteRate = hourRate * (1.0 / 60.0);
    const double raw = result.ElapsedMinutes * minuteRate + result.ElapsedHours * hourRate;
    if (roundingUnit <= 0) {
        // No step to add and nothing to divide by: the time charge alone. A negative step would
        // take money off the charge, down to a negative fee in the first minutes.
        result.Fee = raw;
    } else {
        const double q = raw / roundingUnit;
        result.Fee = q * roundingUnit + roundingUnit;
    }
    return result;
}

FeeResult priceRow(const BoardRow& row, double roundingUnit, const QDateTime& now)
{
    bool ok = false;
    const int rate = row.SecimUcret.toInt(&ok);
    if (!ok)
        return unpriceable(FeeResult::badRateReason());
    const QDate startDate = QDate::fromString(row.Tarih, Qt::ISODate);
    return ComputeFee(rate, row.Basla, Clock::timeText(now), roundingUnit, startDate, now.date());
}
