// The report on paper: a PDF of a small fixture read back with pdftotext holds the business's
// block, the range, who printed it and when, every record, the totals and the page numbers; the
// page count follows the records; a cancelled PDF leaves no file.
#include "ExternalTool.h"
#include "SettledAccounts.h"
#include "SettledProducts.h"
#include "ShiftFixture.h"
#include "TempDatabase.h"

#include "base/Money.h"
#include "board/NumberFormat.h"
#include "paper/ReportPrintout.h"
#include "takings/ReportTotals.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Both ends belong to the range: records dated From and To are printed, one dated the day after To
// is not.
const QDate From(2027, 3, 1);
const QDate To(2027, 3, 31);
// A fixed moment instead of the current time, so the printed stamp can be compared as text.
const QDateTime PrintedAt(QDate(2027, 4, 2), QTime(9, 41));

// Page 0 reads the whole document; page 3, for example, passes -f 3 -l 3 and reads that page
// alone. The -layout option keeps the cells of a table row on one line, which the record
// comparisons need. Failures end the program through qFatal, because the test macros return
// without a value and cannot be used in a function returning text.
QString pdfText(const QString& path, int page = 0)
{
    QStringList arguments{QStringLiteral("-layout")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                  << QString::number(page);
    arguments << path << QStringLiteral("-");
    const ExternalTool::Result result = ExternalTool::run(QStringLiteral("pdftotext"), arguments);
    if (!result.started)
        qFatal("pdftotext (poppler-utils) is missing: the PDF is read back with it");
    if (result.exitCode != 0)
        qFatal("pdftotext could not read %s: %s", qPrintable(path), result.err.constData());
    return QString::fromUtf8(result.out);
}

// Words of one line of pdftotext's layout, spaces collapsed.
QString squeezed(const QString& text)
{
    return text.simplified();
}

} // namespace

class TestReportPrintout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void pdfHoldsTheWholeReport();
    void pageCount_data();
    void pageCount();
    void productsSplitTheTotals();
    void productLinesNeedTheirRoomOnTheLastPage();
    void refundsAndTheNetFollowTheTotals();
    void moneyText_data();
    void moneyText();
    void cancelledPdfLeavesNoFile();
    void zeroTotalsPrintZero();
    void aLargeCountIsNotSetSmaller();

private:
    ReportHeader header() const;
    QString writePdf(ReportPrintout& printout, const QString& name);

    // Replaced by init() for each test and data row, while m_out lives as long as the test object,
    // so the rows of pageCount() write over the same PDF in turn.
    std::unique_ptr<TempDatabase> m_fixture;
    QTemporaryDir m_out;
};

// An English environment: paper is Turkish whatever it says.
void TestReportPrintout::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestReportPrintout::init()
{
    m_fixture = std::make_unique<TempDatabase>();
    // Values are bound by position and must follow the column order. An UPDATE changes existing
    // rows only, so the fixture must already hold a settings row.
    m_fixture->exec(
        QStringLiteral("UPDATE Ayarlar SET Unvan = ?, Yetkili = ?, Adres1 = ?, Adres2 = ?, Sehir = ?,"
                       " Telefon = ?"),
        {QStringLiteral("Çınar İnternet Kafe"), QStringLiteral("Gülşen Öztürk"),
         QStringLiteral("Atatürk Cad. No: 12"), QStringLiteral("Kat 1, Daire 3"), QStringLiteral("Eskişehir"),
         QStringLiteral("0222 555 12 34")});
}

// Reads the database at the moment of the call, so it sees what init() stored.
ReportHeader TestReportPrintout::header() const
{
    return ReportHeader::read(m_fixture->db());
}

QString TestReportPrintout::writePdf(ReportPrintout& printout, const QString& name)
{
    const QString path = m_out.filePath(name);
    if (!printout.writePdf(path))
        qFatal("the PDF was not written");
    return path;
}

