#pragma once

#include <QWidget>

class Database;
class Dataset;
class DBGrid;
class DBNavigator;
class QToolButton;
class PinDialog;

// The definitions window's page of the operators who take the money: their name, short name, role
// and whether they are active, in a grid over Kasiyer, and "PIN Belirle" for the selected one. The
// PIN itself is never shown nor edited in the grid.
class KasiyerlerPage : public QWidget
{
    Q_OBJECT
public:
    explicit KasiyerlerPage(Database& db, QWidget* parent = nullptr);

    Dataset* Table3 = nullptr; // Kasiyer, open from creation
    DBNavigator* DBNavigator3 = nullptr;
    DBGrid* DBGrid3 = nullptr;
    QToolButton* PinButton = nullptr; // "PIN Belirle"

    PinDialog* pinDialog() const; // while it is open

public slots:
    void PinButtonClick();

private:
    void completeRecord(); // a new operator's defaults, as the record is posted
    void setPin(const QString& ad, PinDialog* dialog);

    Database& m_db;
};
