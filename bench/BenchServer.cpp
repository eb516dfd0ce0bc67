// The store on a PostgreSQL server: the report's selection over a million settled accounts through
// the program's dataset against psql running the same statements on the same server, and one
// settle's round trip. Ends with the year's report side by side with psql and a settle side by side
// with pgbench -M prepared running the statements the program sent, each with its ratio. The server
// is a throwaway one the benchmark starts (the tests' script) unless KORVELANT_BENCH_SERVER names a
// superuser's connection URI.
#include "ManualClock.h"
#include "BenchServerSupport.h"
#include "ReportPass.h"
#include "SideBySide.h"

#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "board/AccountFlow.h"
#include "board/Board.h"
#include "store/Database.h"
#include "store/Dataset.h"
#include "store/ServerAddress.h"
#include "takings/ReportTotals.h"
#include "takings/ReportTotalsQuery.h"
#include "upkeep/DatabaseBuilder.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

// Used both to fill the table and to recognise one already filled, so a change here makes the next
// run build the database again.
constexpr int RecordCount = 1000000;

// Dereferences the pointer main sets, so nothing here may run before that or after main clears it.
BenchServer& server()
{
    return *BenchServer::current();
}

QString addressOf(const QString& database)
{
    return server().addressOf(database);
}

// A million settled accounts over ten years, about 274 a day, made on the server in one statement.
QString reportDatabase()
{
    // A static's initializer runs once per process, so later calls only return the address. If it
    // throws, the next call tries again.
    static const QString address = [] {
        const QString name = QStringLiteral("korvelant_bench_report");
        // scalar gives -1 when the database or table is absent, so a fresh server falls through to
        // the build, while a kept server with the full count is reused.
        if (server().scalar(name, QStringLiteral("select count(*) from \"Rapor\"")) == RecordCount)
            return addressOf(name);
        server().recreate(name);
        DatabaseBuilder::create(addressOf(name));
        // The series is bigint because i * 3653 passes the range of a 32-bit integer. The last i,
        // 999999, gives day 3652, which is 2024-12-31. Amounts follow from i too: i = 2 gives
        // Ucret 62 * 5000 = 310000, Alinan 305000 and Kalan (31 - 30) * 10000 = 10000, while i = 1
        // gives 155000, 150000 and 0. VACUUM is a statement of its own, since it cannot run in a
        // transaction block.
        server().adminRun({QStringLiteral(
                      "INSERT INTO \"Rapor\" (\"Tarih\", \"Kullanici\", \"Bilgisayar\", \"Secim\", \"Basla\","
                      " \"Bitir\", \"Ucret\", \"Alinan\", \"Kalan\", \"Yonetici\")"
                      " SELECT to_char(date '2015-01-01' + (i * 3653 / %1)::int, 'YYYY-MM-DD'),"
                      " 'Müşteri ' || (i * 7919 % 5000), 'PC' || (1 + i % 30), 'Normal', '10:00:00',"
                      " '11:30:00', (i * 31 % 2000) * 5000, (i * 31 % 2000) * 5000 - 5000,"
                      " (((i * 31 % 2000) * 5000) / 10000 - ((i * 31 % 2000) * 5000 - 5000) / 10000) * 10000,"
                      " 'Mehmet' FROM generate_series(0::bigint, %2) AS i")
                      .arg(RecordCount)
                      .arg(RecordCount - 1),
                  QStringLiteral("VACUUM ANALYZE \"Rapor\"")},
                 name);
        return addressOf(name);
    }();
    return address;
}

// The program's way, as the report window takes it (the same pass as on the file).
void BM_ServerReportDataset(benchmark::State& state)
{
    Database db(reportDatabase());
    reportPass(state, db, false);
}

