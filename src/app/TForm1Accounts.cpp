// The main window's account commands: Open account and Close account.
#include "TForm1.h"

#include "accounts/CounterShifts.h"
#include "accounts/TBaslat.h"
#include "accounts/TBitir.h"
#include "base/Clock.h"
#include "board/AccountFlow.h"
#include "board/MeteringCycle.h"
#include "board/Sounds.h"
#include "store/Dataset.h"
#include "store/Schema.h"

#include <QTimer>

namespace {

// Switches the metering timer back on if the close command stops on an error, so the board does
// not stand still.
class TimerRestart
{
public:
    explicit TimerRestart(QTimer* timer) : m_timer(timer) {}
    ~TimerRestart()
    {
        if (m_timer)
            m_timer->start();
    }
    void dismiss() { m_timer = nullptr; }

private:
    QTimer* m_timer;
};

} // namespace

void TForm1::SpeedButton1Click()
{
    if (!mayTakeMoney())
        return;
    const QString yetkili = newAccountManager();
    const bool closeDialogOpen = Bitir.existing() && Bitir->isVisible() && Bitir->accountKod() != 0;
    // The new record stores what is pending on the close dialog's account first: a later start or
    // another tariff nobody approved is not among it.
    if (closeDialogOpen)
        Bitir->dropUnapprovedChange();
    AccountFlow::appendAccount(*Table1, yetkili, Clock::instance().now(), boardRowCount());

    // The close dialog must not show the new record; it comes back on its own account afterwards.
    if (closeDialogOpen)
        Bitir->hide();
    if (Baslat)
        Baslat->runModal();
    if (closeDialogOpen && Table1->state() != Dataset::State::Insert &&
        AccountFlow::goToAccount(*Table1, Bitir->accountKod()))
        Bitir->showAccountAgain();
}

void TForm1::SpeedButton2Click()
{
    if (!AccountFlow::hasClosableSelection(board())) {
        Sounds::instance().defaultBeep();
        return;
    }
    if (!mayTakeMoney())
        return;
    Timer1->stop();
    TimerRestart restart(Timer1);
    cycle().RoundingUnit = cycle().readRoundingUnit();
    const AccountFlow::Closing closing =
        AccountFlow::beginClose(board(), *Table1, cycle().RoundingUnit, Clock::instance());
    restart.dismiss();
    if (Bitir)
        Bitir->showAccount(closing.kod, closing.closingFee);
}
