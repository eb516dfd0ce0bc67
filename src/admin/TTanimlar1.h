#pragma once

#include <QWidget>

class Database;
class Dataset;

// The definitions window: computers and tariffs.
class TTanimlar1 : public QWidget
{
    Q_OBJECT
public:
    explicit TTanimlar1(Database& db, QWidget* parent = nullptr);

    Dataset* Table1 = nullptr; // Bilgisayar, open from creation
    Dataset* Table2 = nullptr; // Ucretler, open from creation
};

extern TTanimlar1* Tanimlar1;
