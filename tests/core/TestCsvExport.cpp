// The CSV export of the report's range: read back with Python's csv module, it gives the records
// and sums that SQL gives; quoting, the formula guard, money and dates; a cancelled export leaves
// no file.
#include "ExternalTool.h"
#include "SettledAccounts.h"
#include "TempDatabase.h"

#include "takings/CsvExport.h"
#include "takings/ReportTotals.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Python's own CSV reader, as a spreadsheet would read the file: ';' between fields, the BOM
// dropped by the utf-8-sig codec.
const char* const Reader = R"(import csv, json, sys
with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:
    json.dump(list(csv.reader(f, delimiter=';')), sys.stdout)
)";

// Turns an exported amount back into ten-thousandths. The decimals are filled up to four digits on
// the right: "12,5" gives 120000 + 5000 = 125000, and "0,05" gives 500. The sign is taken off
// first, since "-0" read as a number would lose it and "-0,5" would come out positive. Empty text
// gives 0, as a null does through toLongLong(), so callers must check emptiness separately.
qint64 parseMoney(const QString& text)
{
    if (text.isEmpty())
        return 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QStringList parts = text.mid(negative ? 1 : 0).split(QLatin1Char(','));
    qint64 units = parts.at(0).toLongLong() * 10000;
    if (parts.size() > 1)
        units += parts.at(1).leftJustified(4, QLatin1Char('0')).toLongLong();
    return negative ? -units : units;
}

} // namespace

// Tests the export at three levels: single fields through textField() and moneyField(), exact
// bytes of a file, and whole files read back by an independent CSV reader and compared with a
// query. init() gives each test function and data row a new database, while the output folder is
// shared, so each test that writes there uses a file name of its own. The cancelled export has a
// separate folder because it checks the complete listing.
class TestCsvExport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readBackGivesTheRecordsAndSumsOfSql();
    void fileBytes();
    void textFields_data();
    void textFields();
    void moneyFields_data();
    void moneyFields();
    void cancelledExportLeavesNoFile();
    void serverWritesTheSameFile();
    void emptyRangeHasTheHeaderOnly();

private:
    QList<QStringList> readBack(const QString& path);

    std::unique_ptr<TempDatabase> m_fixture;
    // Lives as long as the test object and is not emptied between tests.
    QTemporaryDir m_out;
};

void TestCsvExport::init()
{
    m_fixture = std::make_unique<TempDatabase>();
}

// Returns the file's records, header first, as Python splits them. They come back as JSON, so
// separators, quotes and line breaks inside a field survive the way. Failures end the program
// through qFatal, because QVERIFY leaves with a plain return, which a function with a result
// cannot use.
QList<QStringList> TestCsvExport::readBack(const QString& path)
{
    const ExternalTool::Result result = ExternalTool::run(
        QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(Reader), path});
    if (!result.started)
        qFatal("python3 is missing: the CSV is read back with its csv module");
    if (result.exitCode != 0)
        qFatal("python3 could not read the CSV: %s", result.err.constData());
    QList<QStringList> rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(result.out).array()) {
        QStringList fields;
        for (const QJsonValue& field : row.toArray())
            fields << field.toString();
        rows << fields;
    }
    return rows;
}

