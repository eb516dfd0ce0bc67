#include "ExportFile.h"

#include "base/KorvelantError.h"

#include <QDir>
#include <QSaveFile>

namespace ExportFile {

bool write(const QString& path, const std::function<bool(QIODevice&)>& writer)
{
    QSaveFile file(path);
    // The rename at the end is the point; a direct write would leave half a file on failure.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw KorvelantError(QStringLiteral("Dosya yazılamıyor: %1 (%2)")
                                 .arg(QDir::toNativeSeparators(path), file.errorString()));
    bool finished = false;
    try {
        finished = writer(file);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    if (!finished) {
        file.cancelWriting();
        file.commit(); // removes the temporary file
        return false;
    }
    if (!file.commit())
        throw KorvelantError(QStringLiteral("Dosya yazılamadı: %1 (%2)")
                                 .arg(QDir::toNativeSeparators(path), file.errorString()));
    return true;
}

} // namespace ExportFile
