/*
 * Checks the ledger against itself and against the tables it records, and returns the differences
 * as findings together with the chain's head. The chain is read once in Sira order, which checks
 * digests, links, numbers and totals and fills a LedgerState; each chained table present is then
 * read and compared with the last states found there. Tables that have gone and, on a file, the
 * DefterSon rows are checked last. The steps share m_state and m_result and depend on their order,
 * and the whole runs inside one transaction so that they see the same data.
 */
#include "LedgerVerifier.h"

#include "ChainedTables.h"
#include "LedgerLast.h"
#include "LedgerRows.h"
#include "LedgerState.h"
#include "Sha256.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "store/Schema.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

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

// The record's name in a finding: "Rapor tablosunda Kod 12 kaydı", "Ayarlar tablosundaki kayıt".
QString recordName(const QString& table, qint64 key)
{
    // A table without a definition is shown with the ledger's own column name, Anahtar. A
    // definition without a key column gives a name without a number, as its key would mean nothing
    // to the reader.
    const TableDef* def = ChainedTables::definition(table);
    const QString keyColumn = def ? ChainedTables::keyColumnOf(*def) : QStringLiteral("Anahtar");
    if (keyColumn.isEmpty())
        return QStringLiteral("%1 tablosundaki kayıt").arg(table);
    return QStringLiteral("%1 tablosunda %2 %3 kaydı").arg(table, keyColumn).arg(key);
}

QString shownValue(const TableDef* def, const QString& column, const QJsonValue& value)
{
    // A member missing from the record and one that is null are both shown as empty.
    if (value.isNull() || value.isUndefined())
        return QStringLiteral("boş");
    const int index = def ? def->indexOf(column) : -1;
    // Currency is shown as an amount of money with its unit; other numbers are shown as plain
    // integers.
    if (index >= 0 && def->columns[index].type == ColumnType::Currency && value.isDouble())
        return Money::plainText(value.toInteger(), QLocale()) + QStringLiteral(" TL");
    if (value.isDouble())
        return QString::number(value.toInteger());
    return value.toString();
}

// "Ucret 15 TL iken 10 TL" for every column the two records differ in.
QString differences(const QString& table, const QString& chained, const QString& stored)
{
    // Text that does not parse gives an empty object, so when the chained Kayit could not be read,
    // the stored values are shown against empty ones.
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
                               .arg(column.name, shownValue(def, column.name, a),
                                    shownValue(def, column.name, b));
        }
    }
    return changed.join(QStringLiteral(", "));
}

QString lastChainedKayit(const QSqlDatabase& connection, qint64 sira)
{
    QSqlQuery query(connection);
    query.prepare(QStringLiteral("select %1 from %2 where %3 = ?").arg(q(D::Kayit), q(D::Table), q(D::Sira)));
    query.addBindValue(sira);
    // An empty result stands for both a failed query and a missing entry; the finding is still
    // reported, with less to say about the old values.
    if (!query.exec() || !query.next())
        return QString();
    return query.value(0).toString();
}

// The amount member of a Kayit ("Ucret":150000), read as CanonicalRecord::integerMember reads it.
qint64 amountIn(QByteArrayView kayit, const QByteArray& marker)
{
    // In canonical text the quotes inside a string value are escaped, so the marker, with its bare
    // quotes and colon, matches a member's name and not part of a value.
    const qsizetype at = kayit.indexOf(marker);
    if (at < 0)
        return 0;
    qsizetype end = at + marker.size();
    const qsizetype start = end;
    // Reads an optional minus and the digits after it: "Ucret":-250, gives -250. A null amount has
    // no digits, fails to convert and counts as 0.
    if (end < kayit.size() && kayit[end] == '-')
        ++end;
    while (end < kayit.size() && kayit[end] >= '0' && kayit[end] <= '9')
        ++end;
    bool ok = false;
    const qint64 number = kayit.sliced(start, end - start).toLongLong(&ok);
    return ok ? number : 0;
}

class Verification
{
public:
    explicit Verification(const QSqlDatabase& connection) : m_connection(connection) {}

