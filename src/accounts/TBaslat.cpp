/*
 * Builds the dialog for a new account, ties its inputs to the current record of the Hesap dataset
 * and runs it in an event loop of its own. bind() has to come first, since saving does nothing
 * without a Hesap dataset; runModal() then shows the dialog and returns once accept() or reject()
 * has emitted finished. Typed text goes from the edits into the record, and SpeedButton1Click
 * commits whatever is still in them before AccountFlow stores the account. SpeedButton2Click
 * cancels the pending record instead. Escape and the window's close request are swallowed, so
 * neither ends the dialog with the record still pending.
 */
#include "TBaslat.h"

#include "store/Schema.h"
#include "windows/DialogFrame.h"
#include "windows/KeyboardOwner.h"

#include "AccountDialogKeys.h"
#include "DialogInputs.h"
#include "base/Clock.h"
#include "board/AccountFlow.h"
#include "board/Sounds.h"
#include "dbwidgets/DBEdit.h"
#include "dbwidgets/DBLookupComboBox.h"
#include "store/Dataset.h"
#include "windows/MeteringControl.h"

#include <QAction>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

LateWindow<TBaslat> Baslat;

namespace {
// Inputs end at 92 + 129 = 221, which leaves the same 8 pixels at the right of the 229 wide dialog
// as LabelX leaves at the left.
constexpr int LabelX = 8;
constexpr int InputX = 92;
constexpr int InputWidth = 129;
constexpr int RowHeight = 24;
} // namespace