// The same statements through psql on the same server: the totals, then the last screen of the
// range in stored order (by the key), as the dataset reads it, one psql session kept open as the
// program keeps its connection.
class PsqlReport
{
public:
    // Builds the whole script once, so that a pass has only to send it and read the answer.
    explicit PsqlReport(const ReportRange& range)
    {
        const QString from = QLatin1Char('\'') + range.from.toString(Qt::ISODate) + QLatin1Char('\'');
        // The range includes its last day, so the upper bound is the day after, compared with <: a
        // range to 2024-12-31 reads below '2025-01-01'.
        const QString next = QLatin1Char('\'') + range.to.addDays(1).toString(Qt::ISODate) + QLatin1Char('\'');
        QString totals = ReportTotalsQuery::sql(Schema::Engine::PostgreSQL);
        // Each turn fills the leftmost ? still there, so the values must come in the order of
        // their places.
        for (const QVariant& value : ReportTotalsQuery::values(range.from, range.to))
            totals.replace(totals.indexOf(QLatin1Char('?')), 1,
                           QLatin1Char('\'') + value.toString() + QLatin1Char('\''));
        // Needed before the script is put together, because the last screen's OFFSET is worked out
        // from it.
        m_count = server().scalar(
            QStringLiteral("korvelant_bench_report"),
            QStringLiteral("select count(*) from \"Rapor\" where \"Tarih\" >= %1 and \"Tarih\" < %2").arg(from, next));
        // The offset is the count less one screen, held at 0 when the range has fewer records than
        // a screen.
        const QString rows =
            QStringLiteral("SELECT \"Kod\", \"Tarih\", \"Bilgisayar\", \"Kullanici\", \"Secim\","
                           " \"SecimUcret\", \"Ucret\", \"Alinan\", \"Kalan\", \"Ucret2\", \"Basla\","
                           " \"Bitir\", \"UcretLim\", \"DakLim\", \"SaatLim\", \"Yonetici\" FROM \"Rapor\""
                           " WHERE \"Tarih\" >= %1 AND \"Tarih\" < %2 ORDER BY \"Kod\""
                           " LIMIT %3 OFFSET %4")
                .arg(from, next)
                .arg(ScreenRows)
                .arg(qMax<qint64>(0, m_count - ScreenRows));
        // The \echo comes after the three statements, so its word in the output means that all
        // their answers have arrived.
        m_script = (QStringLiteral("SELECT count(*) FROM \"Rapor\" WHERE \"Tarih\" >= %1 AND \"Tarih\" < %2;\n")
                        .arg(from, next) +
                    totals + QStringLiteral(";\n") + rows + QStringLiteral(";\n\\echo korvelant-done\n"))
                       .toUtf8();
        // -X leaves out the user's psqlrc, and -q, -A and -t cut the output down to bare rows.
        // waitForStarted tells only that the process runs; a connection that fails shows later, as
        // a pass without an answer.
        m_psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),
                                              QStringLiteral("-t"), QStringLiteral("-d"), reportDatabase()});
        if (!m_psql.waitForStarted())
            throw std::runtime_error("psql could not be started");
    }
    ~PsqlReport()
    {
        // End of input makes psql leave, so the wait can end without killing it.
        m_psql.closeWriteChannel();
        m_psql.waitForFinished();
    }

    void pass()
    {
        m_psql.write(m_script);
        QByteArray out;
        // The marker may arrive split between two reads, so it is looked for in everything
        // gathered so far. The 30 seconds apply to each wait for more output, not to the whole
        // pass.
        while (!out.contains("korvelant-done")) {
            if (!m_psql.waitForReadyRead(30000))
                throw std::runtime_error("psql gave no answer");
            out += m_psql.readAllStandardOutput();
        }
        benchmark::DoNotOptimize(out);
    }
    qint64 count() const { return m_count; }

private:
    QProcess m_psql;
    QByteArray m_script;
    qint64 m_count = 0;
};

void BM_ServerReportPsql(benchmark::State& state)
{
    // Made before the loop, so the count query and the start of the process are not timed.
    PsqlReport psql(reportRangeOf(int(state.range(0))));
    for (auto _ : state)
        psql.pass();
    state.counters["records"] = double(psql.count());
}

// The program's settle and what comes before it, on a database of its own.
class ProgramSettle
{
public:
    // Two of these must not live at once: each recreates the same database, and PostgreSQL will
    // not drop one that has a session connected.
    ProgramSettle()
        : m_clock(QDateTime(QDate(2024, 3, 15), QTime(14, 5, 0))), m_db(prepared()),
          m_hesap(m_db, QStringLiteral("Hesap")), m_rapor(m_db, QStringLiteral("Rapor"))
    {
        // The installed clock is a member, so the destructor takes it out again before it dies.
        Clock::setInstance(&m_clock);
        m_entry.Kullanici = QStringLiteral("Ayşe");
        m_entry.Bilgisayar = QStringLiteral("PC01");
        m_entry.Secim = QStringLiteral("Normal");
        m_entry.SecimUcret = 150;
    }
    ~ProgramSettle() { Clock::setInstance(nullptr); }