void TestReportPrintout::pdfHoldsTheWholeReport()
{
    Database& db = m_fixture->db();
    SettledAccounts::insert(db, From, 125000, 100000, 25000, QStringLiteral("Şükrü Çağlayan"));
    SettledAccounts::insert(db, QDate(2027, 3, 15), qint64(12345670000), qint64(12345000000), 670000,
                            QStringLiteral("Ilgın Ağaoğlu"));
    SettledAccounts::insert(db, To, 35000, 50000, -15000, QStringLiteral("Öykü Işık"));
    SettledAccounts::insert(db, To, 30000, 25000, 5000, QStringLiteral("Ümit Güç"));
    SettledAccounts::insert(db, To.addDays(1), 990000, 0, 0, QStringLiteral("Nisan Müşterisi"));
    ReportPrintout printout(db, From, To, header(), PrintedAt);
    const QString text = pdfText(writePdf(printout, QStringLiteral("rapor.pdf")));

    for (const QString& line :
         {QStringLiteral("Çınar İnternet Kafe"), QStringLiteral("Atatürk Cad. No: 12"),
          QStringLiteral("Kat 1, Daire 3"), QStringLiteral("Eskişehir"), QStringLiteral("0222 555 12 34"),
          QStringLiteral("01.03.2027 – 31.03.2027"), QStringLiteral("Yazdırılma: 02.04.2027 09:41"),
          QStringLiteral("Yetkili: Gülşen Öztürk"), QStringLiteral("Sayfa 1 / 1")})
        QVERIFY2(text.contains(line), qPrintable(line));
    const QString titles =
        QStringLiteral("Tarih Kullanıcı Bilgisayar Seçim Başla Bitir Ücret Alınan Kalan Yönetici");
    QVERIFY2(squeezed(text).contains(titles), qPrintable(text));

    // Every record of the range on its own line, the money grouped, with the kuruş where it has any.
    const QStringList records = {
        QStringLiteral(
            "01.03.2027 Şükrü Çağlayan PC1 Normal 10:00:00 11:30:00 12,50 TL 10 TL 2,50 TL Mehmet"),
        QStringLiteral(
            "15.03.2027 Ilgın Ağaoğlu PC1 Normal 10:00:00 11:30:00 1.234.567 TL 1.234.500 TL 67 TL Mehmet"),
        QStringLiteral("31.03.2027 Öykü Işık PC1 Normal 10:00:00 11:30:00 3,50 TL 5 TL -1,50 TL Mehmet"),
        QStringLiteral("31.03.2027 Ümit Güç PC1 Normal 10:00:00 11:30:00 3 TL 2,50 TL 0,50 TL Mehmet")};
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines << squeezed(line);
    for (const QString& record : records)
        QVERIFY2(lines.contains(record), qPrintable(record + "\n" + text));
    QVERIFY(!text.contains(QStringLiteral("Nisan Müşterisi")));

    // The totals are the exact sums of the rows above them.
    const ReportTotals totals = ReportTotals::select(db, From, To);
    QCOMPARE(totals.fee, 125000 + qint64(12345670000) + 35000 + 30000);
    QVERIFY2(lines.contains(QStringLiteral("4 Kayıt Toplam: 1.234.586 TL 1.234.517,50 TL 68,50 TL")),
             qPrintable(text));
}

void TestReportPrintout::pageCount_data()
{
    // Row counts are derived from the printout's own page size, so the cases stay on the page
    // boundaries if the layout changes. The totals take the room of two rows: perPage - 2 records
    // still fit with them, perPage - 1 push them to a second page.
    const int perPage = ReportPrintout::rowsPerPage();
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("pages");
    QTest::newRow("none") << 0 << 1;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("a page with room for the totals") << perPage - 2 << 1;
    QTest::newRow("a page whose totals go over") << perPage - 1 << 2;
    QTest::newRow("a full page") << perPage << 2;
    QTest::newRow("three pages") << 2 * perPage + 5 << 3;
}

