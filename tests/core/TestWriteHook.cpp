// The engine's hook on every write: offered inside the write's own transaction, able to refuse it,
// told a settled account's move apart from a deletion for good.
#include "TempDatabase.h"
#include "TestServer.h"

#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/Dataset.h"
#include "store/Schema.h"
#include "store/WriteHook.h"

#include <QList>
#include <QTest>
#include <memory>

namespace {

// Records what it is offered and whether a transaction was open at that moment; refuses the kind
// it is told to refuse.
class RecordingHook : public WriteHook
{
public:
    struct Seen
    {
        QString table;
        Kind kind;
        qint64 rowId;
        bool inTransaction;
        int rowsThen; // rows of the table as the hook's transaction sees them
    };

    bool watches(const TableDef&, Kind) const override { return true; }
    void written(Database& db, const Write& write) override
    {
        QSqlQuery query(db.connection());
        int rows = -1;
        if (query.exec(QStringLiteral("select count(*) from \"%1\"").arg(write.table.name)) && query.next())
            rows = query.value(0).toInt();
        seen.append({write.table.name, write.kind, write.rowId, db.inTransaction(), rows});
        if (refuse && *refuse == write.kind)
            throw KorvelantError(QStringLiteral("refused by the hook"));
    }

    QList<Seen> seen;
    std::optional<Kind> refuse;
};

} // namespace

class TestWriteHook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestServer::addEngineRows(); }
    void everyWriteIsOfferedInsideItsTransaction();
    void refusingHookLeavesTheTableAsItWas_data();
    void refusingHookLeavesTheTableAsItWas();
};

void TestWriteHook::everyWriteIsOfferedInsideItsTransaction()
{
    TempDatabase temp;
    auto hook = std::make_shared<RecordingHook>();
    temp.db().addWriteHook(hook);

    Dataset hesap(temp.db(), Schema::Hesap::Table);
    hesap.open();
    hesap.append();
    hesap.field(Schema::Hesap::Kullanici).setValue(QStringLiteral("Ayşe"));
    hesap.post();
    hesap.edit();
    hesap.field(Schema::Hesap::Kullanici).setValue(QStringLiteral("Ayşe Gül"));
    hesap.post();
    hesap.append();
    hesap.field(Schema::Hesap::Kullanici).setValue(QStringLiteral("Can"));
    hesap.post();
    hesap.remove(Dataset::Deletion::Moved);
    hesap.first();
    hesap.remove();

    using K = WriteHook::Kind;
    // The deletion for good writes its journal record, itself offered as an insert.
    const QList<K> kinds{K::Insert, K::Update, K::Insert, K::Move, K::Insert, K::Delete};
    QCOMPARE(hook->seen.size(), kinds.size());
    // After an insert or change the row is there; before a deletion it still is.
    const QList<int> rowsThen{1, 1, 2, 2, 1, 1};
    for (int i = 0; i < kinds.size(); ++i) {
        QCOMPARE(hook->seen[i].table, i == 4 ? QStringLiteral("Gunluk") : Schema::Hesap::Table);
        QCOMPARE(hook->seen[i].kind, kinds[i]);
        QVERIFY2(hook->seen[i].inTransaction, qPrintable(QString::number(i)));
        QCOMPARE(hook->seen[i].rowsThen, rowsThen[i]);
    }
    QCOMPARE(hook->seen[0].rowId, hook->seen[1].rowId);
    QCOMPARE(temp.count(Schema::Hesap::Table), 0);
    // Only the deletion for good reached the journal.
    QCOMPARE(temp.count(QStringLiteral("Gunluk")), 1);
}

void TestWriteHook::refusingHookLeavesTheTableAsItWas_data()
{
    QTest::addColumn<WriteHook::Kind>("refused");
    QTest::newRow("insert") << WriteHook::Kind::Insert;
    QTest::newRow("update") << WriteHook::Kind::Update;
    QTest::newRow("delete") << WriteHook::Kind::Delete;
    QTest::newRow("move") << WriteHook::Kind::Move;
}

void TestWriteHook::refusingHookLeavesTheTableAsItWas()
{
    QFETCH(WriteHook::Kind, refused);
    TempDatabase temp;
    temp.insert(Schema::Hesap::Table, {{Schema::Hesap::Kullanici, QStringLiteral("Ayşe")}});
    const QList<QVariantMap> before = temp.rows(Schema::Hesap::Table);
    auto hook = std::make_shared<RecordingHook>();
    hook->refuse = refused;
    temp.db().addWriteHook(hook);

    Dataset hesap(temp.db(), Schema::Hesap::Table);
    hesap.open();
    try {
        switch (refused) {
        case WriteHook::Kind::Insert:
            hesap.append();
            hesap.field(Schema::Hesap::Kullanici).setValue(QStringLiteral("Can"));
            hesap.post();
            break;
        case WriteHook::Kind::Update:
            hesap.edit();
            hesap.field(Schema::Hesap::Kullanici).setValue(QStringLiteral("Can"));
            hesap.post();
            break;
        case WriteHook::Kind::Delete:
            hesap.remove();
            break;
        case WriteHook::Kind::Move:
            hesap.remove(Dataset::Deletion::Moved);
            break;
        }
        QFAIL("the write went through");
    } catch (const KorvelantError&) {
    }
    QVERIFY(!temp.db().inTransaction());
    QCOMPARE(temp.rows(Schema::Hesap::Table), before);
    QCOMPARE(temp.count(QStringLiteral("Gunluk")), 0);
    // The dataset still holds the record it could not change or delete.
    QCOMPARE(hesap.storedCount(), 1);
}

QTEST_GUILESS_MAIN(TestWriteHook)
#include "TestWriteHook.moc"
