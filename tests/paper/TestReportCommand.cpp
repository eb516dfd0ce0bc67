// The database tool's report command: bad dates, a reversed range and an existing output file get a
// clear message and a non-zero exit and write nothing; good arguments write the CSV and the PDF.
#include "ExternalTool.h"
#include "SettledAccounts.h"
#include "SettledProducts.h"
#include "ShiftFixture.h"
#include "TempDatabase.h"

#include "DbTool.h"
#include "ReportCommand.h"
#include "base/Money.h"
#include "takings/CsvExport.h"
#include "takings/ProductCsv.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Calls ReportCommand::run directly, with strings in place of the output streams, and starts the
// installed tool as a child process where its environment matters. Before each test, init makes a
// new database holding one settled account and an empty output folder, so entries can show exactly
// which files a command left behind. The tests expect exit code 2 for arguments that cannot be
// used, and 1 for a missing database or an output file that is already there.
struct Run
{
    int code;
    QString out;
    QString err;
};

// A file that cannot be opened reads as empty. A check that contents merely differ from something
// would therefore pass for a missing file and needs entries beside it.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestReportCommand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void badArguments_data();
    void badArguments();
    void existingOutputIsKeptWithoutForce();
    void anExistingProductsFileIsKeptWithoutForce();
    void writesBothExports();
    void refundsAndTheNetFollowTheTotals();
    void missingDatabase();
    void theToolRunsWithoutADisplay();
    void numbersAreTurkishWithoutALocale();
    void summaryNeedsAPdf();
    void usageSaysBothOutputsMayBeGiven();

private:
    Run run(const QStringList& arguments);
    QStringList entries() const;

    // Both are held by pointer so that init can replace them for each test.
    std::unique_ptr<TempDatabase> m_fixture;
    std::unique_ptr<QTemporaryDir> m_out;
};

// Qt Test calls this before every test function and again before every data row, so files and
// records from one row never reach the next. The account has a fee of 12,50 TL, of which 10 TL was
// received and 2,50 TL is left; the totals expected further down include it.
void TestReportCommand::init()
{
    m_fixture = std::make_unique<TempDatabase>();
    SettledAccounts::insert(m_fixture->db(), QDate(2027, 3, 2), 125000, 100000, 25000,
                            QStringLiteral("Çiğdem"));
    m_out = std::make_unique<QTemporaryDir>();
}

// The command runs inside the test process, so its return value stands for the exit code and its
// messages can be read from the strings. The caller includes the database path among the
// arguments.
Run TestReportCommand::run(const QStringList& arguments)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int code = ReportCommand::run(arguments, outStream, errStream);
    return {code, out, err};
}

// Hidden entries and folders are listed too, so a leftover temporary file would make a comparison
// fail. QDir sorts by name by default, and the expected lists are written in that order.
QStringList TestReportCommand::entries() const
{
    return QDir(m_out->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Output names such as o.csv are bare here; badArguments moves them into the temporary folder.
// Each row has a single mistake, so the message can only come from that one.
void TestReportCommand::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QString csv = QStringLiteral("--csv");
    QTest::newRow("no such day") << QStringList{"--from", "2027-02-30", "--to", "2027-03-31", csv, "o.csv"}
                                 << "geçersiz başlangıç tarihi: 2027-02-30";
    // The date is a real one, but month and day need two digits.
    QTest::newRow("short form") << QStringList{"--from", "2027-3-1", "--to", "2027-03-31", csv, "o.csv"}
                                << "geçersiz başlangıç tarihi: 2027-3-1";
    QTest::newRow("Turkish form") << QStringList{"--from", "2027-03-01", "--to", "31.03.2027", csv, "o.csv"}
                                  << "geçersiz bitiş tarihi: 31.03.2027";
    QTest::newRow("a word") << QStringList{"--from", "dün", "--to", "2027-03-31", csv, "o.csv"}
                            << "geçersiz başlangıç tarihi: dün";
    QTest::newRow("reversed") << QStringList{"--from", "2027-03-31", "--to", "2027-03-01", csv, "o.csv"}
                              << "başlangıç tarihi (2027-03-31) bitiş tarihinden (2027-03-01) sonra";
    QTest::newRow("no from") << QStringList{"--to", "2027-03-01", csv, "o.csv"}
                             << "--from ve --to tarihleri gerekli";
    // The option is the last argument, so nothing follows it that could be taken as its value.
    QTest::newRow("value missing") << QStringList{"--from", "2027-03-01", "--to"} << "--to için değer eksik";
    QTest::newRow("no output") << QStringList{"--from", "2027-03-01", "--to", "2027-03-31"}
                               << "--pdf veya --csv ile bir çıktı dosyası verin";
    QTest::newRow("unknown option") << QStringList{"--from",     "2027-03-01", "--to",
                                                   "2027-03-31", "--xls",      "o.xls"}
                                    << "bilinmeyen seçenek: --xls";
    // Both names become the same full path, where the second output would overwrite the first.
    QTest::newRow("same file twice") << QStringList{"--from", "2027-03-01", "--to",  "2027-03-31",
                                                    csv,      "o",          "--pdf", "o"}
                                     << "--pdf ve --csv aynı dosyayı gösteriyor";
}

void TestReportCommand::badArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QStringList withPaths{m_fixture->path()};
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // Only the argument right after --csv or --pdf is an output name. With the path made to
        // point into m_out, a file written by mistake shows up in entries. The test on i keeps the
        // first argument from looking at index -1.
        const bool output = i > 0 && (arguments.at(i - 1) == "--csv" || arguments.at(i - 1) == "--pdf");
        withPaths << (output ? m_out->filePath(arguments.at(i)) : arguments.at(i));
    }
    const Run result = run(withPaths);
    QCOMPARE(result.code, 2);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QVERIFY(result.err.contains(QStringLiteral("Kullanım:")));
    // A refused command may not leave even an empty output file.
    QCOMPARE(entries(), QStringList());
}

