/*
 * Lets the operators in Kasiyer be edited in a grid and given PINs, and ties those changes to a
 * manager's approval where one is needed. A post runs completeRecord first, which fills in
 * defaults and notes what is being written; the write hook then brings the write to checkWrite,
 * which refuses it or journals it. New PINs go round the grid, through askPin and setPin, which do
 * their own approval check and journaling. Both ways use the approval held in m_approver and
 * m_reason, which askApproval sets and hideEvent drops.
 */
#include "KasiyerlerPage.h"

#include "PinDialog.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "dbwidgets/DBGrid.h"
#include "dbwidgets/DBNavigator.h"
#include "dbwidgets/MessageBox.h"
#include "store/Database.h"
#include "store/Dataset.h"
#include "store/Schema.h"
#include "windows/ApprovalDialog.h"
#include "takings/ManagerApproval.h"
#include "takings/OperatorBook.h"
#include "takings/ShiftQuery.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace K = Schema::Kasiyer;

namespace {

// Hands the page the writes to Kasiyer of the page's database while the page is there.
class PageWrites : public WriteHook
{
public:
    explicit PageWrites(KasiyerlerPage* page) : m_page(page) {}
    bool watches(const TableDef& table, Kind kind) const override
    {
        // Moves are left out because checkWrite journals whatever is neither an insert nor a
        // delete as a change.
        return m_page && table.name == K::Table && kind != Kind::Move;
    }
    void written(Database& db, const Write& write) override
    {
        if (m_page)
            m_page->checkWrite(db, write);
    }

private:
    // Turns null when the page is destroyed; from then on the hook watches nothing.
    QPointer<KasiyerlerPage> m_page;
};

const QString approvalFirst =
    QStringLiteral("Kasiyerleri değiştirmek için önce \"Yönetici Onayı\" ile bir Yöneticinin onayını alın.");

} // namespace

KasiyerlerPage::KasiyerlerPage(Database& db, QWidget* parent) : QWidget(parent), m_db(db)
{
    setObjectName(QStringLiteral("TabSheet3"));
    Table3 = new Dataset(db, K::Table, this);
    Table3->setObjectName(QStringLiteral("Table3"));
    Table3->open();
    connect(Table3, &Dataset::aboutToPost, this, &KasiyerlerPage::completeRecord);
    // Once the dataset leaves editing, a mark still standing from a cancelled or finished post
    // must not make a later write look like the grid's.
    connect(Table3, &Dataset::stateChanged, this, [this] {
        if (!Table3->isEditing())
            m_posting = false;
    });
    db.addWriteHook(std::make_shared<PageWrites>(this));

    DBNavigator3 = new DBNavigator;
    DBNavigator3->setObjectName(QStringLiteral("DBNavigator3"));
    DBNavigator3->setDataset(Table3);
    PinButton = new QToolButton;
    PinButton->setObjectName(QStringLiteral("PinButton"));
    PinButton->setText(QStringLiteral("PIN Belirle"));
    PinButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(PinButton, &QToolButton::clicked, this, &KasiyerlerPage::PinButtonClick);
    ApproveButton = new QToolButton;
    ApproveButton->setObjectName(QStringLiteral("ApproveButton"));
    ApproveButton->setText(QStringLiteral("Yönetici Onayı"));
    ApproveButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(ApproveButton, &QToolButton::clicked, this, &KasiyerlerPage::ApproveButtonClick);
    ApprovedBy = new QLabel;
    ApprovedBy->setObjectName(QStringLiteral("ApprovedBy"));
    // With its width ignored by the layout, a long manager name cannot widen the page.
    ApprovedBy->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* approval = new QHBoxLayout;
    approval->setContentsMargins(2, 2, 2, 2);
    approval->addWidget(PinButton);
    approval->addWidget(ApproveButton);
    approval->addWidget(ApprovedBy, 1);

    DBGrid3 = new DBGrid;
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid3->setDataset(Table3);
    // Pin, and the count of wrong PINs and the lock the sign-in keeps, stay out of the grid.
    DBGrid3->addColumn(K::Ad, 130);
    DBGrid3->addColumn(K::KisaAd, 70);
    DBGrid3->addColumn(K::Rol, 70);
    DBGrid3->addColumn(K::Aktif, 45);

    // The controls above were made without a parent; this layout makes them children of the page.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(DBNavigator3);
    layout->addWidget(DBGrid3, 1);
    layout->addLayout(approval);
}