void TestCsvExport::readBackGivesTheRecordsAndSumsOfSql()
{
    Database& db = m_fixture->db();
    const QStringList names = {QStringLiteral("Çağrı Şükrü Öğüt İı"),
                               QStringLiteral("Ali; Veli"),
                               QStringLiteral("Kadir \"Usta\""),
                               QStringLiteral("iki\nsatır"),
                               QStringLiteral("=HYPERLINK(\"http://x\")"),
                               QStringLiteral("+90 555"),
                               QStringLiteral("-1"),
                               QStringLiteral("@SUM(A1)"),
                               QStringLiteral("\tsekme"),
                               QStringLiteral("\rsatır başı")};
    const QDate from(2027, 3, 1);
    // Each name gets a day of its own from 1 March. The last amount mixes signs: 25000 for i = 0,
    // 35000 - 100000 = -65000 for i = 1. Negative money must come out without the apostrophe that
    // guards a text beginning with a minus.
    for (int i = 0; i < names.size(); ++i)
        SettledAccounts::insert(db, from.addDays(i), 125000 + i * 10000, 100000,
                                25000 + i * 10000 - 100000 * (i % 3), names.at(i));
    // Shares 3 March with the third name but is inserted later, so it tests the order within a day
    // as well as empty amounts.
    SettledAccounts::insert(db, from.addDays(2), QVariant(), QVariant(), QVariant(), QStringLiteral("Boş"));
    // This record and the next lie outside the range, the first of them by a single day.
    SettledAccounts::insert(db, from.addDays(-1), 990000, 0, 0, QStringLiteral("Önceki gün"));
    SettledAccounts::insert(db, from.addDays(30), 990000, 0, 0, QStringLiteral("Sonraki ay"));
    const QDate to = from.addDays(names.size());

    const QString path = m_out.filePath(QStringLiteral("rapor.csv"));
    QVERIFY(CsvExport::writeFile(db, from, to, path));
    const QList<QStringList> rows = readBack(path);
    QCOMPARE(rows.value(0), QStringList({"Kod", "Tarih", "Kullanıcı", "Bilgisayar", "Seçim", "Başla", "Bitir",
                                         "Ücret", "Alınan", "Kalan", "Yönetici"}));

    // The same records by SQL, in the grid's order, each with its key first.
    QSqlQuery query(db.connection());
    QVERIFY(query.prepare(
        QStringLiteral("SELECT Kod, Tarih, Kullanici, Bilgisayar, Secim, Basla, Bitir, Ucret, Alinan,"
                       " Kalan, Yonetici FROM Rapor WHERE Tarih BETWEEN ? AND ?"
                       " ORDER BY Tarih, rowid")));
    query.addBindValue(from.toString(Qt::ISODate));
    query.addBindValue(to.toString(Qt::ISODate));
    QVERIFY(query.exec());
    int row = 1;
    qint64 sums[3] = {0, 0, 0};
    qint64 sqlSums[3] = {0, 0, 0};
    while (query.next()) {
        // Checked before rows.at(row), which must not be asked for an index past the end.
        QVERIFY2(row < rows.size(), "a record is missing from the CSV");
        const QStringList& fields = rows.at(row);
        QCOMPARE(fields.size(), 11);
        QCOMPARE(fields.at(0), query.value(0).toString());
        QCOMPARE(fields.at(1),
                 QDate::fromString(query.value(1).toString(), Qt::ISODate).toString("dd.MM.yyyy"));
        // The text columns; 0 is the key, 1 the date and 7 to 9 the money. The guard is worked out
        // here again, without textField(), so that the export is not measured against itself.
        for (int c : {2, 3, 4, 5, 6, 10}) {
            QString expected = query.value(c).toString();
            if (!expected.isEmpty() && QStringLiteral("=+-@\t\r").contains(expected.at(0)))
                expected.prepend(QLatin1Char('\''));
            QCOMPARE(fields.at(c), expected);
        }
        for (int m = 0; m < 3; ++m) {
            const QVariant stored = query.value(7 + m);
            // Null and zero both give 0 in the next comparison, so only this line tells an empty
            // amount from a stored 0.
            QCOMPARE(fields.at(7 + m).isEmpty(), stored.isNull());
            QCOMPARE(parseMoney(fields.at(7 + m)), stored.toLongLong());
            sums[m] += parseMoney(fields.at(7 + m));
            sqlSums[m] += stored.toLongLong();
        }
        ++row;
    }
    // Ten names and one record without amounts, with row starting at 1 past the header: 10 + 2 =
    // 12. The next line then rules out extra records in the file.
    QCOMPARE(row, names.size() + 2);
    QCOMPARE(rows.size(), row);

    // A connection that is no SQLite file goes through Qt SQL and writes the same bytes.
    QBuffer generic;
    generic.open(QIODevice::WriteOnly);
    QVERIFY(CsvExport::detail::writeThroughQtSql(db, from, to, generic));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The raw bytes are compared, since reading back would hide a difference in quoting, line ends
    // or the BOM.
    QCOMPARE(generic.data(), written.readAll());

    // SQL adds the columns itself here. The dates written out are from and to for ten names; a
    // twelfth name would fall on 12 March and be missing from these sums.
    QVERIFY(query.exec(QStringLiteral("SELECT sum(Ucret), sum(Alinan), sum(Kalan) FROM Rapor"
                                      " WHERE Tarih BETWEEN '2027-03-01' AND '2027-03-11'")));
    QVERIFY(query.next());
    for (int m = 0; m < 3; ++m) {
        QCOMPARE(sums[m], sqlSums[m]);
        QCOMPARE(sums[m], query.value(m).toLongLong());
    }
}

