/*
 * Proves a copy between an SQLite file and a PostgreSQL server by turning databases into lists of
 * text lines and comparing the lists. fillAYear builds the source, contents reads a database on
 * either engine into the same form, and DatabaseCopy works between two addresses, each a file path
 * or a server address. The lists are taken before the copy and again from the destination. Each
 * test makes its own source and destination, so none depends on another.
 */
#include "SettledAccounts.h"
#include "TempDatabase.h"
#include "TestServer.h"

#include "DbTool.h"
#include "upkeep/DatabaseCopy.h"

#include <QTest>

// A whole database copied from a file to the server and back: the same records, counts and sums,
// the keys and their counters, and an empty destination only.
class TestDatabaseCopy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void fileToServerAndBackKeepsEverything();
    void destinationThatIsNotEmptyIsRefused_data();
    void destinationThatIsNotEmptyIsRefused();
    void toolPrintsTheFiguresAndNoPassword();
};

namespace {

// Every record of every table in key order, as text, read with SQL.
QStringList contents(Database& db)
{
    QStringList lines;
    // Schema::tables() does not include the journal, so it is added here to be compared as well.
    QList<TableDef> tables = Schema::tables();
    tables << Schema::journalTable();
    for (const TableDef& table : tables) {
        QStringList names;
        for (const ColumnDef& c : table.columns)
            names << Schema::quotedName(c.name);
        QSqlQuery query(db.connection());
        query.setForwardOnly(true);
        // SQL promises no order of its own, and the two engines may differ. A table whose first
        // column is an AutoNumber is sorted by that key; any other is sorted by all its columns,
        // which settles the order up to identical rows.
        if (!query.exec(QStringLiteral("select %1 from %2 order by %3")
                            .arg(names.join(QStringLiteral(", ")), Schema::quotedName(table.name),
                                 table.columns[0].type == ColumnType::AutoNumber
                                     ? names[0]
                                     : names.join(QStringLiteral(", ")))))
            throw KorvelantError(query.lastError().text());
        while (query.next()) {
            QStringList values;
            // A null is written as a word of its own, so a copy that turned null into an empty
            // string would show as a difference.
            for (int i = 0; i < names.size(); ++i)
                values << (query.isNull(i) ? QStringLiteral("<boş>") : query.value(i).toString());
            lines << table.name + QLatin1Char('|') + values.join(QLatin1Char('|'));
        }
    }
    return lines;
}

// A year of settled accounts, some open ones and a deleted record in the journal.
void fillAYear(TempDatabase& temp)
{
    Transaction transaction(temp.db());
    const QDate first(2023, 1, 1);
    for (int day = 0; day < 365; ++day) {
        for (int i = 0; i < 12; ++i) {
            // The fees run from 5000 to 485000 and start over after 97 accounts: day 8 with i = 1
            // is number 97 and gives 5000 again.
            const qint64 fee = qint64((day * 12 + i) % 97) * 5000 + 5000;
            // Accounts 0, 5 and 10 of each day have no amount received, so nulls are copied too.
            // On day 0 with i = 2 the fee is 15000, the amount received 35000 and the last figure
            // -20000.
            const QVariant received = i % 5 == 0 ? QVariant() : QVariant(fee + qint64(i % 3) * 10000);
            SettledAccounts::insert(temp.db(), first.addDays(day), fee, received,
                                    QVariant(qint64(-10000) * (i % 3)), QStringLiteral("Müşteri %1").arg(i));
        }
    }
    transaction.commit();
    temp.insert(Schema::Hesap::Table, {{Schema::Hesap::Kullanici, QStringLiteral("Açık Hesap")},
                                       {Schema::Hesap::Tarih, QStringLiteral("2024-01-02")},
                                       {Schema::Hesap::SecimUcret, qint64(1500000)}});
    // The last settled account is deleted: its key must not come back.
    Dataset rapor(temp.db(), Schema::Rapor::Table);
    // Of the 4380 settled accounts the last is removed, which leaves 4379 and a gap at the top of
    // the keys.
    rapor.open();
    rapor.last();
    rapor.remove();
}

} // namespace