    // Kept apart from the constructor so that settleScript can start its trace first and see the
    // statements the datasets prepare.
    void openDatasets()
    {
        m_hesap.open();
        m_rapor.setRange({Schema::Rapor::Tarih, QDate(), QDate()});
        m_rapor.open();
    }
    // Leaves an account ready to settle, its closing marked one hour after the clock's time, and
    // returns the key settle needs. A settle deletes the account, so each one takes a new key from
    // here.
    qint64 open()
    {
        const qint64 kod = AccountFlow::openAccount(m_hesap, QStringLiteral("Mehmet"), m_clock.now(), m_entry);
        AccountFlow::markClosing(m_hesap, kod, 150, m_clock.now().addSecs(3600));
        return kod;
    }
    void settle(qint64 kod) { AccountFlow::settleAccount(m_db, m_hesap, m_rapor, kod, 150); }
    Database& db() { return m_db; }

private:
    // Static because it runs in the initializer list, while the object's members are still being
    // made. After these setval calls the sequences go on from 7300001 and 8300001.
    static QString prepared()
    {
        const QString name = QStringLiteral("korvelant_bench_settle");
        server().recreate(name);
        DatabaseBuilder::create(addressOf(name), true);
        // Keys far from every other value a statement binds, so the script finds the account's key.
        server().adminRun({QStringLiteral("select setval(pg_get_serial_sequence('\"Hesap\"', 'Kod'), 7300000)"),
                           QStringLiteral("select setval(pg_get_serial_sequence('\"Rapor\"', 'Kod'), 8300000)")},
                          name);
        return addressOf(name);
    }

    // Members are made in this order and destroyed in reverse: the datasets need the open
    // database, and must be gone before it.
    ManualClock m_clock;
    Database m_db;
    Dataset m_hesap;
    Dataset m_rapor;
    AccountFlow::AccountEntry m_entry;
};

// One settle on the server: the account's last values, its Rapor record and its deletion from
// Hesap, one transaction. Opening the account is not counted.
void BM_ServerSettle(benchmark::State& state)
{
    ProgramSettle program;
    program.openDatasets();
    for (auto _ : state) {
        // The settle below uses up its account, so each turn opens another with the timer stopped.
        state.PauseTiming();
        const qint64 kod = program.open();
        state.ResumeTiming();
        program.settle(kod);
    }
}

// The statements one open-and-settle of the program sent, read from libpq's trace of its
// connection, as a pgbench script: each statement with its values as variables (pgbench prepares
// them once), the new account's key taken from the insert's answer.
struct SettleScript
{
    QString script;
    QStringList variables; // name=value, for pgbench -D
    // The script holds the opening statements first and the settle's after them; runPgbench uses
    // these two counts to tell pgbench's latency lines apart.
    int openStatements = 0;
    int settleStatements = 0;
};

