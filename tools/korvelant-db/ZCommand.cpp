/*
 * Writes one shift's Z report to a PDF and prints the shift's figures. run checks the arguments
 * first, then the output path, and opens the database last, so nothing is written after a refusal.
 * Problems found once the database is being opened or read arrive as KorvelantError and end with
 * 1, the same result as a refused path.
 */
#include "ZCommand.h"

#include "DbToolCommands.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "paper/ZReport.h"
#include "store/Database.h"
#include "store/DatabaseFiles.h"
#include "takings/ReportHeader.h"
#include "takings/ShiftBook.h"
#include "takings/ShiftTables.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace ZCommand {

namespace {

int failed(QTextStream& err, const QString& why)
{
    err << "korvelant-db z: " << why << "\n";
    err.flush();
    return 1;
}

// An amount that is not set becomes an empty field, so its label and the tabs around it stay in
// place.
QString amount(const std::optional<qint64>& units)
{
    return units ? Money::editText(*units, Money::turkish()) : QString();
}

} // namespace

int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QString pdf;
    bool force = false;
    bool pdfGiven = false;
    QStringList positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--pdf")) {
            // A second --pdf is refused even with the same file, while --force may be repeated.
            if (pdfGiven)
                return DbTool::badArguments(err, QStringLiteral("--pdf birden çok kez verilmiş"));
            pdfGiven = true;
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty())
                return DbTool::badArguments(err, QStringLiteral("--pdf için değer eksik"));
            pdf = arguments.at(++i);
        } else if (argument == QLatin1String("--force")) {
            force = true;
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            return DbTool::badArguments(err, QStringLiteral("bilinmeyen seçenek: %1").arg(argument));
        } else {
            positional << argument;
        }
    }
    if (positional.isEmpty())
        return DbTool::badArguments(err, QStringLiteral("vardiya numarası eksik"));
    // The last positional argument is the shift and whatever stands before it is the database:
    // from shop.db 12 the list keeps shop.db, and from 12 alone it is left empty for
    // databaseArgument.
    const QString kodText = positional.takeLast();
    // At most 18 digits, because the largest qint64 has 19, so toLongLong cannot overflow here or
    // later. A text such as 000 fits the pattern and is stopped by the test for zero.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    if (!digits.match(kodText).hasMatch() || kodText.toLongLong() <= 0)
        return DbTool::badArguments(err, QStringLiteral("geçersiz vardiya numarası: %1").arg(kodText));
    if (!pdfGiven)
        return DbTool::badArguments(err, QStringLiteral("--pdf ile bir çıktı dosyası verin"));
    QString database;
    if (const std::optional<int> bad = DbTool::databaseArgument(positional, &database, err))
        return *bad;

    const QString path = QFileInfo(pdf).absoluteFilePath();
    // Before anything is written: the output may not land on a file of the database.
    const QString refusal = DatabaseFiles::writeRefusal(path, {database});
    if (!refusal.isEmpty())
        return failed(err, refusal);
    const QFileInfo info(path);
    // A folder is refused with or without --force, which only allows an existing file to be
    // replaced.
    if (info.isDir())
        return failed(err, QStringLiteral("çıktı bir klasör: %1").arg(QDir::toNativeSeparators(path)));
    if (info.exists() && !force)
        return failed(err, QStringLiteral("çıktı dosyası zaten var: %1 (üzerine yazmak için --force verin)")
                               .arg(QDir::toNativeSeparators(path)));
    try {
        Database db(database);
        // Thrown inside the try, so this and the missing shift below leave through the same
        // handler as an error from the database.
        if (!ShiftTables::exist(db))
            throw KorvelantError(QStringLiteral("Bu veritabanında vardiya tabloları yok: %1").arg(db.path()));
        const qint64 kod = kodText.toLongLong();
        const std::optional<ShiftBook::Shift> shift = ShiftBook::shift(db, kod);
        if (!shift)
            throw KorvelantError(QStringLiteral("%1 numaralı vardiya yok.").arg(kod));
        // Read once and used for both the report and its open accounts, so the two speak of the
        // same moment.
        const QDateTime now = Clock::instance().now();
        ZReport report(db, kod, ReportHeader::read(db), now, ZReport::openAccountsFor(*shift, now));
        report.writePdf(path);
        out << "Yazıldı: " << QDir::toNativeSeparators(path) << " (" << report.pageCount() << " sayfa)\n";
        // The figures come from the report's own shift, not from the one looked up above, so the
        // printed line goes with the PDF.
        const ShiftBook::Shift& s = report.shift();
        out << "Vardiya " << s.kod << "\tAçılış Kasası " << amount(s.acilisKasasi) << "\tBeklenen "
            << amount(s.beklenen) << "\tSayılan " << amount(s.sayilan) << "\tFark " << amount(s.fark) << "\n";
    } catch (const KorvelantError& e) {
        // Puts out whatever was already printed before the error appears on the other stream.
        out.flush();
        return failed(err, e.message());
    }
    out.flush();
    return 0;
}

} // namespace ZCommand
