#pragma once

#include "windows/LateWindow.h"

#include <QWidget>

class Database;
class Dataset;
class DBGrid;
class DBNavigator;
class KasiyerlerPage;
class QStatusBar;
class QTabWidget;
class UrunlerPage;

// The definitions window: computers, tariffs, operators and products, each a grid and a navigator
// bar over its dataset. The computers' and tariffs' datasets are also the lists the account dialogs
// pick from.
class TTanimlar1 : public QWidget
{
    Q_OBJECT
public:
    explicit TTanimlar1(Database& db, QWidget* parent = nullptr);

    Dataset* Table1 = nullptr; // Bilgisayar, open from creation
    Dataset* Table2 = nullptr; // Ucretler, open from creation

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // "Bilgisayarlar"
    QWidget* TabSheet2 = nullptr; // "Ücretler"
    UrunlerPage* UrunlerSayfasi = nullptr; // "Ürünler"
    DBNavigator* DBNavigator1 = nullptr;
    DBGrid* DBGrid1 = nullptr;
    DBNavigator* DBNavigator2 = nullptr;
    DBGrid* DBGrid2 = nullptr;
    KasiyerlerPage* Kasiyerler = nullptr; // "Kasiyerler", the operators
    QStatusBar* StatusBar1 = nullptr;
};

extern LateWindow<TTanimlar1> Tanimlar1; // made after the first frame
