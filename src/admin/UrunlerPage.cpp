/*
 * Shows the products in a grid and navigator over one dataset, and completes and checks each
 * record as it is about to be posted. The constructor only wires things up; the table opens in
 * showEvent. From then on a post emits aboutToPost, which runs completeRecord, and an exception
 * thrown there is how a record is refused.
 */
#include "UrunlerPage.h"

#include "base/KorvelantError.h"
#include "dbwidgets/DBGrid.h"
#include "dbwidgets/DBNavigator.h"
#include "store/Dataset.h"
#include "store/Schema.h"

#include <QVBoxLayout>

namespace P = Schema::Urunler;

UrunlerPage::UrunlerPage(Database& db, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UrunlerSayfasi"));
    Table3 = new Dataset(db, P::Table, this);
    Table3->setObjectName(QStringLiteral("Table3"));
    // Connected before any cell editor is: an editor's text, written after this, wins over a default.
    connect(Table3, &Dataset::aboutToPost, this, &UrunlerPage::completeRecord);

    DBNavigator3 = new DBNavigator;
    DBNavigator3->setObjectName(QStringLiteral("DBNavigator3"));
    DBNavigator3->setDataset(Table3);
    DBGrid3 = new DBGrid;
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid3->setDataset(Table3);
    DBGrid3->addColumn(P::Ad, 150);
    DBGrid3->addColumn(P::Fiyat, 80);
    DBGrid3->addColumn(P::KDV, 40);
    DBGrid3->addColumn(P::Aktif, 40);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(DBNavigator3);
    layout->addWidget(DBGrid3, 1);
}

// This runs on every return to the tab, not just the first, so open() has to accept a table that
// is already open.
void UrunlerPage::showEvent(QShowEvent* event)
{
    // Opened when first shown: the windows are made before an older database gains the table.
    Table3->open();
    QWidget::showEvent(event);
}

void UrunlerPage::completeRecord()
{
    // Null means nothing was entered, so a typed 0 stays 0 while a blank rate becomes 20. The
    // defaults come before the checks, so the range test below reads the filled-in rate.
    Field vat = Table3->field(P::KDV);
    if (vat.isNull())
        vat.setInteger(DefaultVatRate);
    Field active = Table3->field(P::Aktif);
    if (active.isNull())
        active.setBoolean(true);
    // Trimming serves the test only: a name of blanks is refused, but spaces around a real name
    // are kept.
    if (Table3->field(P::Ad).asString().trimmed().isEmpty())
        throw KorvelantError(QStringLiteral("Ürünün adı boş olamaz."));
    if (Table3->field(P::Fiyat).asMoney() < 0)
        throw KorvelantError(QStringLiteral("Ürünün fiyatı sıfırdan küçük olamaz."));
    // Both ends are allowed: 0 and 100 pass, -1 and 101 throw.
    const qint64 rate = vat.asInteger();
    if (rate < 0 || rate > 100)
        throw KorvelantError(QStringLiteral("KDV oranı 0 ile 100 arasında olmalı."));
}
