// Opening an account and pricing it for closing, without windows.
#include "AccountFixture.h"

#include "base/Money.h"
#include "board/BoardRow.h"

#include <QLocale>
#include <QTest>

// The tests that need a table build their own AccountFixture, so no account or clock setting
// passes from one to the next. The closingFee() tests need none, because that function prices a
// plain BoardRow.
class TestAccountFlow : public QObject
{
    Q_OBJECT

private slots:
    // Set before the first test, so whatever formats or reads through the default QLocale gives
    // the same result on a machine with other regional settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void appendFillsDateStartAndManager_data();
    void appendFillsDateStartAndManager();
    void appendPostsAChangedPendingRecordFirst();
    void appendRefusesBeyondCapacity();
    void storeChecksTheStartTime_data();
    void storeChecksTheStartTime();
    void tariffRateRoundsHalvesToEven_data();
    void tariffRateRoundsHalvesToEven();
    void closingFeeTruncatesTheMeteredFee_data();
    void closingFeeTruncatesTheMeteredFee();
    void closingFeeRefusesUnreadableRows_data();
    void closingFeeRefusesUnreadableRows();
    void beginCloseUsesTheBoardsCopies();
    void beginCloseFailureLeavesTheRecord();
    void beginCloseOnTheSameAccountContinuesTheEdit();
    void beginCloseOnAnotherAccountLosesPendingValues();
    void remainingIsTheExactDifference_data();
    void remainingIsTheExactDifference();
    void changedFeeBecomesTheReceivedAmount();
    void goToAccountFindsItsKey();
};

void TestAccountFlow::appendFillsDateStartAndManager_data()
{
    QTest::addColumn<QString>("yetkili");
    QTest::addColumn<QString>("yonetici");
    QTest::newRow("short") << QStringLiteral("Ayşe") << QStringLiteral("Ayşe");
    // The limit is ten characters, not bytes: this name has ten letters and spaces but takes more
    // bytes in UTF-8, and it must come through whole. In the next row the cut falls after "Mehmet
    // Şük".
    QTest::newRow("exactly ten") << QStringLiteral("Çağrı Önal") << QStringLiteral("Çağrı Önal");
    QTest::newRow("longer is cut") << QStringLiteral("Mehmet Şükrü Yılmaz") << QStringLiteral("Mehmet Şük");
    QTest::newRow("empty") << QString() << QString();
}

void TestAccountFlow::appendFillsDateStartAndManager()
{
    QFETCH(QString, yetkili);
    QFETCH(QString, yonetici);
    AccountFixture f;
    // Hour, minute and second are all below ten, so the test fails if a leading zero is dropped;
    // storeAccount() refuses a start such as 9:05:00.
    f.clock.set(QDateTime(QDate(2024, 3, 15), QTime(9, 7, 3)));
    AccountFlow::appendAccount(*f.hesap, yetkili, f.clock.now());
    QCOMPARE(f.hesap->state(), Dataset::State::Insert);
    QCOMPARE(f.hesap->field("Tarih").asDate(), QDate(2024, 3, 15));
    QCOMPARE(f.hesap->field("Basla").asString(), QStringLiteral("09:07:03"));
    QCOMPARE(f.hesap->field("Yonetici").asString(), yonetici);
    QCOMPARE(f.count("Hesap"), 0); // pending until stored

    AccountFlow::storeAccount(*f.hesap);
    QCOMPARE(f.scalar("select Tarih from Hesap").toString(), QStringLiteral("2024-03-15"));
    QCOMPARE(f.scalar("select Basla from Hesap").toString(), QStringLiteral("09:07:03"));
    QCOMPARE(f.scalar("select Yonetici from Hesap").toString(), yonetici);
    // The key is checked in the table because the record gets there only with the store. The fee
    // and the end time must still be null, as they are filled when the account is closed.
    QVERIFY(f.scalar("select Kod from Hesap").toLongLong() > 0);
    QVERIFY(f.scalar("select Ucret from Hesap").isNull());
    QVERIFY(f.scalar("select Bitir from Hesap").isNull());
}

