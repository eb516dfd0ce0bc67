/*
 * Checks how a Dataset over Rapor reads a range of days: opening it only counts, values bring in
 * pages on demand, and edits or a refresh keep the rows in Kod order. Each test gets a fresh
 * database, and most fill it through seed(), which gives every record its own user name. A list of
 * names therefore shows both which records were selected and in what order. expectedUsers() reads
 * that list with plain SQL as the reference, and usersOf() reads it through the dataset under
 * test.
 */
#include "SettledAccounts.h"
#include "TempDatabase.h"
#include "store/Dataset.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>
#include <memory>

namespace {
// seed() uses offsets 0 to 9 from here, so a range from Day to Day.addDays(9) takes in every
// seeded record.
const QDate Day(2024, 3, 1);
const QString Kullanici = QStringLiteral("Kullanici");
} // namespace

// The report's range read lazily: a count first, then each record's page as it is read, in stored
// order (by Kod), whatever the days of the records; the Tarih index only finds them.
class TestReportDataset : public QObject
{
    Q_OBJECT

private slots:
    // Every case runs on a file and on the test server.
    void initTestCase_data() { TestServer::addEngineRows(); }
    // QTest calls this before every test function and again for each data row, so no row sees what
    // another has written.
    void init();
    void cleanup();

    void selectingReadsNoRecord();
    void everyReadOrderGivesTheRangeInStoredOrder_data();
    void everyReadOrderGivesTheRangeInStoredOrder();
    void deletingKeepsTheUnreadRecordsInPlace();
    void appendedRecordTakesItsPlace_data();
    void appendedRecordTakesItsPlace();
    void appendedBeforeAnyRangeIsNotSelected();
    void recordsAfterAnInsertReadWhileItIsPending();
    void refreshPicksUpOutsideWrites();

private:
    // The users of the range in stored order, read with SQL.
    QStringList expectedUsers(const QDate& from, const QDate& to);
    QStringList usersOf(Dataset& rapor);
    void seed(int count); // records spread over ten days, most recent rows not last

    std::unique_ptr<TempDatabase> m_fixture;
};

void TestReportDataset::init()
{
    m_fixture = std::make_unique<TempDatabase>();
}

// Each test's dataset is a local variable and is gone by now, before the database it reads is
// released.
void TestReportDataset::cleanup()
{
    m_fixture.reset();
}

// The generator's fixed seed gives the same days on every run. Days are drawn at random while the
// records are written in order of i, so date order and stored order differ and a dataset sorted by
// Tarih would be caught.
void TestReportDataset::seed(int count)
{
    QRandomGenerator random(7);
    Transaction transaction(m_fixture->db());
    for (int i = 0; i < count; ++i)
        SettledAccounts::insert(m_fixture->db(), Day.addDays(random.bounded(10)), qint64(i * 10000),
                                QVariant(), QVariant(), QStringLiteral("u%1").arg(i));
    transaction.commit();
}

// The upper bound is the day after the last one, exclusive: for 10 March the condition is Tarih <
// 2024-03-11, which also takes in a value that carries a time of day. A failed query throws, so it
// can't pass for an empty range.
QStringList TestReportDataset::expectedUsers(const QDate& from, const QDate& to)
{
    QSqlQuery query(m_fixture->db().connection());
    query.prepare(QStringLiteral("SELECT \"Kullanici\" FROM \"Rapor\" WHERE \"Tarih\" >= ? AND \"Tarih\" < ? "
                                 "ORDER BY \"Kod\""));
    query.addBindValue(from.toString(Qt::ISODate));
    query.addBindValue(to.addDays(1).toString(Qt::ISODate));
    if (!query.exec())
        throw KorvelantError(query.lastError().text());
    QStringList users;
    while (query.next())
        users << query.value(0).toString();
    return users;
}

// Reads every row by its zero-based index without moving the current record;
// appendedRecordTakesItsPlace() checks the current record after calling this.
QStringList TestReportDataset::usersOf(Dataset& rapor)
{
    const int column = rapor.table().indexOf(Kullanici);
    QStringList users;
    for (int row = 0; row < rapor.recordCount(); ++row)
        users << rapor.valueAt(row, column).toString();
    return users;
}

