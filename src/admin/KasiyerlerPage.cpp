#include "KasiyerlerPage.h"

#include "PinDialog.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "dbwidgets/DBGrid.h"
#include "dbwidgets/DBNavigator.h"
#include "dbwidgets/MessageBox.h"
#include "store/Dataset.h"
#include "store/Schema.h"
#include "takings/OperatorBook.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

namespace K = Schema::Kasiyer;

KasiyerlerPage::KasiyerlerPage(Database& db, QWidget* parent) : QWidget(parent), m_db(db)
{
    setObjectName(QStringLiteral("TabSheet3"));
    Table3 = new Dataset(db, K::Table, this);
    Table3->setObjectName(QStringLiteral("Table3"));
    Table3->open();
    connect(Table3, &Dataset::aboutToPost, this, &KasiyerlerPage::completeRecord);

    DBNavigator3 = new DBNavigator;
    DBNavigator3->setObjectName(QStringLiteral("DBNavigator3"));
    DBNavigator3->setDataset(Table3);
    PinButton = new QToolButton;
    PinButton->setObjectName(QStringLiteral("PinButton"));
    PinButton->setText(QStringLiteral("PIN Belirle"));
    PinButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(PinButton, &QToolButton::clicked, this, &KasiyerlerPage::PinButtonClick);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(DBNavigator3, 1);
    bar->addWidget(PinButton);

    DBGrid3 = new DBGrid;
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid3->setDataset(Table3);
    // Pin, and the count of wrong PINs and the lock the sign-in keeps, stay out of the grid.
    DBGrid3->addColumn(K::Ad, 130);
    DBGrid3->addColumn(K::KisaAd, 70);
    DBGrid3->addColumn(K::Rol, 70);
    DBGrid3->addColumn(K::Aktif, 45);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(DBGrid3, 1);
}

void KasiyerlerPage::completeRecord()
{
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    const QString ad = Table3->field(K::Ad).asString().trimmed();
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
    if (Table3->state() == Dataset::State::Insert && Table3->field(K::Aktif).isNull())
        Table3->field(K::Aktif).setBoolean(true);
    if (Table3->state() == Dataset::State::Insert && Table3->field(K::Hatali).isNull())
        Table3->field(K::Hatali).setInteger(0);
}

PinDialog* KasiyerlerPage::pinDialog() const
{
    return findChild<PinDialog*>();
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
    const QString ad = Table3->field(K::Ad).asString().trimmed();
    auto* dialog = new PinDialog(ad, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, ad, dialog] { setPin(ad, dialog); });
    dialog->open();
}

void KasiyerlerPage::setPin(const QString& ad, PinDialog* dialog)
{
    QString pin = dialog->takePin();
    try {
        OperatorBook(m_db, Clock::instance()).setPin(ad, pin);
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
