/*
 * Prices, saves and settles one account in a modeless window that other windows can take the focus
 * from. On activation it goes back to its account and holds the metering; on losing activation or
 * being hidden it lets the metering run again. Changes of the fee and the received amount run
 * through DBEdit7Change and DBEdit8Change, which compare the record with the amounts last seen and
 * stand aside while a settle is writing. Settling and saving both commit typed text first, ask for
 * approval where one is needed, then write, clear m_kod and close. Closing first puts back changes
 * nobody approved, then emits closed().
 */
#include "TBitir.h"

#include "AccountApproval.h"
#include "AccountDialogKeys.h"
#include "DialogInputs.h"
#include "ProductLineList.h"
#include "base/KorvelantError.h"
#include "board/AccountFlow.h"
#include "dbwidgets/DBEdit.h"
#include "dbwidgets/DBLookupComboBox.h"
#include "store/Dataset.h"
#include "store/Schema.h"
#include "windows/DialogFrame.h"
#include "windows/KeyboardOwner.h"
#include "windows/MeteringControl.h"

#include <QAction>
#include <QCloseEvent>
#include <QHideEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

LateWindow<TBitir> Bitir;

namespace {

constexpr int LabelX = 8;
constexpr int InputX = 88;
constexpr int InputWidth = 156;
constexpr int RowHeight = 24;

// Our own 16x16 pictures for the two toolbar buttons: a tick for settling, a disk for saving.
QIcon settleIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 128, 0), 2.5));
    painter.drawLine(QPointF(2.5, 8.5), QPointF(6.5, 12.5));
    painter.drawLine(QPointF(6.5, 12.5), QPointF(13.5, 3.5));
    return QIcon(pixmap);
}

QIcon saveIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0, 0, 96));
    painter.setBrush(QColor(40, 70, 160));
    painter.drawRect(1, 1, 13, 13);
    painter.setBrush(Qt::white);
    painter.drawRect(4, 2, 7, 4);
    painter.setBrush(QColor(200, 200, 200));
    painter.drawRect(4, 9, 7, 5);
    return QIcon(pixmap);
}

} // namespace

