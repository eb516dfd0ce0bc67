/*
 * Exports the product lines of accounts settled in a range of days as CSV. write() builds the
 * whole text in memory and hands it to the device in one call, so a failed read leaves the device
 * untouched. writeFile() wraps that in a file, and writeBoth() puts it after the report's own
 * export.
 */
#include "ProductCsv.h"

#include "CsvExport.h"
#include "ExportFile.h"
#include "ReportRecords.h"
#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QIODevice>
#include <QSqlError>
#include <QSqlQuery>

using namespace Schema;

namespace ProductCsv {

namespace {

// Sorting by time, then account, then line keeps an account's lines together even when two
// accounts share a time. The first arg() call fills %1 to %9 and the second fills %10 and %11.
QString sql()
{
    return QStringLiteral("SELECT k.%1, k.%2, r.%3, k.%4, k.%5, k.%6, k.%7, k.%8 FROM %9 k JOIN %10 r "
                          "ON r.%11 = k.%2 WHERE r.%3 >= ? AND r.%3 < ? ORDER BY r.%3, r.%11, k.%1")
        .arg(quotedName(RaporKalem::Kod), quotedName(RaporKalem::Rapor), quotedName(Rapor::Tarih),
             quotedName(RaporKalem::Urun), quotedName(RaporKalem::Adet), quotedName(RaporKalem::Fiyat),
             quotedName(RaporKalem::KDV), quotedName(RaporKalem::Tutar), quotedName(RaporKalem::Table))
        .arg(quotedName(Rapor::Table), quotedName(Rapor::Kod));
}

[[noreturn]] void readFailed(Database& db, const QString& why)
{
    throw KorvelantError(QStringLiteral("Satılan ürünler okunamadı (%1): %2").arg(db.path(), why));
}

// Keeps a NULL amount apart from zero, which toLongLong() alone would merge.
std::optional<qint64> money(const QSqlQuery& query, int column)
{
    if (query.isNull(column))
        return std::nullopt;
    return query.value(column).toLongLong();
}

} // namespace

QString header()
{
    return QStringLiteral("Kod;Rapor;Tarih;Ürün;Adet;Birim Fiyat;KDV Oranı;Tutar");
}

QString pathBeside(const QString& reportPath)
{
    QString stem = reportPath;
    // The ending is matched in either case, so "Rapor.CSV" becomes "Rapor-urunler.csv".
    if (stem.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        stem.chop(4);
    return stem + QStringLiteral("-urunler.csv");
}

void write(Database& db, const QDate& from, const QDate& to, QIODevice& out)
{
    QByteArray buffer("\xEF\xBB\xBF");
    buffer += header().toUtf8();
    buffer += "\r\n";
    // An invalid or reversed range is no error: the output then holds just the mark and the
    // header.
    if (from.isValid() && to.isValid() && from <= to) {
        QSqlQuery query(db.connection());
        query.setForwardOnly(true);
        if (!query.prepare(sql()))
            readFailed(db, query.lastError().text());
        query.addBindValue(from.toString(Qt::ISODate));
        // The upper bound is the day after, exclusive, so times during the last day are included.
        query.addBindValue(to.addDays(1).toString(Qt::ISODate));
        if (!query.exec())
            readFailed(db, query.lastError().text());
        while (query.next()) {
            const QStringList fields{QString::number(query.value(0).toLongLong()),
                                     QString::number(query.value(1).toLongLong()),
                                     CsvExport::textField(ReportRecords::dateText(query.value(2).toString())),
                                     CsvExport::textField(query.value(3).toString()),
                                     QString::number(query.value(4).toLongLong()),
                                     CsvExport::moneyField(money(query, 5)),
                                     QString::number(query.value(6).toLongLong()),
                                     CsvExport::moneyField(money(query, 7))};
            buffer += fields.join(QLatin1Char(';')).toUtf8();
            buffer += "\r\n";
        }
        // next() returns false both at the end and on an error; without this check a broken read
        // would pass for a complete, shorter file.
        if (query.lastError().isValid())
            readFailed(db, query.lastError().text());
    }
    // A short write counts as a failure too, not only the -1 of an error.
    if (out.write(buffer) != buffer.size())
        throw KorvelantError(QStringLiteral("Dosya yazılamadı: %1").arg(out.errorString()));
}

void writeFile(Database& db, const QDate& from, const QDate& to, const QString& path)
{
    ExportFile::write(path, [&](QIODevice& out) {
        write(db, from, to, out);
        return true;
    });
}

bool writeBoth(Database& db, const QDate& from, const QDate& to, const QString& path,
               const ExportProgress& progress)
{
    // The report goes first because it can be cancelled; returning here means the products' file
    // is not begun.
    if (!CsvExport::writeFile(db, from, to, path, progress))
        return false;
    writeFile(db, from, to, pathBeside(path));
    return true;
}

} // namespace ProductCsv
