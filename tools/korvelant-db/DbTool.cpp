/*
 * Picks a command by the first argument and returns its exit code. Commands with a function in
 * DbToolCommands.h, and z, receive the arguments after their name and parse them themselves; init,
 * check and copy share the option loop in run() and are carried out here. A file name goes through
 * located() before use, so it is worked on as an absolute path, and shown() prepares it for the
 * success lines. A KorvelantError from init or copy becomes one line on err and exit code 1.
 */
#include "DbTool.h"

#include "DbToolCommands.h"
#include "ZCommand.h"
#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/DatabaseLock.h"
#include "store/ServerAddress.h"
#include "upkeep/DatabaseBuilder.h"
#include "upkeep/DatabaseCopy.h"
#include "upkeep/IntegrityCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace DbTool {

QString usage()
{
    return QStringLiteral(
        "Kullanım:\n"
        "  korvelant-db init [--sample] [DOSYA]   yeni bir veritabanı oluşturur\n"
        "  korvelant-db check [DOSYA]             veritabanını denetler\n"
        "  korvelant-db copy KAYNAK HEDEF         bütün veritabanını boş bir hedefe kopyalar\n"
        "  korvelant-db report [DOSYA] --from YYYY-AA-GG --to YYYY-AA-GG\n"
        "               [--pdf ÇIKTI] [--csv ÇIKTI] [--summary] [--force]\n"
        "                                         aralığın raporunu PDF'e, CSV'ye ya da ikisine yazar;\n"
        "                                         --pdf ve --csv'den en az biri gerekir;\n"
        "                                         --summary ile PDF günlük ya da aylık özettir\n"
        "  korvelant-db journal [DOSYA | --file ESKİ] [--from YYYY-AA-GG] [--to YYYY-AA-GG]\n"
        "                                         silinen kayıtların günlüğünü listeler;\n"
        "                                         --file ile geri yüklemenin sakladığı dosyanınkini\n"
        "  korvelant-db backup [DOSYA] HEDEF      veritabanının yedeğini alır\n"
        "  korvelant-db operator add [DOSYA] AD --role yonetici|kasiyer [--short KISA]\n"
        "  korvelant-db operator pin [DOSYA] AD | disable [DOSYA] AD | list [DOSYA]\n"
        "                                         kasiyerler; PIN standart girdiden bir satır\n"
        "                                         olarak okunur (uçbirimde iki kez sorulur);\n"
        "                                         bir Yönetici varken ardından onaylayan\n"
        "                                         Yöneticinin adı ve PIN'i okunur (restore da)\n"
        "  korvelant-db shifts [DOSYA] [--from YYYY-AA-GG] [--to YYYY-AA-GG] [--operators]\n"
        "                                         vardiyaları sekmeyle ayrılmış listeler;\n"
        "                                         --operators ile her kasiyerin satışlarını,\n"
        "                                         indirimlerini, iadelerini, sildiklerini ve\n"
        "                                         onaylarını özetler\n"
        "  korvelant-db z [DOSYA] KOD --pdf ÇIKTI [--force]\n"
        "                                         kapanmış bir vardiyanın Z raporunu PDF'e yazar\n"
        "  korvelant-db restore YEDEK [DOSYA]     veritabanını yedekten geri yükler\n"
        "  korvelant-db verify [DOSYA] [--head SIRA ÖZET] [--against YEDEK]\n"
        "                                         defterin zincirini ve kayıtları denetler\n"
        "DOSYA verilmezse çalışma klasöründeki Korvelant.mdb kullanılır. DOSYA, KAYNAK ve HEDEF\n"
        "yerine bir PostgreSQL adresi de verilebilir (postgresql://kullanici@sunucu/veritabani);\n"
        "parola adrese yazılmaz, PostgreSQL'in parola dosyasından (~/.pgpass) okunur.\n"
        "--sample örnek bilgisayarlar ve ücretler de ekler. Var olan bir dosyanın üzerine "
        "yazılmaz.\n"
        "report ve z var olan bir ÇIKTI dosyasının üzerine yalnızca --force ile yazar.\n");
}