void TestDatabaseCopy::fileToServerAndBackKeepsEverything()
{
    // The engine is named outright, so the source is a file whatever TempDatabase would choose by
    // itself.
    TempDatabase source(true, Schema::Engine::SQLite);
    fillAYear(source);
    const QStringList before = contents(source.db());

    TestServer::ScratchDatabase server;
    const QList<DatabaseCopy::TableFigures> there = DatabaseCopy::copy(source.path(), server.address());
    const QString back = QDir(source.folder()).filePath(QStringLiteral("Geri.mdb"));
    const QList<DatabaseCopy::TableFigures> again = DatabaseCopy::copy(server.address(), back);

    // The way back must report the same figures for each table as the way there.
    QCOMPARE(again, there);
    // The five tables, the journal, the ledger and the shifts' tables.
    QCOMPARE(there.size(), Schema::tables().size() + 2 + Schema::shiftTables().size());
    // 365 days of 12 accounts less the deleted one make 4379.
    QCOMPARE(there[1].table, Schema::Rapor::Table);
    QCOMPARE(there[1].count, qint64(365 * 12 - 1));
    {
        Database onServer(server.address());
        QCOMPARE(contents(onServer), before);
        QCOMPARE(onServer.schemaVersion(), Schema::Version);
    }
    Database copied(back);
    QCOMPARE(contents(copied), before);
    QVERIFY(DatabaseBuilder::check(back).isEmpty());

    // The counter went along: a new settled account takes a key never used before.
    Dataset rapor(copied, Schema::Rapor::Table);
    rapor.open();
    rapor.append();
    rapor.field(Schema::Rapor::Kullanici).setString(QStringLiteral("Yeni"));
    rapor.post();
    // Key 4380 belonged to the deleted account. A counter rebuilt from the highest key left, 4379,
    // would hand it out again, so 4381 shows that the counter itself was copied.
    QCOMPARE(rapor.field(Schema::Rapor::Kod).asInteger(), qint64(365 * 12 + 1));
}

void TestDatabaseCopy::destinationThatIsNotEmptyIsRefused_data()
{
    QTest::addColumn<bool>("toServer");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

void TestDatabaseCopy::destinationThatIsNotEmptyIsRefused()
{
    QFETCH(bool, toServer);
    TempDatabase source(true, Schema::Engine::SQLite);
    fillAYear(source);
    TempDatabase dest(false, toServer ? Schema::Engine::PostgreSQL : Schema::Engine::SQLite);
    // A single record in a table other than Rapor, where the source has its bulk, must be enough
    // for the refusal.
    dest.insert(Schema::Bilgisayar::Table, {{Schema::Bilgisayar::Bilgisayar, QStringLiteral("Kasa")}});
    const QStringList before = contents(dest.db());
    try {
        DatabaseCopy::copy(source.path(), dest.path());
        QFAIL("a copy went into a database that held records");
    } catch (const KorvelantError& error) {
        QVERIFY2(error.message().contains(QStringLiteral("üzerine yazılmaz")), qPrintable(error.message()));
    }
    // The refusal must also leave the destination as it was, with nothing added before the check.
    QCOMPARE(contents(dest.db()), before);
}

void TestDatabaseCopy::toolPrintsTheFiguresAndNoPassword()
{
    TempDatabase source(true, Schema::Engine::SQLite);
    TestServer::ScratchDatabase server;
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    QCOMPARE(DbTool::run({QStringLiteral("copy"), source.path(), server.address()}, outStream, errStream), 0);
    QVERIFY2(out.contains(QStringLiteral("Ucretler: 2 kayıt")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("Kopyalandı ve denetlendi")), qPrintable(out));
    QVERIFY(err.isEmpty());

    // A destination with a password in it is refused before anything is written, and the
    // password is shown nowhere.
    out.clear();
    // The address is copied first because replace changes the string in place; the password goes
    // in right after the user name, as in postgres:Gizli-Parola-9@.
    const QString withPassword =
        QString(server.address())
            .replace(QStringLiteral("postgres@"), QStringLiteral("postgres:Gizli-Parola-9@"));
    QCOMPARE(DbTool::run({QStringLiteral("copy"), source.path(), withPassword}, outStream, errStream), 1);
    // Both outputs are searched together, since an error message that quoted the address would
    // reveal the password just as normal output would.
    QVERIFY2(!(out + err).contains(QStringLiteral("Gizli-Parola-9")), qPrintable(out + err));
    QVERIFY2(err.contains(QStringLiteral("parola")), qPrintable(err));
}

QTEST_GUILESS_MAIN(TestDatabaseCopy)
#include "TestDatabaseCopy.moc"
