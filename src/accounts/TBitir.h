#pragma once

#include <QWidget>

class Database;

class TBitir : public QWidget
{
    Q_OBJECT
public:
    explicit TBitir(Database& db, QWidget* parent = nullptr);
};

extern TBitir* Bitir;
