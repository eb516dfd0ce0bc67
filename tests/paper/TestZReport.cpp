// A shift's Z report: what its lines say for a day with change handed back, an amount still owed,
// products, a pay-in, a pay-out, a deletion and an account left open; the same figures the tool's
// shifts command prints; the PDF read back; and the tool's z command with its guards.
#include "DbToolRun.h"
#include "ExternalTool.h"
#include "ShiftDay.h"

#include "ZCommand.h"
#include "paper/ZReport.h"
#include "store/Database.h"
#include "takings/Ledger.h"
#include "takings/ManagerApproval.h"
#include "takings/ReportHeader.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns the text of a PDF by way of pdftotext, whose "-" argument sends it to standard output. A
// missing tool or a failed read ends the whole test program through qFatal, so callers get text
// without checking for an error.
QString pdfText(const QString& path)
{
    // With -layout the cells of one row stay on one line, padded with blanks. Tests that look for
    // several cells in a row call simplified() on the result first, which turns each run of blanks
    // into one.
    const ExternalTool::Result result = ExternalTool::run(
        QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!result.started)
        qFatal("pdftotext (poppler-utils) is missing: the PDF is read back with it");
    if (result.exitCode != 0)
        qFatal("pdftotext could not read %s: %s", qPrintable(path), result.err.constData());
    return QString::fromUtf8(result.out);
}

// Runs the z command inside the test process and hands back its exit code. Both texts start empty
// on each call and replace what the caller's strings held, so words left by an earlier run can't
// satisfy a later check.
int runZ(const QStringList& arguments, QString* out = nullptr, QString* err = nullptr)
{
    QString o;
    QString e;
    QTextStream outStream(&o);
    QTextStream errStream(&e);
    const int code = ZCommand::run(arguments, outStream, errStream);
    // A QTextStream on a QString appends straight to that string, so no flush is needed before the
    // copies.
    if (out)
        *out = o;
    if (err)
        *err = e;
    return code;
}

// A file that is missing or can't be opened reads as an empty array, the same as an empty file.
// Checks on a size above zero or on the first bytes therefore fail for a missing file too.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of the report whose first cell is label, cells joined by tabs.
QStringList linesOf(const ZReport& report, const QString& label)
{
    QStringList found;
    for (const QString& line : report.text().split(QLatin1Char('\n'))) {
        // The whole first cell must match, so "Kasa" doesn't pick up the line "Kasa açığı".
        if (line.section(QLatin1Char('\t'), 0, 0) == label)
            found << line;
    }
    return found;
}

// The last cell of the one line with this label. With no line or several it returns a text such as
// "<0 satır>" instead, so a failing comparison shows how many lines were found.
QString amountOf(const ZReport& report, const QString& label)
{
    const QStringList lines = linesOf(report, label);
    return lines.size() == 1 ? lines.first().section(QLatin1Char('\t'), -1)
                             : QStringLiteral("<%1 satır>").arg(lines.size());
}

} // namespace

// Each test builds a ShiftDay of its own and makes its report from that day's database, so the
// tests share no records and don't depend on their order.
class TestZReport : public QObject
{
    Q_OBJECT

private slots:
    // QtTest takes rows added here as global data and runs every test below once for each of them.
    void initTestCase_data() { TestServer::addEngineRows(); }
    // The default locale is set to US English on purpose: the expected texts have a decimal comma,
    // as in "112,50 TL", so a figure formatted with the default locale would fail.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void linesTellTheShift();
    void figuresAreThoseTheToolPrints();
    void openAccountsOnlyJustAfterTheClose();
    void anOpenShiftHasNoZReport();
    void approvalsAreNoDeletions();
    void accountChangesAreNoDeletions();
    void refundsAreListedAndCounted();
    void pdfHoldsTheReportOnOnePage();
    void zCommandWritesAndGuards();
    void theToolWritesItWithoutADisplayOrLocale();
};

