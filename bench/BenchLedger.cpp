// What the chained ledger costs. A settle on the file with its ledger entries against the same
// settle on a connection without the ledger's hook, settle by settle in turn in one run (goal at most 1.1x):
// durable, as the program writes, and again without the wait for the disk, the work alone. Beside
// them the floor: the same settle writing one row of an entry's size and nothing else.
// And verify over a million entries against sha256sum of the same bytes the digests are taken over
// (goal under 5 s), the database and the bytes both in the page cache.
#include "ManualClock.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "board/AccountFlow.h"
#include "store/Database.h"
#include "store/Dataset.h"
#include "store/Schema.h"
#include "takings/Ledger.h"
#include "takings/LedgerHook.h"
#include "takings/LedgerVerifier.h"
#include "upkeep/DatabaseBuilder.h"

#include "SideBySide.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int SettlesPerRound = 100;
constexpr int SettleRounds = 21;
constexpr int LedgerEntries = 1000000;
constexpr int VerifyRounds = 3;

sqlite3* handleOf(Database& db)
{
    const QVariant handle = db.connection().driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0 || !*static_cast<sqlite3* const*>(handle.data()))
        throw std::runtime_error("no SQLite handle");
    return *static_cast<sqlite3* const*>(handle.data());
}

// The least a settle's entry can cost: a row of a ledger entry's size written after the last, in a
// table of the ledger's own form and in the settle's transaction, with nothing read, no canonical
// text made and no digest taken.
class FloorHook : public WriteHook
{
public:
    explicit FloorHook(Database& db) : m_handle(handleOf(db))
    {
        const QByteArray create = Ledger::createTableStatement(Schema::Engine::SQLite, table()).toUtf8();
        if (sqlite3_exec(m_handle, create.constData(), nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v3(m_handle,
                               "insert into \"DefterTaban\" (\"Sira\", \"Zaman\", \"Tablo\", \"Anahtar\","
                               " \"Islem\", \"Kayit\", \"Toplam\", \"Onceki\", \"Ozet\")"
                               " values (?, '2024-03-15 14:05:00', 'Rapor', ?, 'Ekle', ?, ?, ?, ?)",
                               -1, SQLITE_PREPARE_PERSISTENT, &m_insert, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("floor table: ") + sqlite3_errmsg(m_handle));
    }
    ~FloorHook() override { sqlite3_finalize(m_insert); }
    static QString table() { return QStringLiteral("DefterTaban"); }

    bool watches(const TableDef& table, Kind kind) const override
    {
        return kind == Kind::Insert && table.name == Schema::Rapor::Table;
    }
    void written(Database&, const Write& write) override
    {
        // A settled sale's entry: its record's text and the two digests at their real lengths.
        static const QByteArray kayit(273, 'k');
        static const QByteArray digest(64, 'd');
        sqlite3_bind_int64(m_insert, 1, ++m_sira);
        sqlite3_bind_int64(m_insert, 2, write.rowId);
        sqlite3_bind_text(m_insert, 3, kayit.constData(), int(kayit.size()), SQLITE_STATIC);
        sqlite3_bind_int64(m_insert, 4, m_sira * 150000);
        sqlite3_bind_text(m_insert, 5, digest.constData(), int(digest.size()), SQLITE_STATIC);
        sqlite3_bind_text(m_insert, 6, digest.constData(), int(digest.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(m_insert);
        sqlite3_reset(m_insert);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(std::string("floor entry: ") + sqlite3_errmsg(m_handle));
    }

private:
    sqlite3* m_handle;
    sqlite3_stmt* m_insert = nullptr;
    qint64 m_sira = 0;
};

// What a counter writes beside each settle.
enum class Entries
{
    Ledger, // the ledger's own entries
    None,
    Floor // one row of an entry's size, nothing more (FloorHook)
};

// One counter's connection and datasets, settling the accounts it opens.
class Counter
{
public:
    Counter(const QString& path, Entries entries, bool durable)
        : m_db(path), m_hesap(m_db, Schema::Hesap::Table), m_rapor(m_db, Schema::Rapor::Table)
    {
        // Without the wait for the disk what is left is the work itself.
        if (!durable && !QSqlQuery(m_db.connection()).exec(QStringLiteral("PRAGMA synchronous = OFF")))
            throw std::runtime_error("cannot turn the disk's wait off");
        if (entries != Entries::Ledger)
            m_db.removeWriteHooks(
                [](const WriteHook& hook) { return dynamic_cast<const LedgerHook*>(&hook); });
        if (entries == Entries::Floor)
            m_db.addWriteHook(std::make_shared<FloorHook>(m_db));
        m_hesap.open();
        m_rapor.setRange({Schema::Rapor::Tarih, QDate(), QDate()});
        m_rapor.open();
        m_entry.Kullanici = QStringLiteral("Ayşe");
        m_entry.Bilgisayar = QStringLiteral("PC01");
        m_entry.Secim = QStringLiteral("Normal");
        m_entry.SecimUcret = 150;
    }

    // Nanoseconds of one settle; opening the account and its closing mark are not timed.
    qint64 settleOne(ManualClock& clock)
    {
        const qint64 kod = AccountFlow::openAccount(m_hesap, QStringLiteral("Mehmet"), clock.now(), m_entry);
        AccountFlow::markClosing(m_hesap, kod, 150000, clock.now().addSecs(3600));
        QElapsedTimer timer;
        timer.start();
        AccountFlow::settleAccount(m_db, m_hesap, m_rapor, kod, 150000);
        return timer.nsecsElapsed();
    }

private:
    Database m_db;
    Dataset m_hesap;
    Dataset m_rapor;
    AccountFlow::AccountEntry m_entry;
};

void settles(const QString& folder)
{
    ManualClock clock(QDateTime(QDate(2024, 3, 15), QTime(14, 5, 0)));
    Clock::setInstance(&clock);
    for (const bool durable : {true, false}) {
        const QString kind = durable ? QStringLiteral("durable") : QStringLiteral("fast");
        std::vector<std::unique_ptr<Counter>> counters;
        for (const auto& [name, entries] : {std::pair{QStringLiteral("defterli"), Entries::Ledger},
                                            std::pair{QStringLiteral("deftersiz"), Entries::None},
                                            std::pair{QStringLiteral("taban"), Entries::Floor}}) {
            const QString path = QDir(folder).filePath(QStringLiteral("%1-%2.mdb").arg(name, kind));
            DatabaseBuilder::create(path);
            counters.push_back(std::make_unique<Counter>(path, entries, durable));
        }
        // Settle by settle in turn, each side first as often as the others, so all three meet the
        // same disk from one moment to the next.
        std::vector<std::vector<double>> times(counters.size());
        for (int round = 0; round <= SettleRounds; ++round) {
            std::vector<qint64> ns(counters.size(), 0);
            for (int i = 0; i < SettlesPerRound; ++i) {
                for (size_t k = 0; k < counters.size(); ++k) {
                    const size_t side = (size_t(i) + k) % counters.size();
                    ns[side] += counters[side]->settleOne(clock);
                }
            }
            if (round == 0)
                continue; // the first warms them
            for (size_t side = 0; side < counters.size(); ++side)
                times[side].push_back(ns[side] / 1e6 / SettlesPerRound);
        }
        const double with = medianOf(times[0]);
        const double without = medianOf(times[1]);
        const double floor = medianOf(times[2]);
        printRatio(durable ? "settle, file, durable (synchronous FULL)"
                           : "settle, file, no wait for the disk",
                   "with its ledger entries", "without", {with, without},
                   durable ? "<= 1.10x" : "none: the work alone");
        printRatio(durable ? "  the floor, durable" : "  the floor, no wait for the disk",
                   "one entry's row written alone", "without", {floor, without},
                   "none: one row more and nothing else");
    }
    Clock::setInstance(nullptr);
}

void check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

qint64 entriesIn(const QString& path)
{
    sqlite3* db = nullptr;
    qint64 count = -1;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT count(*) FROM Defter", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        count = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return count;
}

// A million settled sales written straight into a new database, then chained in key order by the
// program's own code, as a database gaining the ledger is; beside it the bytes of every entry's
// digest, one after the other.
void buildLedger(const QString& path, const QString& bytesPath)
{
    for (const QString& file :
         {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm"), bytesPath})
        QFile::remove(file);
    DatabaseBuilder::create(path);
    sqlite3* raw = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), raw, "open");
    // The new database's own records (its settings) are chained again below, among the million.
    sqlite3_stmt* count = nullptr;
    check(sqlite3_prepare_v2(raw, "SELECT count(*) FROM Defter", -1, &count, nullptr), raw, "count");
    check(sqlite3_step(count), raw, "count");
    const int records = LedgerEntries - int(sqlite3_column_int64(count, 0));
    sqlite3_finalize(count);
    check(sqlite3_exec(raw, "PRAGMA synchronous=OFF; BEGIN; DROP TRIGGER DefterSilinmez; DELETE FROM Defter",
                       nullptr, nullptr, nullptr),
          raw, "empty the ledger");
    for (const QString& sql : Ledger::createStatements().filter(QStringLiteral("DefterSilinmez")))
        check(sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, nullptr), raw, "guard");
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(
              raw,
              "INSERT INTO Rapor (Tarih, Kullanici, Bilgisayar, Secim, Basla, Bitir, Ucret, Alinan,"
              " Kalan, Yonetici) VALUES (?, ?, ?, 'Normal', '10:00:00', '11:30:00', ?, ?, ?, 'Mehmet')",
              -1, &stmt, nullptr),
          raw, "prepare");
    quint32 seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < records; ++i) {
        const std::string tarih = QDate(2015, 1, 1).addDays(i / 274).toString(Qt::ISODate).toStdString();
        const std::string user = "Müşteri " + std::to_string(next() % 5000);
        const std::string pc = "PC" + std::to_string(1 + next() % 30);
        const qint64 fee = qint64(next() % 2000) * 5000;
        sqlite3_bind_text(stmt, 1, tarih.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, user.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, pc.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 4, fee);
        sqlite3_bind_int64(stmt, 5, fee - 5000);
        sqlite3_bind_int64(stmt, 6, 5000);
        check(sqlite3_step(stmt), raw, "insert");
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    check(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), raw, "commit");
    sqlite3_close(raw);

    Database db(path);
    {
        Transaction transaction(db);
        Ledger::chainExisting(db);
        transaction.commit();
    }
    QFile bytes(bytesPath);
    if (!bytes.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the bytes of the digests");
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    if (!query.exec(
            QStringLiteral("select Sira, Zaman, Tablo, Anahtar, Islem, Kayit, Toplam, Onceki, Ozet from "
                           "Defter order by Sira")))
        throw std::runtime_error(query.lastError().text().toStdString());
    while (query.next()) {
        LedgerEntry entry;
        entry.sira = query.value(0).toLongLong();
        entry.zaman = query.value(1).toString();
        entry.tablo = query.value(2).toString();
        entry.anahtar = query.value(3).toLongLong();
        entry.islem = query.value(4).toString();
        entry.kayit = query.value(5).toString();
        entry.toplam = query.value(6).toLongLong();
        entry.onceki = query.value(7).toString();
        bytes.write(entry.hashedBytes());
    }
    QSqlQuery(db.connection()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

void verification()
{
    const QString folder = QDir::temp().filePath(QStringLiteral("korvelant-bench"));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("Defter-1M.mdb"));
    const QString bytesPath = QDir(folder).filePath(QStringLiteral("Defter-1M.bytes"));
    if (entriesIn(path) != LedgerEntries || !QFile::exists(bytesPath)) {
        std::printf("building a ledger of %d entries (kept in %s)...\n", LedgerEntries, qPrintable(folder));
        std::fflush(stdout);
        const double ms = millisecondsOf([&] { buildLedger(path, bytesPath); });
        std::printf("chained in %.1f s\n", ms / 1000);
    }
    Database db(path);
    qint64 entries = 0;
    QStringList findings;
    const SideBySideResult result = sideBySide(
        VerifyRounds,
        [&] {
            return millisecondsOf([&] {
                const LedgerVerifier::Result verdict = LedgerVerifier::verify(db.connection());
                entries = verdict.entries;
                findings = verdict.findings;
            });
        },
        [&] {
            return millisecondsOf([&] {
                QProcess sum;
                sum.start(QStringLiteral("sha256sum"), {bytesPath});
                if (!sum.waitForFinished(-1) || sum.exitCode() != 0)
                    throw std::runtime_error("sha256sum failed");
            });
        });
    if (!findings.isEmpty() || entries != LedgerEntries)
        throw std::runtime_error("the ledger did not verify clean: " + findings.value(0).toStdString());
    std::printf("%lld entries, %.0f MB of hashed bytes\n", qlonglong(entries),
                QFileInfo(bytesPath).size() / 1e6);
    printRatio("verify over a million entries", "LedgerVerifier", "sha256sum of the bytes", result,
               "verify under 5000 ms");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const QStringList arguments = app.arguments().mid(1);
    const bool all = arguments.isEmpty();
    try {
        QTemporaryDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/bench-ledger-XXXXXX"));
        if (all || arguments.contains(QStringLiteral("settle")))
            settles(dir.path());
        if (all || arguments.contains(QStringLiteral("verify")))
            verification();
    } catch (const KorvelantError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
