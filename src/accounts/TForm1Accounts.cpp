// The main window's account commands: Open account and Close account.
#include "app/TForm1.h"

#include "TBaslat.h"
#include "TBitir.h"
#include "admin/TAyarlar.h"
#include "admin/TTanimlar1.h"
#include "board/AccountFlow.h"
#include "board/Clock.h"
#include "board/MeteringCycle.h"
#include "board/Sounds.h"
#include "report/TRapor.h"
#include "store/Dataset.h"

#include <QTimer>

namespace {

// The dialogs bind late: the definitions and report windows are created after them.
void bindAccountDialogs(TForm1& form)
{
    Dataset* bilgisayar = Tanimlar1 ? Tanimlar1->Table1 : nullptr;
    Dataset* ucretler = Tanimlar1 ? Tanimlar1->Table2 : nullptr;
    if (Baslat)
        Baslat->bind(form.Table1, bilgisayar, ucretler);
    if (Bitir)
        Bitir->bind(form.Table1, bilgisayar, ucretler, Rapor ? Rapor->Table1 : nullptr);
}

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
    bindAccountDialogs(*this);
    const QString yetkili = Ayarlar && Ayarlar->ADOTable1
                                ? Ayarlar->ADOTable1->field(QStringLiteral("Yetkili")).asString()
                                : QString();
    AccountFlow::appendAccount(*Table1, yetkili, Clock::instance().now(), boardRowCount());

    // The close dialog must not show the new record; it comes back on its own account afterwards.
    const bool closeDialogOpen = Bitir && Bitir->isVisible() && Bitir->accountKod() != 0;
    if (closeDialogOpen)
        Bitir->hide();
    if (Baslat)
        Baslat->runModal();
    if (closeDialogOpen && Table1->state() != Dataset::State::Insert &&
        AccountFlow::goToAccount(*Table1, Bitir->accountKod()))
        Bitir->showAccount(Bitir->accountKod(), Bitir->ClosingFee);
}

void TForm1::SpeedButton2Click()
{
    if (!AccountFlow::hasClosableSelection(board())) {
        Sounds::instance().defaultBeep();
        return;
    }
    bindAccountDialogs(*this);
    Timer1->stop();
    TimerRestart restart(Timer1);
    cycle().RoundingUnit = cycle().readRoundingUnit();
    const AccountFlow::Closing closing =
        AccountFlow::beginClose(board(), *Table1, cycle().RoundingUnit, Clock::instance());
    restart.dismiss();
    if (Bitir)
        Bitir->showAccount(closing.kod, closing.closingFee);
}
