#include "TAyarlar.h"

#include "store/Dataset.h"

TAyarlar* Ayarlar = nullptr;

TAyarlar::TAyarlar(Database& db, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Ayarlar"));
    setWindowTitle(QStringLiteral("Ayarlar"));
    ADOTable1 = new Dataset(db, QStringLiteral("Ayarlar"), this);
    ADOTable1->setObjectName(QStringLiteral("ADOTable1"));
    ADOTable1->open();
}