// The values of an EXECUTE's list as the driver writes them: quoted texts, numbers and NULL; a null
// value is given as a null QString.
QStringList executeValues(const QString& list)
{
    // For example, the list 'it''s', 42, NULL gives it's, then 42, then a null QString.
    QStringList values;
    int at = 0;
    while (at < list.size()) {
        while (at < list.size() && (list[at] == QLatin1Char(' ') || list[at] == QLatin1Char(',')))
            ++at;
        if (at >= list.size())
            break;
        if (list[at] == QLatin1Char('\'')) {
            QString text = QStringLiteral(""); // not null
            ++at;
            while (at < list.size()) {
                if (list[at] == QLatin1Char('\'')) {
                    // Two quotes together stand for one inside the text; a single one ends it.
                    if (at + 1 < list.size() && list[at + 1] == QLatin1Char('\'')) {
                        text += QLatin1Char('\'');
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                text += list[at++];
            }
            values << text;
        } else {
            // An unquoted word runs to the next comma or to the end of the list.
            const int end = list.indexOf(QLatin1Char(','), at);
            const QString word = list.mid(at, end < 0 ? -1 : end - at).trimmed();
            values << (word.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ? QString() : word);
            at = end < 0 ? list.size() : end;
        }
    }
    return values;
}

// Traces two rounds of open and settle: the first gets the statements prepared, the second is the
// one turned into the script. Expects a program whose datasets are not open yet, and leaves them
// open.
SettleScript settleScript(ProgramSettle& program)
{
    QTemporaryFile traceFile;
    if (!traceFile.open())
        throw std::runtime_error("no file for the connection's trace");
    // The driver's handle is a QVariant holding the PGconn pointer, hence the double indirection.
    // The connection stays the driver's.
    PGconn* connection = *static_cast<PGconn* const*>(program.db().connection().driver()->handle().constData());
    FILE* trace = std::fopen(traceFile.fileName().toLocal8Bit().constData(), "w");
    PQtrace(connection, trace);
    // Has to follow PQtrace, which resets the flags.
    PQsetTraceFlags(connection, PQTRACE_SUPPRESS_TIMESTAMPS);
    program.openDatasets();
    program.settle(program.open()); // every statement the datasets keep prepared
    std::fflush(trace);
    // The three offsets cut the trace into the warm-up, the opening and the settle; each traced
    // line is later placed by the offset it begins at.
    const long openFrom = std::ftell(trace);
    const qint64 kod = program.open();
    std::fflush(trace);
    const long settleFrom = std::ftell(trace);
    program.settle(kod);
    std::fflush(trace);
    const long settleTo = std::ftell(trace);
    // Tracing stops before the file is closed, or libpq would go on writing to a closed stream.
    PQuntrace(connection);
    std::fclose(trace);

    QFile file(traceFile.fileName());
    file.open(QIODevice::ReadOnly);
    const QByteArray all = file.readAll();
    QHash<QString, QString> statements; // prepared name -> text
    SettleScript out;
    const QString key = QString::number(kod);
    // The settled record's key, which the ledger reads it by and chains.
    QSqlQuery last(program.db().connection());
    // Runs after the trace has ended, so this query does not get into the script. The settle just
    // done took the newest key, which is the largest.
    if (!last.exec(QStringLiteral("select max(\"Kod\") from \"Rapor\"")) || !last.next())
        throw std::runtime_error("the settled record is not in Rapor");
    const QString raporKey = last.value(0).toString();
    last.finish();
    const QRegularExpression mark(QStringLiteral("\\$(\\d+)"));
    const QRegularExpression prepare(QStringLiteral("^PREPARE (\\S+) AS (.*)$"),
                                     QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression execute(QStringLiteral("^EXECUTE (\\S+)(?: \\((.*)\\))?$"),
                                     QRegularExpression::DotMatchesEverythingOption);
    long offset = 0;
    for (const QByteArray& line : all.split('\n')) {
        const long at = offset;
        // The 1 stands for the newline split removed, which keeps the offset in step with ftell's.
        offset += line.size() + 1;
        // What the program sent: "F", the length, "Query", then the statement's text as it is.
        const QList<QByteArray> parts = line.split('\t');
        const int from = parts.indexOf("F");
        if (from < 0 || from + 3 >= parts.size() || parts[from + 2] != "Query")
            continue;
        // Tabs inside the statement were split as well, so they are put back. The text is then cut
        // from the first quote to the last, which keeps the quoted column names within it.
        const QByteArray quoted = parts.mid(from + 3).join('\t');
        const QString text = QString::fromUtf8(quoted.mid(quoted.indexOf('"') + 1, quoted.lastIndexOf('"') -
                                                                                         quoted.indexOf('"') - 1));
        // Comes before the check of the offsets, because most preparing happens in the warm-up and
        // an EXECUTE in the second round needs that text. A name prepared again takes the newer
        // text.
        if (const QRegularExpressionMatch m = prepare.match(text); m.hasMatch()) {
            statements[m.captured(1)] = m.captured(2);
            continue;
        }
        // Drops the warm-up, and the DEALLOCATEs, whose names belong to the driver's session and
        // mean nothing in pgbench's.
        if (at < openFrom || at >= settleTo || text.startsWith(QLatin1String("DEALLOCATE")))
            continue;
        // A statement sent without EXECUTE goes into the script as it is.
        QString sql = text;
        if (const QRegularExpressionMatch m = execute.match(text); m.hasMatch()) {
            const QString prepared = statements.value(m.captured(1));
            const QStringList values = executeValues(m.captured(2));
            sql.clear();
            int last = 0;
            // Copies the text between the places and puts something else at each place. With
            // 7300002 as the account's key, "Kod" = $1 and "Ucret" = $2 with the values 7300002
            // and 150 becomes "Kod" = :h_Kod and "Ucret" = :v1, and v1=150 joins the variables.
            for (auto it = mark.globalMatch(prepared); it.hasNext();) {
                const QRegularExpressionMatch place = it.next();
                sql += prepared.mid(last, place.capturedStart() - last);
                last = place.capturedEnd();
                // Places count from 1 and the list from 0. A place beyond the list gives a null
                // QString, written as NULL like a real one.
                const QString value = values.value(place.captured(1).toInt() - 1);
                const bool ledgerSira = prepared.startsWith(QLatin1String("insert into \"Defter\"")) &&
                                        place.captured(1) == QLatin1String("1");
                if (value.isNull()) {
                    sql += QStringLiteral("NULL");
                } else if (ledgerSira) {
                    // The next place in the chain, after the head the script has just read.
                    sql += QStringLiteral("(:d_Sira + 1)");
                } else if (value == key) {
                    sql += QStringLiteral(":h_Kod");
                } else if (value == raporKey && at >= settleFrom) {
                    // Only in the settle's part, since r_Kod is not set until the insert into
                    // Rapor has answered.
                    sql += QStringLiteral(":r_Kod");
                } else {
                    // Every remaining value gets a variable of its own, even when two are equal,
                    // and travels by -D, so the script needs no quoting.
                    const QString name = QStringLiteral("v%1").arg(out.variables.size() + 1);
                    out.variables << name + QLatin1Char('=') + value;
                    sql += QLatin1Char(':') + name;
                }
            }
            sql += prepared.mid(last);
        }
        out.script += sql + QStringLiteral(";\n");
        // pgbench's \gset belongs to the SQL command just before it and stores the answer's
        // columns under the prefix, so the returned Kod becomes :h_Kod, and below likewise :r_Kod
        // and :d_Sira.
        if (at < settleFrom && sql.startsWith(QLatin1String("insert into \"Hesap\""), Qt::CaseInsensitive))
            out.script += QStringLiteral("\\gset h_\n");
        if (at >= settleFrom && sql.startsWith(QLatin1String("insert into \"Rapor\""), Qt::CaseInsensitive))
            out.script += QStringLiteral("\\gset r_\n");
        if (sql.startsWith(QLatin1String("select \"Sira\""), Qt::CaseInsensitive))
            out.script += QStringLiteral("\\gset d_\n");
        // Counts SQL statements only; a \gset line is part of its statement and has no latency
        // line of its own.
        ++(at < settleFrom ? out.openStatements : out.settleStatements);
    }
    // Without a settle or a key taken from an answer the script would measure something else, so
    // the start of the trace is shown instead.
    if (out.settleStatements == 0 || !out.script.contains(QLatin1String("\\gset")))
        throw std::runtime_error("the connection's trace holds no settle:\n" + all.left(4000).toStdString());
    return out;
}

// pgbench -M prepared over the script, one client: the settle's statements' latencies added up,
// and the whole transaction's, in milliseconds.
struct PgbenchFigures
{
    // Sum of the settle's statements' average latencies, so already a figure for one transaction.
    double settle = 0;
    double whole = 0;
};

PgbenchFigures runPgbench(const QString& scriptPath, const SettleScript& script, int transactions)
{
    // -n is needed because pgbench would otherwise vacuum its standard tables, which this database
    // does not have; -r makes it list a latency for each statement.
    QStringList args{QStringLiteral("-n"), QStringLiteral("-M"), QStringLiteral("prepared"), QStringLiteral("-r"),
                     QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-t"),
                     QString::number(transactions), QStringLiteral("-f"), scriptPath};
    for (const QString& variable : script.variables)
        args << QStringLiteral("-D") << variable;
    args << server().toolArguments(QStringLiteral("korvelant_bench_settle"));
    QProcess pgbench;
    pgbench.start(QStringLiteral("pgbench"), args);
    // The two minutes cover the whole run, the start of the process included.
    if (!pgbench.waitForFinished(120000) || pgbench.exitCode() != 0)
        throw std::runtime_error(("pgbench failed: " + pgbench.readAllStandardError()).toStdString());
    const QStringList lines = QString::fromUtf8(pgbench.readAllStandardOutput()).split(QLatin1Char('\n'));
    PgbenchFigures figures;
    // -1 until the heading of the latency list is met, then the index of the next statement in the
    // script.
    int statement = -1;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("latency average = ")))
            figures.whole = line.section(QLatin1Char(' '), 3, 3).toDouble();
        if (line.startsWith(QLatin1String("statement latencies"))) {
            statement = 0;
            continue;
        }
        if (statement < 0 || line.trimmed().isEmpty())
            continue;
        const double latency = line.trimmed().section(QLatin1Char(' '), 0, 0).toDouble();
        if (statement >= script.openStatements)
            figures.settle += latency;
        ++statement;
    }
    // The split above holds only if pgbench lists exactly the script's statements, so any other
    // number is an error and not a wrong figure.
    if (statement != script.openStatements + script.settleStatements)
        throw std::runtime_error("pgbench listed other statements than the script's");
    return figures;
}

