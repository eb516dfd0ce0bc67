// Settling an account: the Rapor record it leaves, and all or nothing when the file refuses.
#include "AccountFixture.h"
#include "FaultVfs.h"

#include "base/Money.h"

#include <QLocale>
#include <QTest>

// Drives settling an account end to end, from opening it, through marking it closed with a
// computed fee, to the moment its row leaves Hesap and a Rapor row takes its place. Each test
// builds its own AccountFixture, so no rows carry over between tests. The tests look at two things
// that can differ: the tables, read by SQL, and the record counts, cursor and edit state of the
// two datasets. Most start from closeOne, which leaves the account in edit with its closing values
// not yet stored. The failure cases share FaultVfs, which is process-wide and so has to be
// disarmed again within the test that armed it.
class TestSettle : public QObject
{
    Q_OBJECT

private slots:
    // Every case runs on a file and on the test server.
    void initTestCase_data() { TestServer::addEngineRows(); }
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        // Qt Test runs this before the first test, so the VFS is in place before a fixture opens
        // its file. SQLite chooses the VFS when it opens a connection, so one installed later
        // would not see that connection's writes.
        FaultVfs::install();
    }

    void settleWritesTheReportRecord();
    void settleWithoutReceivedAmountOwesTheFee();
    void settleKeepsTheComputedFee();
    void settleOfAStoredAccountNeedsNoEdit();
    void settleMovesToTheFollowingAccount();
    void settleOpensAClosedReportDataset();
    void failedSettleChangesNothing_data();
    void failedSettleChangesNothing();
    void settleOfAMissingAccountIsRefused();
    void openAndSettleWithPlainValues();

private:
    // An account opened at 14:05 as the last one, closed at 15:20:30, with 2.5 received.
    static AccountFlow::Closing closeOne(AccountFixture& f);
};

// Leaves the account in edit: beginClose has filled in the fee and the end time, and the received
// amount is entered on top, but nothing of this is posted. The returned Closing carries the kod
// and the fee that settleAccount needs.
AccountFlow::Closing TestSettle::closeOne(AccountFixture& f)
{
    AccountFlow::AccountEntry entry;
    entry.Kullanici = QStringLiteral("Gülşen");
    entry.Bilgisayar = QStringLiteral("PC3");
    entry.Secim = QStringLiteral("Oyun");
    entry.SecimUcret = 1500000;
    entry.UcretLim = Money::fromWhole(2000000);
    entry.SaatLim = 2;
    entry.DakLim = 30;
    f.clock.set(QDateTime(QDate(2024, 3, 15), QTime(14, 5, 0)));
    AccountFlow::openAccount(*f.hesap, QStringLiteral("Ayşe"), f.clock.now(), entry);
    f.reloadBoard();
    // Rows count from 1, so OpenCount is the last row. That picks the account just opened even
    // when the caller opened others before it. The board has to be reloaded first, or it would not
    // list the new account.
    f.board.SelectedRow = f.board.OpenCount;
    f.clock.set(QDateTime(QDate(2024, 3, 15), QTime(15, 20, 30)));
    const AccountFlow::Closing closing = AccountFlow::beginClose(f.board, *f.hesap, 250000, f.clock);
    // Money is kept in ten-thousandths of a lira, so 25000 is 2.5. Kalan is derived from the fee
    // and this amount, which is why recomputeRemaining follows the change.
    f.hesap->field("Alinan").setMoney(25000);
    AccountFlow::recomputeRemaining(*f.hesap);
    return closing;
}