// Appending leaves the current record, so a changed one has to be posted first or the 4 typed as
// received would be lost. beginClose() on another account does the opposite and drops the pending
// values.
void TestAccountFlow::appendPostsAChangedPendingRecordFirst()
{
    AccountFixture f;
    f.open(QStringLiteral("Ali"));
    f.hesap->edit();
    f.hesap->field("Alinan").setInteger(4);
    AccountFlow::appendAccount(*f.hesap, QString(), f.clock.now());
    QCOMPARE(f.scalar("select Alinan from Hesap").toLongLong(), Money::fromWhole(4));
    // Drops the new, still unstored record, so the one row counted next is Ali's.
    f.hesap->cancel();
    QCOMPARE(f.count("Hesap"), 1);
}

void TestAccountFlow::appendRefusesBeyondCapacity()
{
    AccountFixture f;
    {
        // One transaction around all the inserts spares the database a commit per account.
        Transaction transaction(f.db);
        for (int i = 0; i < AccountFlow::capacity(); ++i)
            f.open(QStringLiteral("Müşteri %1").arg(i));
        transaction.commit();
    }
    // The number is written out here, while the loop uses capacity(), so a change of the limit
    // shows up as a failure and has to be made here too.
    QCOMPARE(f.hesap->recordCount(), 200);

    try {
        AccountFlow::appendAccount(*f.hesap, QString(), f.clock.now());
        QFAIL("a 201st account was appended");
    } catch (const KorvelantError& error) {
        QVERIFY2(error.message().contains(QStringLiteral("200")), qPrintable(error.message()));
    }
    // The refusal must come before a new record is begun: the dataset is back in Browse with its
    // 200 records, and there is nothing to cancel.
    QCOMPARE(f.hesap->state(), Dataset::State::Browse);
    QCOMPARE(f.hesap->recordCount(), 200);
    QCOMPARE(f.count("Hesap"), 200);
}

void TestAccountFlow::storeChecksTheStartTime_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("as the clock writes it") << QStringLiteral("14:05:00") << true;
    QTest::newRow("midnight") << QStringLiteral("00:00:00") << true;
    QTest::newRow("last second") << QStringLiteral("23:59:59") << true;
    QTest::newRow("hour 24") << QStringLiteral("24:00:00") << false;
    QTest::newRow("minute 60") << QStringLiteral("14:60:00") << false;
    // A real time of day, but refused: the start must have two digits in each part, as the clock
    // writes it.
    QTest::newRow("one-digit hour") << QStringLiteral("9:05:00") << false;
    QTest::newRow("no seconds") << QStringLiteral("14:05") << false;
    QTest::newRow("dots") << QStringLiteral("14.05.00") << false;
    QTest::newRow("letters") << QStringLiteral("ab:cd:ef") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestAccountFlow::storeChecksTheStartTime()
{
    QFETCH(QString, start);
    QFETCH(bool, accepted);
    AccountFixture f;
    AccountFlow::appendAccount(*f.hesap, QString(), f.clock.now());
    f.hesap->field("Kullanici").setString(QStringLiteral("Zeynep"));
    f.hesap->field("Basla").setString(start);
    if (accepted) {
        AccountFlow::storeAccount(*f.hesap);
        QCOMPARE(f.scalar("select Basla from Hesap").toString(), start);
        return;
    }
    QVERIFY_THROWS_EXCEPTION(KorvelantError, AccountFlow::storeAccount(*f.hesap));
    // A refused store keeps the new record pending with what was typed, so the start can be
    // corrected and stored again without entering the rest anew.
    QCOMPARE(f.hesap->state(), Dataset::State::Insert);
    QCOMPARE(f.hesap->field("Kullanici").asString(), QStringLiteral("Zeynep"));
    QCOMPARE(f.count("Hesap"), 0);
}

