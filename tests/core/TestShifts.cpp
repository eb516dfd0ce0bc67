// Operators, their PINs and the drawer's shifts: the expected amount, the blind close, and what a
// closed shift keeps.
#include "DbToolRun.h"
#include "ShiftFixture.h"

#include "base/Money.h"
#include "takings/OperatorBook.h"
#include "takings/ShiftBook.h"
#include "takings/ShiftSaleHook.h"
#include "takings/ShiftTables.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTest>

namespace {

// Turns lira into the stored ten-thousandths, so tl(2.5) is 25000. The fractions used in this file
// are halves and quarters, which a double holds exactly.
qint64 tl(double lira)
{
    return Money::fromDouble(lira);
}

// Returns what the tool printed to its standard output. A non-zero exit code becomes a
// KorvelantError carrying the error text, so a failing tool run cannot pass for empty output.
QString toolOutput(const QStringList& arguments)
{
    QString out;
    QString err;
    const int code = runDbTool(arguments, &out, &err);
    if (code != 0)
        throw KorvelantError(err);
    return out;
}

} // namespace

// Each test works on a fresh ShiftFixture whose clock stands at 14:05 on 15 March 2024 and moves
// only when told to. By default the fixture has a manager and a cashier, and settling then needs
// an open shift; ShiftFixture(false) starts without operators, and accounts settle with no shift
// at all. Refusals are checked twice over: by the exception, often with its exact text, and by the
// tables it must leave unchanged.
class TestShifts : public QObject
{
    Q_OBJECT

private slots:
    // These are global rows, so Qt Test repeats every test function for each engine. Where the
    // engines differ, a test asks isServer().
    void initTestCase_data() { TestServer::addEngineRows(); }
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void pinIsKeptOnlyAsItsHash();
    void fiveWrongPinsLockForFiveMinutes();
    void firstOperatorIsAManager();
    void expectedAmount_data();
    void expectedAmount();
    void withoutAShiftNothingOpensOrSettles();
    void withoutOperatorsSettlesAsBefore();
    void closedShiftKeepsItsSales();
    void closedShiftTakesNoMovement();
    void saleFromBeforeTheOperatorsStays();
    void oneOpenShiftPerOperatorAcrossCounters();
    void olderDatabaseGainsTheShiftTables();
};

void TestShifts::pinIsKeptOnlyAsItsHash()
{
    ShiftFixture f;
    QVERIFY_THROWS_EXCEPTION(KorvelantError, f.operators.signIn(f.cashier, QStringLiteral("936252")));
    f.operators.signIn(f.cashier, cashierPin);
    const QString stored = f.scalar("select \"Pin\" from \"Kasiyer\" where \"Kod\" = ?", {f.cashier}).toString();
    // This is the standard prefix of an encoded Argon2id hash, which holds its parameters and salt
    // along with the hash.
    QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));

    QString everything = toolOutput({QStringLiteral("operator"), QStringLiteral("list"), f.temp.path()});
    if (!f.temp.isServer()) {
        // In write-ahead mode recent changes may still be in the -wal file only, so both files are
        // searched. A file that cannot be opened is passed over. Latin-1 maps each byte to one
        // character, so digits in the binary data stay findable.
        for (const char* suffix : {"", "-wal"}) {
            QFile file(f.temp.path() + QLatin1String(suffix));
            if (file.open(QIODevice::ReadOnly))
                everything += QString::fromLatin1(file.readAll());
        }
    } else {
        // A server's files cannot be read from here, so the operator rows themselves are searched
        // instead.
        QSqlQuery all = f.sql("select * from \"Kasiyer\"");
        while (all.next())
            for (int i = 0; i < 8; ++i)
                everything += all.value(i).toString();
    }
    // Without this, an empty text would pass the two checks below and prove nothing.
    QVERIFY(!everything.isEmpty());
    QVERIFY(!everything.contains(managerPin));
    QVERIFY(!everything.contains(cashierPin));
}

