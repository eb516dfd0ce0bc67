/*
 * Adds whichever of three font files exist to Qt's font database, once per process; the
 * application object must exist first.
 */
#include "Fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>

namespace Fonts {

void registerApplicationFonts()
{
    static bool done = false;
    if (done)
        return;
    // Set before the loop, so files missing now are not looked for again.
    done = true;
    const QString folder = QStringLiteral("/usr/share/wine/fonts/");
    const QStringList files = {QStringLiteral("tahoma.ttf"), QStringLiteral("tahomabd.ttf"),
                               QStringLiteral("ms_sans_serif.ttf")};
    for (const QString& file : files) {
        if (QFile::exists(folder + file))
            QFontDatabase::addApplicationFont(folder + file);
    }
}

} // namespace Fonts