// Runs on aboutToPost, before the record is written, so the values set here are stored with it.
// The three m_post... members it sets are what checkWrite reads when the write arrives.
void KasiyerlerPage::completeRecord()
{
    m_posting = true;
    m_postingInsert = Table3->state() == Dataset::State::Insert;
    m_postNeedsApproval = approvalNeeded(); // as the operators are before the write
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    const QString ad = Table3->field(K::Ad).asString().trimmed();
    // An empty short name becomes the first ten characters of the name: "Gece Kasiyeri" gives
    // "Gece Kasiy". One that was typed is kept.
    if (Table3->field(K::KisaAd).asString().trimmed().isEmpty() && !ad.isEmpty())
        Table3->field(K::KisaAd).setString(ad.left(10));
    // The role as typed in either case, with or without the Turkish letter.
    const QString rol = turkish.toLower(Table3->field(K::Rol).asString().trimmed());
    const QString manager = OperatorBook::roleName(OperatorBook::Role::Manager);
    const QString cashier = OperatorBook::roleName(OperatorBook::Role::Cashier);
    if (rol == turkish.toLower(manager) || rol == QLatin1String("yonetici"))
        Table3->field(K::Rol).setString(manager);
    else if (rol == turkish.toLower(cashier))
        Table3->field(K::Rol).setString(cashier);
    else if (rol.isEmpty() && Table3->state() == Dataset::State::Insert)
        Table3->field(K::Rol).setString(Table3->storedCount() == 0 ? manager : cashier);
    // Only a missing value is replaced, so an operator entered as inactive stays inactive.
    if (Table3->state() == Dataset::State::Insert && Table3->field(K::Aktif).isNull())
        Table3->field(K::Aktif).setBoolean(true);
    // The grid has no column for this field, so a new record gets its 0 here instead of staying
    // null.
    if (Table3->state() == Dataset::State::Insert && Table3->field(K::Hatali).isNull())
        Table3->field(K::Hatali).setInteger(0);
}

// Looked up among the page's children instead of kept in a member, since the dialog deletes itself
// after closing; null when there is none.
PinDialog* KasiyerlerPage::pinDialog() const
{
    return findChild<PinDialog*>();
}

bool KasiyerlerPage::approvalNeeded() const
{
    return ManagerApproval::required(OperatorBook(m_db, Clock::instance()));
}

ApprovalDialog* KasiyerlerPage::approvalDialog() const
{
    return findChild<ApprovalDialog*>();
}

// Decides on one write to Kasiyer, called by the hook for inserts, updates and deletes. It returns
// for writes that are not the grid's or need no approval, throws to refuse, and otherwise adds the
// journal entry.
void KasiyerlerPage::checkWrite(Database& db, const WriteHook::Write& write)
{
    // Nothing else in the program deletes an operator; what the operator book writes (a sign-in,
    // a new PIN) is not the grid's.
    const bool ours = write.kind == WriteHook::Kind::Delete ||
                      (m_posting && m_postingInsert == (write.kind == WriteHook::Kind::Insert));
    // Posting an edited record sets m_posting to true and m_postingInsert to false, so its update
    // matches. An update with no post under way, such as setPin's, ends here and is journaled by
    // setPin.
    if (!ours)
        return;
    // For a post the answer was fixed in completeRecord; for a delete it is asked now.
    const bool needed = write.kind == WriteHook::Kind::Delete ? approvalNeeded() : m_postNeedsApproval;
    // One post accounts for one write, so the mark is used up here, even if the write is refused
    // below.
    m_posting = false;
    if (!needed)
        return;
    if (!m_approver)
        throw KorvelantError(approvalFirst);
    const std::optional<qint64> kod = ShiftQuery::kodOfRow(db, write.table, write.rowId);
    ManagerApproval::Action action;
    action.islem = write.kind == WriteHook::Kind::Insert   ? QStringLiteral("Kasiyer ekleme")
                   : write.kind == WriteHook::Kind::Delete ? QStringLiteral("Kasiyer silme")
                                                           : QStringLiteral("Kasiyer değiştirme");
    action.tablo = K::Table;
    action.anahtar = kod ? QVariant(*kod) : QVariant();
    action.kasiyer = QStringLiteral("Tanımlar");
    action.neden = m_reason;
    // A delete describes the operator in the "once" text and other writes in "sonra", as name,
    // role and active state, for example "Ad (Kasiyer, etkin)".
    if (kod) {
        if (const std::optional<OperatorBook::Operator> o = OperatorBook(db, Clock::instance()).byKod(*kod))
            (write.kind == WriteHook::Kind::Delete ? action.once : action.sonra) =
                QStringLiteral("%1 (%2, %3)")
                    .arg(o->ad, o->rol, o->aktif ? QStringLiteral("etkin") : QStringLiteral("etkin değil"));
    }
    // Recorded through the database handed in with the write, so the entry belongs to the same
    // transaction.
    ManagerApproval::record(db, *m_approver, action);
}

