#pragma once

#include <QDialog>

class Database;

class TBaslat : public QDialog
{
    Q_OBJECT
public:
    explicit TBaslat(Database& db, QWidget* parent = nullptr);
};

extern TBaslat* Baslat;