void TestReportPrintout::pageCount()
{
    QFETCH(int, records);
    QFETCH(int, pages);
    Database& db = m_fixture->db();
    {
        // One transaction covers all inserts, and its scope ends before the printout reads the
        // records.
        Transaction transaction(db);
        // The dates run through 1 to 28 March and start again, so record 29 falls on 1 March and
        // must print before record 2. Insertion order alone would not pass. Numbers are padded to
        // four digits for the pattern used below.
        for (int i = 0; i < records; ++i)
            SettledAccounts::insert(db, From.addDays(i % 28), 10000 * (i + 1), 0, 10000 * (i + 1),
                                    QStringLiteral("Kişi %1").arg(i + 1, 4, 10, QLatin1Char('0')));
        transaction.commit();
    }
    ReportPrintout printout(db, From, To, header(), PrintedAt);
    QCOMPARE(printout.pageCount(), pages);
    const QString path = writePdf(printout, QStringLiteral("sayfalar.pdf"));
    // The count announced beforehand and the count in the finished file are checked separately,
    // since "Sayfa 1 / 2" relies on both agreeing.
    QCOMPARE(ExternalTool::pdfPages(path), pages);

    // Every page numbered and headed; every record on exactly one page, in the grid's order; the
    // totals on the last page only.
    QStringList seen;
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfText(path, page);
        QVERIFY2(text.contains(QStringLiteral("Sayfa %1 / %2").arg(page).arg(pages)), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Çınar İnternet Kafe")));
        QVERIFY(text.contains(QStringLiteral("01.03.2027 – 31.03.2027")));
        // Comparing the two truth values checks both directions: totals present on the last page
        // and absent from the others.
        QCOMPARE(text.contains(QStringLiteral("Toplam:")), page == pages);
        const QRegularExpression name(QStringLiteral("Kişi (\\d{4})"));
        for (auto it = name.globalMatch(text); it.hasNext();)
            seen << it.next().captured(1);
    }
    QStringList expected;
    QSqlQuery query(db.connection());
    // rowid settles the order of records sharing a date. No range is needed, as the inserted
    // records all lie within it.
    QVERIFY(query.exec(QStringLiteral("SELECT Kullanici FROM Rapor ORDER BY Tarih, rowid")));
    // mid(5) drops "Kişi " and leaves the four digits, as the pattern captures them.
    while (query.next())
        expected << query.value(0).toString().mid(5);
    // One list comparison catches a lost record, a repeated one and a wrong order.
    QCOMPARE(seen, expected);
}

void TestReportPrintout::productsSplitTheTotals()
{
    Database& db = m_fixture->db();
    const qint64 TL = Money::Scale;
    using SettledProducts::line;
    SettledProducts::settle(
        db, From, 40 * TL,
        {line(QStringLiteral("Çay"), 2, 15 * TL, 10), line(QStringLiteral("Tost"), 1, 60 * TL, 10)});
    SettledProducts::settle(db, To, 0, {line(QStringLiteral("Baskı (sayfa)"), 20, 7500, 20)});
    SettledProducts::settle(db, To, 22 * TL + 5000, {});
    ReportPrintout printout(db, From, To, header(), PrintedAt);
    const QString text = pdfText(writePdf(printout, QStringLiteral("urunler.pdf")));
    QStringList lines;
    for (const QString& l : text.split(QLatin1Char('\n')))
        lines << squeezed(l);
    // The fee total, then time and products that make it, then the VAT per rate, rounded once on
    // each rate's sum: 90 x 10 / 110 = 8,18; 15 x 20 / 120 = 2,50.
    const QStringList expected{QStringLiteral("3 Kayıt Toplam: 167,50 TL 167,50 TL 0 TL"),
                               QStringLiteral("Süre: 62,50 TL"), QStringLiteral("Ürünler: 105 TL"),
                               QStringLiteral("KDV %10 (90 TL içinde): 8,18 TL"),
                               QStringLiteral("KDV %20 (15 TL içinde): 2,50 TL")};
    const qsizetype first = lines.indexOf(expected.first());
    QVERIFY2(first >= 0, qPrintable(text));
    for (int i = 1; i < expected.size(); ++i)
        QVERIFY2(lines.indexOf(expected.at(i)) == first + i, qPrintable(expected.at(i) + "\n" + text));
}

