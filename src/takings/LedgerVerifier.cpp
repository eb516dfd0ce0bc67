#include "LedgerVerifier.h"

#include "ChainedTables.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "store/Schema.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <array>
#include <cstring>
#include <sodium.h>

namespace LedgerVerifier {

namespace {

namespace D = Schema::Defter;

QString q(const QString& name)
{
    return Schema::quotedName(name);
}

bool isServer(const QSqlDatabase& connection)
{
    return connection.driverName() == QLatin1String("QPSQL");
}

[[noreturn]] void unreadable(const QSqlQuery& query)
{
    throw KorvelantError(QStringLiteral("Defter denetlenemedi: %1").arg(query.lastError().text()));
}

// What the chain says a record holds now: a fingerprint of its Kayit, so a million records fit in
// memory, and its amount.
struct Chained
{
    std::array<unsigned char, 16> fingerprint{};
    qint64 amount = 0;
    qint64 sira = 0;
    bool removed = false;
};

std::array<unsigned char, 16> fingerprintOf(const QString& kayit)
{
    const QByteArray bytes = kayit.toUtf8();
    unsigned char hash[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(hash, reinterpret_cast<const unsigned char*>(bytes.constData()),
                       static_cast<unsigned long long>(bytes.size()));
    std::array<unsigned char, 16> print;
    std::memcpy(print.data(), hash, print.size());
    return print;
}

// The record's name in a finding: "Rapor tablosunda Kod 12 kaydı", "Ayarlar tablosundaki kayıt".
QString recordName(const QString& table, qint64 key)
{
    const TableDef* def = ChainedTables::definition(table);
    const QString keyColumn = def ? ChainedTables::keyColumnOf(*def) : QStringLiteral("Anahtar");
    if (keyColumn.isEmpty())
        return QStringLiteral("%1 tablosundaki kayıt").arg(table);
    return QStringLiteral("%1 tablosunda %2 %3 kaydı").arg(table, keyColumn).arg(key);
}

QString shownValue(const TableDef* def, const QString& column, const QJsonValue& value)
{
    if (value.isNull() || value.isUndefined())
        return QStringLiteral("boş");
    const int index = def ? def->indexOf(column) : -1;
    if (index >= 0 && def->columns[index].type == ColumnType::Currency && value.isDouble())
        return Money::plainText(value.toInteger(), QLocale()) + QStringLiteral(" TL");
    if (value.isDouble())
        return QString::number(value.toInteger());
    return value.toString();
}

// "Ucret 15 TL iken 10 TL" for every column the two records differ in.
QString differences(const QString& table, const QString& chained, const QString& stored)
{
    const QJsonObject before = QJsonDocument::fromJson(chained.toUtf8()).object();
    const QJsonObject now = QJsonDocument::fromJson(stored.toUtf8()).object();
    const TableDef* def = ChainedTables::definition(table);
    QStringList changed;
    if (def) {
        for (const ColumnDef& column : def->columns) {
            const QJsonValue a = before.value(column.name);
            const QJsonValue b = now.value(column.name);
            if (a != b)
                changed << QStringLiteral("%1 %2 iken %3")
                               .arg(column.name, shownValue(def, column.name, a), shownValue(def, column.name, b));
        }
    }
    return changed.join(QStringLiteral(", "));
}

QString lastChainedKayit(const QSqlDatabase& connection, qint64 sira)
{
    QSqlQuery query(connection);
    query.prepare(QStringLiteral("select %1 from %2 where %3 = ?").arg(q(D::Kayit), q(D::Table), q(D::Sira)));
    query.addBindValue(sira);
    if (!query.exec() || !query.next())
        return QString();
    return query.value(0).toString();
}

class Verification
{
public:
    explicit Verification(const QSqlDatabase& connection) : m_connection(connection) {}

    Result run()
    {
        if (!Ledger::exists(m_connection)) {
            m_result.findings << QStringLiteral("Defter tablosu yok: kayıtlar zincirlenmemiş.");
            return m_result;
        }
        checkGuards();
        readChain();
        for (const ChainedTables::Table* table : ChainedTables::present(m_connection))
            compareTable(*table);
        reportRemovedTables();
        return m_result;
    }

private:
    void checkGuards()
    {
        QStringList guards{QStringLiteral("DefterDegismez"), QStringLiteral("DefterSilinmez")};
        if (isServer(m_connection))
            guards << QStringLiteral("DefterBosaltilmaz");
        QStringList journalGuards{QStringLiteral("GunlukDegismez"), QStringLiteral("GunlukSilinmez")};
        QSqlQuery query(m_connection);
        if (!query.exec(isServer(m_connection)
                            ? QStringLiteral("select tgname from pg_trigger where not tgisinternal")
                            : QStringLiteral("select name from sqlite_master where type = 'trigger'")))
            unreadable(query);
        QSet<QString> present;
        while (query.next())
            present.insert(query.value(0).toString());
        auto missing = [&](const QString& table, const QStringList& names) {
            for (const QString& name : names) {
                if (!present.contains(name))
                    m_result.findings << QStringLiteral("%1 tablosunun %2 tetikleyicisi yok: program dışında "
                                                        "kaldırılmış, kayıtları değiştirilebilir.")
                                             .arg(table, name);
            }
        };
        missing(Ledger::tableName(), guards);
        if (ChainedTables::definition(Schema::Gunluk::Table) && hasTable(Schema::Gunluk::Table))
            missing(Schema::Gunluk::Table, journalGuards);
    }

    bool hasTable(const QString& name) const
    {
        for (const ChainedTables::Table* table : ChainedTables::present(m_connection)) {
            if (table->name == name)
                return true;
        }
        return false;
    }

    void readChain()
    {
        QSqlQuery query(m_connection);
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("select %1, %2, %3, %4, %5, %6, %7, %8, %9 from %10 order by %1")
                            .arg(q(D::Sira), q(D::Zaman), q(D::Tablo), q(D::Anahtar), q(D::Islem), q(D::Kayit),
                                 q(D::Toplam), q(D::Onceki), q(D::Ozet))
                            .arg(q(D::Table))))
            unreadable(query);
        qint64 expected = 1;
        QString previous = LedgerEntry::noDigest();
        qint64 total = 0;
        LedgerEntry entry;
        while (query.next()) {
            entry.sira = query.value(0).toLongLong();
            entry.zaman = query.value(1).toString();
            entry.tablo = query.value(2).toString();
            entry.anahtar = query.value(3).toLongLong();
            entry.islem = query.value(4).toString();
            entry.kayit = query.value(5).toString();
            entry.toplam = query.value(6).toLongLong();
            entry.onceki = query.value(7).toString();
            entry.ozet = query.value(8).toString();
            ++m_result.entries;
            const QString where = QStringLiteral("Defter: Sıra %1 (%2)").arg(entry.sira).arg(recordName(entry.tablo, entry.anahtar));
            if (entry.sira > expected)
                m_result.findings << QStringLiteral("Defter: Sıra %1 ile %2 arasındaki kayıtlar eksik (boşluk).")
                                         .arg(expected - 1)
                                         .arg(entry.sira);
            else if (entry.sira < expected)
                m_result.findings << QStringLiteral("%1 yinelenmiş.").arg(where);
            else if (entry.onceki != previous)
                m_result.findings << QStringLiteral("%1 bir önceki kayda bağlı değil: zincir kopuk.").arg(where);
            if (entry.digest() != entry.ozet)
                m_result.findings << QStringLiteral("%1 program dışında değiştirilmiş: özeti tutmuyor.").arg(where);
            follow(entry, where, &total);
            expected = entry.sira + 1;
            previous = entry.ozet;
        }
        if (query.lastError().isValid())
            unreadable(query);
        m_result.head.sira = entry.sira;
        m_result.head.ozet = m_result.entries > 0 ? entry.ozet : LedgerEntry::noDigest();
        m_result.head.toplam = entry.toplam;
    }

