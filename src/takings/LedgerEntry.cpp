/*
 * Defines the exact bytes that a ledger digest covers and the canonical text of a record inside
 * them. A record's columns and values become one line of text, the entry's fields are joined with
 * line feeds, and SHA-256 runs over the result. Digests already stored depend on this form, so any
 * change to escaping, number format or field order makes them impossible to reproduce.
 */
#include "LedgerEntry.h"

#include "LedgerRows.h"
#include "Sha256.h"

#include <QStringList>

namespace {

void appendString(QString& out, const QString& text)
{
    out += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c.unicode() < 0x20) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    out += QLatin1Char('"');
}

} // namespace

QByteArray LedgerEntry::hashedBytes() const
{
    QByteArray bytes;
    bytes.reserve(160 + kayit.size() * 2);
    appendHashedBytes(bytes, sira, zaman.toUtf8(), tablo.toUtf8(), anahtar, islem.toUtf8(), kayit.toUtf8(),
                      toplam, onceki.toLatin1());
    return bytes;
}

void LedgerEntry::appendHashedBytes(QByteArray& out, qint64 sira, QByteArrayView zaman, QByteArrayView tablo,
                                    qint64 anahtar, QByteArrayView islem, QByteArrayView kayit, qint64 toplam,
                                    QByteArrayView onceki)
{
    const QByteArrayView line("\n");
    // The IntegerText temporaries live until the whole call ends, so the views into them stay
    // valid while the pieces are copied.
    appendPieces(out, {IntegerText(sira).view(), line, zaman, line, tablo, line, IntegerText(anahtar).view(),
                       line, islem, line, kayit, line, IntegerText(toplam).view(), line, onceki, line});
}

QString LedgerEntry::digest() const
{
    return digestOf(hashedBytes());
}

QString LedgerEntry::digestOf(const QByteArray& bytes)
{
    return QString::fromLatin1(hexDigestOf(bytes));
}

QByteArray LedgerEntry::hexDigestOf(QByteArrayView bytes)
{
    char hex[Sha256::HexDigits];
    Sha256::hexDigest(bytes, hex);
    // The size is given explicitly, since the buffer has room for the digits and no terminator.
    return QByteArray(hex, sizeof hex);
}

namespace CanonicalRecord {

void appendValue(QString& out, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        out += QStringLiteral("null");
        return;
    }
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        out += QString::number(value.toLongLong());
        return;
    case QMetaType::ULongLong:
        out += QString::number(value.toULongLong());
        return;
    case QMetaType::Double:
        // Seventeen significant digits are enough to tell any two doubles apart, so 0.1 is written
        // as 0.10000000000000001.
        out += QString::number(value.toDouble(), 'g', 17);
        return;
    default:
        appendString(out, value.toString());
    }
}

QString text(const QStringList& columns, const QList<QVariant>& values)
{
    QString out;
    out.reserve(32 * columns.size());
    out += QLatin1Char('{');
    for (int i = 0; i < columns.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        appendString(out, columns[i]);
        out += QLatin1Char(':');
        // A column without a value is written as null, so every column appears even when values is
        // the shorter list.
        appendValue(out, i < values.size() ? values[i] : QVariant());
    }
    out += QLatin1Char('}');
    return out;
}

bool integerMember(const QString& record, const QString& column, qint64* value)
{
    // Names are written before a colon and values never hold an unescaped quote, so the quoted
    // name and its colon mark the member.
    const QString marker = QLatin1Char('"') + column + QStringLiteral("\":");
    const qsizetype at = record.indexOf(marker);
    if (at < 0)
        return false;
    qsizetype start = at + marker.size();
    // Takes an optional minus and the digits after it: from "Tutar":-250, it reads -250. For null
    // or a quoted text the range is empty, the conversion fails and *value is left as it was.
    qsizetype end = start;
    if (end < record.size() && record[end] == QLatin1Char('-'))
        ++end;
    while (end < record.size() && record[end].isDigit())
        ++end;
    bool ok = false;
    const qint64 number = QStringView(record).mid(start, end - start).toLongLong(&ok);
    if (ok)
        *value = number;
    return ok;
}

} // namespace CanonicalRecord