// Four more lines below the totals: a page that held the records and the totals alone goes over.
void TestReportPrintout::productLinesNeedTheirRoomOnTheLastPage()
{
    Database& db = m_fixture->db();
    const int records = ReportPrintout::rowsPerPage() - 2;
    {
        Transaction transaction(db);
        for (int i = 0; i < records - 1; ++i)
            SettledAccounts::insert(db, From, 10000, 10000, 0);
        transaction.commit();
    }
    QCOMPARE(ReportPrintout(db, From, To, header(), PrintedAt).pageCount(), 1);
    SettledProducts::settle(db, From, 0, {SettledProducts::line(QStringLiteral("Çay"), 1, 150000, 10)});
    ReportPrintout printout(db, From, To, header(), PrintedAt);
    QCOMPARE(printout.totalsRows(), 5);
    QCOMPARE(printout.pageCount(), 2);
    const QString path = writePdf(printout, QStringLiteral("tasan.pdf"));
    QCOMPARE(ExternalTool::pdfPages(path), 2);
    QVERIFY(pdfText(path, 2).contains(QStringLiteral("KDV %10")));
    QVERIFY(!pdfText(path, 1).contains(QStringLiteral("Toplam:")));
}

// The refunds made on the range's days and the net under the money received, after the products.
void TestReportPrintout::refundsAndTheNetFollowTheTotals()
{
    ShiftFixture f;
    f.clock.set(QDateTime(From, QTime(10, 0)));
    f.book.open(f.manager, Money::fromWhole(100));
    SettledProducts::settle(f.db, From, 0, {SettledProducts::line(QStringLiteral("Çay"), 2, 75000, 10)});
    f.settle(30, Money::fromWhole(30));
    f.book.refund(f.lastSale(), 125000, QStringLiteral("bozuk kulaklık"));
    f.settle(20, Money::fromWhole(20));
    f.book.refund(f.lastSale(), Money::fromWhole(5), QStringLiteral("erken çıktı"));

    ReportPrintout printout(f.db, From, To, ReportHeader::read(f.db), PrintedAt);
    QCOMPARE(printout.totals().refunds, 2);
    QCOMPARE(printout.totalsRows(), 2 + 3 + 2);
    const QString text = pdfText(writePdf(printout, QStringLiteral("iade.pdf")));
    QStringList lines;
    for (const QString& l : text.split(QLatin1Char('\n')))
        lines << squeezed(l);
    const QStringList expected{QStringLiteral("3 Kayıt Toplam: 65 TL 65 TL 0 TL"),
                               QStringLiteral("Süre: 50 TL"),
                               QStringLiteral("Ürünler: 15 TL"),
                               QStringLiteral("KDV %10 (15 TL içinde): 1,36 TL"),
                               QStringLiteral("İade: 2, 17,50 TL"),
                               QStringLiteral("Net: 47,50 TL")};
    const qsizetype first = lines.indexOf(expected.first());
    QVERIFY2(first >= 0, qPrintable(text));
    for (int i = 1; i < expected.size(); ++i)
        QVERIFY2(lines.indexOf(expected.at(i)) == first + i, qPrintable(expected.at(i) + "\n" + text));
}

void TestReportPrintout::moneyText_data()
{
    QTest::addColumn<std::optional<qint64>>("units");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << std::optional<qint64>() << "";
    QTest::newRow("zero") << std::optional<qint64>(0) << "0 TL";
    QTest::newRow("grouped") << std::optional<qint64>(12345670000) << "1.234.567 TL";
    QTest::newRow("kuruş") << std::optional<qint64>(12345675000) << "1.234.567,50 TL";
    QTest::newRow("below a kuruş") << std::optional<qint64>(12345675025) << "1.234.567,5025 TL";
    QTest::newRow("below one") << std::optional<qint64>(2500) << "0,25 TL";
    QTest::newRow("negative") << std::optional<qint64>(-10000000) << "-1.000 TL";
}

