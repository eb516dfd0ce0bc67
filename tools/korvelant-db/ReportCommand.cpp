/*
 * Exports a range of days to CSV, PDF or both, then prints the range's totals. run works in three
 * stages: it reads and checks the arguments, checks each output path, and only then opens the
 * database and writes. A bad argument or a refused path therefore ends the run with no file
 * written. The two CSV files come before the PDF, and the totals are selected from the database
 * again after the files are done.
 */
#include "ReportCommand.h"

#include "DbTool.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "paper/ReportPrintout.h"
#include "paper/ReportSummary.h"
#include "store/Database.h"
#include "store/DatabaseFiles.h"
#include "store/ServerAddress.h"
#include "takings/DeletionJournal.h"
#include "takings/ProductCsv.h"
#include "takings/ProductTakings.h"
#include "takings/RefundSums.h"
#include "takings/ReportHeader.h"
#include "takings/ReportTotals.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <memory>

namespace ReportCommand {

namespace {

int badArguments(QTextStream& err, const QString& why)
{
    err << "korvelant-db report: " << why << "\n" << DbTool::usage();
    err.flush();
    return 2;
}

// Leaves the usage text out, unlike badArguments, because the command line itself had the right
// form.
int failed(QTextStream& err, const QString& why)
{
    err << "korvelant-db report: " << why << "\n";
    err.flush();
    return 1;
}

// YYYY-MM-DD exactly, and a day the calendar has.
QDate parseDate(const QString& text)
{
    // The pattern settles the form and fromString settles the day: 30 February fits the pattern
    // but comes back as an invalid date. Callers test isValid for both cases.
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!form.match(text).hasMatch())
        return QDate();
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

} // namespace

int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QString fromText;
    QString toText;
    QString pdf;
    QString csv;
    bool force = false;
    bool summary = false;
    bool optionsEnded = false;
    QStringList files;
    // Names of the value options met so far. Repeating one is refused even with the same value,
    // while --force and --summary may be repeated without effect.
    QStringList seen;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString argument = arguments.at(i);
        const bool takesValue = argument == QLatin1String("--from") || argument == QLatin1String("--to") ||
                                argument == QLatin1String("--pdf") || argument == QLatin1String("--csv");
        // From here on each argument is a file name, even one that starts with a dash. A second --
        // is taken as a file name too.
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && takesValue) {
            if (seen.contains(argument))
                return badArguments(err, QStringLiteral("%1 birden çok kez verilmiş").arg(argument));
            seen << argument;
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty())
                return badArguments(err, QStringLiteral("%1 için değer eksik").arg(argument));
            // The next word is the value whatever it looks like, and stepping i past it keeps it
            // from being read again as an option or a file.
            const QString value = arguments.at(++i);
            if (argument == QLatin1String("--from"))
                fromText = value;
            else if (argument == QLatin1String("--to"))
                toText = value;
            else if (argument == QLatin1String("--pdf"))
                pdf = value;
            else
                csv = value;
        } else if (!optionsEnded && argument == QLatin1String("--force")) {
            force = true;
        } else if (!optionsEnded && argument == QLatin1String("--summary")) {
            summary = true;
        } else if (!optionsEnded && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            return badArguments(err, QStringLiteral("bilinmeyen seçenek: %1").arg(argument));
        } else {
            files << argument;
        }
    }
    // No file at all is allowed and means the default database, chosen further down. An empty name
    // is refused instead of being treated as that default.
    if (files.size() > 1)
        return badArguments(err, QStringLiteral("en çok bir veritabanı dosyası verilebilir"));
    if (!files.isEmpty() && files.first().isEmpty())
        return badArguments(err, QStringLiteral("dosya adı boş"));
    if (fromText.isEmpty() || toText.isEmpty())
        return badArguments(err, QStringLiteral("--from ve --to tarihleri gerekli"));
    const QDate from = parseDate(fromText);
    if (!from.isValid())
        return badArguments(
            err, QStringLiteral("geçersiz başlangıç tarihi: %1 (YYYY-AA-GG biçiminde bir gün olmalı)")
                     .arg(fromText));
    const QDate to = parseDate(toText);
    if (!to.isValid())
        return badArguments(
            err,
            QStringLiteral("geçersiz bitiş tarihi: %1 (YYYY-AA-GG biçiminde bir gün olmalı)").arg(toText));
    // Equal dates pass, so a single day can be exported.
    if (from > to)
        return badArguments(
            err, QStringLiteral("başlangıç tarihi (%1) bitiş tarihinden (%2) sonra").arg(fromText, toText));
    if (pdf.isEmpty() && csv.isEmpty())
        return badArguments(err, QStringLiteral("--pdf veya --csv ile bir çıktı dosyası verin"));
    // The summary changes the PDF alone; the CSV is written the same way with or without it.
    if (summary && pdf.isEmpty())
        return badArguments(err, QStringLiteral("--summary bir --pdf çıktısı ister"));

    // Relative names are resolved against the current folder, so that a relative and an absolute
    // spelling can be compared below. An output not asked for stays empty, and the loop over the
    // paths skips it.
    const QString pdfPath = pdf.isEmpty() ? QString() : QFileInfo(pdf).absoluteFilePath();
    const QString csvPath = csv.isEmpty() ? QString() : QFileInfo(csv).absoluteFilePath();
    // The products' lines go beside the report's CSV.
    const QString productsPath = csvPath.isEmpty() ? QString() : ProductCsv::pathBeside(csvPath);
    // The products' file is compared as well because its name is derived, not typed: without this
    // the PDF could replace a CSV written moments earlier.
    if (!pdfPath.isEmpty() && (pdfPath == csvPath || pdfPath == productsPath))
        return badArguments(err, QStringLiteral("--pdf ve --csv aynı dosyayı gösteriyor"));
    // A server's address is opened as it is; only a file's name becomes a path.
    const QString given = files.isEmpty() ? Database::defaultPath() : files.first();
    const QString database = ServerAddress::isAddress(given) ? given : QFileInfo(given).absoluteFilePath();
    // All the paths are checked before the database is opened, so a refusal of the last one leaves
    // none of the others written.
    for (const QString& path : {pdfPath, csvPath, productsPath}) {
        if (path.isEmpty())
            continue;
        // Before anything is written: neither output may land on a database's file.
        const QString refusal = DatabaseFiles::writeRefusal(path, {database});
        if (!refusal.isEmpty())
            return failed(err, refusal);
        // --force lifts only the last of these tests. It does not allow a folder or a path refused
        // above. The products' file is tested too, so an old one stops the export even when the
        // named CSV is new.
        const QFileInfo info(path);
        if (info.isDir())
            return failed(err, QStringLiteral("çıktı bir klasör: %1").arg(QDir::toNativeSeparators(path)));
        if (info.exists() && !force)
            return failed(err,
                          QStringLiteral("çıktı dosyası zaten var: %1 (üzerine yazmak için --force verin)")
                              .arg(QDir::toNativeSeparators(path)));
    }

    try {
        Database db(database);
        if (!csvPath.isEmpty()) {
            // writeBoth is given only the report's path; the second line printed below names the
            // products' path worked out earlier.
            ProductCsv::writeBoth(db, from, to, csvPath);
            out << "Yazıldı: " << QDir::toNativeSeparators(csvPath) << "\n";
            out << "Yazıldı: " << QDir::toNativeSeparators(productsPath) << "\n";
        }
        if (!pdfPath.isEmpty()) {
            // Both kinds of report are held as a PaperReport, so writing the file and counting its
            // pages is the same code for either.
            std::unique_ptr<PaperReport> paper;
            if (summary)
                paper = std::make_unique<ReportSummary>(db, from, to, ReportHeader::read(db),
                                                        QDateTime::currentDateTime());
            else
                paper = std::make_unique<ReportPrintout>(db, from, to, ReportHeader::read(db),
                                                         QDateTime::currentDateTime());
            paper->writePdf(pdfPath);
            out << "Yazıldı: " << QDir::toNativeSeparators(pdfPath) << " (" << paper->pageCount()
                << " sayfa)\n";
        }
        // The range's totals as the printout ends them, in Turkish whatever the environment says.
        const ReportTotals totals = ReportTotals::select(db, from, to);
        out << "Toplam: " << PaperReport::countText(totals.count) << "; Ücret "
            << PaperReport::moneyText(totals.fee) << ", Alınan " << PaperReport::moneyText(totals.received)
            << ", Kalan " << PaperReport::moneyText(totals.owed) << "\n";
        // The split into time and products is printed only when the range has products.
        const ProductTakings products = ProductTakings::select(db, from, to);
        if (!products.products.isEmpty()) {
            QStringList vat;
            for (const ProductSums::RateSum& rate : products.vatByRate())
                vat << QStringLiteral("%%1 %2").arg(rate.rate).arg(PaperReport::moneyText(rate.vat));
            // Süre is what remains of the fee after the products: a fee of 500 with products of
            // 120 shows 380. The two parts therefore add up to the Ücret printed above.
            out << "Süre " << PaperReport::moneyText(totals.fee - products.total()) << ", Ürünler "
                << PaperReport::moneyText(products.total()) << "; KDV " << vat.join(QStringLiteral(", "))
                << "\n";
        }
        // The money handed back on the range's days, and what the range kept.
        if (totals.refunds > 0)
            out << RefundSums::refundsText({totals.refunds, totals.refunded}, Money::turkish()) << "; "
                << RefundSums::netText(totals.net(), Money::turkish()) << "\n";
        // The text is empty when there is nothing to tell, and then no line is printed.
        const QString deleted =
            DeletionJournal::deletionsText(DeletionJournal::deletions(db, from, to), Money::turkish());
        if (!deleted.isEmpty())
            out << deleted << "\n";
    } catch (const KorvelantError& e) {
        // Files already written stay in place, so the lines naming them are flushed before the
        // error goes to err.
        out.flush();
        return failed(err, e.message());
    }
    out.flush();
    return 0;
}

} // namespace ReportCommand
