#pragma once

#include "ExportProgress.h"

#include <QDate>
#include <QString>

class Database;
class QIODevice;

// The product lines of the report's range as a second file beside the report's CSV, by the same
// rules: UTF-8 with a byte-order mark, ';' between fields, CRLF, Turkish titles, dates as dd.MM.yyyy
// and money as plain numbers with a decimal comma. One row per line of a settled account, in the
// order of the accounts (Rapor is the Kod of the first file's row it belongs to).
namespace ProductCsv {

// "Kod;Rapor;Tarih;Ürün;Adet;Birim Fiyat;KDV Oranı;Tutar".
QString header();

// "Rapor-2027-01-04.csv" -> "Rapor-2027-01-04-urunler.csv"; a name without ".csv" gains the ending.
QString pathBeside(const QString& reportPath);

// Writes the header and the range's lines to out; raises KorvelantError when the database or the
// device fails.
void write(Database& db, const QDate& from, const QDate& to, QIODevice& out);

// The same into a file, through a temporary file renamed at the end.
void writeFile(Database& db, const QDate& from, const QDate& to, const QString& path);

// The report's CSV at path and the products' beside it (pathBeside). Returns false when progress
// cancelled the first, and then writes neither.
bool writeBoth(Database& db, const QDate& from, const QDate& to, const QString& path,
               const ExportProgress& progress = {});

} // namespace ProductCsv