// Compares whole lines where the middle cells matter, and the last cell alone through amountOf()
// where the figure is enough. Either way a line printed twice fails.
void TestZReport::linesTellTheShift()
{
    ShiftDay day;
    day.run();
    const QDateTime printed = day.clock.now().addSecs(30);
    const ZReport report(day.db, day.shift, ReportHeader::read(day.db), printed, ZReport::OpenAccounts::Now);
    const QString text = report.text();

    QCOMPARE(amountOf(report, QStringLiteral("Kasa")), QStringLiteral("Kasa1"));
    QCOMPARE(linesOf(report, QStringLiteral("Açan")), QStringList{QStringLiteral("Açan\tAyşe Yılmaz")});
    QCOMPARE(linesOf(report, QStringLiteral("Kapatan")), QStringList{QStringLiteral("Kapatan\tMehmet")});
    QCOMPARE(amountOf(report, QStringLiteral("Açılış")), QStringLiteral("15.03.2024 14:05:00"));
    QCOMPARE(amountOf(report, QStringLiteral("Kapanış")), QStringLiteral("15.03.2024 15:10:00"));
    QCOMPARE(amountOf(report, QStringLiteral("Açılış Kasası")), QStringLiteral("150 TL"));
    // Three sales: 30 after the change, 25 of 40 received, 57,50 with the products.
    QCOMPARE(linesOf(report, QStringLiteral("Satışlar")),
             QStringList{QStringLiteral("Satışlar\talınan, para üstü düşülmüş\t3 satış\t112,50 TL")});
    // The second sale's fee was 40 and 25 came in, so 15 is still owed. It is told apart from the
    // sales figure and isn't part of the expected cash.
    QCOMPARE(amountOf(report, QStringLiteral("Alınmayan (kalan)")), QStringLiteral("15 TL"));
    QCOMPARE(linesOf(report, QStringLiteral("Giriş 14:05:00")),
             QStringList{QStringLiteral("Giriş 14:05:00\tBozuk para\t\t20 TL")});
    QCOMPARE(linesOf(report, QStringLiteral("Çıkış 14:05:00")),
             QStringList{QStringLiteral("Çıkış 14:05:00\tTemizlik malzemesi\t\t-45,25 TL")});
    // 150 at the opening + 112,50 from sales + 20 paid in - 45,25 paid out = 237,25. The deleted
    // account and the one still open add nothing.
    QCOMPARE(amountOf(report, QStringLiteral("Beklenen")), QStringLiteral("237,25 TL"));
    QVERIFY(linesOf(report, QStringLiteral("İadeler")).isEmpty()); // none made
    QCOMPARE(linesOf(report, QStringLiteral("200 TL")),
             QStringList{QStringLiteral("200 TL\t\t1 adet\t200 TL")});
    QCOMPARE(linesOf(report, QStringLiteral("1 TL")), QStringList{QStringLiteral("1 TL\t\t4 adet\t4 TL")});
    QCOMPARE(linesOf(report, QStringLiteral("25 kuruş")),
             QStringList{QStringLiteral("25 kuruş\t\t2 adet\t0,50 TL")});
    QCOMPARE(amountOf(report, QStringLiteral("Sayılan")), QStringLiteral("234,50 TL"));
    // Counted less expected: 234,50 - 237,25 = -2,75. The label follows the sign, so a drawer that
    // is short has a "Kasa açığı" line and none called "Kasa fazlası".
    QCOMPARE(amountOf(report, QStringLiteral("Kasa açığı")), QStringLiteral("-2,75 TL"));
    QVERIFY(linesOf(report, QStringLiteral("Kasa fazlası")).isEmpty());

    // Products by name and VAT by rate, rounded once per rate: 22,50 x 10/110 and 25 x 20/120.
    QCOMPARE(linesOf(report, QStringLiteral("Çay")), QStringList{QStringLiteral("Çay\t\t3 adet\t22,50 TL")});
    QCOMPARE(linesOf(report, QStringLiteral("Kola")), QStringList{QStringLiteral("Kola\t\t1 adet\t25 TL")});
    // The tax is taken out of a price that includes it: 22,50 x 10 / 110 = 2,045..., printed as
    // 2,05. For the 20 % rate, 25 x 20 / 120 = 4,166... becomes 4,17.
    QCOMPARE(linesOf(report, QStringLiteral("KDV %10")),
             QStringList{QStringLiteral("KDV %10\tKDV dahil 22,50 TL\t\t2,05 TL")});
    QCOMPARE(linesOf(report, QStringLiteral("KDV %20")),
             QStringList{QStringLiteral("KDV %20\tKDV dahil 25 TL\t\t4,17 TL")});

    // The open account deleted during the shift, and the one still sitting at the close.
    QVERIFY2(text.contains(QLatin1String("14:05:00 Hesap\t")) &&
                 text.contains(QLatin1String("Silinen Hesap")),
             qPrintable(text));
    const QStringList sitting = linesOf(report, QStringLiteral("Oturan"));
    QCOMPARE(sitting.size(), 1);
    // From 14:10:00 to the close at 15:10:00 is one hour, and both ways of writing it are
    // accepted: 1 hour 0 minutes or 0 hours 60 minutes.
    QVERIFY2(sitting.first().startsWith(QStringLiteral("Oturan\tPC1 · 14:10:00\t1 sa 0 dk\t")) ||
                 sitting.first().startsWith(QStringLiteral("Oturan\tPC1 · 14:10:00\t0 sa 60 dk\t")),
             qPrintable(sitting.first()));
    QVERIFY(!text.contains(QStringLiteral("Para Üstü\tPC1")));

    // The ledger's head as it is now, with its grand total.
    const Ledger::Head head = Ledger::head(day.db.connection());
    QVERIFY(head.sira > 0);
    QVERIFY2(text.contains(Ledger::headText(head)), qPrintable(text));
    QCOMPARE(amountOf(report, QStringLiteral("Genel toplam")), PaperReport::moneyText(head.toplam));
}