// A settle's round trip, the program's against pgbench's, alternated.
void compareSettle()
{
    ProgramSettle program;
    // This also opens the program's datasets, which the rounds below rely on.
    const SettleScript script = settleScript(program);
    QTemporaryFile scriptFile;
    if (!scriptFile.open())
        throw std::runtime_error("no file for the pgbench script");
    scriptFile.write(script.script.toUtf8());
    // pgbench opens the file by name from another process, so the text must have left Qt's buffer.
    scriptFile.flush();
    std::printf("pgbench script from the program's statements (%d to open, %d to settle):\n%s",
                script.openStatements, script.settleStatements, qPrintable(script.script));
    constexpr int Settles = 200;
    // Both are overwritten on every round, since the result carries the settle's figures alone;
    // what is printed at the end is the last round's.
    double pgbenchWhole = 0;
    double programWhole = 0;
    const SideBySideResult result = sideBySide(
        7,
        [&] {
            double settling = 0;
            QElapsedTimer whole;
            whole.start();
            for (int i = 0; i < Settles; ++i) {
                const qint64 kod = program.open();
                // Only the settle is added here, while the outer timer covers the opening too. If
                // 200 turns take 1.2 seconds, the whole is 1200 / 200 = 6 ms.
                settling += millisecondsOf([&] { program.settle(kod); });
            }
            programWhole = whole.nsecsElapsed() / 1e6 / Settles;
            return settling / Settles;
        },
        [&] {
            // pgbench's figures are averages per transaction, so they are not divided by Settles
            // as the program's are.
            const PgbenchFigures figures = runPgbench(scriptFile.fileName(), script, Settles);
            pgbenchWhole = figures.whole;
            return figures.settle;
        });
    printRatio("a settle's round trip, server", "program", "pgbench -M prepared", result, "<= 1.30x");
    std::printf("open and settle, server (last round): program %.3f ms, pgbench -M prepared %.3f ms, ratio %.2fx\n",
                programWhole, pgbenchWhole, pgbenchWhole > 0 ? programWhole / pgbenchWhole : 0);
}

