#pragma once

#include <QWidget>

class QLabel;
class QTableWidget;
struct ProductTakings;

// The report's second page: the products sold in the range, one row per product and VAT rate
// (name, quantity, sum, rate, the VAT inside the sum), the VAT per rate with its total, and the
// range's takings split into time and products.
class ProductPage : public QWidget
{
    Q_OBJECT
public:
    explicit ProductPage(QWidget* parent = nullptr);

    QTableWidget* StringGrid1 = nullptr; // the products
    QTableWidget* StringGrid2 = nullptr; // VAT per rate, then "Toplam"
    QLabel* Label1 = nullptr;            // time, products and both together

    // fee is the range's Ucret total, of which the products are a part.
    void showTakings(const ProductTakings& takings, qint64 fee);

    // "%20".
    static QString rateText(int rate);
};
