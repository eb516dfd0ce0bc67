// A dataset's write gate: every insert, change and deletion a post or a remove would make reaches the
// gate before anything is written, whichever operation makes it; what the gate does not run is not
// written, and the record is as the gate left it.
#include "TempDatabase.h"

#include "base/KorvelantError.h"

#include <QTest>
#include <memory>

namespace {

// Turns the kind of write into the word the data rows use. There is no default, so a compiler can
// warn when a kind is added, and the return at the end serves values outside the enumeration.
QString kindName(WriteHook::Kind kind)
{
    switch (kind) {
    case WriteHook::Kind::Insert:
        return QStringLiteral("insert");
    case WriteHook::Kind::Update:
        return QStringLiteral("update");
    case WriteHook::Kind::Delete:
        return QStringLiteral("delete");
    case WriteHook::Kind::Move:
        return QStringLiteral("move");
    case WriteHook::Kind::Discard:
        return QStringLiteral("discard");
    }
    return {};
}

} // namespace

class TestDatasetGate : public QObject
{
    Q_OBJECT

private slots:
    // Asks for SQLite by name. This class has no engine rows, so each case runs on that engine
    // alone.
    void init() { m_db = std::make_unique<TempDatabase>(false, Schema::Engine::SQLite); }
    void cleanup() { m_db.reset(); }

    void writesPassTheGate_data();
    void writesPassTheGate();
    void aWriteThatFailsPassesOnThroughTheGate();

private:
    // Reads the stored names past the dataset. The gate calls it too, in the middle of a post, to
    // see that nothing has been written yet.
    QStringList usersInFile() const
    {
        QStringList users;
        for (const QVariantMap& row : m_db->rows(QStringLiteral("Hesap")))
            users << row.value(QStringLiteral("Kullanici")).toString();
        return users;
    }

    std::unique_ptr<TempDatabase> m_db;
};

// Each row pairs a script with what the gate does, on the stored records A and B. The asked column
// lists each call of the gate in order, so a missing call fails as much as one too many.
void TestDatasetGate::writesPassTheGate_data()
{
    QTest::addColumn<QString>("script");
    // "run": the gate runs the write; "twice": it calls the write twice; "give up": it cancels the
    // record instead; "keep": it does nothing.
    QTest::addColumn<QString>("gate");
    QTest::addColumn<QStringList>("asked"); // the kinds of write the gate was handed
    QTest::addColumn<QStringList>("inFile");
    QTest::addColumn<QString>("current");
    QTest::addColumn<Dataset::State>("state");

    using S = Dataset::State;
    const QStringList ab{"A", "B"};
    const QStringList update{"update"};
    QTest::newRow("a change posted") << "edit; set Z; post"
                                     << "run" << update << QStringList{"Z", "B"} << "Z" << S::Browse;
    // The gate cancels the record from inside the post. The post must then end quietly, in browse
    // and with the stored A shown again.
    QTest::newRow("a change given up is as stored") << "edit; set Z; post"
                                                    << "give up" << update << ab << "A" << S::Browse;
    // A gate that does nothing is no error: post returns without raising, and the record stays in
    // edit with Z, ready to be posted again.
    QTest::newRow("a change kept stays pending") << "edit; set Z; post"
                                                 << "keep" << update << ab << "Z" << S::Edit;
    QTest::newRow("a change stored by moving on")
        << "edit; set Z; next"
        << "run" << update << QStringList{"Z", "B"} << "B" << S::Browse;
    // Giving up the change does not stop the move: A keeps its value and B becomes current.
    QTest::newRow("a change given up by moving on") << "edit; set Z; next"
                                                    << "give up" << update << ab << "B" << S::Browse;
    QTest::newRow("a change stored by the exit")
        << "edit; set Z; last"
        << "run" << update << QStringList{"Z", "B"} << "B" << S::Browse;
    // The gate would hold back a write, but the empty asked list shows that it was never called,
    // so the move is free.
    QTest::newRow("an untouched record left asks nothing")
        << "edit; next"
        << "keep" << QStringList{} << ab << "B" << S::Browse;
    QTest::newRow("a new record posted")
        << "append; set N; post"
        << "run" << QStringList{"insert"} << QStringList{"A", "B", "N"} << "N" << S::Browse;
    QTest::newRow("a new record given up goes")
        << "append; set N; post"
        << "give up" << QStringList{"insert"} << ab << "B" << S::Browse;
    // N is stored on the way, then the second append opens an empty record. So the current name is
    // empty, and the dataset counts 4 records with 3 stored.
    QTest::newRow("a new record stored by the next one")
        << "append; set N; append"
        << "run" << QStringList{"insert"} << QStringList{"A", "B", "N"} << "" << S::Insert;
    QTest::newRow("a deletion") << "delete"
                                << "run" << QStringList{"delete"} << QStringList{"B"} << "B" << S::Browse;
    // After the first call B is the current record. The second call must do nothing, or B would be
    // deleted as well and the table left empty.
    QTest::newRow("a deletion run twice deletes one record")
        << "delete"
        << "twice" << QStringList{"delete"} << QStringList{"B"} << "B" << S::Browse;
    QTest::newRow("a change run twice is written once")
        << "edit; set Z; post"
        << "twice" << update << QStringList{"Z", "B"} << "Z" << S::Browse;
    // The record not deleted stays current and in its place, as if remove had not been called.
    QTest::newRow("a deletion not run deletes nothing")
        << "delete"
        << "keep" << QStringList{"delete"} << ab << "A" << S::Browse;
    // The new record was never stored, so dropping it takes no write and the gate has nothing to
    // decide.
    QTest::newRow("a new record dropped before it is stored asks nothing")
        << "append; set N; delete"
        << "keep" << QStringList{} << ab << "B" << S::Browse;
}