// The year's report, the program's pass against psql's, alternated.
void compareYearReport()
{
    Database db(reportDatabase());
    // Both sides take the same range on the same database and are made before the timing starts.
    ReportPass program(db, reportRangeOf(1));
    PsqlReport psql(reportRangeOf(1));
    const SideBySideResult result = sideBySide(
        9, [&] { return millisecondsOf([&] { program.pass(false); }); },
        [&] { return millisecondsOf([&] { psql.pass(); }); });
    printRatio("the year's report, server, 1,000,000 rows", "program", "psql", result, "<= 1.20x");
}

} // namespace

// Registered before main begins but run only by RunSpecifiedBenchmarks, by when the server is up.
// The argument picks the range through reportRangeOf.
BENCHMARK(BM_ServerReportDataset)->Arg(0)->Arg(1)->ArgNames({"year"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerReportPsql)->Arg(0)->Arg(1)->ArgNames({"year"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerSettle)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows; anything left ends the run before a server is
    // started.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int status = 0;
    try {
        BenchServer benchServer(QStringLiteral("korvelant-bench-server"));
        BenchServer::current() = &benchServer;
        try {
            // Builds the data ahead of the benchmarks, so a failure shows at once and no benchmark
            // has to wait for the filling.
            reportDatabase();
            benchmark::RunSpecifiedBenchmarks();
            compareSettle();
            compareYearReport();
        } catch (...) {
            // benchServer is destroyed as the exception leaves the outer try, so the pointer is
            // cleared first; the bare throw keeps the exception's type for the handlers below.
            BenchServer::current() = nullptr;
            throw;
        }
        BenchServer::current() = nullptr;
    } catch (const KorvelantError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        status = 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        status = 1;
    }
    benchmark::Shutdown();
    return status;
}
