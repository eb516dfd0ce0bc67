#pragma once

#include <QDialog>

class Database;

class TAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TAbout(Database& db, QWidget* parent = nullptr);
};

extern TAbout* About;
