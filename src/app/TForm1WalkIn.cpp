// The main window's walk-in sale: products sold to someone at no computer and settled at once. The
// sale lives as an account of its own, with no computer and no time fee, from the first product to
// the settle; given up, the account goes without a journal record of a deleted account, and any
// lines it had are journaled as lines removed.
#include "TForm1.h"

#include "accounts/TBitir.h"
#include "accounts/TUrunEkle.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "board/AccountFlow.h"
#include "board/AccountLines.h"
#include "board/Sounds.h"
#include "store/Dataset.h"
#include "store/Schema.h"
#include "takings/ApprovalGuard.h"
#include "windows/Approval.h"

#include <utility>

namespace {

QString walkInCustomer()
{
    return QStringLiteral("Peşin Satış");
}

} // namespace

void TForm1::PesinSatis1Click()
{
    // One sale at a time, and none while an account's values are pending in a dialog.
    if (!UrunEkle || !Bitir || !Table1 || m_walkIn != 0 || boardBusy() || UrunEkle->isVisible()) {
        Sounds::instance().defaultBeep();
        return;
    }
    if (AccountLines::offeredProducts(m_db).isEmpty())
        throw KorvelantError(QStringLiteral("Satılacak ürün tanımlı değil. Ürünleri Tanımlar penceresinin "
                                            "\"Ürünler\" sayfasında ekleyin."));
    if (!mayTakeMoney())
        return;
    const QString yetkili = newAccountManager();
    AccountFlow::AccountEntry entry;
    entry.Kullanici = walkInCustomer();
    entry.SecimUcret = 0;
    try {
        m_walkIn = AccountFlow::openAccount(*Table1, yetkili, Clock::instance().now(), entry);
    } catch (...) {
        // Refused (no open shift, a full board): no half-typed account is left for the board.
        if (Table1->state() == Dataset::State::Insert)
            Table1->cancel();
        throw;
    }
    Yenile1Click();
    UrunEkle->showFor(m_walkIn, walkInCustomer());
}

void TForm1::walkInLineAdded(qint64 hesapKod)
{
    if (m_walkIn == 0 || hesapKod != m_walkIn)
        return;
    UrunEkle->showFor(m_walkIn, walkInCustomer());
}

void TForm1::walkInProductsDone()
{
    if (m_walkIn == 0 || UrunEkle->accountKod() != m_walkIn)
        return;
    if (AccountLines::linesOf(m_db, m_walkIn).isEmpty()) {
        discardWalkIn();
        return;
    }
    // Settled through the close dialog like any account, with no time to pay for.
    if (!AccountFlow::markClosing(*Table1, m_walkIn, 0, Clock::instance().now())) {
        m_walkIn = 0;
        return;
    }
    Bitir->showAccount(m_walkIn, 0);
}

void TForm1::walkInClosed()
{
    // Past the product dialog the close dialog is the sale's: closed settled or not, the sale ends.
    if (m_walkIn != 0 && !UrunEkle->isVisible())
        discardWalkIn();
}

void TForm1::discardWalkIn()
{
    const qint64 kod = std::exchange(m_walkIn, 0);
    if (Table1->isEditing())
        Table1->cancel();
    Table1->refresh();
    // Settled, it is in Rapor already; only an account still open is given up.
    if (AccountFlow::goToAccount(*Table1, kod)) {
        auto discard = [this] { Table1->remove(Dataset::Deletion::Discarded); };
        // Given up with products on it, the sale could have been paid: that is an open account
        // deleted, asked of a Yönetici like any other and traced. Refused, it stays on the board
        // to be settled.
        const QList<ProductLine> lines = AccountLines::linesOf(m_db, kod);
        ApprovalGuard* guard = ApprovalGuard::of(m_db);
        if (lines.isEmpty() || !guard || !guard->on()) {
            discard();
        } else if (const std::optional<OperatorBook::Operator> own = guard->signedInManager()) {
            ApprovalGuard::Scope traced(*guard, ApprovalGuard::Action::DeleteAccount, {*own, {}});
            discard();
        } else {
            qint64 total = 0;
            qint64 items = 0;
            for (const ProductLine& line : lines) {
                total = Money::add(total, line.amount);
                items += line.quantity;
            }
            Approval::run(this, m_db,
                          {ApprovalGuard::Action::DeleteAccount,
                           {QStringLiteral("Peşin satış: %1 ürün, %2 TL")
                                .arg(items)
                                .arg(Money::amountText(total, Money::turkish()))}},
                          discard);
        }
    }
    Yenile1Click();
}
