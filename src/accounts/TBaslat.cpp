#include "TBaslat.h"

TBaslat* Baslat = nullptr;

TBaslat::TBaslat(Database&, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Baslat"));
    setWindowTitle(QStringLiteral("Yeni\ Hesap"));
}