void TestReportPrintout::moneyText()
{
    QFETCH(std::optional<qint64>, units);
    QFETCH(QString, text);
    QCOMPARE(ReportPrintout::moneyText(units), text);
}

void TestReportPrintout::cancelledPdfLeavesNoFile()
{
    Database& db = m_fixture->db();
    {
        Transaction transaction(db);
        // Five full pages of records leave no room for the totals, which makes six pages in all.
        for (int i = 0; i < 5 * ReportPrintout::rowsPerPage(); ++i)
            SettledAccounts::insert(db, From, 10000, 0, 10000);
        transaction.commit();
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("iptal.pdf"));
    ReportPrintout printout(db, From, To, header(), PrintedAt);
    QList<qint64> reported;
    // Returning false stops the writing: the first page is allowed, the second is not.
    const auto cancelAtSecondPage = [&](qint64 done, qint64 total) {
        reported << done << total;
        return done < 2;
    };
    QVERIFY(!printout.writePdf(path, cancelAtSecondPage));
    // The pairs are 1 of 6 and 2 of 6; nothing may be reported after the refusal.
    QCOMPARE(reported, QList<qint64>({1, 6, 2, 6}));
    // Hidden entries are listed too, so a partly written temporary file would also be noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

// A range without records: the totals read "0 TL", never a bare " TL".
void TestReportPrintout::zeroTotalsPrintZero()
{
    ReportPrintout printout(m_fixture->db(), From, To, header(), PrintedAt);
    const QString text = pdfText(writePdf(printout, QStringLiteral("bos.pdf")));
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines << squeezed(line);
    QVERIFY2(lines.contains(QStringLiteral("0 Kayıt Toplam: 0 TL 0 TL 0 TL")), qPrintable(text));
}

// The last page of a year: "100.000 Kayıt" in the totals' own type size, as tall as "Toplam:".
void TestReportPrintout::aLargeCountIsNotSetSmaller()
{
    Database& db = m_fixture->db();
    {
        Transaction transaction(db);
        for (int i = 0; i < 100000; ++i)
            SettledAccounts::insert(db, From.addDays(i % 28), 10000, 10000, 0);
        transaction.commit();
    }
    ReportPrintout printout(db, From, To, header(), PrintedAt);
    const QString path = m_out.filePath(QStringLiteral("son.pdf"));
    {
        QPdfWriter writer(path);
        writer.setResolution(300);
        ReportPrintout::setUpPage(writer);
        QPainter painter(&writer);
        printout.paintPage(painter, printout.pageCount() - 1);
    }
    const ExternalTool::Result boxes =
        ExternalTool::run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    QVERIFY2(boxes.started, "pdftotext (poppler-utils) is missing");
    const QString html = QString::fromUtf8(boxes.out);
    const auto height = [&html](const QString& word) {
        const QRegularExpression box(
            QStringLiteral("yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">%1<")
                .arg(QRegularExpression::escape(word)));
        const QRegularExpressionMatch match = box.match(html);
        return match.hasMatch() ? match.captured(2).toDouble() - match.captured(1).toDouble() : -1.0;
    };
    QVERIFY2(html.contains(QStringLiteral(">100.000</word>")), qPrintable(html));
    QVERIFY2(height(QStringLiteral("Kayıt")) > 0, qPrintable(html));
    QCOMPARE(qRound(height(QStringLiteral("Kayıt")) * 10), qRound(height(QStringLiteral("Toplam:")) * 10));
}

QTEST_MAIN(TestReportPrintout)
#include "TestReportPrintout.moc"