// Runs the tool's shifts command on the same database and compares its columns with the report's
// lines, so the two ways of showing a shift can't drift apart unnoticed.
void TestZReport::figuresAreThoseTheToolPrints()
{
    ShiftDay day;
    day.run();
    QString out;
    QString err;
    QCOMPARE(runDbTool({QStringLiteral("shifts"), day.temp.path()}, &out, &err), 0);
    // The first line of the output is skipped; the row compared is the second. The key stands in
    // column 0, and opening cash, expected, counted and difference in columns 5 to 8.
    const QStringList fields = out.split(QLatin1Char('\n')).at(1).split(QLatin1Char('\t'));
    QCOMPARE(fields.size(), 9);
    const ZReport report(day.db, day.shift, ReportHeader::read(day.db), day.clock.now(),
                         ZReport::OpenAccounts::Now);
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    // Reads the tool's amount as a number and writes it as the report does, so values are compared
    // and not their notation. The locale is passed in because under the US default the comma
    // separates thousands.
    const auto onPaper = [&](const QString& plain) {
        return PaperReport::moneyText(*Money::parse(plain, turkish));
    };
    QCOMPARE(fields.at(0), QString::number(day.shift));
    QCOMPARE(amountOf(report, QStringLiteral("Açılış Kasası")), onPaper(fields.at(5)));
    QCOMPARE(amountOf(report, QStringLiteral("Beklenen")), onPaper(fields.at(6)));
    QCOMPARE(amountOf(report, QStringLiteral("Sayılan")), onPaper(fields.at(7)));
    QCOMPARE(amountOf(report, QStringLiteral("Kasa açığı")), onPaper(fields.at(8)));
}

