/*
 * Checks how records of the Hesap table become the texts of the board's rows, and how a text
 * holding a row count becomes a number. The filling tests store accounts through addAccount, let
 * Board::reload read them through the dataset, and compare the row texts, OpenCount and sometimes
 * the dataset's own position. Database, dataset and board are made anew around every test function
 * and data row, so record counts and positions start from nothing. Board entries outlive a fill,
 * which is why several tests reload the same board twice.
 */
#include "TempDatabase.h"

#include "board/Board.h"

#include <QTest>
#include <memory>

class TestBoard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fillReadsEveryFieldAsText();
    void rateIsAWholeNumber_data();
    void rateIsAWholeNumber();
    void emptyColumnsGiveEmptyTexts();
    void fillFollowsTheTableOrder();
    void entriesBeyondTheFillKeepTheirTexts();
    void fillLeavesTheDatasetOnItsLastRecord();
    void capacityIsNeverExceeded();
    void reloadOpensAClosedDataset();
    void reloadReadsAnOpenDatasetAgain();
    void rowCountFromAdet_data();
    void rowCountFromAdet();

private:
    // Columns missing from values stay empty in the new record. The returned number is the
    // record's Kod, which a test can use to delete that account later.
    qint64 addAccount(const QVariantMap& values) { return temp->insert(QStringLiteral("Hesap"), values); }

    std::unique_ptr<TempDatabase> temp;
    std::unique_ptr<Dataset> hesap;
    std::unique_ptr<Board> board;
};

void TestBoard::initTestCase()
{
    // The expected fee texts have a decimal comma, so the locale is fixed here rather than taken
    // from the machine running the tests.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

void TestBoard::init()
{
    // The dataset is built on the database of temp, so temp has to exist first. The dataset is
    // still closed afterwards; reload opens it.
    temp = std::make_unique<TempDatabase>();
    hesap = std::make_unique<Dataset>(temp->db(), QStringLiteral("Hesap"));
    board = std::make_unique<Board>();
}

void TestBoard::cleanup()
{
    // Reverse order of init: the dataset goes before the database it was built on.
    board.reset();
    hesap.reset();
    temp.reset();
}

void TestBoard::fillReadsEveryFieldAsText()
{
    addAccount({{"Tarih", "2024-03-21"},
                {"Bilgisayar", "PC3"},
                {"Kullanici", QString::fromUtf8("Ayşe Işık")},
                {"Secim", "Gece"},
                {"SecimUcret", Money::fromWhole(1500000)},
                {"Ucret", qint64(21250000000)},
                {"Basla", "14:05:00"},
                {"Bitir", "15:20:30"},
                {"UcretLim", Money::fromWhole(2000000)},
                {"DakLim", qint64(30)},
                {"SaatLim", qint64(2)},
                {"Yonetici", "Selim"}});
    board->reload(*hesap);

    QCOMPARE(board->OpenCount, 1);
    const BoardRow& row = board->entry(0);
    QCOMPARE(row.Kullanici, QString::fromUtf8("Ayşe Işık"));
    QCOMPARE(row.Bilgisayar, QStringLiteral("PC3"));
    QCOMPARE(row.Secim, QStringLiteral("Gece"));
    QCOMPARE(row.SecimUcret, QStringLiteral("1500000"));
    QCOMPARE(row.Basla, QStringLiteral("14:05:00"));
    QCOMPARE(row.Bitir, QStringLiteral("15:20:30"));
    // Amounts are stored in ten-thousandths: 21250000000 / 10000 = 2125000, shown with two
    // decimals. The rate in SecimUcret is shown without decimals.
    QCOMPARE(row.Ucret, QStringLiteral("2125000,00"));
    QCOMPARE(row.UcretLim, QStringLiteral("2000000,00"));
    QCOMPARE(row.DakLim, QStringLiteral("30"));
    QCOMPARE(row.SaatLim, QStringLiteral("2"));
    QCOMPARE(row.Yonetici, QStringLiteral("Selim"));
    QCOMPARE(row.Tarih, QStringLiteral("2024-03-21"));
    // No column feeds the elapsed texts. A fill leaves them alone, so on a new board they are
    // still empty.
    QVERIFY(row.ElapsedHours.isEmpty());
    QVERIFY(row.ElapsedMinutes.isEmpty());
}

void TestBoard::rateIsAWholeNumber_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("rate");

    // In ten-thousandths 125000 is 12.5 and goes to the even 12, while 135000 is 13.5 and goes to
    // 14. A tie is needed for this: 125001 is just above the half and gives 13.
    QTest::newRow("half to even, down") << QVariant(qint64(125000)) << "12";
    QTest::newRow("half to even, up") << QVariant(qint64(135000)) << "14";
    QTest::newRow("negative half") << QVariant(qint64(-25000)) << "-2";
    QTest::newRow("above half") << QVariant(qint64(125001)) << "13";
    QTest::newRow("empty gives 0") << QVariant() << "0";
}

