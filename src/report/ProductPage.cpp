/*
 * Fills two read-only grids and a summary label from one ProductTakings. The constructor builds
 * the widgets empty, and showTakings() then sets the row counts and writes every cell, so it can
 * be called again for another range. The upper grid gets a row per product line, the lower one a
 * row per VAT rate and a closing total. The label splits the fee into its time and product parts.
 */
#include "ProductPage.h"

#include "base/Money.h"
#include "board/NumberFormat.h"
#include "takings/ProductSums.h"
#include "takings/ProductTakings.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The grid starts with no rows and belongs to the parent. The name is more than a label: setRow()
// looks at it to decide how the first column is aligned.
QTableWidget* makeGrid(const QString& name, const QStringList& titles, QWidget* parent)
{
    auto* grid = new QTableWidget(0, titles.size(), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(titles);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->setWordWrap(false);
    return grid;
}

// The row must already exist, since the grid places no item beyond its row count. The grid owns
// the new items and deletes those they replace, so refilling a row leaks nothing.
void setRow(QTableWidget* grid, int row, const QStringList& texts)
{
    for (int column = 0; column < texts.size(); ++column) {
        auto* item = new QTableWidgetItem(texts.at(column));
        // Names read from the left, numbers from the right.
        item->setTextAlignment(column == 0 && grid->objectName() == QLatin1String("StringGrid1")
                                   ? Qt::AlignLeft | Qt::AlignVCenter
                                   : Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(row, column, item);
    }
}

} // namespace

ProductPage::ProductPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet2"));
    StringGrid1 = makeGrid(QStringLiteral("StringGrid1"),
                           {QStringLiteral("Ürün"), QStringLiteral("Adet"), QStringLiteral("Tutar"),
                            QStringLiteral("KDV Oranı"), QStringLiteral("KDV")},
                           this);
    const QList<int> productWidths{200, 60, 90, 70, 90};
    for (int column = 0; column < productWidths.size(); ++column)
        StringGrid1->setColumnWidth(column, productWidths.at(column));
    StringGrid2 =
        makeGrid(QStringLiteral("StringGrid2"),
                 {QStringLiteral("KDV Oranı"), QStringLiteral("Tutar"), QStringLiteral("KDV")}, this);
    const QList<int> rateWidths{70, 90, 90};
    for (int column = 0; column < rateWidths.size(); ++column)
        StringGrid2->setColumnWidth(column, rateWidths.at(column));
    // The rate table stays low, and the products' grid, with the only stretch in the layout, takes
    // the remaining height.
    StringGrid2->setMaximumHeight(100);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(QFont(QStringLiteral("Tahoma"), 8, QFont::Bold));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(StringGrid1, 1);
    layout->addWidget(StringGrid2);
    layout->addWidget(Label1);
}

QString ProductPage::rateText(int rate)
{
    return QStringLiteral("%") + QString::number(rate);
}

void ProductPage::showTakings(const ProductTakings& takings, qint64 fee)
{
    const QLocale locale;
    // Setting the count first makes the rows setRow() needs and drops those left over from a
    // longer list shown before.
    StringGrid1->setRowCount(takings.products.size());
    for (int row = 0; row < takings.products.size(); ++row) {
        const ProductLine& product = takings.products.at(row);
        setRow(StringGrid1, row,
               {product.product, locale.toString(product.quantity), Money::amountText(product.amount, locale),
                rateText(product.vatRate),
                Money::amountText(ProductSums::includedVat(product.amount, product.vatRate), locale)});
    }

    const QList<ProductSums::RateSum> rates = takings.vatByRate();
    // One row more than there are rates, for the total: three rates give four rows, with the total
    // at index 3. Without rates there is no total row either.
    StringGrid2->setRowCount(rates.isEmpty() ? 0 : rates.size() + 1);
    qint64 vat = 0;
    for (int row = 0; row < rates.size(); ++row) {
        const ProductSums::RateSum& rate = rates.at(row);
        // The total is added up from the same VAT figures the rows show, so the column agrees with
        // its last line.
        vat = Money::add(vat, rate.vat);
        setRow(StringGrid2, row,
               {rateText(rate.rate), Money::amountText(rate.amount, locale),
                Money::amountText(rate.vat, locale)});
    }
    if (!rates.isEmpty())
        setRow(StringGrid2, rates.size(),
               {QStringLiteral("Toplam"), Money::amountText(takings.total(), locale),
                Money::amountText(vat, locale)});

    const qint64 products = takings.total();
    // The fee contains the products, so time is what remains: a fee of 100 with 30 of products
    // shows 70, 30 and 100. One arg() call fills all three places in a single pass, so no inserted
    // text is searched for place markers.
    Label1->setText(QStringLiteral("Süre: %1   Ürün: %2   Toplam: %3")
                        .arg(NumberFormat::amountSumText(Money::subtract(fee, products), locale),
                             NumberFormat::amountSumText(products, locale),
                             NumberFormat::amountSumText(fee, locale)));
}
