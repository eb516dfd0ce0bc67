// What in the report window takes money out of the books: deleting a settled sale and handing money
// back for one. While shifts are on, a Kasiyer does either with a Yönetici's approval only.
#include "TRapor.h"

#include "RefundDialog.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "dbwidgets/DBGrid.h"
#include "dbwidgets/MessageBox.h"
#include "store/Dataset.h"
#include "store/Schema.h"
#include "takings/ApprovalGuard.h"
#include "takings/ClosedShiftGuard.h"
#include "takings/ShiftBook.h"
#include "windows/Approval.h"

#include <QAction>
#include <QKeyEvent>
#include <QShortcutEvent>
#include <QToolBar>
#include <QToolButton>

namespace {

namespace R = Schema::Rapor;
using Action = ApprovalGuard::Action;

QString liraText(qint64 units)
{
    return Money::amountText(units) + QStringLiteral(" TL");
}

Approval::Request request(Action action, const QStringList& details)
{
    return {action, details, std::nullopt, std::nullopt};
}

// The grid's Ctrl+Delete, taken to the window while a deletion needs a manager's approval; the grid
// deletes as it always has otherwise.
class SaleDeletion : public QObject
{
public:
    SaleDeletion(TRapor* rapor, std::function<bool()> needed, std::function<void()> remove)
        : QObject(rapor), m_needed(std::move(needed)), m_remove(std::move(remove))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Delete || (key->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier ||
            !m_needed())
            return QObject::eventFilter(watched, event);
        key->accept();
        m_remove();
        return true;
    }

private:
    std::function<bool()> m_needed;
    std::function<void()> m_remove;
};

// A button's Alt key clicks it at once, as its click does, rather than after showing it pressed for a
// moment: what it opens is up as the key is let go.
class ClickOnKey : public QObject
{
public:
    explicit ClickOnKey(QAbstractButton* button) : QObject(button), m_button(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_button || event->type() != QEvent::Shortcut ||
            static_cast<QShortcutEvent*>(event)->isAmbiguous())
            return QObject::eventFilter(watched, event);
        m_button->click();
        return true;
    }

private:
    QAbstractButton* m_button;
};

} // namespace

void TRapor::buildGuard()
{
    DBGrid1->installEventFilter(new SaleDeletion(
        this, [this] { return Approval::needed(m_db); }, [this] { deleteSale(); }));
}

void TRapor::setCounter(ReportCounter counter)
{
    m_counter = std::move(counter);
    if (!IadeButon) {
        IadeButon = new QToolButton(ToolBar1);
        IadeButon->setObjectName(QStringLiteral("IadeButon"));
        IadeButon->setText(QStringLiteral("İ&ade"));
        IadeButon->setToolButtonStyle(Qt::ToolButtonTextOnly);
        IadeButon->setFixedHeight(21);
        // A toolbar shows and hides its widgets through their actions.
        m_iadeAction = ToolBar1->addWidget(IadeButon);
        IadeButon->installEventFilter(new ClickOnKey(IadeButon));
        connect(IadeButon, &QToolButton::clicked, this, &TRapor::IadeButonClick);
    }
    showIadeButon();
}

void TRapor::showIadeButon()
{
    if (!m_iadeAction)
        return;
    const bool on = m_counter.on();
    m_iadeAction->setVisible(on);
    if (!on)
        return;
    const QString why = m_counter.refusal ? m_counter.refusal() : QString();
    IadeButon->setToolTip(why.isEmpty() ? QStringLiteral("Seçili satış için para iadesi (Alt+A)") : why);
}

std::optional<qint64> TRapor::currentSale() const
{
    if (!Table1->isOpen() || Table1->recordCount() == 0 || Table1->recNo() == 0 ||
        Table1->state() == Dataset::State::Insert)
        return std::nullopt;
    return Table1->field(R::Kod).asInteger();
}

QStringList TRapor::currentSaleLines() const
{
    Dataset& sale = *Table1;
    QStringList parts{sale.field(R::Tarih).asDate().toString(QStringLiteral("dd.MM.yyyy")),
                      sale.field(R::Kullanici).asString(), sale.field(R::Bilgisayar).asString()};
    const QString basla = sale.field(R::Basla).asString().trimmed();
    const QString bitir = sale.field(R::Bitir).asString().trimmed();
    if (!basla.isEmpty() || !bitir.isEmpty())
        parts << QStringLiteral("%1 - %2").arg(basla, bitir);
    parts.removeAll(QString());
    return {QStringLiteral("Satış: %1").arg(parts.join(QStringLiteral(", "))),
            QStringLiteral("Ücret: %1, Alınan: %2, Kalan: %3")
                .arg(liraText(sale.field(R::Ucret).asMoney()), liraText(sale.field(R::Alinan).asMoney()),
                     liraText(sale.field(R::Kalan).asMoney()))};
}

void TRapor::deleteSale()
{
    const std::optional<qint64> kod = currentSale();
    if (!kod)
        return;
    // A sale of a closed shift is never deleted: nobody is asked to approve it.
    if (const std::optional<QString> refused =
            ClosedShiftGuard::refusal(m_db, *kod, WriteHook::Kind::Delete)) {
        MessageBox::warning(this, *refused);
        return;
    }
    if (!MessageBox::confirmDelete(DBGrid1))
        return;
    // Refused, the sale stays, and so does the grid's place on it.
    Approval::run(this, m_db, request(Action::DeleteSale, currentSaleLines()), [this] { Table1->remove(); });
}

void TRapor::IadeButonClick()
{
    // Shifts went off since the window was last activated: the button goes too.
    if (!m_counter.on()) {
        showIadeButon();
        return;
    }
    if (const QString why = m_counter.refusal ? m_counter.refusal() : QString(); !why.isEmpty()) {
        MessageBox::warning(this, why);
        return;
    }
    const std::optional<qint64> kod = currentSale();
    if (!kod) {
        MessageBox::warning(this, QStringLiteral("Önce iade edilecek satışı seçin."));
        return;
    }
    const qint64 most = ShiftBook::refundable(m_db, *kod);
    if (most <= 0) {
        MessageBox::warning(this, QStringLiteral("Bu satış için iade edilecek para kalmadı."));
        return;
    }
    const QStringList sale = currentSaleLines();
    RefundDialog dialog(sale, most, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const qint64 amount = dialog.amount();
    const QString reason = dialog.reason();
    const QStringList details = sale + QStringList{QStringLiteral("İade: %1").arg(liraText(amount)),
                                                   QStringLiteral("Neden: %1").arg(reason)};
    bool done = false;
    try {
        done = Approval::run(this, m_db, request(Action::Refund, details), [&] {
            ShiftBook(m_db, m_counter.drawer, Clock::instance()).refund(*kod, amount, reason);
        });
    } catch (const KorvelantError& error) {
        MessageBox::warning(this, error.message());
        return;
    }
    if (!done)
        return;
    // The totals count the refund; the grid stays on the sale.
    ApplyRange();
    Table1->locate(R::Kod, *kod);
}