// The tariff is given in ten-thousandths, the expected rate in whole lira. 2.5 and 12.5 go down to
// the even 2 and 12, which rounding halves up would miss; 3.5 and 13.5 go up to 4 and 14, which
// truncation would miss. 2.5001 is past the half, so it becomes 3.
void TestAccountFlow::tariffRateRoundsHalvesToEven_data()
{
    QTest::addColumn<qint64>("ucret");
    QTest::addColumn<qint64>("secimUcret");
    QTest::newRow("2.5") << qint64(25000) << qint64(2);
    QTest::newRow("3.5") << qint64(35000) << qint64(4);
    QTest::newRow("12.5") << qint64(125000) << qint64(12);
    QTest::newRow("13.5") << qint64(135000) << qint64(14);
    QTest::newRow("2.5001") << qint64(25001) << qint64(3);
    QTest::newRow("whole") << Money::fromWhole(1500000) << qint64(1500000);
}

void TestAccountFlow::tariffRateRoundsHalvesToEven()
{
    QFETCH(qint64, ucret);
    QFETCH(qint64, secimUcret);
    AccountFixture f;
    f.sql("insert into Ucretler (Secim, Ucret) values ('Oyun', ?)", {ucret});
    Dataset ucretler(f.db, QStringLiteral("Ucretler"));
    ucretler.open();
    // takeTariffRate() gets the tariff dataset itself, so the cursor is put on the one tariff
    // there is, the same one named in Secim below.
    ucretler.first();
    AccountFlow::appendAccount(*f.hesap, QString(), f.clock.now());
    f.hesap->field("Secim").setString(QStringLiteral("Oyun")); // what the pick writes
    AccountFlow::takeTariffRate(*f.hesap, ucretler);
    QCOMPARE(f.hesap->field("SecimUcret").value().toLongLong(), Money::fromWhole(secimUcret));
}

// The fee is the opening fee of 250000 plus the hourly rate times the whole minutes passed,
// divided by 60. The opening fee is added, not a minimum: after 1h15 it is 250000 + 1500000 * 75 /
// 60 = 2125000, and the 30 seconds beyond the 75th minute cost nothing.
void TestAccountFlow::closingFeeTruncatesTheMeteredFee_data()
{
    QTest::addColumn<QString>("tarih");
    QTest::addColumn<QString>("basla");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<qint64>("fee");
    const QDate day(2024, 3, 15);
    QTest::newRow("start minute") << "2024-03-15"
                                  << "14:05:00"
                                  << "1500000" << QDateTime(day, QTime(14, 5, 40)) << qint64(250000);
    QTest::newRow("1h15") << "2024-03-15"
                          << "14:05:00"
                          << "1500000" << QDateTime(day, QTime(15, 20, 30)) << qint64(2125000);
    // Seven minutes at 1000000 an hour come to 116666.67; with the opening fee that is 366666.67,
    // and the fraction is cut, not rounded up to 366667.
    QTest::newRow("fraction truncated") << "2024-03-15"
                                        << "14:00:00"
                                        << "1000000" << QDateTime(day, QTime(14, 7, 0)) << qint64(366666);
    QTest::newRow("no tariff") << "2024-03-15"
                               << "14:00:00"
                               << "0" << QDateTime(day, QTime(16, 0, 0)) << qint64(250000);
    // The date counts as well as the time: from 23:30 to 00:10 the next day is 40 minutes, so
    // 1000000 is added to the opening fee.
    QTest::newRow("past midnight") << "2024-03-15"
                                   << "23:30:00"
                                   << "1500000" << QDateTime(day.addDays(1), QTime(0, 10, 0))
                                   << qint64(1250000);
}

