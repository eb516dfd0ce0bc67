#include "MeteringCycle.h"

#include "Board.h"
#include "FeeCalculator.h"
#include "NumberFormat.h"
#include "Sounds.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "store/Dataset.h"

#include <QScopeGuard>
#include <exception>

using namespace Schema;

namespace {

// Board columns the tick writes.
enum Column
{
    ColKullanici = 2,
    ColBilgisayar,
    ColSecim,
    ColBasla,
    ColClock,
    ColUcretLim,
    ColSaatLim,
    ColDakLim,
    ColHours,
    ColMinutes,
    ColUcret,
    ColStatus
};

// A limit part as a whole number; anything that is not a positive one counts as 0.
qint64 limitPart(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok && value > 0 ? value : 0;
}

} // namespace

MeteringCycle::MeteringCycle(Board& board, Dataset& ayarlar, MeteringView& view)
    : m_board(board), m_ayarlar(ayarlar), m_view(view),
      m_yuvarlaColumn(ayarlar.table().indexOf(Ayarlar::Yuvarla)),
      m_sesColumn(ayarlar.table().indexOf(Ayarlar::Ses))
{
}

double MeteringCycle::readRoundingUnit() const
{
    const Field yuvarla =
        m_yuvarlaColumn >= 0 ? m_ayarlar.field(m_yuvarlaColumn) : m_ayarlar.field(Ayarlar::Yuvarla);
    return double(yuvarla.asInteger());
}

bool MeteringCycle::moneyLimitReached(const BoardRow& row, double fee)
{
    if (row.UcretLim.isEmpty())
        return false;
    const std::optional<qint64> limit = Money::parse(row.UcretLim, QLocale());
    if (!limit || *limit <= 0)
        return false;
    const qint64 shown = NumberFormat::roundHalfAway(fee);
    // Compared in whole units first, so a huge fee cannot overflow the ten-thousandths.
    const qint64 limitWhole = *limit / Money::Scale;
    if (shown != limitWhole)
        return shown > limitWhole;
    return Money::fromWhole(shown) >= *limit;
}

bool MeteringCycle::timeLimitReached(const BoardRow& row, int elapsedHours, int elapsedMinutes)
{
    const qint64 hours = limitPart(row.SaatLim);
    const qint64 minutes = limitPart(row.DakLim);
    if (hours == 0 && minutes == 0)
        return false;
    return 60 * qint64(elapsedHours) + elapsedMinutes >= 60 * hours + minutes;
}

void MeteringCycle::Timer1Timer()
{
    if (m_board.OpenCount == 0) {
        // Off first, so the message never stacks under the ticks that would follow it.
        m_view.stopTimer();
        // The last pass's sum was of accounts that are gone.
        CycleTotal = 0;
        if (m_totalShown)
            m_view.setTotalText(NumberFormat::totalText(0));
        // Emptied by another counter: nothing the operator did here calls for a box.
        if (m_refreshedElsewhere)
            return;
        // Another counter's change refreshes the board and switches the timer on while the box is
        // open; the box already says it.
        if (m_noAccountShowing)
            return;
        m_noAccountShowing = true;
        const auto shown = qScopeGuard([this] { m_noAccountShowing = false; });
        m_view.showNoAccountMessage();
        return;
    }

    m_refreshedElsewhere = false;
    RoundingUnit = readRoundingUnit();

    // A refresh can leave the cursor past the accounts now open: back to row 1, and the pass ends
    // without touching an entry at or beyond OpenCount.
    if (CursorRow < 1 || CursorRow > m_board.OpenCount || CursorRow > Board::Capacity) {
        endPass();
        return;
    }

    const int r = CursorRow;
    BoardRow& e = m_board.entry(r - 1);
    const QDateTime now = Clock::instance().now();
    const QString t = Clock::timeText(now);
    FeeResult fee = priceRow(e, RoundingUnit, now);
    // What the customer owes so far: the time and the products; the money limit is on both.
    if (fee.ok)
        fee.Fee += Money::toDouble(e.Products);

    if (fee.ok) {
        e.Ucret = NumberFormat::feeText(fee.Fee);
        e.ElapsedHours = QString::number(fee.ElapsedHours);
        e.ElapsedMinutes = QString::number(fee.ElapsedMinutes);
    } else {
        // A row that cannot be priced shows its texts and the reason, and the cycle moves on.
        e.Ucret.clear();
        e.ElapsedHours.clear();
        e.ElapsedMinutes.clear();
    }

    m_view.setCell(r, ColKullanici, e.Kullanici);
    m_view.setCell(r, ColBilgisayar, e.Bilgisayar);
    m_view.setCell(r, ColSecim, e.Secim);
    m_view.setCell(r, ColBasla, e.Basla);
    m_view.setCell(r, ColClock, t);
    m_view.setCell(r, ColUcretLim, e.UcretLim);
    m_view.setCell(r, ColSaatLim, e.SaatLim);
    m_view.setCell(r, ColDakLim, e.DakLim);
    m_view.setCell(r, ColHours, e.ElapsedHours);
    m_view.setCell(r, ColMinutes, e.ElapsedMinutes);
    m_view.setCell(r, ColUcret, e.Ucret);
    m_view.setButtonCaption(e.UcretLim);

    const QChar d = t.at(7);
    if (fee.ok) {
        m_view.setCell(r, ColStatus, QStringLiteral(" "));
        const bool ses = m_sesColumn >= 0 ? m_ayarlar.field(m_sesColumn).asBoolean()
                                          : m_ayarlar.field(Ayarlar::Ses).asBoolean();
        if (ses &&
            (moneyLimitReached(e, fee.Fee) || timeLimitReached(e, fee.ElapsedHours, fee.ElapsedMinutes))) {
            m_view.setCell(r, ColStatus, limitMark());
            runAlarm(r, d);
        }
        CycleTotal += fee.Fee;
    } else {
        m_view.setCell(r, ColStatus, fee.reason);
    }

    ++CursorRow;
    if (CursorRow >= m_board.OpenCount + 1) {
        endPass();
        return;
    }
    m_view.setClockText(Clock::timeText(Clock::instance().now()));
}

void MeteringCycle::runAlarm(int row, QChar secondsDigit)
{
    if (secondsDigit == QLatin1Char('5') && AlarmPhase == 0) {
        AlarmPhase = 1;
        Sounds::instance().playAlarmFile();
        m_view.setCell(row, ColStatus, QStringLiteral(" "));
    }
    if (secondsDigit == QLatin1Char('0') && AlarmPhase == 1) {
        AlarmPhase = 2;
        Sounds::instance().startBeepProgram();
        m_view.setCell(row, ColStatus, QStringLiteral("   "));
    }
    if (AlarmPhase == 2)
        AlarmPhase = 0;
}

// The end of a pass, then the clock. A failing save must not bury the operator under one error box
// per pass, nor stop the metering: the first failure is raised once the cursor, the total and the
// clock are done, and later ones stay silent until a save succeeds again.
void MeteringCycle::endPass()
{
    CursorRow = 1;
    m_view.setTotalText(NumberFormat::totalText(CycleTotal));
    m_totalShown = true;
    CycleTotal = 0;

    std::exception_ptr failure;
    try {
        m_view.saveSettings();
        m_saveFailing = false;
    } catch (const KorvelantError&) {
        if (m_saveFailing)
            ++m_silencedSaveFailures;
        else
            failure = std::current_exception();
        m_saveFailing = true;
    }

    m_view.setClockText(Clock::timeText(Clock::instance().now()));
    m_view.passEnded();
    if (failure)
        std::rethrow_exception(failure);
}
