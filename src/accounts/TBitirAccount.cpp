// The close dialog's hold on its account: binding to Hesap, showing the account, coming back to it
// after something else moved Hesap, letting go when another counter settled it, and of a change nobody
// approved.
#include "TBitir.h"

#include "AccountApproval.h"
#include "ProductLineList.h"
#include "base/KorvelantError.h"
#include "board/AccountFlow.h"
#include "dbwidgets/DBEdit.h"
#include "dbwidgets/DBLookupComboBox.h"
#include "store/Dataset.h"
#include "store/Schema.h"
#include "windows/Approval.h"
#include "windows/KeyboardOwner.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>

void TBitir::bind(Dataset* hesap, Dataset* bilgisayar, Dataset* ucretler, Dataset* rapor)
{
    m_rapor = rapor;
    if (hesap == m_hesap && ucretler == m_ucretler && DBLookupComboBox2->listSource() == bilgisayar)
        return;
    if (m_hesap)
        disconnect(m_hesap, nullptr, this, nullptr);
    m_hesap = hesap;
    m_ucretler = ucretler;
    DBLookupComboBox2->setListSource(bilgisayar, Schema::Bilgisayar::Bilgisayar,
                                     Schema::Bilgisayar::Bilgisayar);
    DBLookupComboBox1->setListSource(ucretler, Schema::Ucretler::Secim, Schema::Ucretler::Secim);
    bindInputs(hesap);
    if (!hesap)
        return;
    // A board refresh walks Hesap and leaves it on its last record; once it is over, come back to
    // this dialog's account.
    connect(hesap, &Dataset::currentChanged, this, [this] {
        if (m_followQueued || !isVisible())
            return;
        m_followQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_followQueued = false;
                followAccount();
            },
            Qt::QueuedConnection);
    });
}

void TBitir::bindInputs(Dataset* hesap)
{
    DBEdit2->setDataField(hesap, Schema::Hesap::Kullanici);
    DBLookupComboBox2->setDataField(hesap, Schema::Hesap::Bilgisayar);
    DBEdit5->setDataField(hesap, Schema::Hesap::Basla);
    DBEdit6->setDataField(hesap, Schema::Hesap::Bitir);
    DBLookupComboBox1->setDataField(hesap, Schema::Hesap::Secim);
    DBEdit11->setDataField(hesap, Schema::Hesap::UcretLim);
    DBEdit12->setDataField(hesap, Schema::Hesap::SaatLim);
    DBEdit13->setDataField(hesap, Schema::Hesap::DakLim);
    DBEdit7->setDataField(hesap, Schema::Hesap::Ucret);
    DBEdit8->setDataField(hesap, Schema::Hesap::Alinan);
    DBEdit9->setDataField(hesap, Schema::Hesap::Kalan);
    DBEdit10->setDataField(hesap, Schema::Hesap::Yonetici);
    for (QWidget* input : m_tabOrder)
        input->setEnabled(hesap != nullptr);
}

QString TBitir::goneMessage()
{
    return QStringLiteral("Bu hesap başka bir kasada kapatılmış ya da silinmiş; burada kapatılamaz ve "
                          "kaydedilemez. Pencereyi kapatın.");
}

void TBitir::accountGoneElsewhere()
{
    if (m_gone || m_kod == 0)
        return;
    m_gone = true;
    m_kod = 0;
    // Bound to nothing, the inputs can neither show nor change whichever record Hesap moves to.
    bindInputs(nullptr);
    setWindowTitle(QStringLiteral("Hesap Kapat - başka kasada kapatıldı"));
    StatusBar1->showMessage(QStringLiteral("Başka kasada kapatıldı"));
    UrunListesi->showMessage(QStringLiteral("%1\n\n%2").arg(m_heldName, goneMessage()));
    UrunListesi->show();
    UrunSilButon->hide();
    setFixedSize(252 + 240, 308);
}

void TBitir::refuseWhenGone() const
{
    if (m_gone)
        throw KorvelantError(goneMessage());
}

void TBitir::showAccount(qint64 kod, qint64 closingFee)
{
    if (!m_hesap)
        throw KorvelantError(QStringLiteral("Hesap kapatma penceresi hesaplara bağlı değil."));
    if (m_gone) {
        m_gone = false;
        bindInputs(m_hesap);
        setWindowTitle(QStringLiteral("Hesap Kapat"));
        StatusBar1->clearMessage();
    }
    m_kod = kod;
    ClosingFee = closingFee;
    if (!AccountFlow::goToAccount(*m_hesap, kod))
        throw KorvelantError(QStringLiteral("Kapatılacak hesap bulunamadı."));
    rememberAmounts();
    m_heldName = m_hesap->field(Schema::Hesap::Kullanici).displayText();
    const QString computer = m_hesap->field(Schema::Hesap::Bilgisayar).displayText();
    if (!computer.isEmpty())
        m_heldName += QStringLiteral(" (%1)").arg(computer);
    showLines();
    if (!m_placed) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
    KeyboardOwner::instance().give(this);
    DBEdit8->setFocus();
    // Selected whole, so the amount the operator types replaces the one stored before.
    DBEdit8->selectAll();
}

void TBitir::followAccount()
{
    // Closed as the program ends: there is nothing to come back to.
    if (!m_hesap || !m_hesap->isOpen() || m_kod == 0 || !isVisible())
        return;
    if (m_hesap->state() == Dataset::State::Insert || isCurrent())
        return; // a new account being typed is never left unsaved
    if (!AccountFlow::goToAccount(*m_hesap, m_kod)) {
        m_kod = 0;
        hide();
        return;
    }
    rememberAmounts();
}

bool TBitir::isCurrent() const
{
    return m_hesap && m_kod != 0 && m_hesap->state() != Dataset::State::Insert && m_hesap->recNo() > 0 &&
           m_hesap->field(Schema::Hesap::Kod).asInteger() == m_kod;
}

bool TBitir::onAccount()
{
    followAccount();
    return isCurrent();
}

void TBitir::rememberAmounts()
{
    m_seenFee = m_hesap->field(Schema::Hesap::Ucret).value();
    m_seenReceived = m_hesap->field(Schema::Hesap::Alinan).value();
}

bool TBitir::approvalAsked() const
{
    // When this cannot be read (the connection lost), the write goes ahead and meets the failure
    // itself; the guard in its transaction still refuses what nobody approved.
    try {
        return Approval::needed(m_db);
    } catch (const KorvelantError&) {
        return false;
    }
}

void TBitir::dropUnapprovedChange()
{
    if (!isCurrent())
        return;
    commitTypedText();
    AccountApproval::putBackUnapproved(*m_hesap);
}