    Result run()
    {
        // Without a ledger there is nothing to compare with, so this is the single finding and the
        // head keeps its defaults.
        if (!Ledger::exists(m_connection)) {
            m_result.findings << QStringLiteral("Defter tablosu yok: kayıtlar zincirlenmemiş.");
            return m_result;
        }
        checkGuards();
        // Must come before the tables are compared: it fills m_state with what the entries say,
        // and its check of changes needs the history that compareTable reduces to last states.
        readChain();
        for (const ChainedTables::Table* table : ChainedTables::present(m_connection))
            compareTable(*table);
        // Relies on m_compared, so it follows the comparisons. It also precedes checkLastEntries,
        // which can add a table to m_state merely by looking it up; such a table would otherwise
        // be reported here as removed.
        reportRemovedTables();
        checkLastEntries();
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
        // PostgreSQL makes internal triggers of its own for constraints, which are left out. Names
        // are gathered for the whole database, without regard to the table a trigger belongs to.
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
        // The journal's triggers are expected only where this build chains the journal and the
        // table is present; a missing table is a matter for reportRemovedTables.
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

    // One pass over the entries in Sira order: each digest recomputed over the stored fields as they
    // are, each link and number checked, and what the entry says of its record kept for the tables.
    void readChain()
    {
        // The column numbers used below follow this select list, from Sira at 0 to Ozet at 8.
        // Sorting by Sira is what makes gaps and repeats show as jumps against the expected
        // number.
        const auto rows = LedgerRows::run(
            m_connection, QStringLiteral("select %1, %2, %3, %4, %5, %6, %7, %8, %9 from %10 order by %1")
                              .arg(q(D::Sira), q(D::Zaman), q(D::Tablo), q(D::Anahtar), q(D::Islem),
                                   q(D::Kayit), q(D::Toplam), q(D::Onceki), q(D::Ozet))
                              .arg(q(D::Table)));
        const QByteArray deleteText = LedgerEntry::deleteText().toUtf8();
        const QByteArray updateText = LedgerEntry::updateText().toUtf8();
        // The chain begins at Sira 1 with a total of 0, and its first entry must name noDigest as
        // the digest before it.
        qint64 expected = 1;
        QByteArray previous = LedgerEntry::noDigest().toLatin1();
        qint64 previousTotal = 0;
        qint64 sira = 0;
        qint64 toplam = 0;
        QByteArray bytes;
        char hex[Sha256::HexDigits];
        while (rows->next()) {
            sira = rows->integer(0);
            const QByteArrayView tablo = rows->text(2);
            const qint64 anahtar = rows->integer(3);
            const QByteArrayView islem = rows->text(4);
            const QByteArrayView kayit = rows->text(5);
            toplam = rows->integer(6);
            const QByteArrayView onceki = rows->text(7);
            const QByteArrayView ozet = rows->text(8);
            // Counts the entries and gives this one its place, starting at 0. Unlike Sira it
            // differs even between repeated entries, so it can order a record's history.
            const qint64 order = m_result.entries++;

            bytes.resize(0);
            // Hashes the Onceki stored in the entry, not the digest of the entry before. A broken
            // link and an altered entry are thus found independently of each other.
            LedgerEntry::appendHashedBytes(bytes, sira, rows->text(1), tablo, anahtar, islem, kayit, toplam,
                                           onceki);
            Sha256::hexDigest(bytes, hex);

            LedgerState::Table* table = m_state.table(tablo);
            // Builds the name on demand, since it is needed only when something is wrong with the
            // entry.
            const auto where = [&] {
                return QStringLiteral("Defter: Sıra %1 (%2)").arg(sira).arg(recordName(table->name, anahtar));
            };
            // One finding at most comes from the number and link: after a gap or a repeat the
            // entry read before is not the one to link to. With 5 expected and 8 found, the gap is
            // reported between 4 and 8, and 9 is expected next.
            if (sira > expected)
                chainFinding(sira,
                             QStringLiteral("Defter: Sıra %1 ile %2 arasındaki kayıtlar eksik (boşluk).")
                                 .arg(expected - 1)
                                 .arg(sira));
            else if (sira < expected)
                chainFinding(sira, QStringLiteral("%1 yinelenmiş.").arg(where()));
            else if (onceki != QByteArrayView(previous))
                chainFinding(sira,
                             QStringLiteral("%1 bir önceki kayda bağlı değil: zincir kopuk.").arg(where()));
            if (ozet != QByteArrayView(hex, sizeof hex))
                chainFinding(
                    sira, QStringLiteral("%1 program dışında değiştirilmiş: özeti tutmuyor.").arg(where()));

            // The grand total: an addition adds the amount, a deletion takes it away, a change adds
            // the difference to the record's amount before it (known once every entry is read).
            const qint64 amount = table->amountMarker.isEmpty() ? 0 : amountIn(kayit, table->amountMarker);
            const bool removed = islem == QByteArrayView(deleteText);
            // With a total of 1000 before, a deletion of 300 must leave 700 and an addition of 300
            // must give 1300. A change to 500 that leaves 1200 is put aside as 200 added, which is
            // right if the record held 300 before.
            if (islem == QByteArrayView(updateText))
                m_changes.push_back({table, anahtar, order, sira, toplam - previousTotal, amount});
            else if (toplam != previousTotal + (removed ? -amount : amount))
                chainFinding(sira, QStringLiteral("%1 genel toplamı tutmuyor.").arg(where()));
            // Entries of a table this build has no definition for still take part in the chain
            // checks, but no record states are kept for them.
            if (table->def)
                table->add(anahtar, sira, order, amount, removed, m_state.fingerprint(kayit));
            // Goes on from the values as stored, even after a finding, so one damaged entry does
            // not make those after it look wrong as well.
            expected = sira + 1;
            // Copied, because the view into the row ends when the next one is read.
            previous = ozet.toByteArray();
            previousTotal = toplam;
        }
        checkChanges();
        // checkChanges adds its findings after the pass, so they are sorted back to their Sira
        // here. The stable sort keeps findings of one entry in the order they were made.
        std::stable_sort(m_chainFindings.begin(), m_chainFindings.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& finding : std::as_const(m_chainFindings))
            m_result.findings << finding.second;
        m_result.head.sira = sira;
        // An empty chain has the head 0, noDigest and total 0, the same values the first entry
        // would have to build on.
        m_result.head.ozet = m_result.entries > 0 ? QString::fromLatin1(previous) : LedgerEntry::noDigest();
        m_result.head.toplam = toplam;
    }

    void chainFinding(qint64 sira, const QString& text) { m_chainFindings.append({sira, text}); }

    // A change's total against the amount its record had before it.
    void checkChanges()
    {
        // amountBefore searches by halves and needs sorted records. The full history is still
        // there at this point; the first entry of a key counts from 0.
        m_state.sortAll();
        for (const Change& change : m_changes) {
            const qint64 before = change.table->amountBefore(change.key, change.order);
            // A change from 300 to 500 must have added 200; in a table without amounts both sides
            // must be 0.
            if (change.added != change.amount - before)
                chainFinding(change.sira, QStringLiteral("Defter: Sıra %1 (%2) genel toplamı tutmuyor.")
                                              .arg(change.sira)
                                              .arg(recordName(change.table->name, change.key)));
        }
    }

    // The table read once in key order, each record against what its last entry says of it.
    void compareTable(const ChainedTables::Table& chained)
    {
        const TableDef& def = *ChainedTables::definition(chained.name);
        const QStringList columns = ChainedTables::columnsOf(chained, def);
        const QString keyColumn = ChainedTables::keyColumnOf(def);
        QStringList quoted;
        for (const QString& column : columns)
            quoted << q(column);
        // Made from the same column list as the select, so member i and column i belong together;
        // a different order would give other text and make unchanged records look changed.
        const QList<QByteArray> members = canonicalMembers(columns);
        QString sql = QStringLiteral("select %1 from %2").arg(quoted.join(QStringLiteral(", ")), q(def.name));
        if (!keyColumn.isEmpty())
            sql += QStringLiteral(" order by %1").arg(q(keyColumn));
        LedgerState::Table& records = *m_state.table(def.name.toUtf8());
        // Leaves one record for each key, which find and unseen rely on: an earlier entry left in
        // place would be matched instead of the latest, or be reported as deleted.
        records.lastStates();
        const int keyIndex = int(columns.indexOf(keyColumn));
        qint64 place = 0;
        QList<std::pair<qint64, QString>> changed;
        QByteArray kayit;
        {
            // The rows live in a block of their own so that the statement is finished before
            // lastChainedKayit queries the same connection below.
            const auto rows = LedgerRows::run(m_connection, sql);
            while (rows->next()) {
                // A table without a key column has its rows numbered 1, 2, 3 as they come, and
                // those numbers are looked up as the keys of its entries.
                const qint64 key = keyIndex >= 0 ? rows->integer(keyIndex) : ++place;
                kayit.resize(0); // its room kept for the next row
                appendCanonicalRecord(kayit, members, *rows);
                LedgerState::Record* record = records.find(key);
                // A row whose last entry is a deletion counts as added outside just like one with
                // no entry, as the chain says it should not be there.
                if (!record || record->removed) {
                    m_result.findings
                        << QStringLiteral("%1 program dışında eklenmiş.").arg(recordName(def.name, key));
                    continue;
                }
                // Marked before the contents are compared, so a changed record is not reported as
                // deleted too.
                record->seen = true;
                // The fingerprint shows that a record differs but not how, so the present text is
                // kept until the chained one can be read.
                if (record->fingerprint != m_state.fingerprint(kayit))
                    changed.append({key, QString::fromUtf8(kayit)});
            }
        }
        m_compared.insert(def.name);
        for (const auto& [key, text] : std::as_const(changed)) {
            // find cannot give null here: the key was found in the loop above and the records have
            // not changed since.
            const QString chainedKayit = lastChainedKayit(m_connection, records.find(key)->sira);
            m_result.findings << QStringLiteral("%1 program dışında değiştirilmiş: %2.")
                                     .arg(recordName(def.name, key),
                                          differences(def.name, chainedKayit, text));
        }
        for (const qint64 key : records.unseen())
            m_result.findings
                << QStringLiteral("%1 program dışında silinmiş.").arg(recordName(def.name, key));
    }

    void reportRemovedTables()
    {
        for (const LedgerState::Table* table : m_state.tables()) {
            // Entries of tables without a definition were not kept, so nothing is said of them.
            // What remains has entries in the chain but was not among the tables present.
            if (!table->def || m_compared.contains(table->name))
                continue;
            m_result.findings
                << QStringLiteral("%1 tablosu yok: program dışında kaldırılmış.").arg(table->name);
        }
    }

    // A file's writes find a record's last entry through DefterSon: each Sira it holds must be that.
    void checkLastEntries()
    {
        if (isServer(m_connection))
            return;
        QSqlQuery query(m_connection);
        query.setForwardOnly(true);
        // The table is looked for first, as selecting from one that does not exist would be an
        // error instead of an empty answer.
        if (!query.exec(
                QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = '%1'")
                    .arg(LedgerLast::tableName())) ||
            !query.next() || query.value(0).toLongLong() == 0)
            return;
        if (!query.exec(QStringLiteral("select %1, %2, %3 from %4 order by %1, %2")
                            .arg(q(D::Tablo), q(D::Anahtar), q(D::Sira), q(LedgerLast::tableName()))))
            unreadable(query);
        while (query.next()) {
            const QString tablo = query.value(0).toString();
            const qint64 key = query.value(1).toLongLong();
            // Works on tables already reduced to last states and on those merely sorted. A key
            // without kept entries gives 0, so a row that points to Sira 12 for it is reported
            // with 0 as the ledger's number.
            const qint64 last = m_state.table(tablo.toUtf8())->lastSira(key);
            if (last != query.value(2).toLongLong())
                m_result.findings << QStringLiteral("%1: %2 için son defter kaydı Sıra %3 gösteriliyor, "
                                                    "defterde Sıra %4: program dışında değiştirilmiş.")
                                         .arg(LedgerLast::tableName(), recordName(tablo, key))
                                         .arg(query.value(2).toLongLong())
                                         .arg(last);
        }
        // next() returns false at an error as well as at the end; unchecked, a read that broke off
        // would pass for a complete one.
        if (query.lastError().isValid())
            unreadable(query);
    }

    struct Change
    {
        // Owned by m_state, which keeps it in place while further tables are added.
        LedgerState::Table* table;
        qint64 key;
        qint64 order;
        qint64 sira;
        qint64 added; // what the entry added to the grand total
        qint64 amount;
    };

    QSqlDatabase m_connection;
    Result m_result;
    LedgerState m_state;
    // Changes wait here until the chain has been read, because entries are sorted for lookup only
    // then.
    std::vector<Change> m_changes;
    QList<std::pair<qint64, QString>> m_chainFindings;
    // Names of the tables read by compareTable, whether or not they gave findings.
    QSet<QString> m_compared;
};

// Runs in one read-only snapshot of the database and ends it again.
class Snapshot
{
public:
    explicit Snapshot(QSqlDatabase connection) : m_connection(std::move(connection))
    {
        // On a file, BEGIN fails if the connection already has a transaction open, so verify must
        // be called outside one. SQLite takes the snapshot at the first read, not here.
        QSqlQuery query(m_connection);
        if (!query.exec(QStringLiteral("BEGIN")))
            unreadable(query);
        // PostgreSQL accepts the isolation level only before the transaction's first query. Under
        // its default level each statement would see newer commits, and a record written between
        // reading the chain and its table would look like an outside change.
        if (isServer(m_connection) &&
            !query.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY")))
            unreadable(query);
    }
    ~Snapshot()
    {
        QSqlQuery query(m_connection);
        // The check has written nothing, so rolling back loses nothing and ends the transaction
        // also when an exception passes through. The result is not looked at, since a destructor
        // must not throw.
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
    // Declared first so that it outlives the Verification, whose statements are done before the
    // transaction ends.
    Snapshot snapshot(connection);
    return Verification(connection).run();
}

} // namespace LedgerVerifier