void TestShifts::fiveWrongPinsLockForFiveMinutes()
{
    ShiftFixture f;
    // Counting from 1 leaves one attempt fewer than the limit, so with a limit of five these are
    // the first four, which are refused without a lock.
    for (int i = 1; i < OperatorBook::WrongPinsBeforeLock; ++i) {
        try {
            f.operators.signIn(f.cashier, QStringLiteral("0000"));
            QFAIL("a wrong PIN was taken");
        } catch (const KorvelantError& e) {
            QCOMPARE(e.message(), QStringLiteral("PIN yanlış."));
        }
    }
    try {
        f.operators.signIn(f.cashier, QStringLiteral("0000"));
        QFAIL("the fifth wrong PIN was taken");
    } catch (const KorvelantError& e) {
        QVERIFY2(e.message().endsWith(QLatin1String("Mehmet 5 dakika kilitlendi.")), qPrintable(e.message()));
    }
    // The lock is in the database: a restart keeps it, and the right PIN is refused until it runs out.
    f.hesap.reset();
    f.rapor.reset();
    f.temp.reopen();
    // A new OperatorBook on the reopened database has no memory of the wrong attempts, so the lock
    // it applies can only come from storage.
    OperatorBook again(f.temp.db(), f.clock);
    // The lock was set at 14:05:00 and this moves the clock to 14:09:59, one second before it
    // ends.
    f.clock.advanceMs(4 * 60 * 1000 + 59 * 1000);
    QVERIFY_THROWS_EXCEPTION(KorvelantError, again.signIn(f.cashier, cashierPin));
    // Read after the refused attempt, so it also shows that trying during the lock does not extend
    // it.
    QCOMPARE(again.byKod(f.cashier)->lockedUntil, QDateTime(QDate(2024, 3, 15), QTime(14, 10, 0)));
    // It is now exactly 14:10:00, and the sign-in goes through: the end time itself is no longer
    // locked. Success also sets the count of wrong PINs back to zero.
    f.clock.advanceMs(1000);
    QCOMPARE(again.signIn(f.cashier, cashierPin).ad, QStringLiteral("Mehmet"));
    QCOMPARE(again.byKod(f.cashier)->wrongPins, 0);
}

void TestShifts::firstOperatorIsAManager()
{
    // Starts without operators. As a cashier cannot be the first, the refused add has to leave
    // shiftsOn false; the manager's turns it on.
    ShiftFixture f(false);
    QVERIFY_THROWS_EXCEPTION(KorvelantError,
                             f.operators.add(QStringLiteral("Ali"), OperatorBook::Role::Cashier, {}, cashierPin));
    QVERIFY(!f.operators.shiftsOn());
    f.operators.add(QStringLiteral("Ali"), OperatorBook::Role::Manager, {}, managerPin);
    // Differs from the existing name only in case by Turkish rules, where the capital of i is İ,
    // so it counts as the same operator.
    QVERIFY_THROWS_EXCEPTION(KorvelantError,
                             f.operators.add(QStringLiteral("ALİ"), OperatorBook::Role::Cashier, {}, cashierPin));
    // A PIN with a letter in it is refused.
    QVERIFY_THROWS_EXCEPTION(KorvelantError,
                             f.operators.add(QStringLiteral("Veli"), OperatorBook::Role::Cashier, {}, "12a4"));
    QVERIFY(f.operators.shiftsOn());
}

using Sales = QList<QPair<qint64, qint64>>; // fee in whole lira, received in ten-thousandths

// The rule behind the rows: the opening amount, plus for each sale the smaller of fee and
// received, plus pay-ins, less pay-outs. Change handed back never stays in the drawer, and money
// still owed is not in it yet.
void TestShifts::expectedAmount_data()
{
    QTest::addColumn<qint64>("opening");
    QTest::addColumn<Sales>("sales");
    QTest::addColumn<qint64>("payIn");
    QTest::addColumn<qint64>("payOut");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("float alone") << tl(150) << Sales{} << qint64(0) << qint64(0) << tl(150);
    QTest::newRow("exact sale") << tl(50) << Sales{{30, tl(30)}} << qint64(0) << qint64(0) << tl(80);
    QTest::newRow("change handed back") << tl(0) << Sales{{30, tl(50)}} << qint64(0) << qint64(0) << tl(30);
    QTest::newRow("still owed") << tl(10) << Sales{{30, tl(20)}} << qint64(0) << qint64(0) << tl(30);
    QTest::newRow("received with kuruş") << tl(0) << Sales{{3, tl(2.5)}} << qint64(0) << qint64(0) << tl(2.5);
    QTest::newRow("nothing received") << tl(20) << Sales{{15, 0}} << qint64(0) << qint64(0) << tl(20);
    // In lira: 1500.50 + 30 + 12 (the fee, as 8 of the 20 go back) + 20 - 45.25 = 1517.25.
    QTest::newRow("pay-in and pay-out")
        << tl(1500.5) << Sales{{30, tl(30)}, {12, tl(20)}} << tl(20) << tl(45.25) << tl(1517.25);
}

