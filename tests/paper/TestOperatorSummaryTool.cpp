// korvelant-db shifts --operators, the real tool on a file and on a server: a header and one
// tab-separated line per operator, Turkish numbers without a locale, the range's days alone.
#include "OperatorDay.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace {

// Starts the installed database tool's shifts command as a child process on a database prepared by
// OperatorDay, then compares its exit code, error text and output lines. Run carries the outcome
// from tool to the checks, and its code stays -1 unless the process ended normally. Ranges are
// passed as plain arguments, so the date handling under test is the tool's own.
struct Run
{
    int code = -1;
    QStringList lines;
    QString err;
};

// The installed tool as a scheduled job starts it: no display and no locale.
Run tool(const QStringList& arguments)
{
    // The rest of the environment, PATH included, is inherited from the test.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "QT_QPA_PLATFORM", "LANG", "LC_ALL"})
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KORVELANT_DB_EXECUTABLE), QStringList{QStringLiteral("shifts")} + arguments);
    Run run;
    // There is no time limit. A process that could not be started also ends here, with code -1 and
    // no lines, so it cannot pass for a success or a refusal.
    if (!process.waitForFinished(-1))
        return run;
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Skipping empty parts drops the piece after the last newline; it also means that blank lines
    // in the output go unnoticed.
    run.lines =
        QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString tabbed(const QStringList& cells)
{
    return cells.join(QLatin1Char('\t'));
}

} // namespace

class TestOperatorSummaryTool : public QObject
{
    Q_OBJECT

private slots:
    // Rows added here are global test data, so every test function runs once for each of them, and
    // a function with rows of its own runs once per combination.
    void initTestCase_data() { TestServer::addEngineRows(); }

    void printsEachOperatorsRange_data();
    void printsEachOperatorsRange();
    void aReversedRangeIsRefused();
};

// Both ends of a range count, and a missing end leaves that side open. An operator with nothing in
// the range is still listed, with zeros. The last range is the sum of the first two: Zeynep's 60
// and 18 make 78, and her 2 and 1 approvals received make 3.
void TestOperatorSummaryTool::printsEachOperatorsRange_data()
{
    QTest::addColumn<QStringList>("range");
    QTest::addColumn<QStringList>("expected");
    const QString heading =
        QStringLiteral("Kasiyer\tRol\tSatış\tSatış Tutarı\tİndirim\tİade\tİade Tutarı\tSilinen "
                       "Satış\tSilinen Tutar\tSilinen Açık Hesap\tVerdiği Onay\tAldığı Onay");
    // Mehmet has nothing after the 15th, so the same line serves for that day and for every day.
    const QString mehmet = tabbed({"Mehmet", "Kasiyer", "2", "65", "15", "1", "5", "1", "35", "0", "0", "3"});
    QTest::newRow("the day")
        << QStringList{"--from", "2024-03-15", "--to", "2024-03-15"}
        << QStringList{heading,
                       tabbed({"Ayşe Yılmaz", "Yönetici", "3", "60", "5", "0", "0", "0", "0", "1", "6", "0"}),
                       mehmet,
                       tabbed({"Zeynep", "Kasiyer", "1", "60", "0", "1", "12,50", "0", "0", "1", "0", "2"})};
    QTest::newRow("from the day after")
        << QStringList{"--from", "2024-03-16"}
        << QStringList{heading,
                       tabbed({"Ayşe Yılmaz", "Yönetici", "0", "0", "0", "0", "0", "0", "0", "0", "1", "0"}),
                       tabbed({"Mehmet", "Kasiyer", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}),
                       tabbed({"Zeynep", "Kasiyer", "1", "18", "0", "0", "0", "0", "0", "0", "0", "1"})};
    QTest::newRow("every day")
        << QStringList{}
        << QStringList{heading,
                       tabbed({"Ayşe Yılmaz", "Yönetici", "3", "60", "5", "0", "0", "0", "0", "1", "7", "0"}),
                       mehmet,
                       tabbed({"Zeynep", "Kasiyer", "2", "78", "0", "1", "12,50", "0", "0", "1", "0", "3"})};
}

void TestOperatorSummaryTool::printsEachOperatorsRange()
{
    QFETCH(QStringList, range);
    QFETCH(QStringList, expected);
    OperatorDay day;
    day.run();
    // The database path comes last here and first in the reversed range's test, so the tool has to
    // take it in either place.
    const Run run = tool(QStringList{QStringLiteral("--operators")} + range + QStringList{day.temp.path()});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    // Comparing whole lists also fixes the order of the operators and rules out extra lines.
    QCOMPARE(run.lines, expected);
}

void TestOperatorSummaryTool::aReversedRangeIsRefused()
{
    // The day is not played with run here; the order of the two dates alone has to bring the
    // refusal.
    OperatorDay day;
    const Run run =
        tool({day.temp.path(), QStringLiteral("--operators"), QStringLiteral("--from"),
              QStringLiteral("2024-03-16"), QStringLiteral("--to"), QStringLiteral("2024-03-15")});
    QCOMPARE(run.code, 2);
    QVERIFY2(run.err.contains(QStringLiteral("başlangıç tarihi bitişten sonra")), qPrintable(run.err));
    // Not even the heading may reach standard output.
    QVERIFY(run.lines.isEmpty());
}

QTEST_GUILESS_MAIN(TestOperatorSummaryTool)
#include "TestOperatorSummaryTool.moc"
