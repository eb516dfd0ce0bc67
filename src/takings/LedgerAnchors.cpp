/*
 * Compares the ledger with evidence kept elsewhere: the head on an old printout, or the ledger
 * inside a backup. Both checks rest on Sira and Ozet alone and recompute no digest. Each answers
 * with a finding in words, and an empty string means that nothing disagreed.
 */
#include "LedgerRows.h"
#include "LedgerVerifier.h"
#include "base/KorvelantError.h"
#include "store/Schema.h"

#include <QSqlError>
#include <QSqlQuery>

// The checks against what lies outside the database: a head printed earlier and a backup's chain.
namespace LedgerVerifier {

namespace {

namespace D = Schema::Defter;

QString q(const QString& name)
{
    return Schema::quotedName(name);
}

[[noreturn]] void unreadable(const QSqlQuery& query)
{
    throw KorvelantError(QStringLiteral("Defter denetlenemedi: %1").arg(query.lastError().text()));
}

} // namespace

QString headFinding(const QSqlDatabase& connection, qint64 sira, const QString& digestStart)
{
    QSqlQuery query(connection);
    query.prepare(QStringLiteral("select %1 from %2 where %3 = ?").arg(q(D::Ozet), q(D::Table), q(D::Sira)));
    query.addBindValue(sira);
    if (!query.exec())
        unreadable(query);
    if (!query.next())
        return QStringLiteral(
                   "Defter: basılı baş (Sıra %1 · %2) defterde yok: defter kısaltılmış ya da yeniden "
                   "yazılmış.")
            .arg(sira)
            .arg(digestStart);
    const QString ozet = query.value(0).toString();
    // Any text starts with an empty string, so an empty digestStart is turned down here instead of
    // matching every entry. The printed start is lowered first because stored digests are
    // lowercase hex.
    if (digestStart.isEmpty() || !ozet.startsWith(digestStart.toLower()))
        return QStringLiteral("Defter: Sıra %1 basılı özetle (%2) tutmuyor, özeti şimdi %3: defter yeniden "
                              "yazılmış.")
            .arg(sira)
            .arg(digestStart, ozet.left(16));
    return QString();
}

QString againstFinding(const QSqlDatabase& current, const QSqlDatabase& backup, const QString& backupName)
{
    if (!Ledger::exists(backup))
        return QStringLiteral("Yedekte defter yok: %1").arg(backupName);
    const QString sql =
        QStringLiteral("select %1, %2 from %3 order by %1").arg(q(D::Sira), q(D::Ozet), q(D::Table));
    const auto then = LedgerRows::run(backup, sql);
    const auto now = LedgerRows::run(current, sql);
    // Both ledgers are walked in step by Sira, and the walk ends with the backup's last entry, so
    // entries added since the backup are accepted. With 10 entries in the backup, a ledger of 12
    // passes if its first 10 agree, while one of 8 is reported as short at Sira 9.
    while (then->next()) {
        const qint64 sira = then->integer(0);
        if (!now->next())
            return QStringLiteral("Defter yedekten kısa: yedek %1 Sıra %2'yi tutuyor, şimdiki defterde yok.")
                .arg(backupName)
                .arg(sira);
        if (now->integer(0) != sira || now->text(1) != then->text(1))
            return QStringLiteral(
                       "Defter: Sıra %1 yedektekinden (%2) farklı: yedekten önceki geçmiş sonradan "
                       "yeniden yazılmış.")
                .arg(sira)
                .arg(backupName);
    }
    return QString();
}

QString intactText(const Result& result)
{
    return QStringLiteral("Defter sağlam: %1 kayıt, son Sıra %2, özet %3")
        .arg(result.entries)
        .arg(result.head.sira)
        .arg(result.head.ozet.left(16));
}

} // namespace LedgerVerifier