TBaslat::TBaslat(Database&, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Baslat"));
    setWindowTitle(QStringLiteral("Yeni Hesap"));
    DialogFrame::keep(this, DialogFrame::Buttons::None);
    setFixedSize(229, 282);

    auto makeEdit = [this](const QString& name, int y, int x = InputX, int width = InputWidth) {
        // Keeps each edit in m_edits as well, because commitTypedText() walks that list; an edit
        // made without this helper would not be committed on saving.
        return m_edits.emplace_back(DialogInputs::addEdit(this, name, QRect(x, y, width, 21)));
    };
    auto makePick = [this](const QString& name, int y) {
        return DialogInputs::addPick(this, name, QRect(InputX, y, InputWidth, 21));
    };

    int y = 8;
    addLabel(QStringLiteral("Tarih:"), LabelX, y);
    DBEdit1 = makeEdit(QStringLiteral("DBEdit1"), y);
    y += RowHeight;
    addLabel(QStringLiteral("Kullanıcı:"), LabelX, y);
    DBEdit2 = makeEdit(QStringLiteral("DBEdit2"), y);
    y += RowHeight;
    addLabel(QStringLiteral("Bilgisayar:"), LabelX, y);
    DBLookupComboBox1 = makePick(QStringLiteral("DBLookupComboBox1"), y);
    y += RowHeight;
    addLabel(QStringLiteral("Seçim:"), LabelX, y);
    DBLookupComboBox2 = makePick(QStringLiteral("DBLookupComboBox2"), y);
    y += RowHeight;
    addLabel(QStringLiteral("Ücret:"), LabelX, y);
    DBEdit3 = makeEdit(QStringLiteral("DBEdit3"), y);
    y += RowHeight;
    addLabel(QStringLiteral("Başla:"), LabelX, y);
    DBEdit5 = makeEdit(QStringLiteral("DBEdit5"), y);
    y += RowHeight;
    addLabel(QStringLiteral("Ücret Limit:"), LabelX, y);
    DBEdit11 = makeEdit(QStringLiteral("DBEdit11"), y);
    y += RowHeight;
    addLabel(QStringLiteral("Zaman Limit:"), LabelX, y);
    DBEdit12 = makeEdit(QStringLiteral("DBEdit12"), y, InputX, 64);
    DBEdit13 = makeEdit(QStringLiteral("DBEdit13"), y, InputX + InputWidth - 64, 64);
    y += RowHeight;
    addLabel(QStringLiteral("Yönetici:"), LabelX, y);
    DBEdit10 = makeEdit(QStringLiteral("DBEdit10"), y);
    // The first of the nine rows starts at 8 and the last at 200, so the buttons come at 200 + 24
    // + 6 = 230 and end at 255, clear of the status bar at 282 - 19 = 263. One more row needs a
    // taller dialog.
    y += RowHeight + 6;

    // Tarih is edited only after clicking into it; the rate is shown, never typed.
    DBEdit1->setFocusPolicy(Qt::ClickFocus);
    DBEdit3->setReadOnly(true);
    DBEdit3->setFocusPolicy(Qt::ClickFocus);
    DBEdit3->setInfoTipBackground(true);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("F2 - Kaydet"));
    SpeedButton1->setGeometry(LabelX, y, 104, 25);
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("İptal"));
    SpeedButton2->setGeometry(InputX + InputWidth - 104, y, 104, 25);
    for (QToolButton* button : {SpeedButton1, SpeedButton2}) {
        button->setAutoRaise(true);
        // A click leaves the focus in the input being typed in, so saving cannot count on a focus
        // change to bring its text into the record.
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(SpeedButton1, &QToolButton::clicked, this, &TBaslat::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TBaslat::SpeedButton2Click);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(0, height() - 19, width(), 19);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* kaydet = PopupMenu1->addAction(QStringLiteral("Kaydet"));
    kaydet->setObjectName(QStringLiteral("Kaydet1"));
    kaydet->setShortcut(Qt::Key_F2);
    kaydet->setShortcutContext(Qt::WindowShortcut);
    // The popup menu hangs on no menu bar, so F2 reaches the action only because it is added to
    // the dialog too.
    addAction(kaydet);
    connect(kaydet, &QAction::triggered, this, &TBaslat::SpeedButton1Click);
    QAction* iptal = PopupMenu1->addAction(QStringLiteral("İptal"));
    iptal->setObjectName(QStringLiteral("Iptal1"));
    connect(iptal, &QAction::triggered, this, &TBaslat::SpeedButton2Click);

    m_tabOrder = {DBEdit1, DBEdit2,  DBLookupComboBox1, DBLookupComboBox2, DBEdit3,
                  DBEdit5, DBEdit11, DBEdit12,          DBEdit13,          DBEdit10};
    AccountDialogKeys::chainTabOrder(m_tabOrder);
    for (QWidget* input : m_tabOrder)
        AccountDialogKeys::attachPopup(input, PopupMenu1, this);

    connect(DBLookupComboBox2, &DBLookupComboBox::closeUp, this, &TBaslat::DBLookupComboBox2CloseUp);
    connect(DBLookupComboBox2, &DBLookupComboBox::keyUp, this, &TBaslat::DBLookupComboBox2KeyUp);
}

QLabel* TBaslat::addLabel(const QString& text, int x, int y)
{
    auto* label = new QLabel(text, this);
    label->setGeometry(x, y + 3, InputX - x - 4, 16);
    return label;
}

void TBaslat::bind(Dataset* hesap, Dataset* bilgisayar, Dataset* ucretler)
{
    // Same datasets as last time: the controls stay bound as they are. The computers' dataset has
    // no member of its own, so it is compared through the pick list.
    if (hesap == m_hesap && ucretler == m_ucretler && DBLookupComboBox1->listSource() == bilgisayar)
        return;
    m_hesap = hesap;
    m_ucretler = ucretler;
    DBEdit1->setDataField(hesap, Schema::Hesap::Tarih);
    DBEdit2->setDataField(hesap, Schema::Hesap::Kullanici);
    DBLookupComboBox1->setDataField(hesap, Schema::Hesap::Bilgisayar);
    DBLookupComboBox1->setListSource(bilgisayar, Schema::Bilgisayar::Bilgisayar,
                                     Schema::Bilgisayar::Bilgisayar);
    DBLookupComboBox2->setDataField(hesap, Schema::Hesap::Secim);
    DBLookupComboBox2->setListSource(ucretler, Schema::Ucretler::Secim, Schema::Ucretler::Secim);
    DBEdit3->setDataField(hesap, Schema::Hesap::SecimUcret);
    DBEdit5->setDataField(hesap, Schema::Hesap::Basla);
    DBEdit11->setDataField(hesap, Schema::Hesap::UcretLim);
    DBEdit12->setDataField(hesap, Schema::Hesap::SaatLim);
    DBEdit13->setDataField(hesap, Schema::Hesap::DakLim);
    DBEdit10->setDataField(hesap, Schema::Hesap::Yonetici);
}