int badArguments(QTextStream& err, const QString& why)
{
    err << "korvelant-db: " << why << "\n" << usage();
    err.flush();
    return 2;
}

namespace {

// A file as its absolute path; a server's address as it is.
QString located(const QString& argument)
{
    return ServerAddress::isAddress(argument) ? argument : QFileInfo(argument).absoluteFilePath();
}

// For messages only: a server's address loses its password and a file gets the platform's
// separators. Open the database with the location from located(), not with this text.
QString shown(const QString& location)
{
    return ServerAddress::isAddress(location) ? ServerAddress::withoutPassword(location)
                                              : QDir::toNativeSeparators(location);
}

// What is no SQLite file at all is told as such by the check of its tables.
bool isSqliteFile(const QString& path)
{
    QFile file(path);
    // The header is 16 bytes, 15 characters and a zero byte; the length is given because a
    // QByteArray made from the literal alone would stop at the zero. A missing path, a folder, a
    // file that can't be read and one shorter than 16 bytes all give false.
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly) &&
           file.read(16) == QByteArray("SQLite format 3\0", 16);
}

int copy(const QString& sourceArgument, const QString& destArgument, QTextStream& out, QTextStream& err)
{
    const QString source = located(sourceArgument);
    const QString dest = located(destArgument);
    QList<DatabaseCopy::TableFigures> figures;
    try {
        // Nothing is printed until this returns, so a copy that fails part way leaves no table
        // lines on out that could be taken for a result.
        figures = DatabaseCopy::copy(source, dest);
    } catch (const KorvelantError& e) {
        err << "korvelant-db: " << e.message() << "\n";
        err.flush();
        return 1;
    }
    for (const DatabaseCopy::TableFigures& table : std::as_const(figures)) {
        // A table with 3 rows and two sums a and b gives "name: 3 kayıt, para toplamları a / b";
        // one without sums ends after the count.
        out << table.table << ": " << table.count << " kayıt";
        if (!table.moneySums.isEmpty())
            out << ", para toplamları " << table.moneySums.join(QStringLiteral(" / "));
        out << "\n";
    }
    out << "Kopyalandı ve denetlendi: " << shown(source) << " -> " << shown(dest) << "\n";
    out.flush();
    return 0;
}

} // namespace

// An empty result means go on with *path; a value means the error and the usage text are already
// written and the caller has to return it as the exit code. *path is set only in the first case.
std::optional<int> databaseArgument(const QStringList& files, QString* path, QTextStream& err)
{
    if (files.size() > 1)
        return badArguments(err, QStringLiteral("en çok bir dosya verilebilir"));
    // An empty name that was given is an error and not the same as no name: check "" must not end
    // up on the default database.
    if (!files.isEmpty() && files.first().isEmpty())
        return badArguments(err, QStringLiteral("dosya adı boş"));
    *path = located(files.isEmpty() ? Database::defaultPath() : files.first());
    return std::nullopt;
}

int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    // With no stream given, a command that needs a PIN reads it from standard input.
    return run(arguments, nullptr, out, err);
}