void TestAccountFlow::closingFeeTruncatesTheMeteredFee()
{
    QFETCH(QString, tarih);
    QFETCH(QString, basla);
    QFETCH(QString, rate);
    QFETCH(QDateTime, now);
    QFETCH(qint64, fee);
    BoardRow row;
    row.Tarih = tarih;
    row.Basla = basla;
    row.SecimUcret = rate;
    QCOMPARE(AccountFlow::closingFee(row, 250000, now), fee);
}

void TestAccountFlow::closingFeeRefusesUnreadableRows_data()
{
    QTest::addColumn<QString>("basla");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("message");
    QTest::newRow("letters in the hour") << "ab:05:00"
                                         << "100"
                                         << "'ab' is not a valid integer value";
    QTest::newRow("letters in the minutes") << "14:x5:00"
                                            << "100"
                                            << "'x5' is not a valid integer value";
    // The board's rate is text holding a whole number, so a decimal comma is refused and not cut
    // to 12.
    QTest::newRow("rate") << "14:05:00"
                          << "12,5"
                          << "'12,5' is not a valid integer value";
    QTest::newRow("never filled") << "14:05:00"
                                  << ""
                                  << "'' is not a valid integer value";
    // 25 does read as an integer, so the number check lets it through; it fails later as a time of
    // day, with a message that quotes the whole start.
    QTest::newRow("hour 25") << "25:05:00"
                             << "100"
                             << "Başlangıç saati \"25:05:00\" okunamadı";
    // The test prices at 15:00, half an hour before this start. Such an account is refused, since
    // the minutes passed would be negative and would lower the fee.
    QTest::newRow("start ahead of the clock")
        << "15:30:00"
        << "100"
        << "Hesabın başlangıcı (15.03.2024 15:30:00) şimdiki zamandan ileride";
}

void TestAccountFlow::closingFeeRefusesUnreadableRows()
{
    QFETCH(QString, basla);
    QFETCH(QString, rate);
    QFETCH(QString, message);
    BoardRow row;
    row.Tarih = QStringLiteral("2024-03-15");
    row.Basla = basla;
    row.SecimUcret = rate;
    try {
        AccountFlow::closingFee(row, 1, QDateTime(QDate(2024, 3, 15), QTime(15, 0)));
        QFAIL("an unreadable row was priced");
    } catch (const KorvelantError& error) {
        // Compares only the beginning of the message, so further text may follow it without
        // breaking the test.
        QVERIFY2(error.message().startsWith(message), qPrintable(error.message()));
    }
}

// Closing prices from the board's row, not from the record, so the fee agrees with what the board
// was filled with even if the table has changed since.
void TestAccountFlow::beginCloseUsesTheBoardsCopies()
{
    AccountFixture f;
    // This account comes first and starts at another time, so pricing or editing the wrong row
    // would give another fee or record number.
    f.open(QStringLiteral("Ali"), QStringLiteral("13:00:00"));
    const qint64 kod = f.open(QStringLiteral("Veli"), QStringLiteral("14:05:00"));
    f.reloadBoard();
    // Changed in the file after the board was filled: the board's copies still price it.
    f.sql("update Hesap set Basla = '10:00:00', SecimUcret = 0 where Kod = ?", {kod});
    f.hesap->refresh();
    // SelectedRow counts from 1, so 2 is Veli; the array behind it counts from 0, as rows[0] for
    // SelectedRow 1 shows in the next test.
    f.board.SelectedRow = 2;
    f.clock.set(QDateTime(QDate(2024, 3, 15), QTime(15, 20, 30)));

    const AccountFlow::Closing closing = AccountFlow::beginClose(f.board, *f.hesap, 250000, f.clock);
    QCOMPARE(closing.kod, kod);
    // 75 minutes from the board's 14:05 at its rate of 1500000, plus 250000. The table's rate of 0
    // would have given just 250000.
    QCOMPARE(closing.closingFee, qint64(2125000));
    QCOMPARE(f.hesap->recNo(), 2);
    QCOMPARE(f.hesap->state(), Dataset::State::Edit);
    // closingFee is in whole lira, while the field holds ten-thousandths, hence the conversion.
    QCOMPARE(f.hesap->field("Ucret").value().toLongLong(), Money::fromWhole(2125000));
    QCOMPARE(f.hesap->field("Bitir").asString(), QStringLiteral("15:20:30"));
    QVERIFY(f.scalar("select Ucret from Hesap where Kod = ?", {kod}).isNull()); // pending
}

