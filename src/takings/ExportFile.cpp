#include "ExportFile.h"

#include "base/KorvelantError.h"
#include "store/DatabaseFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <cerrno>

namespace ExportFile {

namespace {

// Why the file could not be written, in the operator's words; errorNumber is errno right after the
// failing call. A full disk is told as such: the system's own text for it is often no text at all.
QString causeOf(const QSaveFile& file, int errorNumber, const QString& folder)
{
    if (errorNumber == ENOSPC || errorNumber == EDQUOT)
        return QStringLiteral("diskte yer kalmadı");
    const QStorageInfo disk(folder);
    if (disk.isValid() && disk.bytesAvailable() == 0)
        return QStringLiteral("diskte yer kalmadı");
    if (errorNumber == EFBIG)
        return QStringLiteral("dosya, izin verilen en büyük boyutu aşıyor");
    if (errorNumber == EACCES || errorNumber == EPERM)
        return QStringLiteral("bu klasöre yazma izni yok");
    if (errorNumber == EROFS)
        return QStringLiteral("disk yalnızca okunabilir");
    if (errorNumber == EIO)
        return QStringLiteral("disk okuma/yazma hatası");
    const QString text = file.errorString();
    return text.isEmpty() || text == QLatin1String("Unknown error") ? QStringLiteral("bilinmeyen bir disk hatası")
                                                                    : text;
}

[[noreturn]] void failed(const QString& path, const QSaveFile& file, int errorNumber)
{
    throw KorvelantError(QStringLiteral("Dosya yazılamadı: %1 (%2)")
                             .arg(QDir::toNativeSeparators(path),
                                  causeOf(file, errorNumber, QFileInfo(path).absolutePath())));
}

} // namespace

bool write(const QString& path, const std::function<bool(QIODevice&)>& writer)
{
    DatabaseFiles::refuseWrite(path);
    const QString kind = DatabaseFiles::nonFileKind(path);
    if (!kind.isEmpty())
        throw KorvelantError(QStringLiteral("Dosya yazılamıyor: %1 %2, bir dosya adı verin.")
                                 .arg(QDir::toNativeSeparators(path), kind));
    QSaveFile file(path);
    // The rename at the end is the point; a direct write would leave half a file on failure.
    file.setDirectWriteFallback(false);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        const int errorNumber = errno;
        throw KorvelantError(QStringLiteral("Dosya yazılamıyor: %1 (%2)")
                                 .arg(QDir::toNativeSeparators(path),
                                      causeOf(file, errorNumber, QFileInfo(path).absolutePath())));
    }
    bool finished = false;
    try {
        finished = writer(file);
    } catch (...) {
        const int errorNumber = errno;
        // A write that failed on the disk is told by its cause, not by the writer's words for it.
        const QStorageInfo disk(QFileInfo(path).absolutePath());
        const bool diskFailed = file.error() != QFileDevice::NoError || errorNumber == ENOSPC ||
                                errorNumber == EDQUOT || errorNumber == EFBIG ||
                                (disk.isValid() && disk.bytesAvailable() == 0);
        file.cancelWriting();
        if (diskFailed)
            failed(path, file, errorNumber);
        throw;
    }
    if (!finished) {
        file.cancelWriting();
        file.commit(); // removes the temporary file
        return false;
    }
    errno = 0;
    if (!file.commit())
        failed(path, file, errno);
    return true;
}

} // namespace ExportFile
