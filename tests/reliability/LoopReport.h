#pragma once

#include "base/KorvelantError.h"
#include "base/Money.h"
#include "board/AccountFlow.h"
#include "store/Database.h"
#include "store/Dataset.h"
#include "takings/LedgerVerifier.h"

#include "FaultVfs.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <unistd.h>

// What the settle loops write to standard output, one line per committed step, written before the
// next step starts:
//   open NAME                           the account was stored in Hesap
//   posting NAME FEE RECEIVED REMAINING its Rapor record is being written, the settle not committed
//   settled NAME FEE RECEIVED REMAINING the settle is committed
//   refused NAME                        the settle failed at its commit, on a disk that refused
// Amounts are in ten-thousandths. Accounts are named K1, K2, ... from the first number given. The
// crash tests read these lines back with the helpers at the end.
namespace LoopReport {

// The command line of a loop, DATABASE SEED FIRST-NUMBER; a wrong one ends the program.
struct Arguments
{
    QString path;
    std::mt19937_64 random;
    qint64 next = 1;
};

// Reads the command line and makes the settings every loop runs with: the Turkish locale, and the
// file layer that can refuse writes.
inline Arguments start(int argc, char** argv, const char* program)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s DATABASE SEED FIRST-NUMBER\n", program);
        std::exit(2);
    }
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    FaultVfs::install();
    return {QString::fromLocal8Bit(argv[1]), std::mt19937_64(std::strtoull(argv[2], nullptr, 10)),
            std::strtoll(argv[3], nullptr, 10)};
}

inline void say(const QString& line)
{
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            std::_Exit(3); // the reader is gone
        done += n;
    }
}

[[noreturn]] inline void fail(const QString& why)
{
    std::fprintf(stderr, "%s\n", why.toUtf8().constData());
    std::_Exit(4);
}

inline QString amounts(qint64 fee, qint64 received, qint64 remaining)
{
    return QStringLiteral("%1 %2 %3").arg(fee).arg(received).arg(remaining);
}

// A new account as the loops enter it: one of twenty computers, one of four rates, now and then a
// money limit.
inline AccountFlow::AccountEntry randomEntry(std::mt19937_64& random, const QString& name)
{
    static const qint64 rates[] = {0, 600000, 1000000, 1500000};
    AccountFlow::AccountEntry entry;
    entry.Kullanici = name;
    entry.Bilgisayar = QStringLiteral("PC%1").arg(1 + random() % 20);
    entry.Secim = QStringLiteral("Normal");
    entry.SecimUcret = rates[random() % 4];
    if (random() % 3 == 0)
        entry.UcretLim = Money::fromWhole(qint64(random() % 5000000));
    return entry;
}

// What the customer hands over for a fee: up to 10,000 TL below or above it, never below nothing.
inline qint64 randomReceived(std::mt19937_64& random, qint64 fee)
{
    const qint64 received = fee + qint64(random() % 2000001) * 100 - 100000000;
    return received < 0 ? 0 : received;
}

// A restarted run goes on from the latest start time left open, as a real clock would.
inline QDateTime latestStart(Dataset& hesap)
{
    QDateTime startAt(QDate(2024, 3, 15), QTime(9, 0, 0));
    for (hesap.first(); !hesap.eof() && hesap.recNo() > 0; hesap.next()) {
        const QDateTime opened(
            hesap.field(QStringLiteral("Tarih")).asDate(),
            QTime::fromString(hesap.field(QStringLiteral("Basla")).asString(), QStringLiteral("HH:mm:ss")));
        if (opened.isValid() && opened > startAt)
            startAt = opened;
    }
    return startAt;
}

// Says "posting" each time the report dataset is about to store a record: afterwards a dataset
// over a range of days may stand on another record.
inline void reportPostings(Dataset& rapor)
{
    QObject::connect(&rapor, &Dataset::aboutToPost, [&rapor] {
        say(QStringLiteral("posting %1 %2")
                .arg(rapor.field(QStringLiteral("Kullanici")).asString(),
                     amounts(rapor.field(QStringLiteral("Ucret")).asMoney(),
                             rapor.field(QStringLiteral("Alinan")).asMoney(),
                             rapor.field(QStringLiteral("Kalan")).asMoney())));
    });
}

inline qint64 rowsInFile(Database& db, const QString& table)
{
    QSqlQuery query(db.connection());
    if (!query.exec(QStringLiteral("select count(*) from ") + table) || !query.next())
        fail(QStringLiteral("cannot count ") + table);
    return query.value(0).toLongLong();
}

