/*
 * Generates and reuses one large SQLite file and runs the benchmark program on it. runOnFixture
 * asks fixturePath for the file, which counts the records of an existing one through countRecords
 * and calls build when the number differs from RecordCount. The count is the sole test of reuse,
 * so a change to the generated values needs the old file removed before it shows. Failures in
 * SQLite calls travel as exceptions through check and end in runOnFixture as a message on stderr
 * and exit code 1.
 */
#pragma once

// The benchmarks' database: a million settled accounts over ten years, built once in the temporary
// folder and kept for the next run.
#include "base/KorvelantError.h"
#include "upkeep/DatabaseBuilder.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QString>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

constexpr int RecordCount = 1000000;
const QDate FirstDay(2015, 1, 1);
const QDate LastDay(2024, 12, 31);

// Row, done and ok all count as success, so the same check serves open, exec, prepare and step.
// The message is read from db at once, because a later call on the connection replaces it.
void check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// Gives -1 when the file can't be opened or has no readable Rapor table. That never equals
// RecordCount, so fixturePath treats such a file like a missing one and builds it.
qint64 countRecords(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand out a handle even when opening fails, and it has to be closed all the
        // same; closing null does nothing.
        sqlite3_close(db);
        return -1;
    }
    sqlite3_stmt* stmt = nullptr;
    qint64 count = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM Rapor", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        count = sqlite3_column_int64(stmt, 0);
    // The statement goes before the connection, since sqlite3_close refuses to close while a
    // statement is left.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return count;
}

// A million settled accounts in the order they were settled, about 274 a day over ten years, with
// fractions, exact halves and change handed back.
void build(const QString& path)
{
    QFile::remove(path);
    // A write-ahead log or shared-memory file left from the old database must not be met by the
    // new one of the same name.
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    DatabaseBuilder::create(path);
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
    // One transaction without disk syncs keeps a million inserts quick. A build that stops before
    // the commit leaves the wrong count, so the next run starts over.
    check(sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(
              db,
              "INSERT INTO Rapor (Tarih, Kullanici, Bilgisayar, Secim, Basla, Bitir, Ucret, Alinan,"
              " Kalan, Yonetici) VALUES (?, ?, ?, 'Normal', ?, ?, ?, ?, ?, 'Mehmet')",
              -1, &stmt, nullptr),
          db, "prepare");
    const qint64 days = FirstDay.daysTo(LastDay) + 1;
    // The fixed seed makes each build produce the same rows, so runs on different builds stay
    // comparable. Adding, dropping or reordering a call of next() changes all the values after it.
    quint32 seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, and the callers take
        // remainders, so the lowest eight are dropped.
        return seed >> 8;
    };
    for (int i = 0; i < RecordCount; ++i) {
        // Spreads the records evenly in rising date order: with 3653 days, records 0 to 273 fall
        // on the first day, record 274 on the second and record 999999 on the last. The product
        // passes the range of int, hence qint64.
        const QDate day = FirstDay.addDays(qint64(i) * days / RecordCount);
        const std::string tarih = day.toString(Qt::ISODate).toStdString();
        const std::string user = "Müşteri " + std::to_string(next() % 5000);
        const std::string pc = "PC" + std::to_string(1 + next() % 30);
        // Hours 8 to 21, so the end an hour later is 22 at most and stays on the same day.
        const int hour = 8 + int(next() % 14);
        char basla[16];
        char bitir[16];
        std::snprintf(basla, sizeof basla, "%02d:%02u:00", hour, next() % 60);
        std::snprintf(bitir, sizeof bitir, "%02d:%02u:00", hour + 1, next() % 60);
        const qint64 fee = qint64(next() % 2000) * 5000; // whole and half lira
        // About one in four pays the fee plus 0 to 29 whole lira; the others pay half a lira less
        // than the fee.
        const qint64 received = next() % 4 == 0 ? fee + qint64(next() % 30) * 10000 : fee - 5000;
        // Works on whole lira, each side cut before subtracting: fee 20000 and received 15000 give
        // 2 - 1 = 1, stored as 10000, while fee 15000 and received 45000 give 1 - 4 = -3, stored
        // as -30000.
        const qint64 owed = (fee / 10000) - (received / 10000);
        sqlite3_bind_text(stmt, 1, tarih.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, user.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, pc.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 4, basla, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 5, bitir, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 6, fee);
        sqlite3_bind_int64(stmt, 7, received);
        sqlite3_bind_int64(stmt, 8, owed * 10000);
        check(sqlite3_step(stmt), db, "insert");
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    // The checkpoint can't run inside the transaction, so it follows the commit; it moves the log
    // into the main file and empties it. ANALYZE then stores the statistics the query planner
    // uses.
    check(sqlite3_exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE); ANALYZE", nullptr, nullptr, nullptr), db,
          "commit");
    sqlite3_close(db);
}

const QString& fixturePath()
{
    // Set up on the first call and kept for the process, so later calls neither count nor build.
    // If build throws, the next call tries again.
    static const QString path = [] {
        const QString dir = QDir::temp().filePath(QStringLiteral("korvelant-bench"));
        QDir().mkpath(dir);
        const QString file = QDir(dir).filePath(QStringLiteral("Korvelant.mdb"));
        if (countRecords(file) != RecordCount)
            build(file);
        return file;
    }();
    return path;
}

// Runs the benchmarks asked for on the command line, the fixture built first, with the Turkish
// locale, then what the caller measures after them; the application object is the caller's.
int runOnFixture(int argc, char** argv, void (*after)() = nullptr)
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        // Called before the benchmarks so that the build isn't part of a measured time and its
        // errors are caught here.
        fixturePath();
        benchmark::RunSpecifiedBenchmarks();
        if (after)
            after();
    } catch (const KorvelantError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace
