/*
 * Puts a Dataset through scripted and single scenarios and compares its state, position and values
 * with the stored rows. Each test starts on a new TempDatabase, puts rows into it directly, opens
 * a Dataset on the same database and works on that. The rows are read back through TempDatabase
 * and not through the dataset, so a pending value cannot pass for a stored one. Rows changed that
 * way after the dataset was opened play the part of another writer. Tests with a _data function
 * run once per row, and each row gets its own database.
 */
#include "TempDatabase.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

// The dataset rules the windows stand on, run as sequences of operations on Hesap.
class TestDataset : public QObject
{
    Q_OBJECT

private slots:
    // Every case runs on a file and on the test server.
    void initTestCase_data() { TestServer::addEngineRows(); }
    // Runs before every test function and before every data row of it, so neither records nor used
    // keys carry over.
    void init();
    void cleanup();

    void operationSequences_data();
    void operationSequences();
    void endTestWalksEveryRecord();
    void postGivesTheNewRecordItsKey();
    void failedPostStaysInEditWithThePendingValues();
    void aboutToPostThatRaisesStopsThePost();
    void writingOutsideEditIsAnError();
    void textLongerThanTheColumnIsCut();
    void signalsTellBoundControls();
    void dateRangeSelectsWholeDays_data();
    void dateRangeSelectsWholeDays();
    void refreshKeepsTheCurrentRecord();
    void refreshOthersLeavesTheEditedRecordAlone();
    void refreshOthersOfARecordGoneChangesNothing();
    void locateFindsByStoredValue();

private:
    // Stores one Hesap record per name, without a Dataset. The order of the names is the order of
    // the record numbers the tests expect.
    void seed(const QStringList& users);
    // The stored names only. A value that is set but not posted does not show here, which is how
    // the tests tell pending from written.
    QStringList usersInFile() const;
    void run(Dataset& hesap, const QString& script);

    // Must outlive the Dataset objects, which work on its database. They are locals of the test
    // functions and so are gone when cleanup runs.
    std::unique_ptr<TempDatabase> m_db;
};

void TestDataset::init()
{
    m_db = std::make_unique<TempDatabase>();
}

void TestDataset::cleanup()
{
    m_db.reset();
}

void TestDataset::seed(const QStringList& users)
{
    for (const QString& user : users)
        m_db->insert(QStringLiteral("Hesap"), {{QStringLiteral("Kullanici"), user}});
}

QStringList TestDataset::usersInFile() const
{
    QStringList users;
    for (const QVariantMap& row : m_db->rows(QStringLiteral("Hesap")))
        users << row.value(QStringLiteral("Kullanici")).toString();
    return users;
}

