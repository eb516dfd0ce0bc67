#pragma once

#include <QMainWindow>

class Database;
class Dataset;

// The revenue report.
class TRapor : public QMainWindow
{
    Q_OBJECT
public:
    explicit TRapor(Database& db, QWidget* parent = nullptr);

    Dataset* Table1 = nullptr; // Rapor, open from creation, holding only the range applied last
};

extern TRapor* Rapor;