void TestShifts::expectedAmount()
{
    QFETCH(qint64, opening);
    QFETCH(Sales, sales);
    QFETCH(qint64, payIn);
    QFETCH(qint64, payOut);
    QFETCH(qint64, expected);
    ShiftFixture f;
    f.operators.signIn(f.cashier, cashierPin);
    const ShiftBook::Shift shift = f.book.open(f.cashier, opening);
    for (const auto& [fee, received] : sales)
        f.settle(fee, received);
    // Zero in a row means no such movement. It has to be skipped, because an amount of zero is
    // refused, as closedShiftTakesNoMovement shows for a pay-out.
    if (payIn)
        f.book.payIn(payIn, QStringLiteral("Bozuk para"));
    if (payOut)
        f.book.payOut(payOut, QStringLiteral("Temizlik malzemesi"));
    // Each settlement leaves one sale movement, including the row where nothing was received.
    QCOMPARE(f.scalar("select count(*) from \"KasaHareketi\" where \"Tur\" = ?", {ShiftBook::saleKind()}).toLongLong(),
             qint64(sales.size()));
    QCOMPARE(ShiftBook::figures(f.db, shift.kod).beklenen, expected);

    // Counted 10 TL over it, in 200 TL notes and 1 kuruş coins.
    const qint64 counted = expected + tl(10);
    // The count is a list of denomination and number of pieces. In the last row 1527.25 TL is
    // counted: 7 notes make 1400, and the remaining 127.25 makes 12725 coins. The division drops
    // anything below a kuruş, so the amounts in the rows have to be whole kuruş.
    const ShiftBook::Shift closed =
        f.book.close(f.cashier, {{2000000, counted / 2000000}, {100, (counted % 2000000) / 100}});
    QCOMPARE(closed.beklenen, std::optional<qint64>(expected));
    QCOMPARE(closed.sayilan, std::optional<qint64>(counted));
    QCOMPARE(closed.fark, std::optional<qint64>(tl(10)));

    // The line after the header is the fixture's only shift. Its opening and closing times are
    // equal because the clock was never moved.
    const QStringList lines = toolOutput({QStringLiteral("shifts"), f.temp.path()}).split(QLatin1Char('\n'));
    QCOMPARE(lines[0], QStringLiteral("Kod\tKasa\tKasiyer\tAçılış\tKapanış\tAçılış Kasası\tBeklenen\tSayılan\tFark"));
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    const QStringList fields = lines[1].split(QLatin1Char('\t'));
    QCOMPARE(fields, (QStringList{QString::number(shift.kod), QStringLiteral("Kasa1"), QStringLiteral("Mehmet"),
                                  QStringLiteral("2024-03-15 14:05:00"), QStringLiteral("2024-03-15 14:05:00"),
                                  Money::editText(opening, turkish), Money::editText(expected, turkish),
                                  Money::editText(counted, turkish), QStringLiteral("10,00")}));
}

void TestShifts::withoutAShiftNothingOpensOrSettles()
{
    ShiftFixture f;
    try {
        f.open(QStringLiteral("Müşteri"));
        QFAIL("an account opened without a shift");
    } catch (const KorvelantError& e) {
        QCOMPARE(e.message(), QStringLiteral("Önce vardiya açın (F9)."));
    }
    QCOMPARE(f.count(QStringLiteral("Hesap")), 0);
    // Drops what the refused open may have left pending in the dataset, so that the next open
    // starts afresh.
    f.hesap->cancel();

    // An account opened in a shift that was closed meanwhile is not settled outside one.
    f.book.open(f.cashier, 0);
    const qint64 kod = f.open(QStringLiteral("Müşteri"));
    f.book.close(f.cashier, {});
    AccountFlow::markClosing(*f.hesap, kod, 10, f.clock.now());
    // Marking the account as closing needs no shift; the settle does. The refusal has to leave the
    // account in place and write neither a report nor a movement.
    QVERIFY_THROWS_EXCEPTION(KorvelantError, AccountFlow::settleAccount(f.db, *f.hesap, *f.rapor, kod, 10));
    QCOMPARE(f.count(QStringLiteral("Rapor")), 0);
    QCOMPARE(f.count(QStringLiteral("Hesap")), 1);
    QCOMPARE(f.count(QStringLiteral("KasaHareketi")), 0);
}