// Carries out a script of steps parted by semicolons. In "edit; set Z; recno 2" the first word of
// a step is the operation and the second its argument: begin an edit, put Z in Kullanici, go to
// record 2.
void TestDataset::run(Dataset& hesap, const QString& script)
{
    for (const QString& step : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // The split is at spaces, so a value in a script is a single word. A missing argument
        // reads as an empty string for set and as 0 for recno.
        const QStringList words = step.trimmed().split(QLatin1Char(' '));
        const QString op = words.first();
        if (op == QLatin1String("first"))
            hesap.first();
        else if (op == QLatin1String("next"))
            hesap.next();
        else if (op == QLatin1String("prior"))
            hesap.prior();
        else if (op == QLatin1String("last"))
            hesap.last();
        else if (op == QLatin1String("append"))
            hesap.append();
        else if (op == QLatin1String("insert"))
            hesap.insert();
        else if (op == QLatin1String("edit"))
            hesap.edit();
        else if (op == QLatin1String("post"))
            hesap.post();
        else if (op == QLatin1String("cancel"))
            hesap.cancel();
        else if (op == QLatin1String("delete"))
            hesap.remove();
        else if (op == QLatin1String("close"))
            hesap.close();
        else if (op == QLatin1String("refresh"))
            hesap.refresh();
        else if (op == QLatin1String("recno"))
            hesap.setRecNo(words.value(1).toInt());
        else if (op == QLatin1String("set"))
            hesap.field(QStringLiteral("Kullanici")).setString(words.value(1));
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

// Each row gives the names stored at first, the script, and then what must hold after it: the
// stored names, the record number, the current name and the state. A closed dataset counts as
// record 0 with an empty name.
void TestDataset::operationSequences_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("inFile");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<QString>("current");
    QTest::addColumn<Dataset::State>("state");

    using S = Dataset::State;
    const QStringList ab{"A", "B"};
    const QStringList abc{"A", "B", "C"};
    // The move to the last record is what stores Z; close then finds nothing pending. The next row
    // leaves the move out, and Z is lost.
    QTest::newRow("the exit sequence stores a pending edit")
        << ab << "edit; set Z; last; close" << QStringList{"Z", "B"} << 0 << "" << S::Inactive;
    QTest::newRow("close alone drops a pending edit")
        << ab << "edit; set Z; close" << ab << 0 << "" << S::Inactive;
    // Going by number drops Z without storing it, yet the state stays Edit. So Y needs no new edit
    // and goes into record 2, which leaves A and Y.
    QTest::newRow("go to record number loses the pending values and stays in edit")
        << ab << "edit; set Z; recno 2; set Y; post" << QStringList{"A", "Y"} << 2 << "Y" << S::Browse;
    QTest::newRow("go to record number left in edit on the new record")
        << ab << "edit; set Z; recno 2" << ab << 2 << "B" << S::Edit;
    // The target is the record already current, so there is no move and Z is still pending when
    // post comes.
    QTest::newRow("go to the current record number does nothing")
        << ab << "edit; set Z; recno 1; post" << QStringList{"Z", "B"} << 1 << "Z" << S::Browse;
    QTest::newRow("go to record number in browse only moves")
        << abc << "recno 3" << abc << 3 << "C" << S::Browse;
    QTest::newRow("edit on an empty table inserts")
        << QStringList{} << "edit; set N; post" << QStringList{"N"} << 1 << "N" << S::Browse;
    // The record not yet stored has a place of its own: the number is 1 while the table is still
    // empty.
    QTest::newRow("edit on an empty table is an insert")
        << QStringList{} << "edit" << QStringList{} << 1 << "" << S::Insert;
    // next makes B current as record 2. Once B is gone C moves up into that place, so the number
    // stays 2 and the name changes.
    QTest::newRow("delete makes the following record current")
        << abc << "next; delete" << QStringList{"A", "C"} << 2 << "C" << S::Browse;
    // Here no record follows the deleted one, so the number goes down from 3 to 2.
    QTest::newRow("delete of the last record makes the one before current")
        << abc << "last; delete" << ab << 2 << "B" << S::Browse;
    QTest::newRow("delete of the only record empties")
        << QStringList{"A"} << "delete" << QStringList{} << 0 << "" << S::Browse;
    QTest::newRow("delete while editing drops the edit and deletes")
        << ab << "edit; set Z; delete" << QStringList{"B"} << 1 << "B" << S::Browse;
    QTest::newRow("append posts a changed pending record first")
        << QStringList{"A"} << "edit; set Z; append; set N; post" << QStringList{"Z", "N"} << 2 << "N"
        << S::Browse;
    // The first append has no value set, so the second one drops it. Otherwise an empty record
    // would be stored between A and N.
    QTest::newRow("append abandons an unchanged pending record")
        << QStringList{"A"} << "append; append; set N; post" << QStringList{"A", "N"} << 2 << "N"
        << S::Browse;
    QTest::newRow("first posts a changed pending record")
        << ab << "next; edit; set Z; first" << QStringList{"A", "Z"} << 1 << "A" << S::Browse;
    QTest::newRow("next posts a changed pending record")
        << ab << "edit; set Z; next" << QStringList{"Z", "B"} << 2 << "B" << S::Browse;
    QTest::newRow("last abandons an unchanged edit") << ab << "edit; last" << ab << 2 << "B" << S::Browse;
    // The post happens although there is nowhere to go: N is stored as record 3 and, being the
    // last, stays current.
    QTest::newRow("next posts a new record")
        << ab << "append; set N; next" << QStringList{"A", "B", "N"} << 3 << "N" << S::Browse;
    QTest::newRow("cancel abandons an edit") << ab << "edit; set Z; cancel" << ab << 1 << "A" << S::Browse;
    QTest::newRow("cancel of an append returns to the last record")
        << ab << "append; set N; cancel" << ab << 2 << "B" << S::Browse;
    // The new record stands before B, which was number 2. Cancel takes it out again and B is
    // current under its old number.
    QTest::newRow("cancel of an insert returns to the record it stood before")
        << abc << "next; insert; set N; cancel" << abc << 2 << "B" << S::Browse;
    // Only the record not yet stored goes. B, which becomes current afterwards, must not be
    // deleted in its stead.
    QTest::newRow("delete during an insert cancels it")
        << ab << "append; set N; delete" << ab << 2 << "B" << S::Browse;
    // The second edit must not load the record anew, or Z would be lost and post would leave A.
    QTest::newRow("edit while editing keeps the pending values")
        << ab << "edit; set Z; edit; post" << QStringList{"Z", "B"} << 1 << "Z" << S::Browse;
    QTest::newRow("refresh posts a changed pending record")
        << ab << "next; edit; set Z; refresh" << QStringList{"A", "Z"} << 2 << "Z" << S::Browse;
}

void TestDataset::operationSequences()
{
    QFETCH(QStringList, records);
    QFETCH(QString, script);
    QFETCH(QStringList, inFile);
    QFETCH(int, recNo);
    QFETCH(QString, current);
    QFETCH(Dataset::State, state);

    // Seeding comes before open, so the dataset has the records from the start and the script
    // begins on the first one.
    seed(records);
    Dataset hesap(m_db->db(), QStringLiteral("Hesap"));
    hesap.open();
    run(hesap, script);

    QCOMPARE(usersInFile(), inFile);
    QCOMPARE(hesap.state(), state);
    QCOMPARE(hesap.recNo(), recNo);
    // Asked in every row, also after close: field must still answer then, with an empty text.
    QCOMPARE(hesap.field(QStringLiteral("Kullanici")).asString(), current);
    // A record being inserted counts although it is not stored; one being edited is in the count
    // already. For the lone edit on an empty table that makes 0 stored plus 1 pending.
    if (hesap.isOpen()) {
        const int pending = hesap.state() == Dataset::State::Insert ? 1 : 0;
        QCOMPARE(hesap.recordCount(), inFile.size() + pending);
    }
}

// Checks the loop from first to eof by next: not entered for an empty table, and for three records
// one pass each.
void TestDataset::endTestWalksEveryRecord()
{
    Dataset hesap(m_db->db(), QStringLiteral("Hesap"));
    hesap.open();
    // With no records the end is reached at once, after open as well as after first, so the loop
    // never reads a record that is not there.
    QVERIFY(hesap.eof());
    hesap.first();
    QVERIFY(hesap.eof());
    hesap.close();

    // The dataset is closed at this point, so the second open is what brings in the new records.
    seed({"A", "B", "C"});
    hesap.open();
    QStringList seen;
    for (hesap.first(); !hesap.eof(); hesap.next())
        seen << hesap.field(QStringLiteral("Kullanici")).asString();
    QCOMPARE(seen, (QStringList{"A", "B", "C"}));
    QCOMPARE(hesap.recNo(), 3); // the end test leaves the last record current
}

void TestDataset::postGivesTheNewRecordItsKey()
{
    seed({"A"});
    Dataset hesap(m_db->db(), QStringLiteral("Hesap"));
    hesap.open();
    hesap.append();
    // The key comes from the database with the post; until then the field is null.
    QVERIFY(hesap.field(QStringLiteral("Kod")).isNull());
    hesap.field(QStringLiteral("Kullanici")).setString(QStringLiteral("N"));
    hesap.post();
    const qint64 kod = hesap.field(QStringLiteral("Kod")).asInteger();
    QCOMPARE(kod, m_db->rows(QStringLiteral("Hesap")).last().value(QStringLiteral("Kod")).toLongLong());
    // The stored record A has taken a key already, so the new one must lie above 1.
    QVERIFY(kod > 1);

    // Keys are never used twice, even after the highest one was deleted.
    hesap.remove();
    hesap.append();
    hesap.field(QStringLiteral("Kullanici")).setString(QStringLiteral("M"));
    hesap.post();
    // The deleted record held the highest key. A key worked out from the records left would be the
    // same again, and this would fail.
    QVERIFY(hesap.field(QStringLiteral("Kod")).asInteger() > kod);
}

void TestDataset::failedPostStaysInEditWithThePendingValues()
{
    seed({"A"});
    Dataset hesap(m_db->db(), QStringLiteral("Hesap"));
    hesap.open();
    hesap.edit();
    hesap.field(QStringLiteral("Kullanici")).setString(QStringLiteral("Z"));
    // Only writing is stopped; the stored names can still be read below.
    m_db->setReadOnly(true);
    QVERIFY_THROWS_EXCEPTION(KorvelantError, hesap.post());
    QCOMPARE(hesap.state(), Dataset::State::Edit);
    QCOMPARE(hesap.field(QStringLiteral("Kullanici")).asString(), QStringLiteral("Z"));
    QCOMPARE(usersInFile(), QStringList{"A"});

    m_db->setReadOnly(false);
    // Neither edit nor set is repeated. The second post stores Z from the values the failed one
    // left pending.
    hesap.post();
    QCOMPARE(usersInFile(), QStringList{"Z"});
}

// A handler of aboutToPost can stop the post by raising: nothing is written and the record stays
// in edit.
void TestDataset::aboutToPostThatRaisesStopsThePost()
{
    seed({"A"});
    Dataset hesap(m_db->db(), QStringLiteral("Hesap"));
    hesap.open();
    hesap.edit();
    hesap.field(QStringLiteral("Kullanici")).setString(QStringLiteral("Z"));
    // Both objects live in one thread, so the handler runs inside the emit and its exception
    // leaves through post, before the write.
    auto connection = connect(&hesap, &Dataset::aboutToPost, this, [] {
        throw KorvelantError(QStringLiteral("'x' is not a valid integer value"));
    });
    QVERIFY_THROWS_EXCEPTION(KorvelantError, hesap.post());
    disconnect(connection);
    QCOMPARE(hesap.state(), Dataset::State::Edit);
    QCOMPARE(usersInFile(), QStringList{"A"});
}

void TestDataset::writingOutsideEditIsAnError()
{
    seed({"A"});
    Dataset hesap(m_db->db(), QStringLiteral("Hesap"));
    hesap.open();
    // The dataset is only browsing here, and setting a value does not begin an edit by itself.
    QVERIFY_THROWS_EXCEPTION(KorvelantError, hesap.field(QStringLiteral("Kullanici")).setString("Z"));
    hesap.edit();
    // An edit has begun, so it is the key field itself that refuses. The line after it asks for a
    // column that does not exist, which raises as well.
    QVERIFY_THROWS_EXCEPTION(KorvelantError, hesap.field(QStringLiteral("Kod")).setInteger(5));
    QVERIFY_THROWS_EXCEPTION(KorvelantError, hesap.field(QStringLiteral("Yok")));
}

// The text has 11 characters and the column takes 10, so the final 1 goes. The width counts
// characters and not bytes: the ten that stay take 13 bytes in UTF-8.
void TestDataset::textLongerThanTheColumnIsCut()
{
    Dataset hesap(m_db->db(), QStringLiteral("Hesap"));
    hesap.open();
    hesap.append();
    hesap.field(QStringLiteral("Yonetici")).setString(QStringLiteral("Çağlayanöz1"));
    // Cut as soon as it is set, so what a control shows before the post is what will be stored.
    QCOMPARE(hesap.field(QStringLiteral("Yonetici")).asString(), QStringLiteral("Çağlayanöz"));
    QCOMPARE(hesap.field(QStringLiteral("Yonetici")).width(), 10);
    hesap.post();
    QCOMPARE(m_db->rows(QStringLiteral("Hesap")).first().value(QStringLiteral("Yonetici")).toString(),
             QStringLiteral("Çağlayanöz"));
}

void TestDataset::signalsTellBoundControls()
{
    seed({"A", "B"});
    Dataset hesap(m_db->db(), QStringLiteral("Hesap"));
    // The spies are in place before open, since opening must already send signals. The checks ask
    // only whether a signal came, not how often.
    QSignalSpy current(&hesap, &Dataset::currentChanged);
    QSignalSpy records(&hesap, &Dataset::recordsChanged);
    QSignalSpy state(&hesap, &Dataset::stateChanged);
    QSignalSpy value(&hesap, &Dataset::valueChanged);
    QSignalSpy before(&hesap, &Dataset::aboutToPost);
    QSignalSpy posted(&hesap, &Dataset::posted);

    hesap.open();
    QVERIFY(!current.isEmpty());
    QVERIFY(!records.isEmpty());
    QVERIFY(!state.isEmpty());

    // Cleared before the next step, or the signals from open would satisfy the check after it.
    current.clear();
    hesap.next();
    QVERIFY(!current.isEmpty());

    state.clear();
    hesap.edit();
    QVERIFY(!state.isEmpty());

    hesap.field(QStringLiteral("Secim")).setString(QStringLiteral("Normal"));
    QVERIFY(!value.isEmpty());
    // The signal's first argument is the index of the changed column in the table, by which a
    // control can tell whether the change is its own.
    QCOMPARE(value.last().at(0).toInt(), hesap.table().indexOf(QStringLiteral("Secim")));

    state.clear();
    hesap.post();
    QVERIFY(!before.isEmpty());
    QVERIFY(!posted.isEmpty());
    QVERIFY(!state.isEmpty());
}

// Both ends belong to the range, each as a whole day. The names are those of the records in
// dateRangeSelectsWholeDays.
void TestDataset::dateRangeSelectsWholeDays_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("users");

    // Record d lies at 23:59:59 on the 22nd and is still in; e on the 23rd is out. An upper bound
    // at the start of the 22nd would lose d.
    QTest::newRow("two days, times of day included")
        << QDate(2006, 3, 21) << QDate(2006, 3, 22) << QStringList{"b", "c", "d"};
    QTest::newRow("one day") << QDate(2006, 3, 20) << QDate(2006, 3, 20) << QStringList{"a"};
    QTest::newRow("a range before every record") << QDate(2005, 1, 1) << QDate(2005, 12, 31) << QStringList{};
    // The ends are not exchanged: a range the wrong way round selects nothing.
    QTest::newRow("from after to") << QDate(2006, 3, 22) << QDate(2006, 3, 21) << QStringList{};
    // An invalid date does not lift the limit, as clearRange does; it leaves no records at all.
    QTest::newRow("invalid dates select nothing") << QDate() << QDate() << QStringList{};
}