void TestReportDataset::selectingReadsNoRecord()
{
    seed(500);
    Dataset rapor(m_fixture->db(), QStringLiteral("Rapor"));
    rapor.setRange({Schema::Rapor::Tarih, Day, Day.addDays(9)});
    rapor.open();
    QCOMPARE(rapor.recordCount(), 500);
    // Counting the 500 records and moving to the last one must both leave the number of fetched
    // records at zero; only asking for a value may read.
    QCOMPARE(rapor.fetchedCount(), 0);
    rapor.last();
    QCOMPARE(rapor.fetchedCount(), 0);

    // The last record's value brings its page, not the range.
    const QStringList expected = expectedUsers(Day, Day.addDays(9));
    QCOMPARE(rapor.field(Kullanici).asString(), expected.last());
    QVERIFY(rapor.fetchedCount() > 0);
    // The page size itself is not fixed here, only that one value costs far less than the 500
    // records.
    QVERIFY(rapor.fetchedCount() < 100);
}

void TestReportDataset::everyReadOrderGivesTheRangeInStoredOrder_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("fromDay");
    QTest::addColumn<int>("toDay");
    QTest::newRow("forward") << "forward" << 0 << 9;
    QTest::newRow("backward") << "backward" << 0 << 9;
    QTest::newRow("scattered") << "scattered" << 0 << 9;
    // Days 2 to 6 leave seeded records outside on both sides, so here the range has to filter as
    // well as keep the order.
    QTest::newRow("from the middle out") << "middle" << 2 << 6;
}

void TestReportDataset::everyReadOrderGivesTheRangeInStoredOrder()
{
    QFETCH(QString, order);
    QFETCH(int, fromDay);
    QFETCH(int, toDay);
    seed(300);
    const QDate from = Day.addDays(fromDay);
    const QDate to = Day.addDays(toDay);
    const QStringList expected = expectedUsers(from, to);

    Dataset rapor(m_fixture->db(), QStringLiteral("Rapor"));
    rapor.setRange({Schema::Rapor::Tarih, from, to});
    rapor.open();
    QCOMPARE(rapor.recordCount(), expected.size());
    // The row numbers are put in the order in which they will be read; the expected list stays as
    // it is.
    QList<int> rows;
    for (int row = 0; row < expected.size(); ++row)
        rows << row;
    if (order == QLatin1String("backward")) {
        std::reverse(rows.begin(), rows.end());
    } else if (order == QLatin1String("scattered")) {
        QRandomGenerator random(11);
        std::shuffle(rows.begin(), rows.end(), random);
    } else if (order == QLatin1String("middle")) {
        // Sorts by distance from the middle: with 100 rows, 50 comes first, then 49 and 51. Rows
        // at equal distance may come in either order, which does not matter to the result.
        const int middle = rows.size() / 2;
        std::sort(rows.begin(), rows.end(),
                  [middle](int a, int b) { return qAbs(a - middle) < qAbs(b - middle); });
    }
    const int column = rapor.table().indexOf(Kullanici);
    // Filled by row number, not by reading order, so the list must equal the expected one
    // whichever row was read first.
    QStringList seen(expected.size());
    for (int row : rows)
        seen[row] = rapor.valueAt(row, column).toString();
    QCOMPARE(seen, expected);

    // The walk sees the same records.
    QStringList walked;
    for (rapor.first(); !rapor.eof(); rapor.next())
        walked << rapor.field(Kullanici).asString();
    QCOMPARE(walked, expected);
}

void TestReportDataset::deletingKeepsTheUnreadRecordsInPlace()
{
    seed(300);
    Dataset rapor(m_fixture->db(), QStringLiteral("Rapor"));
    rapor.setRange({Schema::Rapor::Tarih, Day, Day.addDays(9)});
    rapor.open();
    // Record numbers start at 1, so this is index 149, with records on both sides that have not
    // been read yet.
    rapor.setRecNo(150);
    const QString gone = rapor.field(Kullanici).asString();
    rapor.remove();
    QCOMPARE(SettledAccounts::count(m_fixture->db()), 299);
    QCOMPARE(rapor.recordCount(), 299);
    QStringList expected = expectedUsers(Day, Day.addDays(9));
    QVERIFY(!expected.contains(gone));
    // The record after the deleted one moves up into number 150 and becomes current, again index
    // 149 of the new list.
    QCOMPARE(rapor.field(Kullanici).asString(), expected.at(149));
    QCOMPARE(usersOf(rapor), expected);
}

void TestReportDataset::appendedRecordTakesItsPlace_data()
{
    // The range in the test is days 2 to 6, so 1 and 7 are the nearest days outside it.
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("inRange");
    QTest::newRow("the range's first day") << 2 << true;
    QTest::newRow("a day inside") << 4 << true;
    QTest::newRow("the range's last day") << 6 << true;
    QTest::newRow("before the range") << 1 << false;
    QTest::newRow("after the range") << 7 << false;
}

