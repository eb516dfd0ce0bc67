// The main window's shift commands: the "Vardiya" menu (F9), opening and closing a shift, the money
// put in and taken out, and the refusal to take money outside a shift.
#include "TForm1.h"

#include "BoardGrid.h"
#include "accounts/CounterShifts.h"
#include "accounts/TKasaHareketi.h"
#include "accounts/TVardiyaAc.h"
#include "accounts/TVardiyaKapat.h"
#include "dbwidgets/MessageBox.h"
#include "report/ReportPreview.h"
#include "report/ShiftsWindow.h"
#include "report/ZReportPreview.h"
#include "store/Dataset.h"
#include "store/Schema.h"
#include "takings/DrawerClaim.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace {

TForm1::ZReportOpener& zReportOpener()
{
    static TForm1::ZReportOpener opener = &ZReportPreview::open;
    return opener;
}

} // namespace

void TForm1::setZReportOpener(ZReportOpener opener)
{
    zReportOpener() = opener ? std::move(opener) : ZReportOpener(&ZReportPreview::open);
}

void TForm1::buildShiftMenu()
{
    // The menu belongs to its button, so the window's own windows stay the program's seven.
    VardiyaMenu = new QMenu(VardiyaButon);
    VardiyaMenu->setObjectName(QStringLiteral("VardiyaMenu"));
    auto add = [this](const QString& name, const QString& text, auto handler) {
        auto* action = VardiyaMenu->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    VardiyaAc1 = add(QStringLiteral("VardiyaAc1"), QStringLiteral("Vardiya Aç"), &TForm1::VardiyaAc1Click);
    KasayaGiris1 =
        add(QStringLiteral("KasayaGiris1"), QStringLiteral("Kasaya Para Girişi"), &TForm1::KasayaGiris1Click);
    KasadanCikis1 = add(QStringLiteral("KasadanCikis1"), QStringLiteral("Kasadan Para Çıkışı"),
                        &TForm1::KasadanCikis1Click);
    VardiyaKapat1 =
        add(QStringLiteral("VardiyaKapat1"), QStringLiteral("Vardiya Kapat"), &TForm1::VardiyaKapat1Click);
    VardiyaMenu->addSeparator();
    Vardiyalar1 = add(QStringLiteral("Vardiyalar1"), QStringLiteral("Vardiyalar"), &TForm1::Vardiyalar1Click);

    // F9 acts wherever the focus is in the main window, as the board's other keys do.
    Vardiya1 = new QAction(QStringLiteral("Vardiya"), this);
    Vardiya1->setObjectName(QStringLiteral("Vardiya1"));
    Vardiya1->setShortcut(QKeySequence(Qt::Key_F9));
    Vardiya1->setShortcutContext(Qt::WindowShortcut);
    connect(Vardiya1, &QAction::triggered, this, &TForm1::VardiyaButonClick);
    StringGrid1->addAction(Vardiya1);
}

void TForm1::setCounterShifts(CounterShifts* counter)
{
    m_counter = counter;
    delete VardiyaAc;
    delete KasaHareketi;
    delete VardiyaKapat;
    VardiyaAc = nullptr;
    KasaHareketi = nullptr;
    VardiyaKapat = nullptr;
}

void TForm1::makeShiftDialogs()
{
    // Made when first needed: a database without operators never has them.
    if (!m_counter || VardiyaAc)
        return;
    CounterShifts* counter = m_counter;
    VardiyaAc = new TVardiyaAc(*counter, this);
    KasaHareketi = new TKasaHareketi(*counter, this);
    VardiyaKapat = new TVardiyaKapat(*counter, this);
    connect(VardiyaAc, &TVardiyaAc::closeRequested, this, [this] { VardiyaKapat->showForCounter(); });
    connect(VardiyaKapat, &TVardiyaKapat::shiftClosed, this,
            [this](qint64 vardiya) { zReportOpener()(VardiyaKapat, m_db, vardiya); });
    // Once the counted shift's figures have been read and its Z report put away, the next operator
    // opens theirs.
    connect(VardiyaKapat, &QDialog::finished, this, [this] {
        if (!VardiyaKapat->saved())
            return;
        if (ReportPreview* preview = ZReportPreview::current(); preview && preview->isVisible())
            connect(preview, &QObject::destroyed, this, &TForm1::askForShift, Qt::QueuedConnection);
        else
            askForShift();
    });
}

void TForm1::askForShift()
{
    if (!m_counter || !m_counter->on())
        return;
    makeShiftDialogs();
    if (!m_counter->drawerHeld()) {
        if (!m_drawerTakenTold) {
            m_drawerTakenTold = true;
            MessageBox::warning(this, DrawerClaim::takenMessage(m_counter->drawer()));
        }
        return;
    }
    if (!m_counter->mayTakeMoney() && !VardiyaAc->isVisible() && !VardiyaKapat->isVisible())
        VardiyaAc->showForCounter();
}

bool TForm1::mayTakeMoney()
{
    if (!m_counter || m_counter->mayTakeMoney())
        return true;
    MessageBox::warning(this, m_counter->refusal());
    // No shift is open at this counter: the operator is asked to open one.
    askForShift();
    return false;
}

bool TForm1::takesMoneyNow() const
{
    return !m_counter || m_counter->mayTakeMoney();
}

QString TForm1::newAccountManager() const
{
    // While shifts are on, the account is the signed-in operator's.
    if (const std::optional<QString> signedIn = m_counter ? m_counter->managerName() : std::nullopt)
        return *signedIn;
    return m_shared.ayarlar ? m_shared.ayarlar->field(Schema::Ayarlar::Yetkili).asString() : QString();
}

void TForm1::updateShiftMenu()
{
    const bool on = m_counter && m_counter->on();
    const bool taking = on && m_counter->mayTakeMoney();
    VardiyaAc1->setVisible(!taking);
    VardiyaAc1->setEnabled(on);
    for (QAction* action : {KasayaGiris1, KasadanCikis1, VardiyaKapat1})
        action->setVisible(taking);
    Vardiyalar1->setEnabled(on);
}

void TForm1::VardiyaButonClick()
{
    updateShiftMenu();
    VardiyaMenu->popup(VardiyaButon->mapToGlobal(QPoint(0, VardiyaButon->height())));
}

void TForm1::VardiyaAc1Click()
{
    if (!m_counter || !m_counter->on()) {
        MessageBox::information(this, QStringLiteral("Vardiya açmak için önce bir kasiyer tanımlayın."));
        return;
    }
    if (!m_counter->drawerHeld()) {
        MessageBox::warning(this, DrawerClaim::takenMessage(m_counter->drawer()));
        return;
    }
    makeShiftDialogs();
    VardiyaAc->showForCounter();
}

void TForm1::KasayaGiris1Click()
{
    if (!mayTakeMoney() || !m_counter)
        return;
    makeShiftDialogs();
    KasaHareketi->showFor(TKasaHareketi::Kind::PayIn);
}

void TForm1::KasadanCikis1Click()
{
    if (!mayTakeMoney() || !m_counter)
        return;
    makeShiftDialogs();
    KasaHareketi->showFor(TKasaHareketi::Kind::PayOut);
}

void TForm1::VardiyaKapat1Click()
{
    if (!mayTakeMoney() || !m_counter || !m_counter->on())
        return;
    makeShiftDialogs();
    VardiyaKapat->showForCounter();
}

void TForm1::Vardiyalar1Click()
{
    ShiftsWindow::open(this, m_db);
}
