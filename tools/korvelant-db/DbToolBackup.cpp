#include "DbToolCommands.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "store/Database.h"
#include "upkeep/DatabaseBackup.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace DbTool {

namespace {

// Plain file arguments: no options, none empty, at most max of them.
std::optional<int> fileArguments(const QStringList& arguments, int min, int max, QStringList* files,
                                 QTextStream& err)
{
    for (const QString& argument : arguments) {
        if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1)
            return badArguments(err, QStringLiteral("bilinmeyen seçenek: %1").arg(argument));
        if (argument.isEmpty())
            return badArguments(err, QStringLiteral("dosya adı boş"));
        *files << argument;
    }
    if (files->size() < min)
        return badArguments(err, QStringLiteral("dosya eksik"));
    if (files->size() > max)
        return badArguments(err, QStringLiteral("en çok %1 dosya verilebilir").arg(max));
    return std::nullopt;
}

QString absolute(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

int failed(QTextStream& err, const KorvelantError& error)
{
    err << "korvelant-db: " << error.message() << "\n";
    err.flush();
    return 1;
}

} // namespace

int backupCommand(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QStringList files;
    if (const auto code = fileArguments(arguments, 1, 2, &files, err))
        return *code;
    const QString source = files.size() == 2 ? absolute(files.first()) : Database::defaultPath();
    QString dest = absolute(files.last());
    // Into a folder, under the name of the daily copies.
    if (QFileInfo(dest).isDir())
        dest = QDir(dest).filePath(DatabaseBackup::dailyFileName(Clock::instance().now().date()));
    try {
        DatabaseBackup::copy(source, dest);
    } catch (const KorvelantError& error) {
        return failed(err, error);
    }
    out << "Yedek alındı: " << QDir::toNativeSeparators(dest) << "\n";
    out.flush();
    return 0;
}

int restoreCommand(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QStringList files;
    if (const auto code = fileArguments(arguments, 1, 2, &files, err))
        return *code;
    const QString backup = absolute(files.first());
    const QString target = files.size() == 2 ? absolute(files.last()) : Database::defaultPath();
    QString kept;
    try {
        kept = DatabaseBackup::restore(backup, target, Clock::instance().now());
    } catch (const KorvelantError& error) {
        return failed(err, error);
    }
    if (!kept.isEmpty())
        out << "Değiştirilen dosya saklandı: " << QDir::toNativeSeparators(kept) << "\n";
    out << "Geri yüklendi: " << QDir::toNativeSeparators(backup) << " → " << QDir::toNativeSeparators(target)
        << "\n";
    out.flush();
    return 0;
}

} // namespace DbTool
