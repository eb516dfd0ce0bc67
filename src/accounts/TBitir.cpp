#include "TBitir.h"

TBitir* Bitir = nullptr;

TBitir::TBitir(Database&, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Bitir"));
    setWindowTitle(QStringLiteral("Hesap\ Kapat"));
}