void TBaslat::runModal()
{
    DBEdit2->setFocus();
    // Modal by the program's own means: keys typed ahead into the main window while the program
    // was held up come on to this dialog instead of being dropped by the window system.
    QEventLoop loop;
    const QMetaObject::Connection done = connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    setResult(0);
    setWindowModality(Qt::NonModal);
    show();
    KeyboardOwner::instance().give(this, true);
    // If the dialog was already closed during show() or the handover of the keyboard, finished has
    // been emitted and quit() had no running loop to end; exec() would then wait forever.
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    disconnect(done);
    KeyboardOwner::instance().takeBack(this);
    // Back to the window it was opened over, as the window system does after a modal dialog.
    if (QWidget* opener = parentWidget() ? parentWidget()->window() : nullptr; opener && opener->isVisible())
        opener->activateWindow();
}

// Stores first and closes after: if the store throws, accept() is not reached and the dialog stays
// open with the entries. Without a main window the count handed to the store comes from
// AccountFlow::capacity().
void TBaslat::SpeedButton1Click()
{
    if (!m_hesap)
        return;
    commitTypedText();
    AccountFlow::storeNewAccount(*m_hesap, Clock::instance().now().date(),
                                 m_metering ? m_metering->boardRowCount() : AccountFlow::capacity());
    Sounds::instance().defaultBeep();
    accept();
    // accept() only asks the loop in runModal() to quit, so the main window meters on and hears of
    // the account before runModal() returns.
    if (m_metering) {
        m_metering->resumeMetering();
        m_metering->accountsChanged();
    }
}

void TBaslat::SpeedButton2Click()
{
    // Only a record still being edited is cancelled; the dialog closes in either case, also when
    // nothing was bound.
    if (m_hesap && m_hesap->isEditing())
        m_hesap->cancel();
    reject();
}

void TBaslat::DBLookupComboBox2CloseUp()
{
    if (m_hesap && m_ucretler)
        AccountFlow::takeTariffRate(*m_hesap, *m_ucretler);
}

void TBaslat::DBLookupComboBox2KeyUp()
{
    DBLookupComboBox2CloseUp();
}

void TBaslat::DBEdit1KeyPress(QKeyEvent* event)
{
    if (!AccountDialogKeys::isEnter(event))
        return;
    AccountDialogKeys::focusNext(m_tabOrder, focusWidget());
    event->accept();
}

bool TBaslat::eventFilter(QObject* watched, QEvent* event)
{
    if (AccountDialogKeys::takenByHandler(event, [this](QKeyEvent* key) { DBEdit1KeyPress(key); }))
        return true;
    return QDialog::eventFilter(watched, event);
}

// QDialog would turn Escape into reject(), which closes without the cancel() that
// SpeedButton2Click does and leaves the record pending.
void TBaslat::keyPressEvent(QKeyEvent* event)
{
    // Escape does not cancel and Enter does not save: each has its own command.
    if (event->key() == Qt::Key_Escape || AccountDialogKeys::isEnter(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// accept() and reject() send no close event, so ignoring it here does not stop the two commands.
void TBaslat::closeEvent(QCloseEvent* event)
{
    // Save and Cancel are the only ways out.
    event->ignore();
}

void TBaslat::commitTypedText()
{
    for (DBEdit* edit : m_edits)
        edit->updateRecord();
}