void TestReportCommand::existingOutputIsKeptWithoutForce()
{
    for (const QString& kind : {QStringLiteral("--csv"), QStringLiteral("--pdf")}) {
        // Dropping one hyphen turns "--csv" into "-csv", so the files are var-csv and var-pdf,
        // without an extension.
        const QString path = m_out->filePath(QStringLiteral("var") + kind.mid(1));
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("önceki");
        earlier.close();
        const QStringList arguments{m_fixture->path(), "--from", "2027-03-01", "--to",
                                    "2027-03-31",      kind,     path};
        const Run refused = run(arguments);
        // The arguments themselves are good, so the code is 1 and not the 2 of a usage mistake.
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("çıktı dosyası zaten var")), qPrintable(refused.err));
        QVERIFY(refused.err.contains(QStringLiteral("--force")));
        // The refusal has to come before the file is opened for writing, which would already have
        // emptied it.
        QCOMPARE(contents(path), QByteArray("önceki"));

        const Run forced = run(arguments + QStringList{"--force"});
        QCOMPARE(forced.code, 0);
        // This shows only that the old bytes are gone; that the file still exists follows from the
        // list of entries after the loop.
        QVERIFY(contents(path) != QByteArray("önceki"));
    }
    // The CSV's product lines beside it, and the PDF.
    QCOMPARE(entries(), (QStringList{"var-csv", "var-csv-urunler.csv", "var-pdf"}));
}

// A products' file already beside the CSV is kept as well, and nothing is written.
void TestReportCommand::anExistingProductsFileIsKeptWithoutForce()
{
    // The products' file takes its name from the CSV: mart.csv gives mart-urunler.csv. Only that
    // second file exists beforehand, so the refusal must come from the derived name.
    const QString csv = m_out->filePath(QStringLiteral("mart.csv"));
    const QString products = m_out->filePath(QStringLiteral("mart-urunler.csv"));
    QFile earlier(products);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("önceki");
    earlier.close();
    const QStringList arguments{m_fixture->path(), "--from", "2027-03-01", "--to",
                                "2027-03-31",      "--csv",  csv};
    const Run refused = run(arguments);
    QCOMPARE(refused.code, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("çıktı dosyası zaten var")), qPrintable(refused.err));
    // The message has to name the products' file, since the path the operator typed is still free.
    QVERIFY(refused.err.contains(QDir::toNativeSeparators(products)));
    // With mart.csv absent, both names must have been checked before either file was written.
    QCOMPARE(entries(), QStringList{"mart-urunler.csv"});
    QCOMPARE(contents(products), QByteArray("önceki"));
    QCOMPARE(run(arguments + QStringList{"--force"}).code, 0);
    // The three bytes are the UTF-8 byte order mark that opens the new file, so the old text was
    // replaced and not added to.
    QVERIFY(contents(products).startsWith("\xEF\xBB\xBF"));
}