void TestCsvExport::fileBytes()
{
    SettledAccounts::insert(m_fixture->db(), QDate(2027, 3, 9), 125000, 2000000000, -30000,
                            QStringLiteral("Işık"));
    const QString path = m_out.filePath(QStringLiteral("bytes.csv"));
    QVERIFY(CsvExport::writeFile(m_fixture->db(), QDate(2027, 3, 9), QDate(2027, 3, 9), path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Fixes what reading back cannot show: the BOM, CRLF after the last record too, and no quotes
    // where none are needed. The literal is broken before "c" because a hex escape takes in every
    // hex digit that follows, so \xB1 and c would run together. The amounts show the scale: 125000
    // is 12,5 and -30000 is -3.
    QCOMPARE(
        file.readAll(),
        QByteArray("\xEF\xBB\xBFKod;Tarih;Kullan\xC4\xB1"
                   "c\xC4\xB1;Bilgisayar;Se\xC3\xA7im;Ba\xC5\x9Fla;Bitir;"
                   "\xC3\x9C"
                   "cret;Al\xC4\xB1nan;Kalan;Y\xC3\xB6netici\r\n"
                   "1;09.03.2027;I\xC5\x9F\xC4\xB1k;PC1;Normal;10:00:00;11:30:00;12,5;200000;-3;Mehmet\r\n"));
}

void TestCsvExport::textFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << "Ayşe"
                           << "Ayşe";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("semicolon") << "a;b"
                               << "\"a;b\"";
    QTest::newRow("quote") << "a\"b"
                           << "\"a\"\"b\"";
    QTest::newRow("line feed") << "a\nb"
                               << "\"a\nb\"";
    QTest::newRow("carriage return inside") << "a\rb"
                                            << "\"a\rb\"";
    QTest::newRow("equals") << "=1+2"
                            << "'=1+2";
    QTest::newRow("plus") << "+1"
                          << "'+1";
    QTest::newRow("minus") << "-1"
                           << "'-1";
    QTest::newRow("at") << "@A1"
                        << "'@A1";
    // A tab is guarded but needs no quotes.
    QTest::newRow("tab") << "\tx"
                         << "'\tx";
    // Guarded and quoted: the apostrophe goes in front, but the carriage return is still inside
    // the field.
    QTest::newRow("carriage return first") << "\rx"
                                           << "\"'\rx\"";
    // The guard comes before the quoting, so the apostrophe stands inside the quotes: ="x" becomes
    // '="x", then its quotes are doubled and the whole is enclosed.
    QTest::newRow("formula with a quote") << "=\"x\""
                                          << "\"'=\"\"x\"\"\"";
    // Only the first character calls for the guard.
    QTest::newRow("formula sign later") << "a=b"
                                        << "a=b";
}

void TestCsvExport::textFields()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(CsvExport::textField(text), field);
}

void TestCsvExport::moneyFields_data()
{
    QTest::addColumn<std::optional<qint64>>("units");
    QTest::addColumn<QString>("field");
    // No value gives an empty field, unlike the stored zero below.
    QTest::newRow("empty") << std::optional<qint64>() << "";
    QTest::newRow("zero") << std::optional<qint64>(0) << "0";
    QTest::newRow("whole") << std::optional<qint64>(12345670000) << "1234567";
    QTest::newRow("half") << std::optional<qint64>(125000) << "12,5";
    QTest::newRow("four decimals") << std::optional<qint64>(10001) << "1,0001";
    // Zeros after the comma stay while those at the end go: 500 is 0,0500 and is written 0,05.
    QTest::newRow("below one") << std::optional<qint64>(500) << "0,05";
    QTest::newRow("negative") << std::optional<qint64>(-25000) << "-2,5";
    // The whole part is 0 and carries no sign, so the minus has to be written separately.
    QTest::newRow("negative below one") << std::optional<qint64>(-5000) << "-0,5";
    // The lowest qint64 has no positive counterpart, so a conversion that simply negates the
    // amount first would overflow.
    QTest::newRow("smallest") << std::optional<qint64>(std::numeric_limits<qint64>::min())
                              << "-922337203685477,5808";
}