void TestDataset::dateRangeSelectsWholeDays()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, users);

    const QList<QPair<QString, QString>> records{{"a", "2006-03-20"},
                                                 {"b", "2006-03-21"},
                                                 {"c", "2006-03-22"},
                                                 {"d", "2006-03-22 23:59:59"},
                                                 {"e", "2006-03-23"}};
    for (const auto& [user, date] : records)
        m_db->insert(QStringLiteral("Rapor"), {{"Kullanici", user}, {"Tarih", date}});

    Dataset rapor(m_db->db(), QStringLiteral("Rapor"));
    // Set before open, so the first load is already limited. Further down the range is changed
    // while the dataset is open.
    rapor.setRange({Schema::Rapor::Tarih, from, to});
    rapor.open();
    QStringList seen;
    for (rapor.first(); !rapor.eof(); rapor.next())
        seen << rapor.field(QStringLiteral("Kullanici")).asString();
    QCOMPARE(seen, users);
    QCOMPARE(rapor.recordCount(), users.size());

    // Works on the open dataset without another open: all five records are back at once.
    rapor.clearRange();
    QCOMPARE(rapor.recordCount(), records.size());
    rapor.setRange({Schema::Rapor::Tarih, from, to}); // takes effect at once while open
    QCOMPARE(rapor.recordCount(), users.size());
}