void TestReportCommand::writesBothExports()
{
    const QString csv = m_out->filePath(QStringLiteral("mart.csv"));
    const QString pdf = m_out->filePath(QStringLiteral("mart.pdf"));
    // This adds 20 TL for time and two teas at 15 TL, paid in full. With the account from init the
    // fee is 12,50 + 20 + 30 = 62,50 TL, the amount received 10 + 50 = 60 TL and the time's share
    // 32,50 TL. The 10 percent VAT is contained in the price: 30 × 10 / 110 = 2,727, rounded to
    // 2,73 TL.
    SettledProducts::settle(m_fixture->db(), QDate(2027, 3, 3), 20 * Money::Scale,
                            {SettledProducts::line(QStringLiteral("Çay"), 2, 15 * Money::Scale, 10)});
    // The database path stands between the options to show that its place does not matter.
    const Run result =
        run({"--from", "2027-03-01", m_fixture->path(), "--to", "2027-03-31", "--csv", csv, "--pdf", pdf});
    QCOMPARE(result.code, 0);
    QVERIFY(result.out.contains(QDir::toNativeSeparators(csv)));

    QBuffer expected;
    expected.open(QIODevice::WriteOnly);
    // The same export is written straight to memory, and the command's file must equal it byte for
    // byte.
    QVERIFY(CsvExport::write(m_fixture->db(), QDate(2027, 3, 1), QDate(2027, 3, 31), expected));
    QCOMPARE(contents(csv), expected.data());
    QVERIFY(contents(pdf).startsWith("%PDF-"));
    const QString products = m_out->filePath(QStringLiteral("mart-urunler.csv"));
    QVERIFY(result.out.contains(QDir::toNativeSeparators(products)));
    // The totals' line, then the time and the products of the fee with the VAT per rate.
    QVERIFY2(
        result.out.contains(QStringLiteral("Toplam: 2 Kayıt; Ücret 62,50 TL, Alınan 60 TL, Kalan 2,50 TL\n"
                                           "Süre 32,50 TL, Ürünler 30 TL; KDV %10 2,73 TL\n")),
        qPrintable(result.out));
    // The sale is record 2 because the account from init is record 1. The price column holds one
    // tea's 15 TL and the last column both teas' 30 TL.
    QCOMPARE(contents(products), QByteArray("\xEF\xBB\xBF"
                                            "Kod;Rapor;Tarih;Ürün;Adet;Birim Fiyat;KDV Oranı;Tutar\r\n"
                                            "1;2;03.03.2027;Çay;2;15;10;30\r\n"));
    QCOMPARE(entries(), QStringList({"mart-urunler.csv", "mart.csv", "mart.pdf"}));
}

// The refunds made in the range and the net after the totals and their split, then the journal's
// line with them among what else left a trace.
void TestReportCommand::refundsAndTheNetFollowTheTotals()
{
    // The fixture brings a database of its own, so the account from init is not counted and the
    // total shows one record.
    ShiftFixture f;
    // The clock is set before anything is booked, so that the sale and its refund fall inside
    // March 2027.
    f.clock.set(QDateTime(QDate(2027, 3, 2), QTime(10, 0)));
    f.book.open(f.manager, 100 * Money::Scale);
    f.settle(30, 30 * Money::Scale);
    // Refunding 12,50 TL of the 30 TL sale leaves the expected net of 17,50 TL. The total line
    // still shows the full 30 TL, as the refund is reported on a line of its own.
    f.book.refund(f.lastSale(), 125000, QStringLiteral("bozuk kulaklık"));
    const QString pdf = m_out->filePath(QStringLiteral("mart.pdf"));
    const Run result = run({"--from", "2027-03-01", "--to", "2027-03-31", "--pdf", pdf, f.temp.path()});
    QCOMPARE(result.code, 0);
    // The first line of output is cut off, and everything after it must match exactly, including
    // the order of the lines.
    QCOMPARE(result.out.section(QLatin1Char('\n'), 1),
             QStringLiteral("Toplam: 1 Kayıt; Ücret 30 TL, Alınan 30 TL, Kalan 0 TL\n"
                            "İade: 1, 12,50 TL; Net: 17,50 TL\n"
                            "1 iade, 12,50 TL\n"));
}

void TestReportCommand::missingDatabase()
{
    const QString csv = m_out->filePath(QStringLiteral("o.csv"));
    // The options are complete and valid, which is why the code is 1 and not 2.
    const Run result = run({m_out->filePath(QStringLiteral("yok.mdb")), "--from", "2027-03-01", "--to",
                            "2027-03-31", "--csv", csv});
    QCOMPARE(result.code, 1);
    QVERIFY(!result.err.isEmpty());
    // Neither the CSV nor an empty database under the missing name may have been created.
    QCOMPARE(entries(), QStringList());
}