void KasiyerlerPage::ApproveButtonClick()
{
    askApproval({});
}

// Opens the approval dialog and returns at once; then, if given, runs after the approval. With no
// manager who could approve, it runs straight away and m_approver stays as it was.
void KasiyerlerPage::askApproval(const std::function<void()>& then)
{
    OperatorBook book(m_db, Clock::instance());
    QStringList managers;
    for (const OperatorBook::Operator& o : book.activeOperators()) {
        // Managers without a PIN are not offered, since the approval is a sign-in with one.
        if (o.rol == OperatorBook::roleName(OperatorBook::Role::Manager) && o.hasPin)
            managers << o.ad;
    }
    if (managers.isEmpty()) {
        MessageBox::information(this,
                                QStringLiteral("PIN'i olan bir Yönetici yok; değişiklikler onay istemez."));
        if (then)
            then();
        return;
    }
    auto* dialog = new ApprovalDialog(
        managers, QStringLiteral("Kasiyerleri değiştirmek bir Yöneticinin onayını ister."), {},
        [this](const QString& manager, const QString& pin, const QString& reason) {
            try {
                // The lambda runs after askApproval has returned, when the local book is gone, so
                // it makes its own.
                OperatorBook approving(m_db, Clock::instance());
                // A refused sign-in throws before the assignment, so an approval already held is
                // kept.
                m_approver = ManagerApproval::approver(approving, manager, pin);
                m_reason = reason;
            } catch (const KorvelantError& e) {
                return e.message();
            }
            ApprovedBy->setText(QStringLiteral("Onaylayan: %1").arg(m_approver->ad));
            return QString();
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (then)
        connect(dialog, &QDialog::accepted, this, then);
    dialog->open();
}

// Qt calls this whenever the page stops being shown. Approver, reason and label are cleared
// together, so changes made after coming back need a new approval.
void KasiyerlerPage::hideEvent(QHideEvent* event)
{
    // The approval is the manager's at the page; it goes when the page does.
    m_approver.reset();
    m_reason.clear();
    ApprovedBy->clear();
    QWidget::hideEvent(event);
}

void KasiyerlerPage::PinButtonClick()
{
    // A new operator typed into the grid is stored first: the PIN belongs to a stored record.
    if (Table3->isEditing())
        Table3->post();
    if (Table3->isEmpty()) {
        MessageBox::information(this, QStringLiteral("Önce kasiyeri ekleyin."));
        return;
    }
    if (approvalNeeded() && !m_approver) {
        // The PIN dialog is opened by the continuation, once the approval has been given.
        askApproval([this] { askPin(); });
        return;
    }
    askPin();
}

void KasiyerlerPage::askPin()
{
    const QString ad = Table3->field(K::Ad).asString().trimmed();
    auto* dialog = new PinDialog(ad, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The name is captured as it was when the dialog opened, so moving to another record cannot
    // redirect the PIN. The dialog pointer still holds here because delete-on-close takes effect
    // later, from the event loop.
    connect(dialog, &QDialog::accepted, this, [this, ad, dialog] { setPin(ad, dialog); });
    dialog->open();
}

void KasiyerlerPage::setPin(const QString& ad, PinDialog* dialog)
{
    QString pin = dialog->takePin();
    try {
        OperatorBook book(m_db, Clock::instance());
        // Asked again because the approval may have gone while the dialog was open, and before the
        // PIN is stored, so that the new PIN cannot alter the answer.
        const bool needed = ManagerApproval::required(book);
        if (needed && !m_approver)
            throw KorvelantError(approvalFirst);
        const std::optional<OperatorBook::Operator> o = book.find(ad);
        // The PIN and its journal entry share one transaction; commit is reached only when both
        // have been written.
        Transaction transaction(m_db);
        book.setPin(ad, pin);
        if (needed) {
            ManagerApproval::Action action;
            action.islem = QStringLiteral("PIN değiştirme");
            action.tablo = K::Table;
            action.anahtar = o ? QVariant(o->kod) : QVariant();
            action.kasiyer = QStringLiteral("Tanımlar");
            action.neden = m_reason;
            // The entry names the operator whose PIN changed and leaves the PIN itself out.
            action.sonra = ad;
            ManagerApproval::record(m_db, *m_approver, action);
        }
        transaction.commit();
    } catch (const KorvelantError& e) {
        pin.fill(QLatin1Char('0'));
        MessageBox::error(this, e.message());
        return;
    }
    pin.fill(QLatin1Char('0'));
    // The record as it is now, so a change typed next is not refused as made elsewhere.
    Table3->refresh();
    MessageBox::information(this, QStringLiteral("%1 için yeni PIN kaydedildi.").arg(ad));
}