void TestDataset::refreshKeepsTheCurrentRecord()
{
    seed({"A", "B", "C"});
    Dataset hesap(m_db->db(), QStringLiteral("Hesap"));
    hesap.open();
    hesap.setRecNo(2);
    // Deletes behind the dataset's back, which still holds three records until it is refreshed.
    m_db->exec(QStringLiteral("delete from \"Hesap\" where \"Kullanici\" = ?"), {QStringLiteral("A")});
    hesap.refresh();
    QCOMPARE(hesap.recordCount(), 2);
    // B has moved from place 2 to place 1. Keeping the number instead of the record would have
    // made C current.
    QCOMPARE(hesap.field(QStringLiteral("Kullanici")).asString(), QStringLiteral("B"));
}

// Written elsewhere meanwhile: a record before the edited one removed, one added, and the edited one
// itself changed. The pending values stay pending, and the post still finds the record changed.
void TestDataset::refreshOthersLeavesTheEditedRecordAlone()
{
    seed({"A", "B", "C"});
    Dataset hesap(m_db->db(), QStringLiteral("Hesap"));
    hesap.open();
    hesap.setRecNo(2);
    hesap.edit();
    hesap.field(QStringLiteral("Kullanici")).setString(QStringLiteral("B yazılan"));
    // The other writer's work leaves B, C and D stored, with a new Yonetici in B. B is still found
    // by its stored name because the edited one was never posted.
    m_db->exec(QStringLiteral("delete from \"Hesap\" where \"Kullanici\" = ?"), {QStringLiteral("A")});
    m_db->exec(QStringLiteral("update \"Hesap\" set \"Yonetici\" = ? where \"Kullanici\" = ?"),
               {QStringLiteral("Öbürü"), QStringLiteral("B")});
    seed({"D"});
    QSignalSpy current(&hesap, &Dataset::currentChanged);
    QSignalSpy records(&hesap, &Dataset::recordsChanged);
    QSignalSpy others(&hesap, &Dataset::othersChanged);

    // True means that the other records were read anew around the one being edited.
    QVERIFY(hesap.refreshOthers());
    QCOMPARE(hesap.state(), Dataset::State::Edit);
    QCOMPARE(hesap.recordCount(), 3);
    // The edited record moves from 2 to 1 because A is gone, while its state and its pending text
    // stay.
    QCOMPARE(hesap.recNo(), 1);
    QCOMPARE(hesap.field(QStringLiteral("Kullanici")).asString(), QStringLiteral("B yazılan"));
    const int kullanici = hesap.table().indexOf(QStringLiteral("Kullanici"));
    // readValueAt counts from 0 and gives the stored value, where field gives the pending one: B
    // against the edited text for the same record.
    QCOMPARE(hesap.readValueAt(0, kullanici).toString(), QStringLiteral("B"));
    QCOMPARE(hesap.readValueAt(2, kullanici).toString(), QStringLiteral("D"));
    // The current record has not changed for its editor, so the two general signals stay silent
    // and only othersChanged comes, once.
    QCOMPARE(current.count(), 0);
    QCOMPARE(records.count(), 0);
    QCOMPARE(others.count(), 1);
    QVERIFY(usersInFile().contains(QStringLiteral("B")));
    // The refresh must not take the other writer's version of B as the new starting point. If it
    // did, the post would overwrite the changed Yonetici unnoticed.
    QVERIFY_THROWS_EXCEPTION(RecordConflict, hesap.post());
}