// The open accounts are read from the board as it is now, which matches the close for a short
// while only. The limit is inclusive: JustClosedSeconds after the close still counts as Now, one
// second more is Unknown.
void TestZReport::openAccountsOnlyJustAfterTheClose()
{
    ShiftDay day;
    day.run();
    const ShiftBook::Shift shift = *ShiftBook::shift(day.db, day.shift);
    const QDateTime closed = shift.kapanis;
    QCOMPARE(ZReport::openAccountsFor(shift, closed), ZReport::OpenAccounts::Now);
    QCOMPARE(ZReport::openAccountsFor(shift, closed.addSecs(ZReport::JustClosedSeconds)),
             ZReport::OpenAccounts::Now);
    QCOMPARE(ZReport::openAccountsFor(shift, closed.addSecs(ZReport::JustClosedSeconds + 1)),
             ZReport::OpenAccounts::Unknown);
    // A clock set back before the close knows nothing of the board then.
    QCOMPARE(ZReport::openAccountsFor(shift, closed.addSecs(-60)), ZReport::OpenAccounts::Unknown);

    // Printed a day later, the report must say that the open accounts are no longer known; leaving
    // the lines out silently would read as if none had been open.
    const ZReport later(day.db, day.shift, ReportHeader::read(day.db), closed.addDays(1),
                        ZReport::OpenAccounts::Unknown);
    QVERIFY(linesOf(later, QStringLiteral("Oturan")).isEmpty());
    QVERIFY(later.text().contains(QStringLiteral("o anda açık olan hesaplar artık bilinmiyor")));
}

// The report's constructor throws both for a shift still open and for a key that doesn't exist, so
// no ZReport object with unfinished figures can come into being.
void TestZReport::anOpenShiftHasNoZReport()
{
    ShiftDay day;
    const qint64 kod = day.book.open(day.manager, ShiftDay::tl(100)).kod;
    // Caught by hand here because the message is checked as well; the unknown key below needs the
    // exception type alone.
    try {
        ZReport report(day.db, kod, ReportHeader::read(day.db), day.clock.now(), ZReport::OpenAccounts::Now);
        QFAIL("an open shift's figures were printed before its count");
    } catch (const KorvelantError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("henüz kapanmadı")), qPrintable(e.message()));
    }
    // One past the key just given out, so no shift has it yet.
    QVERIFY_THROWS_EXCEPTION(KorvelantError, ZReport(day.db, kod + 1, ReportHeader::read(day.db),
                                                     day.clock.now(), ZReport::OpenAccounts::Now));
}

void TestZReport::approvalsAreNoDeletions()
{
    ShiftDay day;
    const qint64 kod = day.book.open(day.cashier, ShiftDay::tl(50)).kod;
    {
        // The approval is recorded and committed in its own block, before the shift is closed, so
        // that it falls within the shift.
        Transaction transaction(day.db);
        ManagerApproval::Action action;
        action.islem = QStringLiteral("PIN değiştirme");
        action.kasiyer = QStringLiteral("Tanımlar");
        ManagerApproval::record(day.db, *day.operators.byKod(day.manager), action);
        transaction.commit();
    }
    // Counts are pairs of a value in ten-thousandths of a lira and a number of pieces: 500000 x 1
    // is 50 TL. That equals the opening cash, so the difference is zero and its label is the
    // neutral "Fark".
    day.book.close(day.cashier, {{500000, 1}});
    const ZReport report(day.db, kod, ReportHeader::read(day.db), day.clock.now(),
                         ZReport::OpenAccounts::Now);
    const QString text = report.text();
    QVERIFY2(text.contains(QStringLiteral("Vardiyada kayıt silinmedi.")), qPrintable(text));
    // Heading and entry are matched as one text across the line break, which proves that the entry
    // stands first under its own heading and not under the deletions.
    QVERIFY2(text.contains(QStringLiteral("Vardiyada Yönetici Onayları\n14:05:00 Onay\tonay: PIN değiştirme; "
                                          "onaylayan: Ayşe Yılmaz; isteyen: Tanımlar")),
             qPrintable(text));
    // Opened and closed by the same operator: one name.
    QCOMPARE(linesOf(report, QStringLiteral("Kasiyer")), QStringList{QStringLiteral("Kasiyer\tMehmet")});
    QVERIFY(linesOf(report, QStringLiteral("Kapatan")).isEmpty());
    QCOMPARE(amountOf(report, QStringLiteral("Fark")), QStringLiteral("0 TL"));
}