void TestBoard::rateIsAWholeNumber()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, rate);
    QVariantMap values{{"Kullanici", "K"}};
    // The invalid variant of the last data row leaves the column out of the insert, so the record
    // holds no rate at all rather than a stored zero.
    if (stored.isValid())
        values.insert(QStringLiteral("SecimUcret"), stored);
    addAccount(values);
    board->reload(*hesap);
    QCOMPARE(board->entry(0).SecimUcret, rate);
}

void TestBoard::emptyColumnsGiveEmptyTexts()
{
    addAccount({{"Kullanici", "K"}});
    board->reload(*hesap);
    const BoardRow& row = board->entry(0);
    // SecimUcret is missing from this list on purpose: an empty rate reads "0", unlike the other
    // columns, whose emptiness is kept. Ucret and the limits must not turn into a zero amount.
    for (const QString* text : {&row.Bilgisayar, &row.Secim, &row.Basla, &row.Bitir, &row.Ucret,
                                &row.UcretLim, &row.DakLim, &row.SaatLim, &row.Yonetici, &row.Tarih})
        QVERIFY(text->isEmpty());
}

void TestBoard::fillFollowsTheTableOrder()
{
    // Names starting with İ and Ü would sort differently from plain ASCII ones, but the expected
    // order is simply that of insertion.
    for (const char* name : {"Birinci", "İkinci", "Üçüncü"})
        addAccount({{"Kullanici", QString::fromUtf8(name)}});
    board->reload(*hesap);
    QCOMPARE(board->OpenCount, 3);
    QCOMPARE(board->entry(0).Kullanici, QStringLiteral("Birinci"));
    QCOMPARE(board->entry(1).Kullanici, QString::fromUtf8("İkinci"));
    QCOMPARE(board->entry(2).Kullanici, QString::fromUtf8("Üçüncü"));
}

void TestBoard::entriesBeyondTheFillKeepTheirTexts()
{
    const qint64 first = addAccount({{"Kullanici", "A"}});
    addAccount({{"Kullanici", "B"}});
    addAccount({{"Kullanici", "C"}});
    board->reload(*hesap);
    for (int i = 0; i < 3; ++i) {
        // Stands in for the metering, giving all three entries elapsed texts that the second fill
        // could wrongly clear or move along with the accounts.
        board->entry(i).ElapsedHours = QStringLiteral("7");
        board->entry(i).ElapsedMinutes = QStringLiteral("12");
    }

    // Settling the first account moves the others up one row.
    temp->exec(QStringLiteral("delete from Hesap where Kod = ?"), {first});
    hesap->close();
    board->reload(*hesap);

    QCOMPARE(board->OpenCount, 2);
    // B moved from entry 1 to entry 0, yet the elapsed texts checked below stay with the entry,
    // not with the account.
    QCOMPARE(board->entry(0).Kullanici, QStringLiteral("B"));
    QCOMPARE(board->entry(1).Kullanici, QStringLiteral("C"));
    QCOMPARE(board->entry(2).Kullanici, QStringLiteral("C")); // left as the earlier fill made it
    // The metering's own fields wait for the next tick.
    QCOMPARE(board->entry(0).ElapsedHours, QStringLiteral("7"));
    QCOMPARE(board->entry(1).ElapsedMinutes, QStringLiteral("12"));
}

