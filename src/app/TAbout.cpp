#include "TAbout.h"

TAbout* About = nullptr;

TAbout::TAbout(Database&, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("Hakkında"));
}
