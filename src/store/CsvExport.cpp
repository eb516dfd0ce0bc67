/*
 * Writes the report records of a date range as semicolon-separated UTF-8 text. write() puts out a
 * header line, then turns each record into one line and gathers the lines in a buffer that flush()
 * passes to the device when it reaches 64 KiB and once more at the end. textField() and
 * moneyField() shape the values before appendLine() joins them, since appendLine() itself escapes
 * nothing. writeFile() runs the same export on a file.
 */
#include "CsvExport.h"

#include "Database.h"
#include "ExportFile.h"
#include "KorvelantError.h"
#include "ReportRecords.h"
#include "ReportTotalsQuery.h"

#include <QIODevice>

namespace CsvExport {

namespace {

constexpr qint64 ProgressStep = 1000;
constexpr qsizetype FlushSize = 1 << 16;

void flush(QIODevice& out, QByteArray& buffer)
{
    if (buffer.isEmpty())
        return;
    // A short write counts as a failure, and the buffer is emptied only after all of it was taken.
    if (out.write(buffer) != buffer.size())
        throw KorvelantError(QStringLiteral("Dosya yazılamadı: %1").arg(out.errorString()));
    buffer.clear();
}

void appendLine(QString& line, const QStringList& fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(';');
        line += fields.at(i);
    }
    line += QLatin1String("\r\n");
}

} // namespace

QString textField(const QString& text)
{
    QString field = text;
    if (!field.isEmpty()) {
        // The apostrophe keeps a spreadsheet from reading the text as a formula. It is added
        // before the quoting below, so it ends up inside the quotes: =1;2 becomes "'=1;2".
        const QChar first = field.at(0);
        if (first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-') ||
            first == QLatin1Char('@') || first == QLatin1Char('\t') || first == QLatin1Char('\r'))
            field.prepend(QLatin1Char('\''));
    }
    bool quote = false;
    for (const QChar c : field) {
        if (c == QLatin1Char(';') || c == QLatin1Char('"') || c == QLatin1Char('\n') ||
            c == QLatin1Char('\r')) {
            quote = true;
            break;
        }
    }
    if (!quote)
        return field;
    field.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + field + QLatin1Char('"');
}

QString moneyField(std::optional<qint64> units)
{
    if (!units)
        return QString();
    const qint64 value = *units;
    // Subtracting as unsigned gives the magnitude of even the smallest qint64, which has no
    // positive counterpart.
    const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    QString text = value < 0 ? QStringLiteral("-") : QString();
    text += QString::number(magnitude / 10000);
    quint64 fraction = magnitude % 10000;
    if (fraction != 0) {
        // Trailing zeros are dropped and digits keeps the leading ones: 10500 units have the
        // fraction 0500, which becomes 5 with two digits, so the text is 1,05.
        int digits = 4;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        text += QLatin1Char(',');
        text += QStringLiteral("%1").arg(fraction, digits, 10, QLatin1Char('0'));
    }
    return text;
}

bool write(Database& db, const QDate& from, const QDate& to, QIODevice& out, const ExportProgress& progress)
{
    const qint64 total = progress ? ReportTotalsQuery(db).select(from, to).count : 0;
    QByteArray buffer("\xEF\xBB\xBF");
    QString line;
    appendLine(line, ReportRecords::columns());
    buffer += line.toUtf8();

    ReportRecords records(db, from, to);
    ReportRecord record;
    qint64 done = 0;
    QStringList fields(10);
    while (records.next(&record)) {
        fields[0] = textField(ReportRecords::dateText(record.tarih));
        fields[1] = textField(record.kullanici);
        fields[2] = textField(record.bilgisayar);
        fields[3] = textField(record.secim);
        fields[4] = textField(record.basla);
        fields[5] = textField(record.bitir);
        fields[6] = moneyField(record.ucret);
        fields[7] = moneyField(record.alinan);
        fields[8] = moneyField(record.kalan);
        fields[9] = textField(record.yonetici);
        line.clear();
        appendLine(line, fields);
        buffer += line.toUtf8();
        if (buffer.size() >= FlushSize)
            flush(out, buffer);
        ++done;
        // Returning here leaves earlier flushed lines in out and the buffered ones unwritten.
        if (progress && done % ProgressStep == 0 && !progress(done, total))
            return false;
    }
    flush(out, buffer);
    if (progress && !progress(done, total))
        return false;
    return true;
}

bool writeFile(Database& db, const QDate& from, const QDate& to, const QString& path,
               const ExportProgress& progress)
{
    return ExportFile::write(path, [&](QIODevice& out) { return write(db, from, to, out, progress); });
}

} // namespace CsvExport
