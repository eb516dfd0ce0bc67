#include "DbToolCommands.h"
#include "ToolInput.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/ServerAddress.h"
#include "takings/ManagerApproval.h"
#include "takings/OperatorBook.h"
#include "takings/ShiftTables.h"
#include "upkeep/DatabaseBackup.h"
#include "upkeep/DatabaseCopy.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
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

// A file as its absolute path; a server's address as it is.
QString absolute(const QString& path)
{
    return ServerAddress::isAddress(path) ? path : QFileInfo(path).absoluteFilePath();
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
        if (ServerAddress::isAddress(dest))
            throw KorvelantError(
                QStringLiteral("Yedek bir dosyaya alınır; hedef bir sunucu adresi olamaz: %1. Bir sunucuya "
                               "kopyalamak için copy komutunu kullanın.")
                    .arg(ServerAddress::withoutPassword(dest)));
        // A server's database is copied whole into a new file, checked table by table.
        if (ServerAddress::isAddress(source))
            DatabaseCopy::copy(source, dest);
        else
            DatabaseBackup::copy(source, dest);
    } catch (const KorvelantError& error) {
        return failed(err, error);
    }
    out << "Yedek alındı: " << QDir::toNativeSeparators(dest) << "\n";
    out.flush();
    return 0;
}

int restoreCommand(const QStringList& arguments, QTextStream* in, QTextStream& out, QTextStream& err)
{
    QStringList files;
    if (const auto code = fileArguments(arguments, 1, 2, &files, err))
        return *code;
    const QString backup = absolute(files.first());
    const QString target = files.size() == 2 ? absolute(files.last()) : Database::defaultPath();
    QString kept;
    try {
        if (ServerAddress::isAddress(backup))
            throw KorvelantError(QStringLiteral("Yedek bir dosya olmalı, bir sunucu adresi değil: %1")
                                     .arg(ServerAddress::withoutPassword(backup)));
        // A server's database is not replaced by a file: the copy goes into an empty one.
        if (ServerAddress::isAddress(target))
            throw KorvelantError(
                QStringLiteral("Sunucudaki bir veritabanının yerine yedek konmaz: %1. Yedeği sunucuda boş bir "
                               "veritabanına copy komutuyla kopyalayın (korvelant-db copy YEDEK ADRES).")
                    .arg(ServerAddress::withoutPassword(target)));
        // Once the database in place holds a Yönetici, the restore that replaces it needs one's
        // approval, checked against that database before anything moves.
        std::optional<OperatorBook::Operator> manager;
        if (QFileInfo(target).isFile()) {
            std::optional<Database> current;
            try {
                current.emplace(target);
            } catch (const KorvelantError&) {
                // A database that does not open (the reason to restore) holds no one to ask.
            }
            if (current && ShiftTables::exist(*current)) {
                OperatorBook book(*current, Clock::instance());
                ToolInput input(in);
                manager = ToolApproval::read(book, input, err);
            }
        }
        auto approved = [&](Database& restored) {
            ManagerApproval::Action action;
            action.islem = QStringLiteral("Geri yükleme");
            action.kasiyer = QStringLiteral("korvelant-db");
            action.neden = QStringLiteral("korvelant-db restore");
            action.once = QDir::toNativeSeparators(target);
            action.sonra = QDir::toNativeSeparators(backup);
            ManagerApproval::record(restored, *manager, action);
        };
        kept = DatabaseBackup::restore(backup, target, Clock::instance().now(),
                                       manager ? std::function<void(Database&)>(approved)
                                               : std::function<void(Database&)>());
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
