#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVariant>

// One entry of the ledger "Defter", and the exact bytes its digest is taken over.
struct LedgerEntry
{
    qint64 sira = 0;
    QString zaman; // yyyy-MM-dd HH:mm:ss
    QString tablo;
    qint64 anahtar = 0;
    QString islem; // "Ekle", "Değiştir", "Sil"
    QString kayit; // the record in its canonical text
    qint64 toplam = 0; // the grand total after this entry, in ten-thousandths
    QString onceki;    // the previous entry's digest; 64 zeros for the first
    QString ozet;

    static QString insertText() { return QStringLiteral("Ekle"); }
    static QString updateText() { return QStringLiteral("Değiştir"); }
    static QString deleteText() { return QStringLiteral("Sil"); }
    // The digest before the first entry.
    static QString noDigest() { return QString(64, QLatin1Char('0')); }

    // The fields and Onceki, each followed by a line feed, as UTF-8; no field can hold a line feed.
    QByteArray hashedBytes() const;
    // The same bytes from fields already in UTF-8, added to out.
    static void appendHashedBytes(QByteArray& out, qint64 sira, QByteArrayView zaman, QByteArrayView tablo,
                                  qint64 anahtar, QByteArrayView islem, QByteArrayView kayit, qint64 toplam,
                                  QByteArrayView onceki);
    // SHA-256 over hashedBytes(), as 64 lowercase hex digits.
    QString digest() const;
    static QString digestOf(const QByteArray& bytes);
    static QByteArray hexDigestOf(QByteArrayView bytes);
};

// The canonical text of a record: {"Column":value,...} with the columns in the table's order, no
// spaces; a number as its decimal digits, NULL as null, text as a JSON string whose only escapes
// are \" \\ and \u00XX for the control characters.
namespace CanonicalRecord {

QString text(const QStringList& columns, const QList<QVariant>& values);
void appendValue(QString& out, const QVariant& value);
// The integer a member holds; false when it is null, missing or no number.
bool integerMember(const QString& record, const QString& column, qint64* value);

} // namespace CanonicalRecord