void TestShifts::withoutOperatorsSettlesAsBefore()
{
    // With no operators a settle writes its report but no drawer movement, since there is no shift
    // to book it on.
    ShiftFixture f(false);
    f.settle(30, tl(30));
    QCOMPARE(f.count(QStringLiteral("Rapor")), 1);
    QCOMPARE(f.count(QStringLiteral("KasaHareketi")), 0);
}

void TestShifts::closedShiftKeepsItsSales()
{
    ShiftFixture f;
    const ShiftBook::Shift shift = f.book.open(f.cashier, tl(100));
    f.settle(30, tl(30));
    f.settle(20, tl(20));
    // One 100 TL note is counted although 100 + 30 + 20 = 150 TL is expected. A shortage does not
    // stop the close.
    f.book.close(f.cashier, {{1000000, 1}});
    // Taken after the close, as the state that the refused deletion must leave as it was, journal
    // included.
    const QList<QVariantMap> rapor = f.temp.rows(QStringLiteral("Rapor"));
    const int journal = f.count(QStringLiteral("Gunluk"));

    f.rapor->refresh();
    f.rapor->first();
    try {
        f.rapor->remove();
        QFAIL("a closed shift's sale was deleted");
    } catch (const KorvelantError& e) {
        QCOMPARE(e.message(), QStringLiteral("Bu satış kapanmış %1 numaralı vardiyaya ait; silinemez.").arg(shift.kod));
    }
    QCOMPARE(f.temp.rows(QStringLiteral("Rapor")), rapor);
    QCOMPARE(f.count(QStringLiteral("Gunluk")), journal);
    // Nor changed behind the program's back in the shift's own tables.
    QVERIFY_THROWS_EXCEPTION(KorvelantError, f.sql("update \"Vardiya\" set \"Sayilan\" = 0"));
    QVERIFY_THROWS_EXCEPTION(KorvelantError, f.sql("delete from \"KasaHareketi\""));

    // A sale of the next, open shift is deleted as before, and journaled.
    f.book.open(f.cashier, 0);
    f.settle(40, tl(40));
    f.rapor->refresh();
    // The last record is the sale just settled in the open shift; the two before it belong to the
    // closed one.
    f.rapor->last();
    f.rapor->remove();
    QCOMPARE(f.count(QStringLiteral("Rapor")), 2);
    // The journal was counted before the third sale, so a rise of exactly one means that the
    // deletion was journaled and the settle added nothing.
    QCOMPARE(f.count(QStringLiteral("Gunluk")), journal + 1);
}

void TestShifts::saleFromBeforeTheOperatorsStays()
{
    // Settled while the database had no operators: no shift can account for it once they exist.
    ShiftFixture f(false);
    f.settle(30, tl(30));
    // The order matters: the sale has to be settled before the first operator exists, or it would
    // need a shift. Adding the operator is what turns a deletable report into a kept one.
    f.operators.add(QStringLiteral("Ayşe Yılmaz"), OperatorBook::Role::Manager, {}, managerPin);
    const QList<QVariantMap> rapor = f.temp.rows(QStringLiteral("Rapor"));
    f.rapor->refresh();
    f.rapor->first();
    try {
        f.rapor->remove();
        QFAIL("a sale of no shift was deleted while operators are kept");
    } catch (const KorvelantError& e) {
        QCOMPARE(e.message(), QStringLiteral("Bu satış hiçbir vardiyaya ait değil; vardiyalar kullanılırken silinemez."));
    }
    QCOMPARE(f.temp.rows(QStringLiteral("Rapor")), rapor);
}