void TestAccountFlow::beginCloseFailureLeavesTheRecord()
{
    AccountFixture f;
    f.open(QStringLiteral("Ali"));
    f.reloadBoard();
    f.board.SelectedRow = 1;
    // Only the board's copy is spoiled, so it is the pricing that throws. It has to run before the
    // record is touched: otherwise the account would be left in Edit with half of its closing
    // values.
    f.board.rows[0].Basla = QStringLiteral("1:05:00");
    QVERIFY_THROWS_EXCEPTION(KorvelantError, AccountFlow::beginClose(f.board, *f.hesap, 1, f.clock));
    QCOMPARE(f.hesap->state(), Dataset::State::Browse);
    QVERIFY(f.hesap->field("Ucret").isNull());
    QVERIFY(f.hesap->field("Bitir").isNull());
}

void TestAccountFlow::beginCloseOnTheSameAccountContinuesTheEdit()
{
    AccountFixture f;
    // A rate of 60 an hour is 1 a minute, so with an opening fee of 1 the close at 14:10 costs 11
    // and the one at 14:30 costs 31.
    f.open(QStringLiteral("Ali"), QStringLiteral("14:00:00"), 60);
    f.reloadBoard();
    f.board.SelectedRow = 1;
    f.clock.set(QDateTime(QDate(2024, 3, 15), QTime(14, 10, 0)));
    AccountFlow::beginClose(f.board, *f.hesap, 1, f.clock);
    f.hesap->field("Alinan").setInteger(5);
    f.clock.set(QDateTime(QDate(2024, 3, 15), QTime(14, 30, 0)));
    // The second close finds the same account already in Edit. It must renew the fee and the end
    // time but keep that edit going, or the 5 typed as received would be gone.
    const AccountFlow::Closing again = AccountFlow::beginClose(f.board, *f.hesap, 1, f.clock);
    QCOMPARE(again.closingFee, qint64(31));
    QCOMPARE(f.hesap->field("Ucret").asInteger(), qint64(31));
    QCOMPARE(f.hesap->field("Bitir").asString(), QStringLiteral("14:30:00"));
    QCOMPARE(f.hesap->field("Alinan").asInteger(), qint64(5));
}

void TestAccountFlow::beginCloseOnAnotherAccountLosesPendingValues()
{
    AccountFixture f;
    const qint64 first = f.open(QStringLiteral("Ali"));
    f.open(QStringLiteral("Veli"));
    f.reloadBoard();
    f.board.SelectedRow = 1;
    AccountFlow::beginClose(f.board, *f.hesap, 1, f.clock);
    f.hesap->field("Alinan").setInteger(9);
    f.board.SelectedRow = 2;
    AccountFlow::beginClose(f.board, *f.hesap, 1, f.clock);
    // Posts what is pending now, which must be Veli's closing alone. Ali's fee and received amount
    // are still null in the table, so his edit was dropped, not posted on the way to the other
    // record.
    f.hesap->post();
    QVERIFY(f.scalar("select Ucret from Hesap where Kod = ?", {first}).isNull());
    QVERIFY(f.scalar("select Alinan from Hesap where Kod = ?", {first}).isNull());
}