void TestZReport::accountChangesAreNoDeletions()
{
    ShiftDay day;
    const qint64 kod = day.book.open(day.cashier, ShiftDay::tl(50)).kod;
    const qint64 account = day.open(QStringLiteral("Cem"));
    // Three different times keep the facts apart: the account was opened at 14:05, its start is
    // moved to 14:10, and the change itself is made at 14:15. The report's line must carry 14:15
    // as its label.
    day.clock.set(QDateTime(day.clock.now().date(), QTime(14, 15, 0)));
    // Puts the dataset on the account's record first; edit(), the new value and post() then act on
    // that record.
    QVERIFY(AccountFlow::goToAccount(*day.hesap, account));
    day.hesap->edit();
    day.hesap->field(QStringLiteral("Basla")).setValue(QStringLiteral("14:10:00"));
    day.hesap->post();
    day.book.close(day.cashier, {{500000, 1}});
    const ZReport report(day.db, kod, ReportHeader::read(day.db), day.clock.now(), ZReport::OpenAccounts::Now);
    const QString text = report.text();
    QVERIFY2(text.contains(QStringLiteral("Vardiyada kayıt silinmedi.")), qPrintable(text));
    const QStringList changed = linesOf(report, QStringLiteral("14:15:00 Değişiklik"));
    QCOMPARE(changed.size(), 1);
    QVERIFY2(changed.first().startsWith(
                 QStringLiteral("14:15:00 Değişiklik\tHesap tablosunda Kod %1 açık hesabı değiştirildi: "
                                "Basla 14:05:00 → 14:10:00")
                     .arg(account)),
             qPrintable(changed.first()));
    QVERIFY(text.indexOf(QStringLiteral("Vardiyada Açık Hesap Değişiklikleri\n14:15:00 Değişiklik")) >= 0);
}

// Money handed back in the shift, for its own sale and for one of the shift before: each listed
// with its time, the sale's key and the reason, their sum, and the expected amount without them.
void TestZReport::refundsAreListedAndCounted()
{
    ShiftDay day;
    const qint64 first = day.book.open(day.manager, ShiftDay::tl(100)).kod;
    const qint64 earlier = day.settle(QStringLiteral("Dünkü"), 40, ShiftDay::tl(40));
    // 100 TL + 2 x 20 TL = 140 TL, the opening cash plus the sale of 40, so the first shift closes
    // without a difference.
    day.book.close(day.manager, {{1000000, 1}, {200000, 2}});

    const qint64 kod = day.book.open(day.cashier, ShiftDay::tl(100)).kod;
    day.settle(QStringLiteral("Bugünkü"), 30, ShiftDay::tl(50)); // 20 TL change: 30 stays
    // The sale just settled has the highest key. The check that follows makes sure it isn't the
    // first shift's sale, or both refunds would be booked on one sale.
    const qint64 today = day.scalar(QStringLiteral("select max(\"Kod\") from \"Rapor\"")).toLongLong();
    QVERIFY(today != earlier);
    // Each refund gets a minute of its own, because its line is found by a label that contains the
    // time.
    day.clock.set(QDateTime(day.clock.now().date(), QTime(14, 20, 0)));
    day.book.refund(today, ShiftDay::tl(12.5), QStringLiteral("bozuk kulaklık"));
    day.clock.set(QDateTime(day.clock.now().date(), QTime(14, 30, 0)));
    // This sale belongs to the shift already closed, but the money leaves the drawer now, so the
    // refund must count in the shift that is open.
    day.book.refund(earlier, ShiftDay::tl(15), QStringLiteral("yanlış ücret"));
    // 100 + 30 - 12,50 - 15 = 102,50: one 100 TL note, two 1 TL coins and two 25 kuruş.
    day.book.close(day.cashier, {{1000000, 1}, {10000, 2}, {2500, 2}});

    const ZReport report(day.db, kod, ReportHeader::read(day.db), day.clock.now(),
                         ZReport::OpenAccounts::Now);
    QCOMPARE(linesOf(report, QStringLiteral("İade 14:20:00")),
             QStringList{QStringLiteral("İade 14:20:00\tsatış %1 · bozuk kulaklık\t\t-12,50 TL").arg(today)});
    QCOMPARE(linesOf(report, QStringLiteral("İade 14:30:00")),
             QStringList{QStringLiteral("İade 14:30:00\tsatış %1 · yanlış ücret\t\t-15 TL").arg(earlier)});
    QCOMPARE(linesOf(report, QStringLiteral("İadeler")),
             QStringList{QStringLiteral("İadeler\ttoplam\t2 iade\t-27,50 TL")});
    // Refunds don't reduce the sales figure: the full 30 stays, and the 27,50 handed back is taken
    // off on its own line.
    QCOMPARE(amountOf(report, QStringLiteral("Satışlar")), QStringLiteral("30 TL"));
    QCOMPARE(amountOf(report, QStringLiteral("Beklenen")), QStringLiteral("102,50 TL"));
    QCOMPARE(amountOf(report, QStringLiteral("Fark")), QStringLiteral("0 TL"));
    // The lines come before the expected amount they lower.
    const QString text = report.text();
    // indexOf() gives -1 for a missing word, which would pass this comparison; the checks above
    // have already shown that both lines are there.
    QVERIFY(text.indexOf(QStringLiteral("İadeler")) < text.indexOf(QStringLiteral("Beklenen")));
    // The shift of the earlier sale was closed before: its drawer stays as it was counted.
    const ZReport firstAfter(day.db, first, ReportHeader::read(day.db), day.clock.now(),
                             ZReport::OpenAccounts::Unknown);
    QVERIFY(linesOf(firstAfter, QStringLiteral("İadeler")).isEmpty());
    // Still 100 + 40, although 15 of that sale was handed back later.
    QCOMPARE(amountOf(firstAfter, QStringLiteral("Beklenen")), QStringLiteral("140 TL"));
}

