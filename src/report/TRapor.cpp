#include "TRapor.h"

#include "store/Dataset.h"

#include <QDate>

TRapor* Rapor = nullptr;

TRapor::TRapor(Database& db, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Rapor"));
    setWindowTitle(QStringLiteral("Rapor"));
    Table1 = new Dataset(db, QStringLiteral("Rapor"), this);
    Table1->setObjectName(QStringLiteral("Table1"));
    // Nothing is loaded until the window applies its range.
    Table1->setDateRange(QDate(), QDate());
    Table1->open();
}
