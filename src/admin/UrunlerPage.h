#pragma once

#include <QWidget>

class Database;
class Dataset;
class DBGrid;
class DBNavigator;

// The definitions window's page of products: a grid and a navigator bar over Urunler. A new product
// sells at the usual VAT rate of 20 percent and is offered unless made inactive; a name, a price
// that is not below zero and a rate from 0 to 100 are required before it is stored. Names are
// unique regardless of case by the database's own index.
class UrunlerPage : public QWidget
{
    Q_OBJECT
public:
    explicit UrunlerPage(Database& db, QWidget* parent = nullptr);

    static constexpr int DefaultVatRate = 20;

    Dataset* Table3 = nullptr; // Urunler, open from the page's first showing
    DBNavigator* DBNavigator3 = nullptr;
    DBGrid* DBGrid3 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void completeRecord(); // before a post: the defaults where nothing was entered, then the checks
};
