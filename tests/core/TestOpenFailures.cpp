/*
 * Damages a database in one of three ways, tries to open it, and compares the error message and
 * the stored contents with what is expected. The contents are taken as one text before and after
 * the attempt, so a table, column or row added by the failed open would show. A last test opens an
 * undamaged database and reads its settings through it.
 */
#include "TempDatabase.h"
#include "TestServer.h"

#include <QSqlRecord>
#include <QTest>

// The start-up checks of a database, on a file and on the server alike: each thing that can be
// missing is named, and a failed open writes nothing.
class TestOpenFailures : public QObject
{
    Q_OBJECT

private slots:
    // Rows made in initTestCase_data are global in Qt Test: each test runs once for each of them,
    // combined with the rows of its own table.
    void initTestCase_data() { TestServer::addEngineRows(); }

    void missingPartIsNamedAndNothingIsWritten_data();
    void missingPartIsNamedAndNothingIsWritten();
    void soundDatabaseOpens();
};

namespace {

// What the database holds, table by table: the columns and the rows, read with SQL.
QString snapshot(TempDatabase& temp)
{
    QStringList lines;
    for (const TableDef& table : Schema::tables()) {
        QSqlQuery query(temp.db().connection());
        // A dropped table makes the select fail; it gets a line of its own instead of ending the
        // snapshot.
        if (!query.exec(QStringLiteral("select * from %1").arg(Schema::quotedName(table.name)))) {
            lines << table.name + QStringLiteral(": yok");
            continue;
        }
        QStringList rows;
        while (query.next()) {
            const QSqlRecord record = query.record();
            QStringList values;
            for (int i = 0; i < record.count(); ++i)
                values << record.fieldName(i) + QLatin1Char('=') + query.value(i).toString();
            rows << values.join(QLatin1Char(','));
        }
        // A select without an order promises none, so the rows are sorted to keep two snapshots
        // comparable.
        rows.sort();
        lines << table.name + QStringLiteral(": ") + rows.join(QLatin1Char(';'));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

void TestOpenFailures::missingPartIsNamedAndNothingIsWritten_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("message");
    // The %1 stays in the message until the test knows the location of its database.
    QTest::newRow("missing table") << "drop table \"Ucretler\""
                                   << "%1 içinde 'Ucretler' tablosu yok.";
    QTest::newRow("missing column") << "alter table \"Hesap\" drop column \"SaatLim\""
                                    << "%1 içinde 'Hesap' tablosunun 'SaatLim' sütunu yok.";
    QTest::newRow("no settings record") << "delete from \"Ayarlar\""
                                        << "%1 içinde 'Ayarlar' tablosunda kayıt yok.";
}

void TestOpenFailures::missingPartIsNamedAndNothingIsWritten()
{
    QFETCH(QString, statement);
    QFETCH(QString, message);
    TempDatabase temp(true);
    temp.insert(Schema::Hesap::Table,
                {{Schema::Hesap::Kullanici, QStringLiteral("Ali")}, {Schema::Hesap::Ucret, qint64(125000)}});
    temp.exec(statement);
    // Taken after the damage, so only what the open attempt changes can differ.
    const QString before = snapshot(temp);

    try {
        Database opened(temp.path());
        // QFAIL records the failure and returns; it does not throw, so the handler below cannot
        // hide it.
        QFAIL("the database opened");
    } catch (const KorvelantError& error) {
        // On the server the message names the location part of the address, not the whole text
        // used to open it.
        const QString location = temp.isServer() ? ServerAddress::parse(temp.path()).location() : temp.path();
        QCOMPARE(error.message(), message.arg(location));
    }
    QCOMPARE(snapshot(temp), before);
}

void TestOpenFailures::soundDatabaseOpens()
{
    TempDatabase temp;
    Database opened(temp.path());
    QCOMPARE(opened.isServer(), temp.isServer());
    QCOMPARE(opened.schemaVersion(), Schema::Version);
    Dataset ayarlar(opened, Schema::Ayarlar::Table);
    ayarlar.open();
    QCOMPARE(ayarlar.recordCount(), 1);
    QCOMPARE(ayarlar.field(Schema::Ayarlar::Adet).asInteger(), qint64(10));
}

QTEST_GUILESS_MAIN(TestOpenFailures)
#include "TestOpenFailures.moc"
