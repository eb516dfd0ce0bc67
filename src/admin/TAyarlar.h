#pragma once

#include <QWidget>

class Database;
class Dataset;

// The business settings window over the one Ayarlar record.
class TAyarlar : public QWidget
{
    Q_OBJECT
public:
    explicit TAyarlar(Database& db, QWidget* parent = nullptr);

    Dataset* ADOTable1 = nullptr; // Ayarlar, open from creation
};

extern TAyarlar* Ayarlar;