void TestDataset::refreshOthersOfARecordGoneChangesNothing()
{
    seed({"A", "B", "C"});
    Dataset hesap(m_db->db(), QStringLiteral("Hesap"));
    hesap.open();
    hesap.setRecNo(2);
    hesap.edit();
    hesap.field(QStringLiteral("Kullanici")).setString(QStringLiteral("B yazılan"));
    m_db->exec(QStringLiteral("delete from \"Hesap\" where \"Kullanici\" in (?, ?)"),
               {QStringLiteral("A"), QStringLiteral("B")});
    // The record being edited is no longer stored, so there is no place to keep it in. The call
    // returns false and leaves the old list whole: 3 records with the edited one as number 2,
    // though only C is stored.
    QVERIFY(!hesap.refreshOthers());
    QCOMPARE(hesap.state(), Dataset::State::Edit);
    QCOMPARE(hesap.recordCount(), 3);
    QCOMPARE(hesap.recNo(), 2);
    QCOMPARE(hesap.field(QStringLiteral("Kullanici")).asString(), QStringLiteral("B yazılan"));
}

void TestDataset::locateFindsByStoredValue()
{
    m_db->insert(QStringLiteral("Ucretler"), {{"Secim", "Normal"}, {"Ucret", Money::fromWhole(150)}});
    m_db->insert(QStringLiteral("Ucretler"), {{"Secim", "Öğrenci"}, {"Ucret", Money::fromWhole(100)}});
    Dataset ucretler(m_db->db(), QStringLiteral("Ucretler"));
    ucretler.open();
    // Looks for the value as stored, Turkish letters included, and makes the record found current.
    QVERIFY(ucretler.locate(QStringLiteral("Secim"), QStringLiteral("Öğrenci")));
    QCOMPARE(ucretler.recNo(), 2);
    QCOMPARE(ucretler.field(QStringLiteral("Ucret")).asMoney(), Money::fromWhole(100));
    QVERIFY(!ucretler.locate(QStringLiteral("Secim"), QStringLiteral("Yok")));
    // A search without a result does not move: the record found before is still current.
    QCOMPARE(ucretler.recNo(), 2);
}

// Gives the test a QCoreApplication without a GUI, which is enough for signals and for loading the
// SQL drivers.
QTEST_GUILESS_MAIN(TestDataset)
#include "TestDataset.moc"