void TestZReport::pdfHoldsTheReportOnOnePage()
{
    ShiftDay day;
    // A business name with Turkish letters, set before the header is read, shows that such letters
    // survive the way into the PDF and back.
    day.sql("update \"Ayarlar\" set \"Unvan\" = 'Köşe İnternet Kafe'");
    day.run();
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("z.pdf"));
    ZReport report(day.db, day.shift, ReportHeader::read(day.db), day.clock.now(),
                   ZReport::OpenAccounts::Now);
    QVERIFY(report.writePdf(path));
    QCOMPARE(ExternalTool::pdfPages(path), 1);
    const QString text = pdfText(path).simplified();
    for (const char* expected :
         {"Köşe İnternet Kafe", "Z Raporu", "Vardiya " /* number follows */, "Kasa1", "Ayşe Yılmaz", "Mehmet",
          "Açılış Kasası 150 TL", "3 satış 112,50 TL", "Bozuk para 20 TL", "Temizlik malzemesi -45,25 TL",
          "Beklenen 237,25 TL", "Sayılan 234,50 TL", "Kasa açığı -2,75 TL", "Çay 3 adet 22,50 TL", "Oturan",
          "Silinen Hesap", "Defter: Sıra", "Sayfa 1 / 1"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
}

// Goes through the command's exit codes: 0 when the report was written, 1 when the request was
// understood but refused, 2 when the arguments are wrong.
void TestZReport::zCommandWritesAndGuards()
{
    ShiftDay day;
    day.run();
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("z.pdf"));
    const QString kod = QString::number(day.shift);
    QString text;
    QString err;
    QCOMPARE(runZ({day.temp.path(), kod, QStringLiteral("--pdf"), path}, &text, &err), 0);
    QVERIFY2(text.contains(QStringLiteral("Beklenen 237,25\tSayılan 234,50\tFark -2,75")), qPrintable(text));
    QVERIFY(pdfText(path).contains(QStringLiteral("Kasa açığı")));

    // Kept without --force, written again with it.
    QFile::resize(path, 3);
    QCOMPARE(runZ({day.temp.path(), kod, QStringLiteral("--pdf"), path}, &text, &err), 1);
    QVERIFY2(err.contains(QLatin1String("--force")), qPrintable(err));
    QCOMPARE(contents(path).size(), 3);
    QCOMPARE(
        runZ({day.temp.path(), kod, QStringLiteral("--pdf"), path, QStringLiteral("--force")}, &text, &err),
        0);
    QVERIFY(contents(path).startsWith("%PDF"));

    // Bad arguments say so, and a shift that is not there or still open writes nothing.
    const QString other = out.filePath(QStringLiteral("other.pdf"));
    QCOMPARE(runZ({day.temp.path(), QStringLiteral("on iki"), QStringLiteral("--pdf"), other}, &text, &err),
             2);
    // No --pdf and path given.
    QCOMPARE(runZ({day.temp.path(), kod}, &text, &err), 2);
    QCOMPARE(
        runZ({day.temp.path(), QString::number(day.shift + 5), QStringLiteral("--pdf"), other}, &text, &err),
        1);
    const qint64 open = day.book.open(day.manager, 0).kod;
    QCOMPARE(runZ({day.temp.path(), QString::number(open), QStringLiteral("--pdf"), other}, &text, &err), 1);
    // Has to come before the tool's own run below, which creates this very file and, without
    // --force, needs it not to exist yet.
    QVERIFY(!QFile::exists(other));
    // Through the tool's own entry as well.
    QCOMPARE(
        runDbTool({QStringLiteral("z"), day.temp.path(), kod, QStringLiteral("--pdf"), other}, &text, &err),
        0);
    QVERIFY(QFile::exists(other));

    // On a server the database isn't a local file beside which a -wal could lie, so the rest
    // doesn't apply.
    if (day.temp.isServer())
        return;
    // Never onto a file of the database, even with --force.
    for (const QString& target : {day.temp.path(), day.temp.path() + QStringLiteral("-wal")}) {
        // The -wal file is SQLite's write-ahead log and can hold committed data not yet in the
        // main file, so overwriting it could lose records. If it doesn't exist, both reads are
        // empty, and a report written there would show as a difference.
        const QByteArray before = contents(target);
        QCOMPARE(runZ({day.temp.path(), kod, QStringLiteral("--pdf"), target, QStringLiteral("--force")},
                      &text, &err),
                 1);
        QCOMPARE(contents(target), before);
    }
}