// The installed tool, as a scheduled job starts it: no display, a reversed range refused, then a
// PDF written.
void TestReportCommand::theToolRunsWithoutADisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both variables are removed, so the tool cannot borrow a display or a platform setting from
    // the session that runs the tests.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Waits without a time limit and gives back the exit code with the text from standard error.
    const auto tool = [&](const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KORVELANT_DB_EXECUTABLE), QStringList{"report"} + arguments);
        process.waitForFinished(-1);
        return std::pair{process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
    };
    const QString pdf = m_out->filePath(QStringLiteral("gece.pdf"));
    const auto [reversed, reversedErr] =
        tool({m_fixture->path(), "--from", "2027-03-31", "--to", "2027-03-01", "--pdf", pdf});
    QCOMPARE(reversed, 2);
    QVERIFY2(reversedErr.contains(QStringLiteral("bitiş tarihinden")), qPrintable(reversedErr));
    const auto [written, writtenErr] =
        tool({m_fixture->path(), "--from", "2027-03-01", "--to", "2027-03-31", "--pdf", pdf});
    QCOMPARE(written, 0);
    // Standard error must be empty, so even a warning about the absent display would fail the
    // test.
    QVERIFY2(writtenErr.isEmpty(), qPrintable(writtenErr));
    // Reading the name back shows that the PDF holds real text, Turkish letters included, and not
    // just a valid file header.
    const ExternalTool::Result text =
        ExternalTool::run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY2(text.started, "pdftotext (poppler-utils) is missing");
    QVERIFY(QString::fromUtf8(text.out).contains(QStringLiteral("Çiğdem")));
}

// Run from cron with no locale at all: the totals on standard output and in the PDF, and the
// summary's lines, still read as Turkish numbers.
void TestReportCommand::numbersAreTurkishWithoutALocale()
{
    // An amount above a thousand is needed to show the grouping dot. With the account from init
    // the fee is 123445 + 12,50 = 123.457,50 TL and the amount received 123445 + 10 = 123.455 TL,
    // with 2,50 TL left.
    SettledAccounts::insert(m_fixture->db(), QDate(2027, 3, 5), Money::fromWhole(123445),
                            Money::fromWhole(123445), 0, QStringLiteral("Ömer"));
    // This environment starts empty and gets PATH alone, so no language or locale variable of the
    // session reaches the tool.
    QProcessEnvironment bare;
    bare.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    const auto tool = [&](const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(bare);
        process.start(QStringLiteral(KORVELANT_DB_EXECUTABLE), QStringList{"report"} + arguments);
        process.waitForFinished(-1);
        return std::pair{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
    };
    // Simplifying the whole text also turns line breaks into single spaces, so the totals can be
    // searched for as one run of words whatever the column widths.
    const auto pdfText = [](const QString& path) {
        const ExternalTool::Result text = ExternalTool::run(
            QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        if (!text.started)
            qFatal("pdftotext (poppler-utils) is missing");
        return QString::fromUtf8(text.out).simplified();
    };
    for (const bool summary : {false, true}) {
        // Each kind of report has its own file name, so the second run does not meet an existing
        // output and needs no --force.
        const QString pdf = m_out->filePath(summary ? QStringLiteral("ozet.pdf") : QStringLiteral("tam.pdf"));
        QStringList arguments{m_fixture->path(), "--from", "2027-03-01", "--to", "2027-03-31", "--pdf", pdf};
        if (summary)
            arguments << QStringLiteral("--summary");
        const auto [code, out] = tool(arguments);
        QCOMPARE(code, 0);
        QVERIFY2(out.contains(QStringLiteral(
                     "Toplam: 2 Kayıt; Ücret 123.457,50 TL, Alınan 123.455 TL, Kalan 2,50 TL")),
                 qPrintable(out));
        // The summary puts the record count after the word Toplam, while the full report puts it
        // before; the amounts read the same in both.
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(summary ? QStringLiteral("Toplam 2 123.457,50 TL 123.455 TL 2,50 TL")
                                       : QStringLiteral("2 Kayıt Toplam: 123.457,50 TL 123.455 TL 2,50 TL")),
                 qPrintable(text));
        // The title must appear in the summary and be absent from the full report, which shows
        // that --summary really changed what was printed.
        QCOMPARE(text.contains(QStringLiteral("Gelir Özeti")), summary);
    }
}

void TestReportCommand::summaryNeedsAPdf()
{
    // The CSV already satisfies the need for an output, so the refusal can only be about --summary
    // lacking a PDF.
    const Run result = run({m_fixture->path(), "--from", "2027-03-01", "--to", "2027-03-31", "--csv",
                            m_out->filePath(QStringLiteral("o.csv")), "--summary"});
    QCOMPARE(result.code, 2);
    QVERIFY2(result.err.contains(QStringLiteral("--summary bir --pdf çıktısı ister")),
             qPrintable(result.err));
    QCOMPARE(entries(), QStringList());
}

void TestReportCommand::usageSaysBothOutputsMayBeGiven()
{
    const QString usage = DbTool::usage();
    // Each output stands in brackets of its own, so either or both may be given; the next check
    // rules out a bar that would present them as alternatives.
    QVERIFY2(usage.contains(QStringLiteral("[--pdf ÇIKTI] [--csv ÇIKTI]")), qPrintable(usage));
    QVERIFY(!usage.contains(QStringLiteral("--pdf ÇIKTI |")));
    QVERIFY(usage.contains(QStringLiteral("ikisine")));
}

QTEST_MAIN(TestReportCommand)
#include "TestReportCommand.moc"
