/*
 * Compares the values of an updated account before and after the write and stores the differences
 * as JSON in a journal row; describe() later turns such a row into a sentence. written() runs
 * inside the account's own transaction, so an exception from it refuses the change as well. The
 * JSON names used in written() and describe() must match, and rows already stored carry them too.
 */
#include "AccountChangeTrace.h"

#include "DeletionJournal.h"
#include "ShiftTables.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>

namespace {

namespace G = Schema::Gunluk;
namespace H = Schema::Hesap;

QString q(const QString& name)
{
    return Schema::quotedName(name);
}

// Whether an active operator exists: only then is anyone held to the account's values.
bool shiftsOn(Database& db)
{
    // Below that schema version the shift tables may still be there, so their presence is asked
    // before giving up; without them the query has no table to read.
    if (db.schemaVersion() < Schema::VersionWithShifts && !ShiftTables::exist(db))
        return false;
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    return query.exec(QStringLiteral("select count(*) from %1 where %2 = 1")
                          .arg(q(Schema::Kasiyer::Table), q(Schema::Kasiyer::Aktif))) &&
           query.next() && query.value(0).toLongLong() > 0;
}

// Amounts are stored as whole numbers, so the column's type decides whether one is shown as lira.
// A column the table does not know falls back to the plain number or text.
QString shown(const TableDef& table, const QString& column, const QJsonValue& value)
{
    if (value.isNull() || value.isUndefined())
        return QStringLiteral("(boş)");
    const int index = table.indexOf(column);
    if (index >= 0 && table.columns[index].type == ColumnType::Currency && value.isDouble())
        return Money::liraText(value.toInteger());
    if (value.isDouble())
        return QString::number(value.toInteger());
    return value.toString();
}

} // namespace

QString AccountChangeTrace::journalTable()
{
    return QStringLiteral("Hesap değişikliği");
}

const QStringList& AccountChangeTrace::tracedColumns()
{
    // This order is also the order in which changes are listed in a new journal row.
    static const QStringList columns{H::Tarih,    H::Bilgisayar, H::SecimUcret, H::Ucret,
                                     H::Basla,    H::UcretLim,   H::DakLim,     H::SaatLim};
    return columns;
}

bool AccountChangeTrace::watches(const TableDef& table, Kind kind) const
{
    return kind == Kind::Update && table.name == H::Table;
}

void AccountChangeTrace::written(Database& db, const Write& write)
{
    // A write that did not go through a dataset carries no values, so there is nothing to compare.
    if (!write.before || !write.after)
        return;
    const TableDef& table = write.table;
    // A column missing from the table or from the values reads as null; missing on both sides it
    // counts as unchanged.
    auto value = [&](const QList<QVariant>& values, const QString& column) {
        const int index = table.indexOf(column);
        return index >= 0 && index < values.size() ? values.at(index) : QVariant();
    };
    auto differs = [&](const QString& column) {
        const QVariant was = value(*write.before, column);
        const QVariant is = value(*write.after, column);
        // Null against a value is a change, even when that value is 0. Two values are compared as
        // text, so the number 5 and the text "5" are equal.
        if (was.isNull() != is.isNull())
            return true;
        return !was.isNull() && was.toString() != is.toString();
    };
    // The close's pricing sets the end time and the fee it computed; that fee is not a change.
    const bool pricing = differs(H::Bitir);
    QJsonObject changes;
    for (const QString& column : tracedColumns()) {
        // Only the fee is passed over when the end time changes; the other traced columns are
        // still compared in the same write.
        if (column == H::Ucret && pricing)
            continue;
        if (differs(column))
            changes.insert(column, QJsonObject{{QStringLiteral("Once"), DeletionJournal::storedJson(value(*write.before, column))},
                                               {QStringLiteral("Sonra"), DeletionJournal::storedJson(value(*write.after, column))}});
    }
    // Looked at only for a real change: most writes of an account change none of these.
    if (changes.isEmpty() || !shiftsOn(db))
        return;
    // A QJsonObject keeps its keys sorted, so the listing order is stored separately. The names
    // are joined with commas and split at them again in describe(), so a traced column's name must
    // not contain one.
    const QString order = [&] {
        QStringList names;
        for (const QString& column : tracedColumns()) {
            if (changes.contains(column))
                names << column;
        }
        return names.join(QLatin1Char(','));
    }();
    const QJsonObject kayit{{QStringLiteral("Degisenler"), changes}, {QStringLiteral("Sira"), order}};
    // Thrown rather than logged: an account change that cannot be journaled must not be kept.
    auto failure = [&](const QString& why) {
        return KorvelantError(
            QStringLiteral("Hesap değiştirilmedi: değişiklik günlüğe yazılamadı (%1): %2").arg(db.path(), why));
    };
    QSqlQuery query(db.connection());
    if (!query.prepare(
            QStringLiteral("insert into %1 (%2, %3, %4, %5, %6, %7) values (?, ?, ?, ?, ?, ?) returning %8")
                .arg(q(G::Table), q(G::Zaman), q(G::Tablo), q(G::Anahtar), q(G::Yetkili), q(G::Tarih), q(G::Kayit),
                     q(G::Kod))))
        throw failure(query.lastError().text());
    const QVariant tarih = value(*write.after, H::Tarih);
    query.addBindValue(Clock::instance().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    query.addBindValue(journalTable());
    query.addBindValue(value(*write.after, H::Kod));
    query.addBindValue(DeletionJournal::inCharge(db));
    // Keeps only the first ten characters, the day of a "yyyy-MM-dd HH:mm:ss" text. A missing date
    // is bound as a null of text type.
    query.addBindValue(tarih.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(tarih.toString().left(10)));
    query.addBindValue(QString::fromUtf8(QJsonDocument(kayit).toJson(QJsonDocument::Compact)));
    // The insert returns the new row's key, which is needed below, so a missing row counts as a
    // failure too.
    if (!query.exec() || !query.next())
        throw failure(query.lastError().text());
    const qint64 kod = query.value(0).toLongLong();
    query.finish();
    // Offers the journal row to the hooks in turn. This hook does not start over on it, because
    // watches() accepts only updates of the account table.
    db.offerWrite({Schema::journalTable(), WriteHook::Kind::Insert, kod});
}

QString AccountChangeTrace::describe(const QString& zaman, const QVariant& anahtar, const QString& yetkili,
                                     const QString& kayit)
{
    // Text that is not a JSON object gives an empty one, so the sentence is still built, with no
    // changes in it.
    const QJsonObject record = QJsonDocument::fromJson(kayit.toUtf8()).object();
    const QJsonObject changes = record.value(QStringLiteral("Degisenler")).toObject();
    const TableDef& table = Schema::table(H::Table);
    QStringList parts;
    for (const QString& column : record.value(QStringLiteral("Sira")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QJsonObject change = changes.value(column).toObject();
        // The texts are filled in by one arg() call, so a percent sign inside a stored value is
        // not taken for a placeholder.
        parts << QStringLiteral("%1 %2 → %3")
                     .arg(column, shown(table, column, change.value(QStringLiteral("Once"))),
                          shown(table, column, change.value(QStringLiteral("Sonra"))));
    }
    return QStringLiteral("%1  Hesap tablosunda Kod %2 açık hesabı değiştirildi: %3; yetkili: %4")
        .arg(zaman, anahtar.toString(), parts.join(QStringLiteral(", ")),
             yetkili.isEmpty() ? QStringLiteral("(yok)") : yetkili);
}