void TestSettle::settleWritesTheReportRecord()
{
    AccountFixture f;
    // An older row is already in Rapor, so the test also shows that settling appends and leaves
    // earlier records alone. It goes in past the dataset, hence the refresh before settling.
    f.sql("insert into \"Rapor\" (\"Tarih\", \"Kullanici\", \"Ucret\") values ('2024-03-14', 'Eski', 10000)");
    f.rapor->refresh();
    const AccountFlow::Closing closing = closeOne(f);
    AccountFlow::settleAccount(f.db, *f.hesap, *f.rapor, closing.kod, closing.closingFee);

    QCOMPARE(f.count("Hesap"), 0);
    QCOMPARE(f.count("Rapor"), 2);
    QSqlQuery row = f.sql("select \"Kod\", \"Tarih\", \"Bilgisayar\", \"Kullanici\", \"Secim\", "
                          "\"SecimUcret\", \"Ucret\", \"Alinan\", \"Kalan\", "
                          "\"Ucret2\", \"Basla\", \"Bitir\", \"UcretLim\", \"DakLim\", \"SaatLim\", "
                          "\"Yonetici\" from \"Rapor\" "
                          "where \"Kullanici\" <> 'Eski'");
    QVERIFY(row.next());
    // The older row took a Kod first, so the new record has to get a higher one of its own.
    QVERIFY(row.value("Kod").toLongLong() > 1);
    QCOMPARE(row.value("Tarih").toString(), QStringLiteral("2024-03-15"));
    QCOMPARE(row.value("Bilgisayar").toString(), QStringLiteral("PC3"));
    QCOMPARE(row.value("Kullanici").toString(), QStringLiteral("Gülşen"));
    QCOMPARE(row.value("Secim").toString(), QStringLiteral("Oyun"));
    QCOMPARE(row.value("Ucret").toLongLong(), Money::fromWhole(2125000));
    QCOMPARE(row.value("Alinan").toLongLong(), qint64(25000));
    // The exact difference: 2.125.000 less 2,5.
    QCOMPARE(row.value("Kalan").toLongLong(), Money::fromWhole(2125000) - 25000);
    QCOMPARE(row.value("Basla").toString(), QStringLiteral("14:05:00"));
    QCOMPARE(row.value("Bitir").toString(), QStringLiteral("15:20:30"));
    QCOMPARE(row.value("Yonetici").toString(), QStringLiteral("Ayşe"));
    // These columns stay null in the report although closeOne gave SecimUcret, UcretLim, DakLim
    // and SaatLim values in the account. Only the amounts of the settlement itself are carried
    // over.
    for (const char* empty : {"SecimUcret", "Ucret2", "UcretLim", "DakLim", "SaatLim"})
        QVERIFY2(row.value(empty).isNull(), empty);
    QVERIFY(!row.next());

    // The datasets have to agree with the tables without a refresh from the caller: two reports,
    // the older one included, and no open account.
    QCOMPARE(f.rapor->recordCount(), 2);
    QCOMPARE(f.hesap->recordCount(), 0);
    QVERIFY(!f.db.inTransaction());
}

void TestSettle::settleWithoutReceivedAmountOwesTheFee()
{
    // The received amount is never touched here, so the settle itself has to turn the missing
    // value into a stored zero.
    AccountFixture f;
    const qint64 kod = f.open(QStringLiteral("Ali"));
    f.reloadBoard();
    f.board.SelectedRow = 1;
    const AccountFlow::Closing closing = AccountFlow::beginClose(f.board, *f.hesap, 1, f.clock);
    QCOMPARE(closing.kod, kod);
    AccountFlow::settleAccount(f.db, *f.hesap, *f.rapor, closing.kod, closing.closingFee);
    QCOMPARE(f.scalar("select \"Alinan\" from \"Rapor\"").toLongLong(), qint64(0));
    // A null also reads as 0 through toLongLong, so only this check tells a stored zero from an
    // empty column.
    QVERIFY(!f.scalar("select \"Alinan\" from \"Rapor\"").isNull());
    // nothing received: the whole fee stays owed
    QCOMPARE(f.scalar("select \"Kalan\" from \"Rapor\"").toLongLong(),
             f.scalar("select \"Ucret\" from \"Rapor\"").toLongLong());
}

void TestSettle::settleKeepsTheComputedFee()
{
    AccountFixture f;
    const AccountFlow::Closing closing = closeOne(f);
    // Overwrites the fee in the record after it was computed. takeFeeAsReceived then copies this
    // 100 into Alinan, but the settle writes the fee passed to it: Ucret becomes 2125000, Alinan
    // stays 100, and Kalan is worked out afresh as 2124900.
    f.hesap->field("Ucret").setInteger(100);
    AccountFlow::takeFeeAsReceived(*f.hesap);
    AccountFlow::settleAccount(f.db, *f.hesap, *f.rapor, closing.kod, closing.closingFee);
    QCOMPARE(f.scalar("select \"Ucret\" from \"Rapor\"").toLongLong(), Money::fromWhole(2125000));
    QCOMPARE(f.scalar("select \"Alinan\" from \"Rapor\"").toLongLong(), Money::fromWhole(100));
    QCOMPARE(f.scalar("select \"Kalan\" from \"Rapor\"").toLongLong(), Money::fromWhole(2125000 - 100));
}

void TestSettle::settleOfAStoredAccountNeedsNoEdit()
{
    AccountFixture f;
    const AccountFlow::Closing closing = closeOne(f);
    // Posting stores the closing values and ends the edit, so the settle has to find the account
    // by its kod and cannot rely on a pending edit.
    f.hesap->post();
    f.hesap->first();
    QCOMPARE(f.hesap->state(), Dataset::State::Browse);
    AccountFlow::settleAccount(f.db, *f.hesap, *f.rapor, closing.kod, closing.closingFee);
    QCOMPARE(f.count("Hesap"), 0);
    QCOMPARE(f.scalar("select \"Alinan\" from \"Rapor\"").toLongLong(), qint64(25000));
}