    // The record's state after the entry, and the grand total it must carry.
    void follow(const LedgerEntry& entry, const QString& where, qint64* total)
    {
        const ChainedTables::Table* chained = ChainedTables::find(entry.tablo);
        QHash<qint64, Chained>& records = m_state[entry.tablo];
        Chained& record = records[entry.anahtar];
        qint64 amount = 0;
        if (chained && !chained->amount.isEmpty())
            CanonicalRecord::integerMember(entry.kayit, chained->amount, &amount);
        if (entry.islem == LedgerEntry::deleteText()) {
            *total -= amount;
            record.removed = true;
        } else {
            *total += entry.islem == LedgerEntry::updateText() ? amount - record.amount : amount;
            record.removed = false;
        }
        record.amount = amount;
        record.sira = entry.sira;
        record.fingerprint = fingerprintOf(entry.kayit);
        if (entry.toplam != *total) {
            m_result.findings << QStringLiteral("%1 genel toplamı tutmuyor.").arg(where);
            *total = entry.toplam;
        }
    }

    void compareTable(const ChainedTables::Table& chained)
    {
        const TableDef& def = *ChainedTables::definition(chained.name);
        const QStringList columns = ChainedTables::columnsOf(chained, def);
        const QString keyColumn = ChainedTables::keyColumnOf(def);
        QStringList quoted;
        for (const QString& column : columns)
            quoted << q(column);
        QString sql = QStringLiteral("select %1 from %2").arg(quoted.join(QStringLiteral(", ")), q(def.name));
        if (!keyColumn.isEmpty())
            sql += QStringLiteral(" order by %1").arg(q(keyColumn));
        QSqlQuery query(m_connection);
        query.setForwardOnly(true);
        if (!query.exec(sql))
            unreadable(query);
        m_compared.insert(def.name);
        QHash<qint64, Chained>& records = m_state[def.name];
        QSet<qint64> seen;
        const int keyIndex = columns.indexOf(keyColumn);
        qint64 place = 0;
        QList<QVariant> values;
        QList<std::pair<qint64, QString>> changed;
        while (query.next()) {
            values.clear();
            for (int i = 0; i < columns.size(); ++i)
                values << (query.isNull(i) ? QVariant() : query.value(i));
            const qint64 key = keyIndex >= 0 ? values[keyIndex].toLongLong() : ++place;
            seen.insert(key);
            const QString kayit = CanonicalRecord::text(columns, values);
            const auto it = records.constFind(key);
            if (it == records.constEnd() || it->removed)
                m_result.findings << QStringLiteral("%1 program dışında eklenmiş.").arg(recordName(def.name, key));
            else if (it->fingerprint != fingerprintOf(kayit))
                changed.append({key, kayit});
        }
        if (query.lastError().isValid())
            unreadable(query);
        query.finish();
        for (const auto& [key, kayit] : std::as_const(changed)) {
            const QString chainedKayit = lastChainedKayit(m_connection, records.value(key).sira);
            m_result.findings << QStringLiteral("%1 program dışında değiştirilmiş: %2.")
                                     .arg(recordName(def.name, key), differences(def.name, chainedKayit, kayit));
        }
        QList<qint64> gone;
        for (auto it = records.constBegin(); it != records.constEnd(); ++it) {
            if (!it->removed && !seen.contains(it.key()))
                gone << it.key();
        }
        std::sort(gone.begin(), gone.end());
        for (const qint64 key : std::as_const(gone))
            m_result.findings << QStringLiteral("%1 program dışında silinmiş.").arg(recordName(def.name, key));
    }