void TestBoard::fillLeavesTheDatasetOnItsLastRecord()
{
    for (int i = 0; i < 4; ++i)
        addAccount({{"Kullanici", QStringLiteral("K%1").arg(i)}});
    board->reload(*hesap);
    // recNo counts from 1, so the fourth record is 4, while the names count from 0 and end at K3.
    // Filling moves the dataset's own cursor, so code that needs another record afterwards has to
    // go there itself.
    QCOMPARE(hesap->recNo(), 4);
    QCOMPARE(hesap->field(QStringLiteral("Kullanici")).asString(), QStringLiteral("K3"));
}

void TestBoard::capacityIsNeverExceeded()
{
    // One account more than the board has entries, the smallest number that would write past the
    // end.
    const int total = Board::Capacity + 1;
    for (int i = 0; i < total; ++i)
        addAccount({{"Kullanici", QStringLiteral("K%1").arg(i + 1)}});
    board->reload(*hesap);
    QCOMPARE(board->OpenCount, Board::Capacity);
    QCOMPARE(board->entry(Board::Capacity - 1).Kullanici, QStringLiteral("K%1").arg(Board::Capacity));
    // The fill stops at Capacity, but the dataset is still walked to its end, one record further
    // than the last entry filled.
    QCOMPARE(hesap->recNo(), total);

    // A caller that counts the records itself cannot push the fill past the end either.
    hesap->first();
    board->OpenCount = total;
    board->LoadBoardRows(*hesap);
    QCOMPARE(board->OpenCount, Board::Capacity);
}

void TestBoard::reloadOpensAClosedDataset()
{
    addAccount({{"Kullanici", "K"}});
    QVERIFY(!hesap->isOpen());
    board->reload(*hesap);
    QVERIFY(hesap->isOpen());
    QCOMPARE(board->OpenCount, 1);

    // A wrong count is planted so that the 0 below can only come from the reload, even though the
    // empty table gives it no record to fill from.
    board->OpenCount = 5;
    temp->exec(QStringLiteral("delete from Hesap"));
    hesap->close();
    board->reload(*hesap);
    QCOMPARE(board->OpenCount, 0);
}

void TestBoard::reloadReadsAnOpenDatasetAgain()
{
    addAccount({{"Kullanici", "Bir"}});
    addAccount({{"Kullanici", "İki"}});
    board->reload(*hesap);
    QCOMPARE(board->OpenCount, 2);
    // The file changes past the open dataset, as after a write that failed and was rolled back.
    temp->exec(QStringLiteral("delete from Hesap where Kullanici = 'Bir'"));
    addAccount({{"Kullanici", "Üç"}});
    board->reload(*hesap);
    // One account went and one came, so the count is 2 both before and after. Only the names show
    // whether the open dataset was really read again.
    QCOMPARE(board->OpenCount, 2);
    QCOMPARE(board->rows[0].Kullanici, QStringLiteral("İki"));
    QCOMPARE(board->rows[1].Kullanici, QStringLiteral("Üç"));
    QCOMPARE(hesap->recordCount(), 2);
}

void TestBoard::rowCountFromAdet_data()
{
    QTest::addColumn<QString>("adet");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("warn");

    QTest::newRow("ten") << "10" << 10 << false;
    QTest::newRow("one") << "1" << 1 << false;
    // Zero and negative numbers are valid answers meaning no rows, so they give 0 without a
    // warning. FallbackRows is kept for texts that are not a whole number.
    QTest::newRow("zero: no account rows") << "0" << 0 << false;
    QTest::newRow("negative: no account rows") << "-3" << 0 << false;
    QTest::newRow("empty") << "" << Board::FallbackRows << true;
    QTest::newRow("no number") << "on" << Board::FallbackRows << true;
    // The comma is the decimal sign of the locale set above, but a fraction is neither rounded nor
    // cut to 2; it counts as unreadable.
    QTest::newRow("fraction") << "2,5" << Board::FallbackRows << true;
}

void TestBoard::rowCountFromAdet()
{
    QFETCH(QString, adet);
    QFETCH(int, rows);
    QFETCH(bool, warn);
    const BoardRowCount count = Board::rowCountFromAdet(adet);
    QCOMPARE(count.rows, rows);
    QCOMPARE(count.warn, warn);
    // The warning text does not depend on the count, so it is checked for every row, including
    // those with warn false.
    QVERIFY(Board::adetWarning().contains(QStringLiteral("Adet")));
}

// Runs without a GUI application, so no display is needed. The moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestBoard)
#include "TestBoard.moc"