void TestShifts::closedShiftTakesNoMovement()
{
    ShiftFixture f;
    f.book.open(f.cashier, tl(100));
    // Both calls are made while a shift is open, so they are refused for their arguments, a zero
    // amount and a blank reason, and not for want of a shift.
    QVERIFY_THROWS_EXCEPTION(KorvelantError, f.book.payOut(0, QStringLiteral("Boş")));
    QVERIFY_THROWS_EXCEPTION(KorvelantError, f.book.payIn(tl(5), QStringLiteral("  ")));
    // A manager may close the cashier's shift, and kapatan records who did. Nothing is counted, so
    // the difference is 0 - 100 = -100 TL.
    const ShiftBook::Shift closed = f.book.close(f.manager, {});
    QCOMPARE(closed.kapatan, f.manager);
    QCOMPARE(closed.fark, std::optional<qint64>(-tl(100)));
    try {
        f.book.payIn(tl(5), QStringLiteral("Bozuk para"));
        QFAIL("a closed shift took a pay-in");
    } catch (const KorvelantError& e) {
        QCOMPARE(e.message(), ShiftBook::noShiftMessage());
    }
    // The same rule holds below ShiftBook: the database itself refuses a movement for a closed
    // shift.
    QVERIFY_THROWS_EXCEPTION(
        KorvelantError,
        f.sql("insert into \"KasaHareketi\" (\"Vardiya\", \"Tur\", \"Tutar\") values (?, 'Giriş', 50000)", {closed.kod}));
    QCOMPARE(f.count(QStringLiteral("KasaHareketi")), 0);
}

void TestShifts::oneOpenShiftPerOperatorAcrossCounters()
{
    ShiftFixture f;
    // A second counter on the same database, with a drawer of its own.
    Database second(f.temp.path());
    ShiftBook other(second, QStringLiteral("Kasa2"), f.clock);
    f.book.open(f.cashier, tl(100));
    // Two separate rules: here the cashier already has an open shift at the other drawer, and in
    // the next line the manager is free but the drawer is taken. A free operator at a free drawer
    // then succeeds.
    QVERIFY_THROWS_EXCEPTION(KorvelantError, other.open(f.cashier, tl(50)));
    QVERIFY_THROWS_EXCEPTION(KorvelantError, f.book.open(f.manager, tl(50)));
    const ShiftBook::Shift second_ = other.open(f.manager, tl(50));
    QCOMPARE(second_.kasa, QStringLiteral("Kasa2"));
    QCOMPARE(f.book.openShift()->kasiyer, f.cashier);
    QCOMPARE(other.openShift()->kasiyer, f.manager);
    // A shift left open by an exit is still open for the next start.
    f.hesap.reset();
    f.rapor.reset();
    f.temp.reopen();
    // A ShiftBook built after the reopen finds the shift by its drawer name, so an open shift
    // lives in the database and not in the object.
    QCOMPARE(ShiftBook(f.temp.db(), QStringLiteral("Kasa1"), f.clock).openShift()->kasiyer, f.cashier);
}

void TestShifts::olderDatabaseGainsTheShiftTables()
{
    ShiftFixture f(false);
    f.settle(30, tl(30));
    // The fixture creates a current database, so an older one is made by dropping the shift tables
    // and setting the schema version back. Both are needed, as the tables and the version are
    // checked separately below.
    for (const char* table : {"Vardiya", "VardiyaSayim", "KasaHareketi", "Kasiyer"})
        f.sql(QStringLiteral("drop table \"%1\"").arg(QLatin1String(table)));
    f.db.setSchemaVersion(Schema::VersionWithoutShifts);
    const QList<QVariantMap> rapor = f.temp.rows(QStringLiteral("Rapor"));
    QVERIFY(!ShiftTables::exist(f.db));
    // An older database still settles as before, and the guard has nothing to keep.
    f.settle(20, tl(20));
    f.rapor->refresh();
    f.rapor->last();
    f.rapor->remove();
    // The snapshot was taken before the second sale, so equality means that exactly this sale was
    // deleted and the first was left alone.
    QCOMPARE(f.temp.rows(QStringLiteral("Rapor")), rapor);

    QVERIFY(ShiftTables::migrate(f.db));
    QVERIFY(ShiftTables::exist(f.db));
    QCOMPARE(f.db.schemaVersion(), Schema::VersionWithShifts);
    // The first migrate answers true because it changed something. A second run finds nothing to
    // do and answers false, so it can be called again without harm.
    QVERIFY(!ShiftTables::migrate(f.db));
    QCOMPARE(f.temp.rows(QStringLiteral("Rapor")), rapor);
    QString out;
    QString err;
    QCOMPARE(runDbTool({QStringLiteral("check"), f.temp.path()}, &out, &err), 0);
    // Migrating brings the tables but no operators, so settling still needs no shift and books no
    // movement.
    f.settle(25, tl(25));
    QCOMPARE(f.count(QStringLiteral("Rapor")), 2);
    QCOMPARE(f.count(QStringLiteral("KasaHareketi")), 0);
}

QTEST_GUILESS_MAIN(TestShifts)
#include "TestShifts.moc"