// Remaining is fee minus received, in ten-thousandths and without rounding: 3 less 2.5 leaves
// 5000. A negative result is change to give back: 3 less 5 is -20000.
void TestAccountFlow::remainingIsTheExactDifference_data()
{
    QTest::addColumn<QVariant>("ucret");
    QTest::addColumn<QVariant>("alinan");
    QTest::addColumn<qint64>("kalan"); // ten-thousandths
    QTest::newRow("owes") << QVariant(Money::fromWhole(3)) << QVariant(Money::fromWhole(1)) << qint64(20000);
    QTest::newRow("change") << QVariant(Money::fromWhole(3)) << QVariant(Money::fromWhole(5))
                            << qint64(-20000);
    QTest::newRow("fraction") << QVariant(Money::fromWhole(3)) << QVariant(qint64(25000)) << qint64(5000);
    QTest::newRow("change with a fraction")
        << QVariant(Money::fromWhole(3)) << QVariant(qint64(35000)) << qint64(-5000);
    QTest::newRow("fee with a fraction")
        << QVariant(qint64(72500)) << QVariant(Money::fromWhole(7)) << qint64(2500);
    // A null amount counts as zero on either side, so the remaining amount is a number even before
    // money or a fee is entered. The columns are QVariant so that a row can hold that null.
    QTest::newRow("nothing received") << QVariant(Money::fromWhole(3)) << QVariant() << qint64(30000);
    QTest::newRow("no fee") << QVariant() << QVariant(Money::fromWhole(2)) << qint64(-20000);
}

void TestAccountFlow::remainingIsTheExactDifference()
{
    QFETCH(QVariant, ucret);
    QFETCH(QVariant, alinan);
    QFETCH(qint64, kalan);
    AccountFixture f;
    f.open(QStringLiteral("Ali"));
    f.hesap->edit();
    f.hesap->field("Ucret").setValue(ucret);
    f.hesap->field("Alinan").setValue(alinan);
    AccountFlow::recomputeRemaining(*f.hesap);
    QCOMPARE(f.hesap->field("Kalan").value().toLongLong(), kalan);
    // The computation must leave its inputs alone; above all, a null received amount stays null
    // and does not become the zero it was counted as.
    QCOMPARE(f.hesap->field("Alinan").value(), alinan);
}

void TestAccountFlow::changedFeeBecomesTheReceivedAmount()
{
    AccountFixture f;
    f.open(QStringLiteral("Ali"));
    f.hesap->edit();
    f.hesap->field("Alinan").setInteger(10);
    // setMoney() takes ten-thousandths, so this is 7.25, while setInteger(10) above stores ten
    // whole lira. The fee replaces that received amount, fraction included.
    f.hesap->field("Ucret").setMoney(72500);
    AccountFlow::takeFeeAsReceived(*f.hesap);
    QCOMPARE(f.hesap->field("Alinan").asMoney(), qint64(72500));
    QCOMPARE(f.hesap->field("Kalan").asMoney(), qint64(0));
    // The remaining amount has to be a real zero, written to the field, and not a missing value.
    QVERIFY(!f.hesap->field("Kalan").isNull());
}

void TestAccountFlow::goToAccountFindsItsKey()
{
    AccountFixture f;
    const qint64 first = f.open(QStringLiteral("Ali"));
    const qint64 second = f.open(QStringLiteral("Veli"));
    QVERIFY(AccountFlow::goToAccount(*f.hesap, first));
    QCOMPARE(f.hesap->field("Kullanici").asString(), QStringLiteral("Ali"));
    QVERIFY(AccountFlow::goToAccount(*f.hesap, second));
    QCOMPARE(f.hesap->recNo(), 2);
    // A key that no record has gives false, not an exception, so callers must check the result
    // before they edit.
    QVERIFY(!AccountFlow::goToAccount(*f.hesap, second + 100));
    // With a new record pending, the move is refused by an exception, even for a key that exists.
    AccountFlow::appendAccount(*f.hesap, QString(), f.clock.now());
    QVERIFY_THROWS_EXCEPTION(KorvelantError, AccountFlow::goToAccount(*f.hesap, first));
}

QTEST_GUILESS_MAIN(TestAccountFlow)
#include "TestAccountFlow.moc"
