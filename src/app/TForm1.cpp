#include "TForm1.h"

#include "board/MeteringCycle.h"
#include "store/Dataset.h"

#include <QTimer>

TForm1* Form1 = nullptr;

TForm1::TForm1(Database& db, QWidget* parent) : QMainWindow(parent), m_db(db)
{
    setObjectName(QStringLiteral("Form1"));
    Table1 = new Dataset(db, QStringLiteral("Hesap"), this);
    Table1->setObjectName(QStringLiteral("Table1"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
}

TForm1::~TForm1() = default;

void TForm1::Yenile1Click() {}
void TForm1::ToolButton1Click() {}
void TForm1::SpeedButton3Click() {}
void TForm1::SpeedButton4Click() {}
void TForm1::SpeedButton6Click() {}
void TForm1::SpeedButton5Click() {}
void TForm1::KapatButonClick() {}
void TForm1::Timer1Timer() {}
