// The store on a PostgreSQL server: the report's selection over a million settled accounts through
// the program's dataset against psql running the same statements on the same server, and one
// settle's round trip. The server is a throwaway one the benchmark starts (the tests' script) unless
// KORVELANT_BENCH_SERVER names a superuser's connection URI.
#include "ManualClock.h"
#include "ReportPass.h"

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
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

constexpr int RecordCount = 1000000;
const QString StateFolder = QDir::temp().filePath(QStringLiteral("korvelant-bench-server"));

QString g_admin; // the superuser's address
bool g_started = false;

QString addressOf(const QString& database)
{
    const ServerAddress admin = ServerAddress::parse(g_admin);
    QString uri = QStringLiteral("postgresql://%1@/%2?host=%3").arg(admin.user(), database, admin.host());
    if (!admin.port().isEmpty())
        uri += QStringLiteral("&port=") + admin.port();
    return uri;
}

void adminRun(const QStringList& statements, const QString& database = QStringLiteral("postgres"))
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench-admin"));
        ServerAddress::parse(addressOf(database)).configure(db);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        QSqlQuery query(db);
        for (const QString& sql : statements) {
            if (!query.exec(sql))
                throw std::runtime_error(
                    (sql + QStringLiteral(": ") + query.lastError().text()).toStdString());
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
}

qint64 scalar(const QString& database, const QString& sql)
{
    qint64 value = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench-scalar"));
        ServerAddress::parse(addressOf(database)).configure(db);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(sql) && query.next())
                value = query.value(0).toLongLong();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-scalar"));
    return value;
}

// A million settled accounts over ten years, about 274 a day, made on the server in one statement.
QString reportDatabase()
{
    static const QString address = [] {
        const QString name = QStringLiteral("korvelant_bench_report");
        if (scalar(name, QStringLiteral("select count(*) from \"Rapor\"")) == RecordCount)
            return addressOf(name);
        adminRun({QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name),
                  QStringLiteral("CREATE DATABASE %1").arg(name)});
        DatabaseBuilder::create(addressOf(name));
        adminRun({QStringLiteral(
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
// range in the index's order, one psql session kept open as the program keeps its connection.
void BM_ServerReportPsql(benchmark::State& state)
{
    const ReportRange range = reportRangeOf(int(state.range(0)));
    const QString from = QLatin1Char('\'') + range.from.toString(Qt::ISODate) + QLatin1Char('\'');
    const QString next = QLatin1Char('\'') + range.to.addDays(1).toString(Qt::ISODate) + QLatin1Char('\'');
    QString totals = ReportTotalsQuery::sql(Schema::Engine::PostgreSQL);
    totals.replace(totals.indexOf(QLatin1Char('?')), 1, from);
    totals.replace(totals.indexOf(QLatin1Char('?')), 1, next);
    const qint64 count =
        scalar(QStringLiteral("korvelant_bench_report"),
               QStringLiteral("select count(*) from \"Rapor\" where \"Tarih\" >= %1 and \"Tarih\" < %2")
                   .arg(from, next));
    const QString rows =
        QStringLiteral("SELECT \"Kod\", \"Tarih\", \"Bilgisayar\", \"Kullanici\", \"Secim\","
                       " \"SecimUcret\", \"Ucret\", \"Alinan\", \"Kalan\", \"Ucret2\", \"Basla\","
                       " \"Bitir\", \"UcretLim\", \"DakLim\", \"SaatLim\", \"Yonetici\" FROM \"Rapor\""
                       " WHERE \"Tarih\" >= %1 AND \"Tarih\" < %2 ORDER BY \"Tarih\", \"Kod\""
                       " LIMIT %3 OFFSET %4")
            .arg(from, next)
            .arg(ScreenRows)
            .arg(qMax<qint64>(0, count - ScreenRows));
    const QByteArray script =
        (QStringLiteral("SELECT count(*) FROM \"Rapor\" WHERE \"Tarih\" >= %1 AND \"Tarih\" < %2;\n")
             .arg(from, next) +
         totals + QStringLiteral(";\n") + rows + QStringLiteral(";\n\\echo korvelant-done\n"))
            .toUtf8();
    QProcess psql;
    psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),
                                        QStringLiteral("-t"), QStringLiteral("-d"), reportDatabase()});
    if (!psql.waitForStarted()) {
        state.SkipWithError("psql could not be started");
        return;
    }
    for (auto _ : state) {
        psql.write(script);
        QByteArray out;
        while (!out.contains("korvelant-done")) {
            if (!psql.waitForReadyRead(30000)) {
                state.SkipWithError("psql gave no answer");
                return;
            }
            out += psql.readAllStandardOutput();
        }
        benchmark::DoNotOptimize(out);
    }
    psql.closeWriteChannel();
    psql.waitForFinished();
    state.counters["records"] = double(count);
}

// One settle on the server: the account's last values, its Rapor record and its deletion from
// Hesap, one transaction. Opening the account is not counted.
void BM_ServerSettle(benchmark::State& state)
{
    const QString name = QStringLiteral("korvelant_bench_settle");
    adminRun({QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name),
              QStringLiteral("CREATE DATABASE %1").arg(name)});
    DatabaseBuilder::create(addressOf(name), true);
    Database db(addressOf(name));
    ManualClock clock(QDateTime(QDate(2024, 3, 15), QTime(14, 5, 0)));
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
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 kod = AccountFlow::openAccount(hesap, QStringLiteral("Mehmet"), clock.now(), entry);
        AccountFlow::markClosing(hesap, kod, 150, clock.now().addSecs(3600));
        state.ResumeTiming();
        AccountFlow::settleAccount(db, hesap, rapor, kod, 150);
    }
    Clock::setInstance(nullptr);
}

} // namespace

BENCHMARK(BM_ServerReportDataset)->Arg(0)->Arg(1)->ArgNames({"year"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerReportPsql)->Arg(0)->Arg(1)->ArgNames({"year"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerSettle)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int status = 0;
    try {
        g_admin = qEnvironmentVariable("KORVELANT_BENCH_SERVER");
        if (g_admin.isEmpty()) {
            const int rc = QProcess::execute(QStringLiteral(KORVELANT_PG_TEST_SERVER),
                                             {QStringLiteral("start"), StateFolder});
            QFile address(StateFolder + QStringLiteral("/address"));
            if (rc != 0 || !address.open(QIODevice::ReadOnly))
                throw std::runtime_error("the PostgreSQL server for the benchmark did not start");
            g_admin = QString::fromUtf8(address.readAll()).trimmed();
            g_started = true;
        }
        reportDatabase();
        benchmark::RunSpecifiedBenchmarks();
    } catch (const KorvelantError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        status = 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        status = 1;
    }
    if (g_started)
        QProcess::execute(QStringLiteral(KORVELANT_PG_TEST_SERVER), {QStringLiteral("stop"), StateFolder});
    benchmark::Shutdown();
    return status;
}
