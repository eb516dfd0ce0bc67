/*
 * Checks a database's ledger and prints what it finds wrong, or a text saying the ledger is
 * intact. verifyCommand turns the arguments into VerifyOptions and a path, and verify then runs
 * the checks on one open Database: the ledger by itself, then the given head, then the given
 * backup. A finding does not stop the later checks, so one run can report several. A
 * KorvelantError does stop them and is reported on err. verify returns 1 for findings and for
 * errors alike, so a caller tells them apart by the stream used.
 */
#include "DbToolCommands.h"
#include "base/KorvelantError.h"
#include "store/Database.h"
#include "takings/LedgerVerifier.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUrl>
#include <optional>

namespace DbTool {

namespace {

// Gives each backup connection a name of its own. Qt keeps connections by name for the whole
// process, and adding one under a name in use would replace the older one.
QAtomicInt backupConnections;

// The head check runs when headSira is set, and headDigest is read only then. An empty against
// means no backup is compared.
struct VerifyOptions
{
    std::optional<qint64> headSira;
    QString headDigest;
    QString against;
};

// The backup's chain, read through a read-only connection of its own.
QString compareWithBackup(Database& db, const QString& backup)
{
    if (!QFileInfo(backup).isFile())
        throw KorvelantError(QStringLiteral("Yedek dosyası yok: %1").arg(QDir::toNativeSeparators(backup)));
    // fetchAndAddRelaxed returns the value before the addition, so the first name ends in 1 and
    // the next in 2.
    const QString name =
        QStringLiteral("korvelant-verify-%1").arg(backupConnections.fetchAndAddRelaxed(1) + 1);
    // Declared outside the block so that it outlives the connection. The block ends the local
    // handle's life before removeDatabase, which needs every handle to that connection gone.
    QString finding;
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // Characters with a meaning in a URI are escaped and the slashes kept: a?b.db becomes
        // a%3Fb.db, where a bare question mark would start the parameters too early. mode=ro makes
        // SQLite neither create nor change the backup.
        connection.setDatabaseName(QStringLiteral("file:") +
                                   QString::fromLatin1(QUrl::toPercentEncoding(backup, "/")) +
                                   QStringLiteral("?mode=ro"));
        connection.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        try {
            if (!connection.open())
                throw KorvelantError(QStringLiteral("Yedek açılamadı: %1 (%2)")
                                         .arg(backup, connection.lastError().text()));
            finding = LedgerVerifier::againstFinding(db.connection(), connection,
                                                     QDir::toNativeSeparators(backup));
        } catch (...) {
            // The handle is still in scope here, so it is swapped for an empty one before the name
            // is removed. On the normal path the closing brace does that.
            connection.close();
            connection = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw;
        }
        connection.close();
    }
    QSqlDatabase::removeDatabase(name);
    return finding;
}

int verify(const QString& path, const VerifyOptions& options, QTextStream& out, QTextStream& err)
{
    QStringList findings;
    LedgerVerifier::Result result;
    try {
        Database db(path);
        result = LedgerVerifier::verify(db.connection());
        findings = result.findings;
        if (options.headSira) {
            const QString finding =
                LedgerVerifier::headFinding(db.connection(), *options.headSira, options.headDigest);
            if (!finding.isEmpty())
                findings << finding;
        }
        if (!options.against.isEmpty()) {
            const QString finding = compareWithBackup(db, options.against);
            if (!finding.isEmpty())
                findings << finding;
        }
    } catch (const KorvelantError& e) {
        // Findings gathered before the error are dropped, and only the error is printed.
        err << "korvelant-db: " << e.message() << "\n";
        err.flush();
        return 1;
    }
    if (findings.isEmpty()) {
        out << LedgerVerifier::intactText(result) << "\n";
        out.flush();
        return 0;
    }
    for (const QString& finding : std::as_const(findings))
        out << finding << "\n";
    out.flush();
    return 1;
}

} // namespace

int verifyCommand(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    VerifyOptions options;
    QStringList files;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--head")) {
            // Both values must be there: with --head first and one value after it, i + 2 is 2 and
            // the size is 2, so it is refused.
            if (i + 2 >= arguments.size())
                return badArguments(err, QStringLiteral("--head bir sıra ve bir özet ister (--head S ÖZET)"));
            bool ok = false;
            const qint64 sira = arguments[++i].toLongLong(&ok);
            if (!ok || sira <= 0)
                return badArguments(err, QStringLiteral("geçersiz sıra: %1").arg(arguments[i]));
            const QString digest = arguments[++i];
            // Accepts 16 to 64 hexadecimal digits in either case, so a shortened digest may be
            // given.
            static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{16,64}$"));
            if (!hex.match(digest).hasMatch())
                return badArguments(err,
                                    QStringLiteral("geçersiz özet: %1 (en az 16 onaltılık basamak)").arg(digest));
            options.headSira = sira;
            options.headDigest = digest;
        } else if (argument == QLatin1String("--against")) {
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
                return badArguments(err, QStringLiteral("--against bir yedek dosyası ister"));
            options.against = QFileInfo(arguments[++i]).absoluteFilePath();
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            return badArguments(err, QStringLiteral("bilinmeyen seçenek: %1").arg(argument));
        } else {
            // A lone dash also lands here, since the option test above asks for more than one
            // character.
            files << argument;
        }
    }
    QString path;
    // A returned code means the file arguments were refused, and it becomes the command's result;
    // otherwise path has been filled.
    if (const std::optional<int> code = databaseArgument(files, &path, err))
        return *code;
    return verify(path, options, out, err);
}

} // namespace DbTool
