#pragma once

#include "ExportProgress.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>

class Database;
class QIODevice;

// The report's range as a file a Turkish spreadsheet opens directly: UTF-8 with a byte-order mark,
// ';' between fields, CRLF line ends, a header row with the columns' Turkish titles, each record's
// Kod first (so a gap shows), dates as dd.MM.yyyy and money as plain numbers with a decimal comma
// and no grouping, whatever the environment's locale.
namespace CsvExport {

// "Kod;Tarih;Kullanıcı;Bilgisayar;Seçim;Başla;Bitir;Ücret;Alınan;Kalan;Yönetici".
QString header();

// Writes the header and the range's records to out. Returns false when progress cancelled it;
// raises KorvelantError when the database or the device fails.
bool write(Database& db, const QDate& from, const QDate& to, QIODevice& out,
           const ExportProgress& progress = {});

// The same into a file, through a temporary file renamed at the end.
bool writeFile(Database& db, const QDate& from, const QDate& to, const QString& path,
               const ExportProgress& progress = {});

// One text field: shown as text when a spreadsheet would run it as a formula (a leading
// apostrophe), and quoted when it holds ';', '"' or a line break.
QString textField(const QString& text);

// Ten-thousandths as a plain number: 125000 -> "12,5", -30000 -> "-3", empty -> "".
QString moneyField(std::optional<qint64> units);

namespace detail {
// The same file through Qt SQL, as a connection that is no SQLite file is written; for tests.
bool writeThroughQtSql(Database& db, const QDate& from, const QDate& to, QIODevice& out);
} // namespace detail

} // namespace CsvExport