void TestSettle::settleMovesToTheFollowingAccount()
{
    AccountFixture f;
    f.open(QStringLiteral("Bir"));
    const qint64 second = f.open(QStringLiteral("İki"));
    f.open(QStringLiteral("Üç"));
    // The middle account is settled by kod alone, without beginClose and while the cursor need not
    // be on it. Afterwards the cursor has to stand on the account that followed it, here the third
    // of three.
    AccountFlow::settleAccount(f.db, *f.hesap, *f.rapor, second, 5);
    QCOMPARE(f.hesap->recordCount(), 2);
    QCOMPARE(f.hesap->field("Kullanici").asString(), QStringLiteral("Üç"));
    QCOMPARE(f.scalar("select \"Kullanici\" from \"Rapor\"").toString(), QStringLiteral("İki"));
    QCOMPARE(f.scalar("select count(*) from \"Hesap\" where \"Kod\" = ?", {second}).toLongLong(), 0);
}

void TestSettle::settleOpensAClosedReportDataset()
{
    AccountFixture f;
    const AccountFlow::Closing closing = closeOne(f);
    // With the report dataset closed there is nothing to append to, so the settle has to open it,
    // and it leaves it open for the caller.
    f.rapor->close();
    AccountFlow::settleAccount(f.db, *f.hesap, *f.rapor, closing.kod, closing.closingFee);
    QVERIFY(f.rapor->isOpen());
    QCOMPARE(f.count("Rapor"), 1);
}

void TestSettle::failedSettleChangesNothing_data()
{
    // A fault of two words that does not concern the disk is read as a statement and its table:
    // "update Hesap" makes the update of Hesap fail. The three such rows break the settle at its
    // successive steps, so each leaves more behind to undo.
    QTest::addColumn<QString>("fault");
    QTest::newRow("read-only database") << QStringLiteral("query_only");
    QTest::newRow("storing the account") << QStringLiteral("update Hesap");
    QTest::newRow("appending the report") << QStringLiteral("insert Rapor");
    QTest::newRow("deleting the account") << QStringLiteral("delete Hesap");
    // Every statement goes into the page cache; the disk is first written at the commit.
    QTest::newRow("full disk at the commit") << QStringLiteral("disk full");
    QTest::newRow("failing sync at the commit") << QStringLiteral("sync error");
}

