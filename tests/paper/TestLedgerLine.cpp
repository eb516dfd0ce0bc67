// The ledger's head on paper: every page of the report and of the summary carries the head and the
// perpetual grand total as they were when it was printed, and the digest's hex digits read back from
// the PDF exactly, whatever runs of letters it holds.
#include "ExternalTool.h"
#include "TempDatabase.h"

#include "paper/LedgerLine.h"
#include "paper/PaperSheet.h"
#include "paper/ReportPrintout.h"
#include "paper/ReportSummary.h"

#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Renders reports, summaries and bare ledger lines to PDF files, extracts their text with
// pdftotext and looks for the one line that the ledger's head should give. The rows come from
// settle, the head from Ledger::head, and the expected line is put together from the head's
// number, digest and total. A head has to be read before any later sale, or it no longer matches
// what was printed. The tests share one output folder, so each PDF needs a name of its own.
const QDate From(2027, 3, 1);
const QDate To(2027, 3, 31);
const QDateTime PrintedAt(QDate(2027, 4, 2), QTime(9, 41));

// Giving the same number to -f and -l limits the extraction to one page, counted from 1. With
// -layout the parts of a printed line stay on one text line, and the final "-" sends the text to
// standard output.
QString pdfPage(const QString& path, int page)
{
    const QString number = QString::number(page);
    const ExternalTool::Result result =
        ExternalTool::run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"),
                                                        number, QStringLiteral("-l"), number, path, "-"});
    // A QVERIFY cannot be used here, as it returns without a value from a function that must give
    // a string.
    if (!result.started)
        qFatal("pdftotext (poppler-utils) is missing: the PDF is read back with it");
    return QString::fromUtf8(result.out);
}

// Column padding shrinks to single spaces, so a test can ask the list for an exact whole line
// instead of a fragment.
QStringList squeezedLines(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines << line.simplified();
    return lines;
}

// The remainder keeps the date between 1 and 28 March, inside From and To: day 30 lands on 3
// March. The name keeps the full number, so records that share a date still differ.
qint64 settle(TempDatabase& temp, int day, qint64 fee)
{
    return temp.insert(Schema::Rapor::Table,
                       {{Schema::Rapor::Tarih, From.addDays(day % 28).toString(Qt::ISODate)},
                        {Schema::Rapor::Kullanici, QStringLiteral("Kişi %1").arg(day)},
                        {Schema::Rapor::Ucret, fee}});
}

} // namespace

class TestLedgerLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void everyPageCarriesTheHead();
    void summaryCarriesTheHead();
    void digestReadsBackExactly_data();
    void digestReadsBackExactly();

private:
    QTemporaryDir m_out;
};

void TestLedgerLine::everyPageCarriesTheHead()
{
    TempDatabase temp;
    // Five rows more than one page holds force a second page.
    const int records = ReportPrintout::rowsPerPage() + 5;
    qint64 sum = 0;
    for (int i = 0; i < records; ++i) {
        settle(temp, i, 10000 * (i + 1));
        sum += 10000 * (i + 1);
    }
    const Ledger::Head head = Ledger::head(temp.db().connection());
    QCOMPARE(head.toplam, sum);
    // The number may run ahead of the records settled here, but may not fall behind them.
    QVERIFY(head.sira >= records);

    ReportPrintout printout(temp.db(), From, To, ReportHeader::read(temp.db()), PrintedAt);
    // A sale after the report was made: the paper keeps the head its totals were read with.
    settle(temp, 3, 990000);
    const QString path = m_out.filePath(QStringLiteral("rapor.pdf"));
    QVERIFY(printout.writePdf(path));
    const int pages = ExternalTool::pdfPages(path);
    QCOMPARE(pages, printout.pageCount());
    // Without a second page the loop below would prove nothing about later pages.
    QVERIFY(pages > 1);
    // Only the first 16 characters of the digest are printed. The total is the sum taken before
    // the extra sale of 99 TL, so a head read again while printing would not match.
    const QString expected = QStringLiteral("Defter: Sıra %1 · %2 · Genel toplam: %3")
                                 .arg(head.sira)
                                 .arg(head.ozet.left(16), PaperReport::moneyText(sum));
    QCOMPARE(LedgerLine::text(head), expected);
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfPage(path, page);
        QVERIFY2(squeezedLines(text).contains(expected), qPrintable(expected + "\n" + text));
    }
}

void TestLedgerLine::summaryCarriesTheHead()
{
    TempDatabase temp;
    settle(temp, 0, 125000);
    settle(temp, 1, 35000);
    const Ledger::Head head = Ledger::head(temp.db().connection());
    // 125000 and 35000 make 160000, which prints as 16 TL at 10000 units to the lira.
    QCOMPARE(head.toplam, qint64(160000));
    ReportSummary summary(temp.db(), From, To, ReportHeader{}, PrintedAt);
    const QString path = m_out.filePath(QStringLiteral("ozet.pdf"));
    QVERIFY(summary.writePdf(path));
    const QString text = pdfPage(path, 1);
    QVERIFY2(squeezedLines(text).contains(LedgerLine::text(head)), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Genel toplam: 16 TL")), qPrintable(text));
}

// Each digest is 16 characters long, the length that is printed. Neighbouring f's are what a font
// may join into one glyph, which might not read back as separate letters. The totals also cover
// zero, a negative amount and one too large for 32 bits.
void TestLedgerLine::digestReadsBackExactly_data()
{
    QTest::addColumn<qint64>("sira");
    QTest::addColumn<QString>("ozet");
    QTest::addColumn<qint64>("toplam");
    QTest::newRow("all f") << qint64(7) << QStringLiteral("ffffffffffffffff") << qint64(0);
    QTest::newRow("runs of f among letters")
        << qint64(1234567) << QStringLiteral("effacedfffcafe0f") << qint64(12345675000);
    QTest::newRow("f before digits") << qint64(1) << QStringLiteral("0f1ff2fff3ffff4f") << qint64(-2500);
    QTest::newRow("empty ledger") << qint64(0) << QStringLiteral("0000000000000000") << qint64(0);
}

void TestLedgerLine::digestReadsBackExactly()
{
    QFETCH(qint64, sira);
    QFETCH(QString, ozet);
    QFETCH(qint64, toplam);
    Ledger::Head head;
    head.sira = sira;
    // The padding brings the digest to 64 characters; if more than the first 16 were printed, an
    // "a" would follow them and the line would not match.
    head.ozet = ozet + QString(48, QLatin1Char('a'));
    head.toplam = toplam;
    const QString path = m_out.filePath(QStringLiteral("bas-%1.pdf").arg(QTest::currentDataTag()));
    {
        // The inner block destroys the painter and then the writer, which completes the file
        // before pdftotext opens it.
        QPdfWriter writer(path);
        writer.setResolution(300);
        // The page is set up before the painter is constructed, because that begins the first
        // page.
        PaperReport::setUpPage(writer);
        QPainter painter(&writer);
        PaperSheet sheet(painter);
        LedgerLine::paint(sheet, head);
    }
    const QString text = pdfPage(path, 1);
    const QString expected = QStringLiteral("Defter: Sıra %1 · %2 · Genel toplam: %3")
                                 .arg(sira)
                                 .arg(ozet, PaperReport::moneyText(toplam));
    QVERIFY2(squeezedLines(text).contains(expected), qPrintable(expected + "\n" + text));
}

QTEST_MAIN(TestLedgerLine)
#include "TestLedgerLine.moc"
