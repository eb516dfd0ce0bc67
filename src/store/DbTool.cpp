/*
 * Runs one command line of the database tool and returns its exit code. Help, init and check are
 * carried out in run itself, while journal, backup and restore go to their own functions with the
 * command word removed. Results are written to out and errors to err. In the paths handled here, 0
 * means success, 1 a failed init or a check that found problems, and 2 a command line that could
 * not be understood.
 */
#include "DbTool.h"

#include "Database.h"
#include "DatabaseBuilder.h"
#include "DatabaseLock.h"
#include "DbToolCommands.h"
#include "KorvelantError.h"

#include <QDir>
#include <QFileInfo>

namespace DbTool {

QString usage()
{
    return QStringLiteral(
        "Kullanım:\n"
        "  korvelant-db init [--sample] [DOSYA]   yeni bir veritabanı oluşturur\n"
        "  korvelant-db check [DOSYA]             veritabanını denetler\n"
        "  korvelant-db report [DOSYA] --from YYYY-AA-GG --to YYYY-AA-GG\n"
        "               (--pdf ÇIKTI | --csv ÇIKTI) [--force]\n"
        "                                         aralığın raporunu PDF ya da CSV olarak yazar\n"
        "  korvelant-db journal [DOSYA] [--from YYYY-AA-GG] [--to YYYY-AA-GG]\n"
        "                                         silinen kayıtların günlüğünü listeler\n"
        "  korvelant-db backup [DOSYA] HEDEF      veritabanının yedeğini alır\n"
        "  korvelant-db restore YEDEK [DOSYA]     veritabanını yedekten geri yükler\n"
        "DOSYA verilmezse çalışma klasöründeki Korvelant.mdb kullanılır.\n"
        "--sample örnek bilgisayarlar ve ücretler de ekler. Var olan bir dosyanın üzerine "
        "yazılmaz.\n"
        "report var olan bir ÇIKTI dosyasının üzerine yalnızca --force ile yazar.\n");
}

int badArguments(QTextStream& err, const QString& why)
{
    err << "korvelant-db: " << why << "\n" << usage();
    err.flush();
    return 2;
}

int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.isEmpty())
        return badArguments(err, QStringLiteral("komut eksik"));
    const QString command = arguments.first();
    // Requested help is a success, so it goes to out with 0; the same text after a mistake goes to
    // err with 2.
    if (command == QLatin1String("-h") || command == QLatin1String("--help") ||
        command == QLatin1String("help")) {
        out << usage();
        out.flush();
        return 0;
    }
    if (command == QLatin1String("journal"))
        return journalCommand(arguments.mid(1), out, err);
    if (command == QLatin1String("backup"))
        return backupCommand(arguments.mid(1), out, err);
    if (command == QLatin1String("restore"))
        return restoreCommand(arguments.mid(1), out, err);
    // Refusing other words here leaves the option parsing below to init and check alone.
    if (command != QLatin1String("init") && command != QLatin1String("check"))
        return badArguments(err, QStringLiteral("bilinmeyen komut: %1").arg(command));

    bool sample = false;
    bool optionsEnded = false;
    QStringList files;
    // After "--" every argument is a file name, so "init -- --sample" creates a file called
    // --sample. A lone "-" also counts as a name, and --sample given to check is an unknown
    // option.
    for (const QString& argument : arguments.mid(1)) {
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && command == QLatin1String("init") &&
                   argument == QLatin1String("--sample")) {
            sample = true;
        } else if (!optionsEnded && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            return badArguments(err, QStringLiteral("bilinmeyen seçenek: %1").arg(argument));
        } else {
            files << argument;
        }
    }
    if (files.size() > 1)
        return badArguments(err, QStringLiteral("en çok bir dosya verilebilir"));
    // An empty argument is refused and not taken as no argument, which would quietly select the
    // default database.
    if (!files.isEmpty() && files.first().isEmpty())
        return badArguments(err, QStringLiteral("dosya adı boş"));
    // Made absolute once, so the lock, the builder and the messages all refer to the same path.
    const QString path =
        QFileInfo(files.isEmpty() ? Database::defaultPath() : files.first()).absoluteFilePath();

    if (command == QLatin1String("init")) {
        try {
            // The lock object stays alive until create returns or throws, so it spans the whole
            // creation. A database in use raises into the same catch as a failed creation, and
            // both end with 1.
            const DatabaseLock lock(path);
            if (lock.inUse())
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
        out << "Oluşturuldu: " << QDir::toNativeSeparators(path) << "\n";
        out.flush();
        return 0;
    }

    QStringList notes;
    // Notes are printed whatever the outcome and do not affect the exit code; a single problem is
    // enough to return 1.
    const QStringList problems = DatabaseBuilder::check(path, &notes);
    for (const QString& note : notes)
        out << note << "\n";
    if (problems.isEmpty()) {
        out << "Sorun yok: " << QDir::toNativeSeparators(path) << "\n";
        out.flush();
        return 0;
    }
    for (const QString& problem : problems)
        err << problem << "\n";
    err.flush();
    return 1;
}

} // namespace DbTool