void TestSettle::failedSettleChangesNothing()
{
    QFETCH(QString, fault);
    AccountFixture f;
    // An untouched first account makes sure that the cursor's return to the second one, checked
    // below, is not just a return to the first row.
    f.open(QStringLiteral("Önceki"));
    const AccountFlow::Closing second = closeOne(f);
    const qint64 hesapBefore = f.count("Hesap");

    const bool queryOnly = fault == QStringLiteral("query_only");
    const bool disk = fault == QStringLiteral("disk full") || fault == QStringLiteral("sync error");
    // For "query_only" this list has a single entry. The second one is read only on the paths
    // where the fault names a statement and a table.
    const QStringList trigger = fault.split(QLatin1Char(' '));
    // Skipped before anything is armed, so a skipped row leaves no fault behind for the next test.
    if (disk && f.temp.isServer())
        QSKIP("a fault of the file's own disk; the server keeps its storage to itself");
    if (queryOnly)
        f.temp.setReadOnly(true);
    else if (disk)
        FaultVfs::arm(fault == QStringLiteral("disk full") ? FaultVfs::Fault::DiskFull
                                                           : FaultVfs::Fault::SyncError);
    else
        f.temp.plantFault(trigger[0], trigger[1]);

    // Starts the count at zero, so the failures checked below belong to this settle.
    FaultVfs::resetFailures();
    QString message;
    try {
        AccountFlow::settleAccount(f.db, *f.hesap, *f.rapor, second.kod, second.closingFee);
    } catch (const KorvelantError& error) {
        message = error.message();
    }
    // Placed after the catch so that it runs whether or not the settle threw. The counts and the
    // second settle below need a disk that works.
    FaultVfs::disarm();
    QVERIFY(!message.isEmpty());
    if (disk) {
        QVERIFY(FaultVfs::failures() > 0);
        QVERIFY2(message.contains(fault == QStringLiteral("disk full")
                                      ? QStringLiteral("disk dolu")
                                      : QStringLiteral("giriş/çıkış hatası")),
                 qPrintable(message));
    }
    // On a full disk or an I/O error SQLite may already have rolled back by itself, and a further
    // rollback then fails with a text of its own. That text must not hide or join the first cause.
    QVERIFY2(!message.contains(QStringLiteral("rollback")), qPrintable(message));

    QVERIFY(!f.db.inTransaction());
    QCOMPARE(f.count("Hesap"), hesapBefore);
    QCOMPARE(f.count("Rapor"), 0);
    // The fee was only pending in the dataset, so the stored row still has none. A value here
    // would mean that the first step of the settle outlived the failure.
    QVERIFY(f.scalar("select \"Ucret\" from \"Hesap\" where \"Kod\" = ?", {second.kod}).isNull());
    QCOMPARE(f.hesap->recordCount(), 2);
    QCOMPARE(f.rapor->recordCount(), 0);
    // The account is current again with what the operator had entered, still pending.
    QCOMPARE(f.hesap->state(), Dataset::State::Edit);
    QCOMPARE(f.hesap->field("Kod").asInteger(), second.kod);
    QCOMPARE(f.hesap->field("Ucret").asInteger(), second.closingFee);
    QCOMPARE(f.hesap->field("Alinan").asMoney(), qint64(25000));
    QCOMPARE(f.hesap->field("Bitir").asString(), QStringLiteral("15:20:30"));

    // Once the file takes writes again, the same settle goes through.
    if (queryOnly)
        f.temp.setReadOnly(false);
    else if (!disk)
        f.temp.removeFault(trigger[1]);
    // Uses the same datasets with no refresh or new edit, which shows that the failed attempt left
    // them fit for a retry.
    AccountFlow::settleAccount(f.db, *f.hesap, *f.rapor, second.kod, second.closingFee);
    QCOMPARE(f.count("Hesap"), hesapBefore - 1);
    QCOMPARE(f.count("Rapor"), 1);
    QCOMPARE(f.scalar("select \"Alinan\" from \"Rapor\"").toLongLong(), qint64(25000));
    QCOMPARE(f.rapor->recordCount(), 1);
}

void TestSettle::settleOfAMissingAccountIsRefused()
{
    AccountFixture f;
    const qint64 kod = f.open(QStringLiteral("Ali"));
    // Removes the row behind the dataset's back and refreshes, so the kod is known to the caller
    // but to neither the table nor the dataset.
    f.sql("delete from \"Hesap\"");
    f.hesap->refresh();
    QVERIFY_THROWS_EXCEPTION(KorvelantError, AccountFlow::settleAccount(f.db, *f.hesap, *f.rapor, kod, 1));
    QCOMPARE(f.count("Rapor"), 0);
}

void TestSettle::openAndSettleWithPlainValues()
{
    AccountFixture f;
    const qint64 first = f.open(QStringLiteral("Bir"), QStringLiteral("10:00:00"));
    const qint64 second = f.open(QStringLiteral("İki"), QStringLiteral("11:00:00"));
    // The highest kod plus one belongs to no account, so markClosing answers false instead of
    // throwing.
    QVERIFY(!AccountFlow::markClosing(*f.hesap, second + 1, 1, f.clock.now()));
    f.clock.set(QDateTime(QDate(2024, 3, 15), QTime(12, 30, 15)));
    QVERIFY(AccountFlow::markClosing(*f.hesap, first, 42, f.clock.now()));
    QCOMPARE(f.hesap->field("Bitir").asString(), QStringLiteral("12:30:15"));
    f.hesap->field("Alinan").setInteger(50);
    AccountFlow::recomputeRemaining(*f.hesap);
    // The fee is the caller's 42 and is not worked out from the two and a half hours between 10:00
    // and 12:30:15. With 50 received the remainder is 42 - 50 = -8, so a negative Kalan is money
    // to hand back.
    AccountFlow::settleAccount(f.db, *f.hesap, *f.rapor, first, 42);
    QCOMPARE(f.scalar("select \"Ucret\" from \"Rapor\"").toLongLong(), Money::fromWhole(42));
    QCOMPARE(f.scalar("select \"Kalan\" from \"Rapor\"").toLongLong(), Money::fromWhole(-8));
    QCOMPARE(f.scalar("select \"Bitir\" from \"Rapor\"").toString(), QStringLiteral("12:30:15"));
    QCOMPARE(f.scalar("select \"Kod\" from \"Hesap\"").toLongLong(), second);
}

QTEST_GUILESS_MAIN(TestSettle)
#include "TestSettle.moc"