// Starts the real executable as a separate process, since runZ() would share this process's
// application object and locale.
void TestZReport::theToolWritesItWithoutADisplayOrLocale()
{
    ShiftDay day;
    day.run();
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("z.pdf"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without these variables the tool finds no screen, no platform plugin chosen for it and no
    // language, so the decimal comma and the PDF must come from its own settings.
    for (const char* name : {"DISPLAY", "QT_QPA_PLATFORM", "LANG", "LC_ALL"})
        environment.remove(QString::fromLatin1(name));
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(
        QStringLiteral(KORVELANT_DB_EXECUTABLE),
        {QStringLiteral("z"), day.temp.path(), QString::number(day.shift), QStringLiteral("--pdf"), pdf});
    QVERIFY(tool.waitForFinished(-1));
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    QCOMPARE(tool.exitCode(), 0);
    // Standard error must be empty even on success, so a warning about a missing display or locale
    // fails the test too.
    QVERIFY2(err.isEmpty(), qPrintable(err));
    QVERIFY(QString::fromUtf8(tool.readAllStandardOutput()).contains(QStringLiteral("Beklenen 237,25")));
    const QString text = pdfText(pdf).simplified();
    QVERIFY2(text.contains(QStringLiteral("Beklenen 237,25 TL")), qPrintable(text));
}

// The .moc file is included at the end because the Q_OBJECT class is declared in this .cpp, and
// its generated code needs to see the full class.
QTEST_MAIN(TestZReport)
#include "TestZReport.moc"