void TestReportDataset::appendedRecordTakesItsPlace()
{
    QFETCH(int, day);
    QFETCH(bool, inRange);
    seed(200);
    const QDate from = Day.addDays(2);
    const QDate to = Day.addDays(6);
    Dataset rapor(m_fixture->db(), QStringLiteral("Rapor"));
    rapor.setRange({Schema::Rapor::Tarih, from, to});
    rapor.open();
    const int before = rapor.recordCount();
    rapor.setRecNo(before / 2);
    // With one page already read and others not, the append has to fit in with both kinds of rows.
    rapor.field(Kullanici).asString(); // a page read before the append

    rapor.append();
    rapor.field(QStringLiteral("Tarih")).setDate(Day.addDays(day));
    rapor.field(Kullanici).setValue(QStringLiteral("new"));
    rapor.post();

    const QStringList expected = expectedUsers(from, to);
    QCOMPARE(expected.contains(QStringLiteral("new")), inRange);
    QCOMPARE(rapor.recordCount(), before + (inRange ? 1 : 0));
    QCOMPARE(usersOf(rapor), expected);
    // The posted record stays current, even after usersOf() has read all the others.
    if (inRange)
        QCOMPARE(rapor.field(Kullanici).asString(), QStringLiteral("new"));
}

// The report's dataset selects nothing until its first range; a settled account appended before
// then is stored but not selected.
void TestReportDataset::appendedBeforeAnyRangeIsNotSelected()
{
    Dataset rapor(m_fixture->db(), QStringLiteral("Rapor"));
    // Two invalid dates stand for "no range yet": the dataset opens with no records, and its
    // record number is 0.
    rapor.setRange({Schema::Rapor::Tarih, QDate(), QDate()});
    rapor.open();
    rapor.append();
    rapor.field(QStringLiteral("Tarih")).setDate(Day);
    rapor.post();
    QCOMPARE(SettledAccounts::count(m_fixture->db()), 1);
    QCOMPARE(rapor.recordCount(), 0);
    QCOMPARE(rapor.recNo(), 0);
    // Setting a range on the open dataset selects again at once, so the stored record appears
    // without reopening.
    rapor.setRange({Schema::Rapor::Tarih, Day, Day});
    QCOMPARE(rapor.recordCount(), 1);
}

void TestReportDataset::recordsAfterAnInsertReadWhileItIsPending()
{
    seed(200);
    Dataset rapor(m_fixture->db(), QStringLiteral("Rapor"));
    rapor.setRange({Schema::Rapor::Tarih, Day, Day.addDays(9)});
    rapor.open();
    const QStringList expected = expectedUsers(Day, Day.addDays(9));
    rapor.setRecNo(10);
    rapor.insert(); // a new record before record 10, nothing of the rest read yet
    const int column = rapor.table().indexOf(Kullanici);
    // The pending record takes number 10, index 9, and is still empty. Rows after it move on by
    // one, so index 150 shows stored record 149, while index 8 before it is unchanged. Pages read
    // at this point must allow for the shift.
    QCOMPARE(rapor.valueAt(9, column), QVariant());
    QCOMPARE(rapor.valueAt(150, column).toString(), expected.at(149));
    QCOMPARE(rapor.valueAt(8, column).toString(), expected.at(8));
    rapor.cancel();
    QCOMPARE(usersOf(rapor), expected);
}

void TestReportDataset::refreshPicksUpOutsideWrites()
{
    seed(200);
    Dataset rapor(m_fixture->db(), QStringLiteral("Rapor"));
    rapor.setRange({Schema::Rapor::Tarih, Day, Day.addDays(9)});
    rapor.open();
    rapor.setRecNo(100);
    const QString current = rapor.field(Kullanici).asString();
    // Written past the dataset, as another program would do it. One record is added and one of the
    // first seeded ones is deleted, so the total stays at 200 and only the names can show the
    // change.
    SettledAccounts::insert(m_fixture->db(), Day, qint64(0), qint64(0), qint64(0), QStringLiteral("outside"));
    m_fixture->exec(QStringLiteral("DELETE FROM \"Rapor\" WHERE \"Kullanici\" = ?"), {QStringLiteral("u3")});
    rapor.refresh();
    // refresh() has to find the same record again, not the same number, because a deletion ahead
    // of it shifts the numbering.
    QCOMPARE(rapor.field(Kullanici).asString(), current);
    QCOMPARE(usersOf(rapor), expectedUsers(Day, Day.addDays(9)));
}

QTEST_GUILESS_MAIN(TestReportDataset)
#include "TestReportDataset.moc"
