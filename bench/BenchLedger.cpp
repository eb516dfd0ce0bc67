// What the chained ledger costs. A settle on the file with its ledger entries against the same
// settle on a connection without the ledger's hook, settle by settle in turn in one run (goal at most 1.1x):
// durable, as the program writes, and again without the wait for the disk, the work alone.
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
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int SettlesPerRound = 100;
constexpr int SettleRounds = 21;
constexpr int LedgerEntries = 1000000;
constexpr int VerifyRounds = 3;

// One counter's connection and datasets, settling the accounts it opens.
class Counter
{
public:
    Counter(const QString& path, bool withLedger, bool durable)
        : m_db(path), m_hesap(m_db, Schema::Hesap::Table), m_rapor(m_db, Schema::Rapor::Table)
    {
        // Without the wait for the disk what is left is the work itself.
        if (!durable && !QSqlQuery(m_db.connection()).exec(QStringLiteral("PRAGMA synchronous = OFF")))
            throw std::runtime_error("cannot turn the disk's wait off");
        if (!withLedger)
            m_db.removeWriteHooks(
                [](const WriteHook& hook) { return dynamic_cast<const LedgerHook*>(&hook); });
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
        const QString chained = QDir(folder).filePath(QStringLiteral("defterli-%1.mdb").arg(kind));
        const QString plain = QDir(folder).filePath(QStringLiteral("deftersiz-%1.mdb").arg(kind));
        DatabaseBuilder::create(chained);
        DatabaseBuilder::create(plain);
        Counter with(chained, true, durable);
        Counter without(plain, false, durable);
        // Settle by settle in turn, so both sides meet the same disk from one moment to the next.
        std::vector<double> withTimes;
        std::vector<double> withoutTimes;
        for (int round = 0; round <= SettleRounds; ++round) {
            qint64 withNs = 0;
            qint64 withoutNs = 0;
            for (int i = 0; i < SettlesPerRound; ++i) {
                if (i % 2 == 0) {
                    withNs += with.settleOne(clock);
                    withoutNs += without.settleOne(clock);
                } else {
                    withoutNs += without.settleOne(clock);
                    withNs += with.settleOne(clock);
                }
            }
            if (round == 0)
                continue; // the first warms both
            withTimes.push_back(withNs / 1e6 / SettlesPerRound);
            withoutTimes.push_back(withoutNs / 1e6 / SettlesPerRound);
        }
        const SideBySideResult result{medianOf(withTimes), medianOf(withoutTimes)};
        printRatio(durable ? "settle, file, durable (synchronous FULL)"
                           : "settle, file, no wait for the disk",
                   "with its ledger entries", "without", result, "<= 1.10x");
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