    void reportRemovedTables()
    {
        for (auto it = m_state.constBegin(); it != m_state.constEnd(); ++it) {
            if (m_compared.contains(it.key()) || !ChainedTables::definition(it.key()))
                continue;
            m_result.findings << QStringLiteral("%1 tablosu yok: program dışında kaldırılmış.").arg(it.key());
        }
    }

    QSqlDatabase m_connection;
    Result m_result;
    QHash<QString, QHash<qint64, Chained>> m_state;
    QSet<QString> m_compared;
};

// Runs in one read-only snapshot of the database and ends it again.
class Snapshot
{
public:
    explicit Snapshot(QSqlDatabase connection) : m_connection(std::move(connection))
    {
        QSqlQuery query(m_connection);
        if (!query.exec(QStringLiteral("BEGIN")))
            unreadable(query);
        if (isServer(m_connection) &&
            !query.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY")))
            unreadable(query);
    }
    ~Snapshot()
    {
        QSqlQuery query(m_connection);
        query.exec(QStringLiteral("ROLLBACK"));
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

private:
    QSqlDatabase m_connection;
};

} // namespace

Result verify(const QSqlDatabase& connection)
{
    Snapshot snapshot(connection);
    return Verification(connection).run();
}

QString headFinding(const QSqlDatabase& connection, qint64 sira, const QString& digestStart)
{
    QSqlQuery query(connection);
    query.prepare(QStringLiteral("select %1 from %2 where %3 = ?").arg(q(D::Ozet), q(D::Table), q(D::Sira)));
    query.addBindValue(sira);
    if (!query.exec())
        unreadable(query);
    if (!query.next())
        return QStringLiteral("Defter: basılı baş (Sıra %1 · %2) defterde yok: defter kısaltılmış ya da yeniden "
                              "yazılmış.")
            .arg(sira)
            .arg(digestStart);
    const QString ozet = query.value(0).toString();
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
    QSqlQuery then(backup);
    then.setForwardOnly(true);
    QSqlQuery now(current);
    now.setForwardOnly(true);
    if (!then.exec(sql))
        unreadable(then);
    if (!now.exec(sql))
        unreadable(now);
    while (then.next()) {
        const qint64 sira = then.value(0).toLongLong();
        if (!now.next())
            return QStringLiteral("Defter yedekten kısa: yedek %1 Sıra %2'yi tutuyor, şimdiki defterde yok.")
                .arg(backupName)
                .arg(sira);
        if (now.value(0).toLongLong() != sira || now.value(1).toString() != then.value(1).toString())
            return QStringLiteral("Defter: Sıra %1 yedektekinden (%2) farklı: yedekten önceki geçmiş sonradan "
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
