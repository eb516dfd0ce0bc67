// The start and end times the operator may type, as the fee computation and the close command read
// them: HH:MM:SS, and the fee of any account built from such a text.
#include "FuzzCheck.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "board/AccountFlow.h"
#include "board/BoardRow.h"
#include "board/FeeCalculator.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    return 0;
}

namespace {

template <typename T> T take(const uint8_t*& data, size_t& size)
{
    T value{};
    const size_t n = size < sizeof(T) ? size : sizeof(T);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

void checkParse(const QString& text)
{
    int h = -1, m = -1, s = -1;
    const bool ok = parseTimeText(text, &h, &m, &s);
    FUZZ_CHECK(ok == AccountFlow::isValidStartTime(text), shown(text));
    if (!ok)
        return;
    FUZZ_CHECK(h >= 0 && h <= 23 && m >= 0 && m <= 59 && s >= 0 && s <= 59, shown(text));
    // What was accepted is exactly the clock's own text for that time of day.
    FUZZ_CHECK(QTime(h, m, s).toString(QStringLiteral("HH:mm:ss")) == text, shown(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int rate = take<int32_t>(data, size);
    const int unitChoice = take<uint8_t>(data, size);
    const uint32_t clockSeconds = take<uint32_t>(data, size);
    const int16_t days = take<int16_t>(data, size);

    const QString text = fuzzText(data, size);
    checkParse(text);
    checkParse(text.left(8));

    // The clock's own text always parses back to the time it came from.
    const QTime clockTime = QTime(0, 0).addSecs(int(clockSeconds % 86400));
    const QString nowText = Clock::timeText(QDateTime(QDate(2024, 3, 15), clockTime));
    int h = -1, m = -1, s = -1;
    FUZZ_CHECK(parseTimeText(nowText, &h, &m, &s) && QTime(h, m, s) == clockTime, shown(nowText));

    const double units[] = {0.0, 1.0, 250000.0, 2.0, -1.0, 1e-300, 1e300};
    const double unit = units[unitChoice % (sizeof(units) / sizeof(units[0]))];

    const FeeResult fee = ComputeFee(rate, text, nowText, unit);
    int hs = 0, ms = 0;
    const bool parsed = parseTimeText(text, &hs, &ms, nullptr);
    // A start after the clock's reading is never priced: its fee would be negative.
    FUZZ_CHECK(fee.ok == (parsed && 60 * (h - hs) + (m - ms) >= 0), shown(text));
    if (fee.ok) {
        FUZZ_CHECK(fee.ElapsedMinutes >= 1 && fee.ElapsedMinutes <= 60, shown(text));
        // Hours and minutes always add up to the whole minutes between the two readings.
        FUZZ_CHECK(60 * fee.ElapsedHours + fee.ElapsedMinutes == 60 * (h - hs) + (m - ms),
                   shown(text) + QStringLiteral(" at ") + nowText);
    }

    // Across days, with the dates known: elapsed minutes count the days too.
    const QDate start(2024, 3, 15);
    const QDate now = start.addDays(days % 4000);
    const FeeResult dated = ComputeFee(rate, text, nowText, unit, start, now);
    FUZZ_CHECK(dated.ok == (parsed && 60 * qint64(h - hs) + (m - ms) + 1440 * start.daysTo(now) >= 0),
               shown(text));
    if (dated.ok) {
        const qint64 minutes = 60 * qint64(dated.ElapsedHours) + dated.ElapsedMinutes;
        FUZZ_CHECK(minutes == 60 * qint64(h - hs) + (m - ms) + 1440 * start.daysTo(now), shown(text));
    }

    // The close command over a board row holding these texts either prices it or refuses with a
    // message; it never hands back a fee it could not compute.
    BoardRow row;
    row.Basla = text;
    row.SecimUcret = QString::number(rate);
    row.Tarih = start.toString(Qt::ISODate);
    try {
        const qint64 closing = AccountFlow::closingFee(row, unit, QDateTime(now, clockTime));
        FUZZ_CHECK(dated.ok && std::isfinite(dated.Fee), shown(text));
        FUZZ_CHECK(closing == qint64(std::trunc(dated.Fee)), shown(text));
    } catch (const KorvelantError& error) {
        FUZZ_CHECK(!error.message().isEmpty(), shown(text));
    }
    return 0;
}
