#pragma once

#include "windows/LateWindow.h"

#include <QDialog>

class Database;
class QFrame;
class QLabel;
class QPushButton;

// The about box: modeless, the same box every time, centred over the main window when it opens.
class TAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TAbout(Database& db, QWidget* parent = nullptr);

    QFrame* Bevel1 = nullptr;
    QFrame* Shape1 = nullptr;
    QLabel* Image1 = nullptr; // the logo
    QLabel* Image2 = nullptr; // the cup
    QLabel* Image3 = nullptr; // the badge
    QLabel* Label1 = nullptr;
    QPushButton* BitBtn1 = nullptr;

public slots:
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;
};

extern LateWindow<TAbout> About; // made after the first frame