void TestCsvExport::moneyFields()
{
    QFETCH(std::optional<qint64>, units);
    QFETCH(QString, field);
    QCOMPARE(CsvExport::moneyField(units), field);
}

void TestCsvExport::cancelledExportLeavesNoFile()
{
    const QDate day(2027, 3, 1);
    {
        // One transaction for the 3000 inserts, as SQLite would otherwise commit each by itself.
        // So many records are there to make the export report progress at least twice.
        Transaction transaction(m_fixture->db());
        for (int i = 0; i < 3000; ++i)
            SettledAccounts::insert(m_fixture->db(), day, 10000, 10000, 0);
        transaction.commit();
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("iptal.csv"));
    qint64 calls = 0;
    const auto cancelSecond = [&](qint64 done, qint64 total) {
        // QCOMPARE leaves with a plain return on failure, which does not fit a lambda returning
        // bool, hence the inner one. A failure is recorded but the export goes on.
        [&] { QCOMPARE(total, 3000); }();
        Q_UNUSED(done);
        // Lets the first report pass and cancels at the second, when some of the export has
        // already been done.
        return ++calls < 2;
    };
    QVERIFY(!CsvExport::writeFile(m_fixture->db(), day, day, path, cancelSecond));
    // Exactly 2 also means that no further report came after the refusal.
    QCOMPARE(calls, 2);
    // Hidden files are listed too, so a temporary file left behind would show.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());

    // An earlier file of the same name stays as it was.
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("eski");
    earlier.close();
    // Without this the next report would be the third and cancel at once, not in the middle of the
    // export.
    calls = 0;
    QVERIFY(!CsvExport::writeFile(m_fixture->db(), day, day, path, cancelSecond));
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("eski"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("iptal.csv")});
}

void TestCsvExport::emptyRangeHasTheHeaderOnly()
{
    SettledAccounts::insert(m_fixture->db(), QDate(2027, 3, 1), 10000, 10000, 0);
    const QString path = m_out.filePath(QStringLiteral("bos.csv"));
    // The range is reversed, and the only record lies on its end date: it would turn up if the
    // bounds were swapped. The export still succeeds.
    QVERIFY(CsvExport::writeFile(m_fixture->db(), QDate(2027, 3, 5), QDate(2027, 3, 1), path));
    QCOMPARE(readBack(path).size(), 1);
}

// The report window's export on a server: the same statement, the same bytes as from the file.
void TestCsvExport::serverWritesTheSameFile()
{
    TempDatabase server(false, Schema::Engine::PostgreSQL);
    const QDate day(2027, 3, 9);
    // Both databases get the same records in the same order, because the key is exported too and
    // must match. The third belongs to the first day and so comes before "Ali; Veli" in the file.
    for (Database* db : {&m_fixture->db(), &server.db()}) {
        SettledAccounts::insert(*db, day, 125000, 100000, 25000, QStringLiteral("Işık"));
        SettledAccounts::insert(*db, day.addDays(1), 30000, 25000, 5000, QStringLiteral("Ali; Veli"));
        SettledAccounts::insert(*db, day, QVariant(), QVariant(), QVariant(), QStringLiteral("Boş"));
        SettledAccounts::insert(*db, day.addDays(5), 990000, 0, 0, QStringLiteral("Sonra"));
    }
    QBuffer fromFile;
    fromFile.open(QIODevice::WriteOnly);
    QVERIFY(CsvExport::write(m_fixture->db(), day, day.addDays(1), fromFile));
    const QString path = m_out.filePath(QStringLiteral("sunucu.csv"));
    QVERIFY(CsvExport::writeFile(server.db(), day, day.addDays(1), path));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), fromFile.data());
    // The header and three records; the one five days later is out of range.
    QCOMPARE(readBack(path).size(), 4);
}

QTEST_GUILESS_MAIN(TestCsvExport)
#include "TestCsvExport.moc"