TBitir::TBitir(Database& db, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_db(db)
{
    setObjectName(QStringLiteral("Bitir"));
    setWindowTitle(QStringLiteral("Hesap Kapat"));
    DialogFrame::keep(this, DialogFrame::Buttons::Close);
    setFixedSize(252, 308);

    auto makeEdit = [this](const QString& name, int x, int y, int width = InputWidth) {
        return m_edits.emplace_back(DialogInputs::addEdit(this, name, QRect(x, y, width, 21)));
    };
    auto makePick = [this](const QString& name, int y) {
        return DialogInputs::addPick(this, name, QRect(InputX, y, InputWidth, 21));
    };

    int y = 8;
    addLabel(QStringLiteral("Kullanıcı"), LabelX, y);
    DBEdit2 = makeEdit(QStringLiteral("DBEdit2"), InputX, y);
    y += RowHeight;
    addLabel(QStringLiteral("Bilgisayar"), LabelX, y);
    DBLookupComboBox2 = makePick(QStringLiteral("DBLookupComboBox2"), y);
    y += RowHeight;
    addLabel(QStringLiteral("Başla"), LabelX, y);
    DBEdit5 = makeEdit(QStringLiteral("DBEdit5"), InputX, y, 60);
    addLabel(QStringLiteral("Bitiş"), InputX + 64, y, 30);
    DBEdit6 = makeEdit(QStringLiteral("DBEdit6"), InputX + InputWidth - 60, y, 60);
    y += RowHeight;
    addLabel(QStringLiteral("Seçim"), LabelX, y);
    DBLookupComboBox1 = makePick(QStringLiteral("DBLookupComboBox1"), y);
    y += RowHeight;
    addLabel(QStringLiteral("Ücret Limiti"), LabelX, y);
    DBEdit11 = makeEdit(QStringLiteral("DBEdit11"), InputX, y);
    y += RowHeight;
    addLabel(QStringLiteral("Zaman Limit"), LabelX, y);
    DBEdit12 = makeEdit(QStringLiteral("DBEdit12"), InputX, y, 72);
    addLabel(QStringLiteral(":"), InputX + 75, y, 6);
    DBEdit13 = makeEdit(QStringLiteral("DBEdit13"), InputX + InputWidth - 72, y, 72);
    y += RowHeight;
    addLabel(QStringLiteral("Ücret"), LabelX, y);
    DBEdit7 = makeEdit(QStringLiteral("DBEdit7"), InputX, y);
    y += RowHeight;
    addLabel(QStringLiteral("Alınan"), LabelX, y);
    DBEdit8 = makeEdit(QStringLiteral("DBEdit8"), InputX, y);
    y += RowHeight;
    addLabel(QStringLiteral("Kalan"), LabelX, y);
    DBEdit9 = makeEdit(QStringLiteral("DBEdit9"), InputX, y);
    y += RowHeight;
    addLabel(QStringLiteral("Yönetici"), LabelX, y);
    // The tenth row starts at 224 and its input ends at 245, two pixels above the toolbar at 308 -
    // 19 - 42 = 247; another row needs a taller dialog.
    DBEdit10 = makeEdit(QStringLiteral("DBEdit10"), InputX, y);

    DBEdit9->setReadOnly(true);
    DBEdit9->setFocusPolicy(Qt::ClickFocus);
    DBEdit9->setInfoTipBackground(true);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(0, height() - 19, width(), 19);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setGeometry(0, height() - 19 - 42, width(), 42);
    SpeedButton1 = new QToolButton(ToolBar1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("         Bitir         "));
    SpeedButton1->setIcon(settleIcon());
    SpeedButton2 = new QToolButton(ToolBar1);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("Kaydet"));
    SpeedButton2->setIcon(saveIcon());
    for (QToolButton* button : {SpeedButton1, SpeedButton2}) {
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
    ToolBar1->addWidget(SpeedButton1);
    ToolBar1->addSeparator();
    ToolBar1->addWidget(SpeedButton2);
    connect(SpeedButton1, &QToolButton::clicked, this, &TBitir::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TBitir::SpeedButton2Click);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Bitir1 = PopupMenu1->addAction(QStringLiteral("Bitir"));
    Bitir1->setObjectName(QStringLiteral("Bitir1"));
    Bitir1->setShortcut(Qt::Key_F2);
    Kaydet1 = PopupMenu1->addAction(QStringLiteral("Kaydet"));
    Kaydet1->setObjectName(QStringLiteral("Kaydet1"));
    Kaydet1->setShortcut(Qt::Key_F3);
    PopupMenu1->addSeparator();
    Kapat1 = PopupMenu1->addAction(QStringLiteral("Kapat"));
    Kapat1->setObjectName(QStringLiteral("Kapat1"));
    Kapat1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    for (QAction* action : {Bitir1, Kaydet1, Kapat1}) {
        action->setShortcutContext(Qt::WindowShortcut);
        // Shortcuts in a popup menu that hangs on no menu bar do not fire by themselves; adding
        // each action to the window makes F2, F3 and Alt+X work while it is active.
        addAction(action);
    }
    connect(Bitir1, &QAction::triggered, this, &TBitir::SpeedButton1Click);
    connect(Kaydet1, &QAction::triggered, this, &TBitir::SpeedButton2Click);
    connect(Kapat1, &QAction::triggered, this, &TBitir::Kapat1Click);
    // attachPopup serves the inputs; this brings up the same menu over the rest of the window.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });

    m_tabOrder = {DBEdit2,  DBLookupComboBox2, DBEdit5, DBEdit6, DBLookupComboBox1, DBEdit11,
                  DBEdit12, DBEdit13,          DBEdit7, DBEdit8, DBEdit9,           DBEdit10};
    AccountDialogKeys::chainTabOrder(m_tabOrder);
    for (QWidget* input : m_tabOrder)
        AccountDialogKeys::attachPopup(input, PopupMenu1, this);

    connect(DBEdit7, &DBEdit::changed, this, &TBitir::DBEdit7Change);
    connect(DBEdit8, &DBEdit::changed, this, &TBitir::DBEdit8Change);
    connect(DBLookupComboBox1, &DBLookupComboBox::closeUp, this, &TBitir::DBLookupComboBox1CloseUp);
    buildLineList();
}

QLabel* TBitir::addLabel(const QString& text, int x, int y, int width)
{
    auto* label = new QLabel(text, this);
    label->setGeometry(x, y + 3, width, 16);
    return label;
}

void TBitir::FormActivate()
{
    // This has to run before the metering is held: if it closes the dialog, the hide is already
    // past and nothing later would give the metering back.
    followAccount();
    // Its account is gone (settled, or taken away by a settle that failed): the dialog went with
    // it, and the board meters on.
    if (!isVisible())
        return;
    CloseDialogActive = true;
    if (m_metering)
        m_metering->holdMetering();
}

// Runs when the window loses activation and also from hideEvent(). Clearing both flags first keeps
// the second of the two from resuming the metering again.
void TBitir::FormDeactivate()
{
    CloseDialogActive = false;
    m_holdsMetering = false;
    if (m_metering)
        m_metering->resumeMetering();
}

void TBitir::SpeedButton1Click()
{
    refuseWhenGone();
    if (!onAccount())
        return;
    // Checked before anything is committed or held, so a missing report table leaves the account
    // and the metering as they were.
    if (!m_rapor)
        throw KorvelantError(QStringLiteral("Rapor tablosuna ulaşılamıyor; hesap kapatılamadı."));
    // The approval is judged on the record, not on the boxes, so the last typed amount has to be
    // in it by now.
    commitTypedText();
    // Less taken than the account came to, the fee changed, or a later start or another tariff
    // pending: a Kasiyer settles it only with a manager's approval, which the settle's writes carry.
    // A settle the counter refuses anyway asks nobody.
    std::optional<Approval::Request> request;
    if (approvalAsked() && (!m_metering || m_metering->takesMoneyNow())) {
        try {
            request = AccountApproval::settle(*m_hesap, AccountFlow::closingTotal(m_db, m_kod, ClosingFee));
        } catch (const KorvelantError&) {
            // The lines cannot be read (the connection lost): the settle meets that itself.
        }
    }
    // settleHere() closes the dialog itself, so the answer run() returns is not needed here;
    // without an approval the dialog just stays open.
    if (request)
        Approval::run(this, m_db, *request, [this] { settleHere(); });
    else
        settleHere();
}

void TBitir::settleHere()
{
    // Held again although activation held it: a window that took the activation meanwhile, as one
    // asking for the approval may, made FormDeactivate() resume the metering.
    if (m_metering) {
        m_metering->holdMetering();
        m_holdsMetering = true;
    }
    try {
        // A failed settle reads the account again and puts back what was entered: that is no
        // change of the fee or the received amount by the operator.
        m_settling = true;
        AccountFlow::settleAccount(m_db, *m_hesap, *m_rapor, m_kod, ClosingFee);
        m_settling = false;
    } catch (...) {
        m_settling = false;
        // The values put back become the amounts last seen; otherwise the next change of a text
        // could pass for a new fee and run takeFeeAsReceived(). The metering stays held until the
        // window loses activation or is hidden.
        if (isCurrent())
            rememberAmounts();
        throw;
    }
    // Cleared before close(), so whoever listens to closed() already reads an accountKod() of 0.
    m_kod = 0;
    close();
    if (m_metering) {
        m_metering->accountsChanged();
        // The hide inside close() ran FormDeactivate() because m_holdsMetering was set, so this is
        // a second resume, now after accountsChanged().
        m_metering->resumeMetering();
    }
    m_holdsMetering = false;
}

void TBitir::SpeedButton2Click()
{
    refuseWhenGone();
    if (!onAccount())
        return;
    commitTypedText();
    // A start time of another form is refused as it always was, before anyone is asked.
    const bool readable = AccountFlow::isValidStartTime(m_hesap->field(Schema::Hesap::Basla).asString());
    // Three cases store directly: no change that needs a manager, approval not asked for now, and
    // a start time that cannot be read, which storeAccount() is left to refuse. A denied approval
    // returns with the dialog open and the entries still pending.
    if (const std::optional<Approval::Request> request = AccountApproval::pendingChange(*m_hesap);
        request && readable && approvalAsked()) {
        if (!Approval::run(this, m_db, *request, [this] { AccountFlow::storeAccount(*m_hesap); }))
            return;
    } else {
        AccountFlow::storeAccount(*m_hesap);
    }
    m_kod = 0;
    close();
    if (m_metering)
        m_metering->accountsChanged();
}

void TBitir::Kapat1Click()
{
    close();
}

void TBitir::DBEdit7Change()
{
    // Never moves Hesap: the text also changes while something else walks the records.
    if (!CloseDialogActive || m_settling || !isCurrent())
        return;
    const QVariant fee = m_hesap->field(Schema::Hesap::Ucret).value();
    // The record's value is compared, not the text. With 100 last seen, a text that is only
    // reformatted still reads 100 and ends here; 120 goes on. m_seenFee is set before
    // takeFeeAsReceived(), so a change it sets off finds the same fee and stops.
    if (fee == m_seenFee)
        return;
    m_seenFee = fee;
    AccountFlow::takeFeeAsReceived(*m_hesap);
}

void TBitir::DBEdit8Change()
{
    if (!CloseDialogActive || m_settling || !isCurrent())
        return;
    Field alinan = m_hesap->field(Schema::Hesap::Alinan);
    const QVariant received = alinan.value();
    if (received == m_seenReceived)
        return;
    // With 50 last seen and 70 typed, a failure writes 50 back. If that changes the text and calls
    // this handler again, it finds 50 equal to m_seenReceived and returns, which is why
    // m_seenReceived takes the new amount only after the recomputation has succeeded.
    try {
        AccountFlow::recomputeRemaining(*m_hesap);
    } catch (const KorvelantError&) {
        // An amount whose Kalan cannot be held is refused: the record keeps the one before it.
        alinan.setValue(m_seenReceived);
        throw;
    }
    m_seenReceived = received;
}

void TBitir::DBLookupComboBox1CloseUp()
{
    if (m_ucretler && onAccount())
        AccountFlow::takeTariffRate(*m_hesap, *m_ucretler);
}

void TBitir::DBEdit2KeyPress(QKeyEvent* event)
{
    if (!AccountDialogKeys::isEnter(event))
        return;
    AccountDialogKeys::focusNext(m_tabOrder, focusWidget());
    event->accept();
}

// An activation that found the account gone has not set CloseDialogActive, so the deactivation
// that follows it gives nothing back.
bool TBitir::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    else if (event->type() == QEvent::WindowDeactivate && CloseDialogActive)
        FormDeactivate();
    return QWidget::event(event);
}

