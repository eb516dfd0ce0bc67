// Open-and-settle pairs a second on the file, durable (WAL, synchronous FULL): the program's
// datasets against the same kind of statements through the SQLite C library, prepared once, with
// the same pragmas, alternated in one run. Prints each side's median and their ratio.
#include "ManualClock.h"
#include "base/Clock.h"
#include "board/AccountFlow.h"
#include "store/ColumnCodec.h"
#include "store/Database.h"
#include "store/Dataset.h"
#include "store/Schema.h"
#include "upkeep/DatabaseBuilder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QSqlDriver>
#include <QStringList>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

constexpr int PairsPerRound = 200;
constexpr int Rounds = 7;
// Raised by the trace callback and printed by main. A plain global serves because the callback
// gets no context pointer here.
int g_statements = 0;

int countStatement(unsigned, void*, void*, void*)
{
    ++g_statements;
    return 0;
}

// Qt hands out the driver's handle as a QVariant holding a sqlite3*, so constData() points at that
// pointer and needs one more dereference. The connection must be open, and the handle stays the
// driver's to close.
sqlite3* handleOf(Database& db)
{
    const QVariant handle = db.connection().driver()->handle();
    return *static_cast<sqlite3* const*>(handle.constData());
}

// Returns pairs a second. Opening the database and both datasets happens before the timer starts,
// so only the account work is measured.
double programRound(const QString& path, bool traceOne)
{
    Database db(path);
    ManualClock clock(QDateTime(QDate(2024, 3, 15), QTime(14, 5, 0)));
    // The global clock points at a local object, so it must be set back to null before this
    // function returns.
    Clock::setInstance(&clock);
    Dataset hesap(db, QStringLiteral("Hesap"));
    Dataset rapor(db, QStringLiteral("Rapor"));
    hesap.open();
    rapor.setRange({Schema::Rapor::Tarih, QDate(), QDate()});
    rapor.open();
    AccountFlow::AccountEntry entry;
    entry.Kullanici = QStringLiteral("Ayşe");
    entry.Bilgisayar = QStringLiteral("PC01");
    entry.Secim = QStringLiteral("Normal");
    entry.SecimUcret = 150;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < PairsPerRound; ++i) {
        // Pair 0 runs untraced, so statements run only on first use stay out of the count. The
        // trace comes off after pair 1, leaving the count of exactly one pair.
        if (traceOne && i == 1) {
            g_statements = 0;
            sqlite3_trace_v2(handleOf(db), SQLITE_TRACE_STMT, countStatement, nullptr);
        }
        const qint64 kod = AccountFlow::openAccount(hesap, QStringLiteral("Mehmet"), clock.now(), entry);
        AccountFlow::markClosing(hesap, kod, 150, clock.now().addSecs(3600));
        AccountFlow::settleAccount(db, hesap, rapor, kod, 150);
        if (traceOne && i == 1)
            sqlite3_trace_v2(handleOf(db), 0, nullptr, nullptr);
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    Clock::setInstance(nullptr);
    return PairsPerRound / seconds;
}

// The message is the connection's latest error, so call this straight after the call it judges,
// before another one replaces the text.
void check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// The caller owns the statement and must finalize it. The UTF-8 temporary lives until the whole
// call expression ends, long enough for SQLite to read the text.
sqlite3_stmt* prepare(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* statement = nullptr;
    check(
        sqlite3_prepare_v3(db, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr),
        db, "prepare");
    return statement;
}

// Any rows are stepped over and dropped. The reset is what lets the next pair bind again: SQLite
// refuses new values on a statement that has been stepped but not reset.
void run(sqlite3* db, sqlite3_stmt* statement)
{
    while (true) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE)
            break;
        check(rc, db, "step");
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

// Binds one value of each writable column, from first; returns the next parameter.
int bindRecord(sqlite3_stmt* statement, const TableDef& table, int first, int round)
{
    int at = first;
    for (const ColumnDef& column : table.columns) {
        // The SQL built in libraryRound leaves out the same columns in the same order. If the two
        // filters differed, values would land on the wrong parameters.
        if (!ColumnCodec::of(column).isWritable())
            continue;
        // Rounds 0, 1 and 2 give 150, 151 and 152, so a row's state can be told by its number. The
        // date literal outlives the statement, so SQLite need not copy it.
        if (ColumnCodec::of(column).isWhole())
            sqlite3_bind_int64(statement, at++, 150 + round % 3);
        else
            sqlite3_bind_text(statement, at++, "2024-03-15", -1, SQLITE_STATIC);
    }
    return at;
}

