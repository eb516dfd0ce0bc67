#include "TTanimlar1.h"

#include "store/Dataset.h"

TTanimlar1* Tanimlar1 = nullptr;

TTanimlar1::TTanimlar1(Database& db, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Tanimlar1"));
    setWindowTitle(QStringLiteral("Tanimlar1"));
    Table1 = new Dataset(db, QStringLiteral("Bilgisayar"), this);
    Table1->setObjectName(QStringLiteral("Table1"));
    Table1->open();
    Table2 = new Dataset(db, QStringLiteral("Ucretler"), this);
    Table2->setObjectName(QStringLiteral("Table2"));
    Table2->open();
}