bool TBitir::eventFilter(QObject* watched, QEvent* event)
{
    if (AccountDialogKeys::takenByHandler(event, [this](QKeyEvent* key) { DBEdit2KeyPress(key); }))
        return true;
    return QWidget::eventFilter(watched, event);
}

// Ignored first, so an exception from dropUnapprovedChange() leaves the window open. closed() is
// emitted before the window is hidden, since Qt hides it only after this returns; the metering is
// still held then if the window was active.
void TBitir::closeEvent(QCloseEvent* event)
{
    // An amount typed just before closing enters the record while the dialog is still active, so
    // Kalan follows it. A text that is no amount keeps the dialog open.
    event->ignore();
    // Left pending, a later start or another tariff nobody approved would be refused whenever
    // something stores the record: they go back to what is stored.
    dropUnapprovedChange();
    event->accept();
    emit closed();
}

void TBitir::hideEvent(QHideEvent* event)
{
    KeyboardOwner::instance().takeBack(this);
    if (CloseDialogActive || m_holdsMetering)
        FormDeactivate();
    QWidget::hideEvent(event);
}

// Goes through the edits in the order they were made. If one throws, those after it stay
// uncommitted and the caller goes on neither to save nor to settle.
void TBitir::commitTypedText()
{
    for (DBEdit* edit : m_edits)
        edit->updateRecord();
}