// What the report holds before a settle, in the file and in its dataset (which may show a range).
struct ReportCounts
{
    qint64 inFile = 0;
    int inDataset = 0;
};

inline ReportCounts reportCounts(Database& db, Dataset& rapor)
{
    return {rowsInFile(db, QStringLiteral("Rapor")), rapor.recordCount()};
}

// After a refused settle: the file, both datasets and the account agree, and what was entered is
// still pending on the account.
inline void checkAgreement(Database& db, Dataset& hesap, Dataset& rapor, const ReportCounts& before,
                           qint64 kod, qint64 received)
{
    if (db.inTransaction())
        fail(QStringLiteral("a transaction is still open after the refused settle"));
    if (rowsInFile(db, QStringLiteral("Hesap")) != hesap.recordCount())
        fail(QStringLiteral("Hesap does not hold what the file holds after the refused settle"));
    const ReportCounts after = reportCounts(db, rapor);
    if (after.inFile != before.inFile || after.inDataset != before.inDataset)
        fail(QStringLiteral("Rapor changed with the refused settle"));
    if (hesap.state() != Dataset::State::Edit || hesap.field(QStringLiteral("Kod")).asInteger() != kod ||
        hesap.field(QStringLiteral("Alinan")).asMoney() != received)
        fail(QStringLiteral("the refused account is not current with its entered values"));
}

// The reading side, for the crash tests.

// A posting's or a settle's three amounts, as amounts() wrote them from parts[from] on.
struct Amounts
{
    qint64 fee = 0;
    qint64 received = 0;
    qint64 remaining = 0;
    bool operator==(const Amounts&) const = default;
    Amounts& operator+=(const Amounts& other)
    {
        fee += other.fee;
        received += other.received;
        remaining += other.remaining;
        return *this;
    }
};

inline Amounts readAmounts(const QStringList& parts, int from)
{
    return {parts.value(from).toLongLong(), parts.value(from + 1).toLongLong(),
            parts.value(from + 2).toLongLong()};
}

// Runs a statement of a check; raises when it fails.
inline QSqlQuery run(const Database& db, const QString& sql)
{
    QSqlQuery query(db.connection());
    if (!query.exec(sql))
        throw KorvelantError(query.lastError().text());
    return query;
}

// The count of Rapor and its three sums, read with SQL.
struct ReportSums
{
    qint64 count = 0;
    Amounts sums;
};

inline ReportSums reportSums(const Database& db)
{
    QSqlQuery query =
        run(db, QStringLiteral("select count(*), coalesce(sum(\"Ucret\"), 0), coalesce(sum(\"Alinan\"), 0), "
                               "coalesce(sum(\"Kalan\"), 0) from \"Rapor\""));
    if (!query.next())
        throw KorvelantError(QStringLiteral("no sums of Rapor"));
    return {query.value(0).toLongLong(),
            {query.value(1).toLongLong(), query.value(2).toLongLong(), query.value(3).toLongLong()}};
}

// What is wrong with the ledger after the runs: the verifier's findings, a report record chained
// other than once, and a grand total other than the sum of the fees the report holds. Empty when the
// chain is whole and every settle that stayed is in it once.
inline QStringList chainFaults(const Database& db)
{
    const LedgerVerifier::Result verdict = LedgerVerifier::verify(db.connection());
    QStringList faults = verdict.findings;
    QSqlQuery twice = run(db, QStringLiteral("select \"Anahtar\", count(*) from \"Defter\" where \"Tablo\" = "
                                             "'Rapor' group by \"Anahtar\" having count(*) <> 1"));
    while (twice.next())
        faults << QStringLiteral("Rapor Kod %1 is chained %2 times")
                      .arg(twice.value(0).toLongLong())
                      .arg(twice.value(1).toLongLong());
    QSqlQuery chained = run(db, QStringLiteral("select count(*) from \"Defter\" where \"Tablo\" = 'Rapor'"));
    const ReportSums sums = reportSums(db);
    if (!chained.next() || chained.value(0).toLongLong() != sums.count)
        faults << QStringLiteral("%1 report records, %2 chained")
                      .arg(sums.count)
                      .arg(chained.value(0).toLongLong());
    if (verdict.head.toplam != sums.sums.fee)
        faults << QStringLiteral("grand total %1, the fees add up to %2")
                      .arg(verdict.head.toplam)
                      .arg(sums.sums.fee);
    return faults;
}

} // namespace LoopReport