// The program's statements for a pair: the account's insert, the closing mark's checked update,
// then in one transaction the settle's checked update, Rapor's insert and the account's deletion.
double libraryRound(const QString& path)
{
    sqlite3* db = nullptr;
    // Without the create flag a missing file is an error, not a new empty database.
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
    for (const char* pragma : {"PRAGMA busy_timeout = 2000", "PRAGMA foreign_keys = OFF",
                               "PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL"})
        check(sqlite3_exec(db, pragma, nullptr, nullptr, nullptr), db, pragma);
    const TableDef& hesap = Schema::table(QStringLiteral("Hesap"));
    const TableDef& rapor = Schema::table(QStringLiteral("Rapor"));
    auto insertSql = [](const TableDef& table) {
        QStringList names;
        QStringList marks;
        for (const ColumnDef& c : table.columns) {
            if (ColumnCodec::of(c).isWritable()) {
                names << Schema::quotedName(c.name);
                marks << QStringLiteral("?");
            }
        }
        return QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(Schema::quotedName(table.name), names.join(QStringLiteral(", ")),
                 marks.join(QStringLiteral(", ")));
    };
    // The check uses "is" because "= ?" is never true for a null, while "is ?" matches null with
    // null.
    QStringList sets;
    QStringList same;
    for (const ColumnDef& c : hesap.columns) {
        if (ColumnCodec::of(c).isWritable()) {
            sets << Schema::quotedName(c.name) + QStringLiteral(" = ?");
            same << Schema::quotedName(c.name) + QStringLiteral(" is ?");
        }
    }
    sqlite3_stmt* insertHesap = prepare(db, insertSql(hesap));
    sqlite3_stmt* insertRapor = prepare(db, insertSql(rapor));
    // With n writable columns, parameters 1 to n are the new values, n + 1 is the rowid and n + 2
    // to 2n + 1 are the old values.
    sqlite3_stmt* update =
        prepare(db, QStringLiteral("update \"Hesap\" set %1 where rowid = ? and %2")
                        .arg(sets.join(QStringLiteral(", ")), same.join(QStringLiteral(" and "))));
    sqlite3_stmt* remove = prepare(db, QStringLiteral("delete from \"Hesap\" where rowid = ?"));
    sqlite3_stmt* begin = prepare(db, QStringLiteral("BEGIN IMMEDIATE"));
    sqlite3_stmt* commit = prepare(db, QStringLiteral("COMMIT"));
    QElapsedTimer timer;
    timer.start();
    // Statements outside BEGIN commit by themselves, so a pair makes three durable commits: the
    // insert, the first update and the transaction.
    for (int i = 0; i < PairsPerRound; ++i) {
        bindRecord(insertHesap, hesap, 1, 0);
        run(db, insertHesap);
        // Read before the insert into Rapor, which replaces the connection's last rowid.
        const sqlite3_int64 key = sqlite3_last_insert_rowid(db);
        // Step 0 turns 150 into 151 and step 1 turns 151 into 152, each checking the values left
        // before it. A mismatch would update no row and still end in SQLITE_DONE, so run would not
        // notice.
        for (int step = 0; step < 2; ++step) {
            if (step == 1)
                run(db, begin);
            const int at = bindRecord(update, hesap, 1, step + 1);
            sqlite3_bind_int64(update, at, key);
            bindRecord(update, hesap, at + 1, step);
            run(db, update);
        }
        bindRecord(insertRapor, rapor, 1, 2);
        run(db, insertRapor);
        sqlite3_bind_int64(remove, 1, key);
        run(db, remove);
        run(db, commit);
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    // sqlite3_close refuses a connection that still has unfinalized statements. The timer has
    // already been read, so closing costs the result nothing.
    for (sqlite3_stmt* s : {insertHesap, insertRapor, update, remove, begin, commit})
        sqlite3_finalize(s);
    sqlite3_close(db);
    return PairsPerRound / seconds;
}

// Sorts its own copy. Seven values give index 3, the fourth smallest; an even count would give the
// upper middle one. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    try {
        // A system temporary folder may live in memory, where a sync costs almost nothing, so the
        // files go beside the executable.
        QTemporaryDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/bench-settle-XXXXXX"));
        const QString programFile = dir.filePath(QStringLiteral("program.mdb"));
        const QString libraryFile = dir.filePath(QStringLiteral("library.mdb"));
        DatabaseBuilder::create(programFile);
        DatabaseBuilder::create(libraryFile);
        std::vector<double> program;
        std::vector<double> library;
        // Both files are kept across rounds and grow: the library side leaves 200 rows in Rapor
        // each round, 1400 by the end.
        for (int round = 0; round < Rounds; ++round) {
            program.push_back(programRound(programFile, round == 0));
            library.push_back(libraryRound(libraryFile));
        }
        const double p = median(program);
        const double l = median(library);
        // The 7 is a literal matching libraryRound's loop: insert, update, BEGIN, update, insert,
        // delete, COMMIT. Change both together.
        std::printf("statements of one program pair: %d (library: 7, BEGIN and COMMIT among them)\n",
                    g_statements);
        // A ratio above 1 means the program is faster; 400 against 500 pairs prints 0.80x. The
        // goal is only printed and does not affect the exit code.
        std::printf("open+settle pairs/s, file, durable: program %.0f, SQLite C library %.0f, ratio %.2fx "
                    "(goal >= 0.80x)\n",
                    p, l, p / l);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