void TestDatasetGate::writesPassTheGate()
{
    QFETCH(QString, script);
    QFETCH(QString, gate);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, inFile);
    QFETCH(QString, current);
    QFETCH(Dataset::State, state);

    for (const char* user : {"A", "B"})
        m_db->insert(QStringLiteral("Hesap"), {{QStringLiteral("Kullanici"), QString::fromLatin1(user)}});
    Dataset hesap(m_db->db(), QStringLiteral("Hesap"));
    hesap.open();
    QStringList handed;
    // The gate is handed the write as a function and may call it, call it again or leave it. It
    // works on the locals of this test by reference, hesap included.
    hesap.setWriteGate([&](WriteHook::Kind kind, const std::function<void()>& write) {
        handed << kindName(kind);
        // Nothing is written before the gate lets it.
        QCOMPARE(usersInFile(), (QStringList{"A", "B"}));
        // "run" and "twice" both write here, and "twice" once more just below. "keep" matches none
        // of the three conditions and so leaves without a write.
        if (gate == QLatin1String("run") || gate == QLatin1String("twice"))
            write();
        if (gate == QLatin1String("twice"))
            write();
        // Calls back into the dataset while its post or its move is still under way, which cancel
        // has to allow.
        if (gate == QLatin1String("give up"))
            hesap.cancel();
    });
    for (const QString& step : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList words = step.trimmed().split(QLatin1Char(' '));
        const QString op = words.first();
        if (op == QLatin1String("edit"))
            hesap.edit();
        else if (op == QLatin1String("set"))
            hesap.field(QStringLiteral("Kullanici")).setString(words.value(1));
        else if (op == QLatin1String("post"))
            hesap.post();
        else if (op == QLatin1String("next"))
            hesap.next();
        else if (op == QLatin1String("last"))
            hesap.last();
        else if (op == QLatin1String("append"))
            hesap.append();
        else if (op == QLatin1String("delete"))
            hesap.remove();
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }

    // The gate's own check covers the time before the write; these cover what is left when the
    // whole script is through.
    QCOMPARE(handed, asked);
    QCOMPARE(usersInFile(), inFile);
    QCOMPARE(hesap.state(), state);
    QCOMPARE(hesap.field(QStringLiteral("Kullanici")).asString(), current);
    // A record still being inserted is in the dataset's count but not among the stored names,
    // hence the 1 added for that state.
    QCOMPARE(hesap.recordCount(), inFile.size() + (state == Dataset::State::Insert ? 1 : 0));
}

// A failing write raises inside the gate. The exception must go on through it to the caller of
// post and leave the edit as it was.
void TestDatasetGate::aWriteThatFailsPassesOnThroughTheGate()
{
    m_db->insert(QStringLiteral("Hesap"), {{QStringLiteral("Kullanici"), QStringLiteral("A")}});
    Dataset hesap(m_db->db(), QStringLiteral("Hesap"));
    hesap.open();
    // Turns true only if the gate goes on after its write, so it shows whether the exception
    // really cut the gate short.
    bool after = false;
    hesap.setWriteGate([&](WriteHook::Kind, const std::function<void()>& write) {
        write();
        after = true;
    });
    // Comes after the insert and the open, which have to work. From here on the database refuses
    // writes, with the given text as the reason.
    m_db->db().refuseWrites(QStringLiteral("salt okunur"));
    hesap.edit();
    hesap.field(QStringLiteral("Kullanici")).setString(QStringLiteral("Z"));
    QVERIFY_THROWS_EXCEPTION(KorvelantError, hesap.post());
    QVERIFY(!after);
    // As with a failed post without a gate, the record is still in edit, Z is still pending and A
    // is still stored.
    QCOMPARE(hesap.state(), Dataset::State::Edit);
    QCOMPARE(hesap.field(QStringLiteral("Kullanici")).asString(), QStringLiteral("Z"));
    QCOMPARE(usersInFile(), QStringList{"A"});
}

QTEST_GUILESS_MAIN(TestDatasetGate)
#include "TestDatasetGate.moc"
