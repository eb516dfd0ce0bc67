/*
 * Prints the journal of deleted records of one database, for a range of days that may be open at
 * either end. journalCommand() reads the arguments and settles on one file or address;
 * listJournal() hands an address to listServerJournal() and opens a file itself over a read-only
 * connection. Both ways end in writeEntries(), and a KorvelantError becomes one line on err and
 * exit code 1.
 */
#include "DbToolCommands.h"
#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/ServerAddress.h"
#include "takings/DeletionJournal.h"

#include <QAtomicInt>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUrl>
#include <optional>

namespace DbTool {

namespace {

// Qt keeps connections by name for the whole process, and a name used again would replace the
// older connection. The first listing gets korvelant-journal-1, as fetchAndAddRelaxed() returns
// the value before adding.
QAtomicInt journalConnections;

std::optional<QDate> parseDay(const QString& text)
{
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return std::nullopt;
    return day;
}

void writeEntries(const QSqlDatabase& db, const QString& shown, const QDate& from, const QDate& to,
                  QTextStream& out)
{
    // A database without a journal isn't a failure: the notice goes to out and the exit code stays
    // 0.
    if (!DeletionJournal::exists(db)) {
        out << "Bu veritabanında silme günlüğü yok; program veritabanını ilk açışında ekler: " << shown
            << "\n";
        return;
    }
    const QList<DeletionJournal::Entry> entries = DeletionJournal::entries(db, from, to);
    for (const DeletionJournal::Entry& entry : entries)
        out << DeletionJournal::describe(entry) << "\n";
    if (entries.isEmpty())
        out << "Günlükte bu aralıkta silinmiş kayıt yok.\n";
}

// A server's journal, through the store's own checked connection.
int listServerJournal(const QString& address, const QDate& from, const QDate& to, QTextStream& out,
                      QTextStream& err)
{
    int code = 0;
    try {
        Database db(address);
        writeEntries(db.connection(), db.path(), from, to, out);
    } catch (const KorvelantError& e) {
        err << "korvelant-db: " << e.message() << "\n";
        code = 1;
    }
    out.flush();
    err.flush();
    return code;
}

int listJournal(const QString& path, const QDate& from, const QDate& to, QTextStream& out, QTextStream& err)
{
    if (ServerAddress::isAddress(path))
        return listServerJournal(path, from, to, out, err);
    if (!QFileInfo(path).isFile()) {
        err << "korvelant-db: Dosya yok: " << QDir::toNativeSeparators(path) << "\n";
        err.flush();
        return 1;
    }
    const QString name =
        QStringLiteral("korvelant-journal-%1").arg(journalConnections.fetchAndAddRelaxed(1) + 1);
    int code = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // The path is encoded except for "/", because a "?" or "#" in it would end the file name:
        // /a/b?c.mdb becomes file:/a/b%3Fc.mdb?mode=ro. mode=ro keeps SQLite from writing to the
        // file or creating one.
        db.setDatabaseName(QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/")) +
                           QStringLiteral("?mode=ro"));
        // Without QSQLITE_OPEN_URI the whole string above would be taken as a file name. A locked
        // file is waited for up to 2000 ms.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=2000"));
        try {
            if (!db.open())
                throw KorvelantError(
                    QStringLiteral("Veritabanı açılamadı: %1 (%2)").arg(path, db.lastError().text()));
            writeEntries(db, QDir::toNativeSeparators(path), from, to, out);
        } catch (const KorvelantError& e) {
            err << "korvelant-db: " << e.message() << "\n";
            code = 1;
        }
        db.close();
    }
    // The braces above end the life of db first; Qt warns and breaks the connection when it is
    // removed while a handle still exists.
    QSqlDatabase::removeDatabase(name);
    out.flush();
    err.flush();
    return code;
}

} // namespace

int journalCommand(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QDate from;
    QDate to;
    QStringList files;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--from") || argument == QLatin1String("--to")) {
            if (i + 1 >= arguments.size())
                return badArguments(err, QStringLiteral("%1 bir tarih ister (YYYY-AA-GG)").arg(argument));
            const std::optional<QDate> day = parseDay(arguments[++i]);
            if (!day)
                return badArguments(err, QStringLiteral("geçersiz tarih: %1").arg(arguments[i]));
            (argument == QLatin1String("--from") ? from : to) = *day;
        } else if (argument == QLatin1String("--file")) {
            // A file a restore replaced, named as what it is.
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
                return badArguments(err, QStringLiteral("--file bir dosya ister"));
            // Shares the list with plain names, so a.mdb --file b.mdb makes two and
            // databaseArgument() refuses them. Unlike a plain name, this one may begin with a
            // dash.
            files << arguments[++i];
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            return badArguments(err, QStringLiteral("bilinmeyen seçenek: %1").arg(argument));
        } else {
            files << argument;
        }
    }
    // Equal dates pass, as a range of one day.
    if (from.isValid() && to.isValid() && from > to)
        return badArguments(err, QStringLiteral("başlangıç tarihi bitişten sonra"));
    QString path;
    if (const std::optional<int> code = databaseArgument(files, &path, err))
        return *code;
    return listJournal(path, from, to, out, err);
}

} // namespace DbTool