int run(const QStringList& arguments, QTextStream* in, QTextStream& out, QTextStream& err)
{
    if (arguments.isEmpty())
        return badArguments(err, QStringLiteral("komut eksik"));
    const QString command = arguments.first();
    if (command == QLatin1String("-h") || command == QLatin1String("--help") ||
        command == QLatin1String("help")) {
        out << usage();
        out.flush();
        return 0;
    }
    // From here to verify each command gets its arguments untouched, options and "--" included, so
    // the rules of the loop below don't hold for them. Only operator and restore are given in, as
    // they may ask for a PIN.
    if (command == QLatin1String("journal"))
        return journalCommand(arguments.mid(1), out, err);
    if (command == QLatin1String("operator"))
        return operatorCommand(arguments.mid(1), in, out, err);
    if (command == QLatin1String("shifts"))
        return shiftsCommand(arguments.mid(1), out, err);
    if (command == QLatin1String("z"))
        return ZCommand::run(arguments.mid(1), out, err);
    if (command == QLatin1String("backup"))
        return backupCommand(arguments.mid(1), out, err);
    if (command == QLatin1String("restore"))
        return restoreCommand(arguments.mid(1), in, out, err);
    if (command == QLatin1String("verify"))
        return verifyCommand(arguments.mid(1), out, err);
    // Past this test command is init, check or copy. The code below relies on it: whatever is
    // neither copy nor init runs as check.
    if (command != QLatin1String("init") && command != QLatin1String("check") &&
        command != QLatin1String("copy"))
        return badArguments(err, QStringLiteral("bilinmeyen komut: %1").arg(command));

    bool sample = false;
    bool optionsEnded = false;
    QStringList files;
    for (const QString& argument : arguments.mid(1)) {
        if (!optionsEnded && argument == QLatin1String("--")) {
            // After "--" every argument is a file, so that a name with a leading dash can be
            // given: check -- -eski.mdb checks the file -eski.mdb.
            optionsEnded = true;
        } else if (!optionsEnded && command == QLatin1String("init") &&
                   argument == QLatin1String("--sample")) {
            // Known for init alone; with check or copy the same word falls through to the next
            // branch and is refused as an unknown option.
            sample = true;
        } else if (!optionsEnded && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            return badArguments(err, QStringLiteral("bilinmeyen seçenek: %1").arg(argument));
        } else {
            // A lone "-" also lands here, and so does an empty argument, which is refused further
            // down.
            files << argument;
        }
    }
    if (command == QLatin1String("copy")) {
        if (files.size() != 2)
            return badArguments(err, QStringLiteral("copy bir kaynak ve bir hedef ister"));
        if (files[0].isEmpty() || files[1].isEmpty())
            return badArguments(err, QStringLiteral("dosya adı boş"));
        return copy(files[0], files[1], out, err);
    }
    QString path;
    if (const std::optional<int> code = databaseArgument(files, &path, err))
        return *code;

    if (command == QLatin1String("init")) {
        try {
            // A server's database has no folder of ours to lock.
            std::optional<DatabaseLock> lock;
            // The lock is declared outside this if so that it lives to the end of the try block
            // and is still there while create() runs.
            if (!ServerAddress::isAddress(path))
                lock.emplace(path);
            if (lock && lock->inUse())
                throw KorvelantError(
                    QStringLiteral(
                        "Veritabanı kullanımda; Korvelant açıkken yeni veritabanı oluşturulmaz: %1")
                        .arg(QDir::toNativeSeparators(path)));
            DatabaseBuilder::create(path, sample);
        } catch (const KorvelantError& e) {
            err << "korvelant-db: " << e.message() << "\n";
            err.flush();
            return 1;
        }
        out << "Oluşturuldu: " << shown(path) << "\n";
        out.flush();
        return 0;
    }

    // Notes go to out and leave the exit code alone; a single problem is enough for exit code 1.
    QStringList notes;
    QStringList problems;
    // A file that the program would call damaged is damaged here too, whatever its tables say.
    if (!ServerAddress::isAddress(path) && isSqliteFile(path)) {
        const IntegrityCheck::Result integrity = IntegrityCheck::checkFile(path);
        if (integrity.damaged)
            problems << QStringLiteral("Veritabanı dosyası hasarlı: %1\n%2")
                            .arg(QDir::toNativeSeparators(path), integrity.problem);
    }
    // Runs even when the file was found damaged, so the list may hold the damage first and then
    // what the tables lack.
    problems << DatabaseBuilder::check(path, &notes);
    for (const QString& note : notes)
        out << note << "\n";
    if (problems.isEmpty()) {
        out << "Sorun yok: " << shown(path) << "\n";
        out.flush();
        return 0;
    }
    for (const QString& problem : problems)
        err << problem << "\n";
    err.flush();
    return 1;
}

} // namespace DbTool
