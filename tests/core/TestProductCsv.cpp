// The products' CSV beside the report's: the same rules (byte-order mark, ';', CRLF, Turkish
// titles, dd.MM.yyyy, plain amounts with a decimal comma, text a spreadsheet would run kept as
// text), the lines of the range's settled accounts in their order, and the file's name.
#include "SettledProducts.h"
#include "TempDatabase.h"
#include "TestServer.h"
#include "base/Money.h"
#include "takings/ProductCsv.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
// One whole lira in Money's units, so 15 * TL reads as a price of 15. Bare numbers such as 3333
// are in units.
constexpr qint64 TL = Money::Scale;
const QDate Day(2027, 1, 4);
using SettledProducts::line;

// Writes to memory and returns the raw bytes, so the byte-order mark and the line ends are
// compared exactly as they would reach a file.
QByteArray written(Database& db, const QDate& from, const QDate& to)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ProductCsv::write(db, from, to, buffer);
    return buffer.data();
}

// The start expected of any products file here, even one without lines. The tests append their
// expected rows to it.
const QByteArray Header =
    QByteArray("\xEF\xBB\xBF") + "Kod;Rapor;Tarih;Ürün;Adet;Birim Fiyat;KDV Oranı;Tutar\r\n";
} // namespace

class TestProductCsv : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestServer::addEngineRows(); }
    // Qt Test calls init and cleanup around each test and data row. A new database each time
    // matters to the expected texts, which count the product lines from 1.
    void init() { m_fixture = std::make_unique<TempDatabase>(); }
    void cleanup() { m_fixture.reset(); }

    void linesOfTheRangeInTheirAccountsOrder();
    void textAndAmountsFollowTheReportsRules();
    void anEmptyRangeHasTheTitlesAlone();
    void theFileGoesBesideTheReports_data();
    void theFileGoesBesideTheReports();
    void bothFilesAreWritten();

private:
    Database& db() { return m_fixture->db(); }
    std::unique_ptr<TempDatabase> m_fixture;
};

void TestProductCsv::linesOfTheRangeInTheirAccountsOrder()
{
    // Settled on the later day first: the file follows the report's order, by day and then key.
    const qint64 later =
        SettledProducts::settle(db(), Day.addDays(1), 0, {line(QStringLiteral("Kola"), 1, 30 * TL, 20)});
    const qint64 earlier = SettledProducts::settle(
        db(), Day, 10 * TL,
        {line(QStringLiteral("Çay"), 3, 15 * TL, 10), line(QStringLiteral("Tost"), 1, 60 * TL, 10)});
    // Settled a day after the range ends, so it must not appear.
    SettledProducts::settle(db(), Day.addDays(2), 0, {line(QStringLiteral("Su"), 1, 10 * TL, 20)});
    // The first column is the product line's own key, the second that of its account. Kola was
    // stored first and has key 1, yet comes last because its account belongs to the later day. Çay
    // gives 3 x 15 = 45; the 10 * TL passed with the same account shows in no line.
    const QByteArray expected = Header + QStringLiteral("2;%1;04.01.2027;Çay;3;15;10;45\r\n"
                                                        "3;%1;04.01.2027;Tost;1;60;10;60\r\n"
                                                        "1;%2;05.01.2027;Kola;1;30;20;30\r\n")
                                             .arg(earlier)
                                             .arg(later)
                                             .toUtf8();
    QCOMPARE(written(db(), Day, Day.addDays(1)), expected);
}

void TestProductCsv::textAndAmountsFollowTheReportsRules()
{
    const qint64 kod = SettledProducts::settle(db(), Day, 0,
                                               {line(QStringLiteral("=1+1"), 1, 5 * TL, 20),
                                                line(QStringLiteral("Ilık; \"su\""), 3, 3333, 1),
                                                line(QStringLiteral("İade"), -1, 12500, 20)});
    // A text starting with '=' gets an apostrophe in front. One holding ';' or quotes is put in
    // quotes, with its own quotes doubled. Amounts keep up to four decimals, so 3 x 0,3333 is
    // 0,9999, and the negative quantity and amount stay bare numbers without an apostrophe.
    const QByteArray expected =
        Header + QStringLiteral("1;%1;04.01.2027;'=1+1;1;5;20;5\r\n"
                                "2;%1;04.01.2027;\"Ilık; \"\"su\"\"\";3;0,3333;1;0,9999\r\n"
                                "3;%1;04.01.2027;İade;-1;1,25;20;-1,25\r\n")
                     .arg(kod)
                     .toUtf8();
    QCOMPARE(written(db(), Day, Day), expected);
}

void TestProductCsv::anEmptyRangeHasTheTitlesAlone()
{
    SettledProducts::settle(db(), Day, 0, {line(QStringLiteral("Çay"), 1, 15 * TL, 10)});
    // The account settled on Day shows that the range leaves it out and that the database is not
    // simply empty. The second range ends before it begins and gives the same result, not an
    // error.
    QCOMPARE(written(db(), Day.addDays(1), Day.addDays(3)), Header);
    QCOMPARE(written(db(), Day, Day.addDays(-1)), Header);
}

void TestProductCsv::theFileGoesBesideTheReports_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("products");
    QTest::newRow("csv") << "/tmp/Rapor-2027-01-04-2027-01-04.csv"
                         << "/tmp/Rapor-2027-01-04-2027-01-04-urunler.csv";
    // The ending is recognised whatever its case, and the new one is in lower case.
    QTest::newRow("capitals") << "/tmp/OCAK.CSV"
                              << "/tmp/OCAK-urunler.csv";
    QTest::newRow("no ending") << "/tmp/ocak"
                               << "/tmp/ocak-urunler.csv";
    // An ending other than .csv counts as part of the name and is kept, so the addition follows
    // it.
    QTest::newRow("another ending") << "/tmp/ocak.txt"
                                    << "/tmp/ocak.txt-urunler.csv";
}

void TestProductCsv::theFileGoesBesideTheReports()
{
    QFETCH(QString, report);
    QFETCH(QString, products);
    QCOMPARE(ProductCsv::pathBeside(report), products);
}

void TestProductCsv::bothFilesAreWritten()
{
    SettledProducts::settle(db(), Day, 10 * TL, {line(QStringLiteral("Çay"), 1, 15 * TL, 10)});
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("ocak.csv"));
    QVERIFY(ProductCsv::writeBoth(db(), Day, Day, path));
    // The names are sorted, and '-' comes before '.' in character order, so the products file is
    // first.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), (QStringList{"ocak-urunler.csv", "ocak.csv"}));
    QFile products(out.filePath(QStringLiteral("ocak-urunler.csv")));
    QVERIFY(products.open(QIODevice::ReadOnly));
    // The file must hold the very bytes written to memory for the same range.
    QCOMPARE(products.readAll(), written(db(), Day, Day));

    // An export cancelled in its first file writes neither.
    const QString cancelled = out.filePath(QStringLiteral("iptal.csv"));
    // A callback that returns false stops the export. The listing below must be unchanged, so no
    // partly written file may remain.
    QVERIFY(!ProductCsv::writeBoth(db(), Day, Day, cancelled, [](qint64, qint64) { return false; }));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), (QStringList{"ocak-urunler.csv", "ocak.csv"}));
}

QTEST_GUILESS_MAIN(TestProductCsv)
#include "TestProductCsv.moc"
