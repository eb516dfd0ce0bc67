// What the report reads of refunds: those made on its days, by the day they were made (a shift may
// run past midnight), apart from the money received, and the net; nothing on a database without
// the drawer's tables. Beside the deletions, the journal's panel counts each kind that can take
// money out of the books, and the tool's journal tells each kind in one line.
#include "DbToolRun.h"
#include "SettledAccounts.h"
#include "ShiftFixture.h"

#include "base/Money.h"
#include "takings/ApprovalGuard.h"
#include "takings/DeletionJournal.h"
#include "takings/ManagerApproval.h"
#include "takings/RefundSums.h"
#include "takings/ReportTotals.h"
#include "takings/ShiftTables.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Day 0 for every row below: the offsets in the sales, from and to columns and in at() are counted
// from this date.
const QDate Day(2024, 3, 15);

// Amounts are held in ten-thousandths of a lira, so tl(12.5) is 125000 and sums compare exactly.
qint64 tl(double lira)
{
    return Money::fromDouble(lira);
}

// The offset may be negative: at(-1, "20:00") is 20:00 on 14 March 2024. Hours are written with
// two digits, as the HH:mm pattern reads them.
QDateTime at(int dayOffset, const QString& time)
{
    return QDateTime(Day.addDays(dayOffset), QTime::fromString(time, QStringLiteral("HH:mm")));
}

// A refund still to be made. It names its sale by position because the sale's key exists only once
// the test has settled it; the test then looks the key up in the list it built in the same order.
struct Refund
{
    int sale = 0; // index into the row's sales
    qint64 amount = 0;
    QDateTime made;
};

// What one range should give. The first pair follows the day of the sale and the second the day of
// the refund, so they vary independently: a sale of day 0 refunded on day 1 gives {1, tl(30), 0,
// 0} for day 0 and {0, 0, 1, tl(10)} for day 1.
struct Expected
{
    qint64 count = 0;
    qint64 received = 0;
    qint64 refunds = 0;
    qint64 refunded = 0;
};

// The journal's kinds, as the steps that leave them.
enum class Step
{
    SaleDeleted,
    OpenAccountDeleted,
    Approval,
    OwnAction, // a Yönetici's own guarded action, traced as an approval of itself
    AccountChanged,
    Refund
};

} // namespace

// Lets the test columns carry these types inside a QVariant. The macro has to stand outside any
// namespace, so it comes after the anonymous one closes.
Q_DECLARE_METATYPE(Refund)
Q_DECLARE_METATYPE(Expected)
Q_DECLARE_METATYPE(Step)

class TestRefundsInReports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestServer::addEngineRows(); }
    // Set once before any row runs; the expected texts use the Turkish decimal comma, as in "12,50
    // TL".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void totalsWithAndWithoutRefunds_data();
    void totalsWithAndWithoutRefunds();
    void withoutTheDrawerTablesNothingIsRead();
    void panelTellsEachKindApart_data();
    void panelTellsEachKindApart();
    void aGuardedRefundCountsOnce_data();
    void aGuardedRefundCountsOnce();
    void theToolsJournalTellsEachKindInOneLine();

private:
    static void take(ShiftFixture& f, Step step);
};

// Each row is a small history (sales, refunds, perhaps a closing) and the range from which it is
// read. Rows that share a history but differ in range show that a refund is counted on one day and
// is absent from the other.
void TestRefundsInReports::totalsWithAndWithoutRefunds_data()
{
    QTest::addColumn<QList<int>>("sales"); // the day of each sale of 30 TL, paid in full
    QTest::addColumn<QList<Refund>>("refunds");
    QTest::addColumn<QDateTime>("closed"); // when the shift was closed; invalid: still open
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<Expected>("expected");
    QTest::addColumn<QString>("refundsText");
    QTest::addColumn<QString>("netText");

    QTest::newRow("no refunds") << QList<int>{0} << QList<Refund>{} << QDateTime() << 0 << 0
                                << Expected{1, tl(30), 0, 0} << QString() << QStringLiteral("Net: 30 TL");
    QTest::newRow("a refund of the day's sale")
        << QList<int>{0} << QList<Refund>{{0, tl(10), at(0, "15:00")}} << QDateTime() << 0 << 0
        << Expected{1, tl(30), 1, tl(10)} << QStringLiteral("İade: 1, 10 TL") << QStringLiteral("Net: 20 TL");
    QTest::newRow("kuruş only when any")
        << QList<int>{0} << QList<Refund>{{0, tl(12.5), at(0, "15:00")}} << QDateTime() << 0 << 0
        << Expected{1, tl(30), 1, tl(12.5)} << QStringLiteral("İade: 1, 12,50 TL")
        << QStringLiteral("Net: 17,50 TL");
    // Both refunds are added up: 5 + 7,50 = 12,50, and 60 received less 12,50 leaves 47,50.
    QTest::newRow("two sales, a refund each")
        << QList<int>{0, 0} << QList<Refund>{{0, tl(5), at(0, "15:00")}, {1, tl(7.5), at(0, "16:00")}}
        << QDateTime() << 0 << 0 << Expected{2, tl(60), 2, tl(12.5)} << QStringLiteral("İade: 2, 12,50 TL")
        << QStringLiteral("Net: 47,50 TL");
    // A refund belongs to the day it was made, as the drawer it left counts it.
    QTest::newRow("refunded the next day: not on the sale's day")
        << QList<int>{0} << QList<Refund>{{0, tl(10), at(1, "09:00")}} << QDateTime() << 0 << 0
        << Expected{1, tl(30), 0, 0} << QString() << QStringLiteral("Net: 30 TL");
    // Nothing was received on day 1, so the net is 0 - 10 and goes below zero; it must not be cut
    // off at zero.
    QTest::newRow("refunded the next day: on that day")
        << QList<int>{0} << QList<Refund>{{0, tl(10), at(1, "09:00")}} << QDateTime() << 1 << 1
        << Expected{0, 0, 1, tl(10)} << QStringLiteral("İade: 1, 10 TL") << QStringLiteral("Net: -10 TL");
    // The shift opened the evening before and closed after midnight.
    QTest::newRow("after midnight in a shift of the day before")
        << QList<int>{-1} << QList<Refund>{{0, tl(10), at(0, "00:30")}} << at(0, "02:00") << 0 << 0
        << Expected{0, 0, 1, tl(10)} << QStringLiteral("İade: 1, 10 TL") << QStringLiteral("Net: -10 TL");
    QTest::newRow("that shift's first day")
        << QList<int>{-1} << QList<Refund>{{0, tl(10), at(0, "00:30")}} << at(0, "02:00") << -1 << -1
        << Expected{1, tl(30), 0, 0} << QString() << QStringLiteral("Net: 30 TL");
    // The range takes in both sides of midnight: two sales make 60, the refunds 10 + 5 make 15,
    // and 45 is left. The invalid closing time leaves the shift open, so open shifts count as
    // well.
    QTest::newRow("both days") << QList<int>{-1, 0}
                               << QList<Refund>{{0, tl(10), at(0, "00:30")}, {1, tl(5), at(0, "15:00")}}
                               << QDateTime() << -1 << 0 << Expected{2, tl(60), 2, tl(15)}
                               << QStringLiteral("İade: 2, 15 TL") << QStringLiteral("Net: 45 TL");
    // The range runs backwards, from day 0 to day -1. It has to come out empty although a sale and
    // a refund lie on day 0; the refunds text is then empty while the net is still written as 0
    // TL.
    QTest::newRow("from after to") << QList<int>{0} << QList<Refund>{{0, tl(10), at(0, "15:00")}} << QDateTime()
                                   << 0 << -1 << Expected{} << QString() << QStringLiteral("Net: 0 TL");
}

// Replays the row's history by setting the fixture's clock before each step, then reads the range
// in two ways, through ReportTotals and through the journal's panel, and expects the same refunds
// from both.
void TestRefundsInReports::totalsWithAndWithoutRefunds()
{
    QFETCH(QList<int>, sales);
    QFETCH(QList<Refund>, refunds);
    QFETCH(QDateTime, closed);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(Expected, expected);
    QFETCH(QString, refundsText);
    QFETCH(QString, netText);

    ShiftFixture f;
    // Earlier than every sale and refund in the rows, the earliest being a sale at 21:00 on day
    // -1, so one shift holds the whole history.
    f.clock.set(at(-1, "20:00"));
    f.book.open(f.manager, tl(100));
    QList<qint64> keys;
    for (int day : sales) {
        // A sale of day -1 must come after the opening at 20:00, hence 21:00; the other sales are
        // made at 10:00 of their day.
        f.clock.set(at(day, day < 0 ? "21:00" : "10:00"));
        f.settle(30, tl(30));
        // Kept in the order of the sales column, which is what Refund::sale indexes.
        keys << f.lastSale();
    }
    // All the sales are settled before the first refund, so the clock may step back here: in "both
    // days" it goes from 10:00 to 00:30 of the same day. What counts is the time set when each
    // refund is written.
    for (const Refund& refund : refunds) {
        f.clock.set(refund.made);
        f.book.refund(keys.at(refund.sale), refund.amount, QStringLiteral("bozuk kulaklık"));
    }
    // Closing has to follow the refunds, since a refund needs an open shift. The count handed in
    // is empty because these rows check the report, not the drawer's difference.
    if (closed.isValid()) {
        f.clock.set(closed);
        f.book.close(f.manager, {});
    }

    const ReportTotals totals = ReportTotals::select(f.db, Day.addDays(from), Day.addDays(to));
    QCOMPARE(totals.count, expected.count);
    QCOMPARE(totals.received, expected.received);
    QCOMPARE(totals.refunds, expected.refunds);
    QCOMPARE(totals.refunded, expected.refunded);
    // The net is checked against the amounts first and as text below, so a failure tells a wrong
    // sum from wrong wording.
    QCOMPARE(totals.net(), Money::subtract(expected.received, expected.refunded));
    QCOMPARE(RefundSums::refundsText({totals.refunds, totals.refunded}), refundsText);
    QCOMPARE(RefundSums::netText(totals.net()), netText);
    // The journal's panel counts the same refunds.
    const DeletionJournal::Deletions panel = DeletionJournal::deletions(f.db, Day.addDays(from), Day.addDays(to));
    QCOMPARE(panel.refunds, expected.refunds);
    QCOMPARE(panel.refunded, expected.refunded);
}

// Builds a database from before the drawer: one settled account written directly into Rapor, then
// the drawer's tables removed. The sale must still be totalled, while the refund sums and the
// panel text stay empty instead of failing on a missing table.
void TestRefundsInReports::withoutTheDrawerTablesNothingIsRead()
{
    AccountFixture f;
    SettledAccounts::insert(f.db, Day, tl(30), tl(30), 0);
    for (const char* table : {"Vardiya", "VardiyaSayim", "KasaHareketi", "Kasiyer"})
        f.sql(QStringLiteral("drop table \"%1\"").arg(QLatin1String(table)));
    // The stored version goes down together with the tables, so the two agree. The check after it
    // makes sure that the database really counts as one without the drawer; otherwise the empty
    // results below would prove nothing.
    f.db.setSchemaVersion(Schema::VersionWithoutShifts);
    QVERIFY(!ShiftTables::exist(f.db));

    const ReportTotals totals = ReportTotals::select(f.db, Day, Day);
    // Only the sale's own amounts are left: one record with 30 TL as fee and 30 TL received, and
    // zero for what is owed and for the refunds.
    QCOMPARE(totals, (ReportTotals{1, tl(30), tl(30), 0, 0, 0}));
    QCOMPARE(RefundSums::made(f.db, Day, Day), RefundSums::Refunds{});
    QCOMPARE(DeletionJournal::deletionsText(DeletionJournal::deletions(f.db, Day, Day)), QString());
}

// Carries out one step that leaves the named kind of entry. A failing QVERIFY returns from this
// function only, so callers have to ask QTest::currentTestFailed() after each call. The Refund
// step also needs the caller to have opened a shift.
void TestRefundsInReports::take(ShiftFixture& f, Step step)
{
    switch (step) {
    case Step::SaleDeleted:
        f.settle(30, tl(30));
        // The sale was settled a moment ago, so the dataset is read again before the search. The
        // check on locate() keeps remove() from deleting whichever record happens to be current.
        f.rapor->refresh();
        QVERIFY(f.rapor->locate(QStringLiteral("Kod"), f.lastSale()));
        f.rapor->remove();
        break;
    case Step::OpenAccountDeleted: {
        const qint64 kod = f.open(QStringLiteral("Giden"));
        QVERIFY(AccountFlow::goToAccount(*f.hesap, kod));
        f.hesap->remove();
        break;
    }
    // Writes the approval record directly, with no guard involved. The approver is the manager,
    // and the action carries a cashier's name but no cashier key.
    case Step::Approval: {
        Transaction transaction(f.db);
        ManagerApproval::Action action;
        action.islem = QStringLiteral("PIN değiştirme");
        action.kasiyer = QStringLiteral("Mehmet");
        action.neden = QStringLiteral("unutmuş");
        ManagerApproval::record(f.db, *f.operators.byKod(f.manager), action);
        transaction.commit();
        break;
    }
    // Differs from Approval in that the cashier's key is the approver's own. The panel must not
    // count such a record as an approval.
    case Step::OwnAction: {
        Transaction transaction(f.db);
        ManagerApproval::Action action;
        action.islem = QStringLiteral("Satış silme");
        action.kasiyer = QStringLiteral("AYSE");
        action.kasiyerKod = f.manager;
        ManagerApproval::record(f.db, *f.operators.byKod(f.manager), action);
        transaction.commit();
        break;
    }
    case Step::AccountChanged: {
        const qint64 kod = f.open(QStringLiteral("Cem"), QStringLiteral("10:00:00"));
        // The new start of 10:45 must not lie ahead of the clock, so time moves on to 11:00. It
        // stays there for the steps that follow, still on the same day.
        f.clock.set(at(0, "11:00"));
        QVERIFY(AccountFlow::goToAccount(*f.hesap, kod));
        f.hesap->edit();
        f.hesap->field(QStringLiteral("Basla")).setValue(QStringLiteral("10:45:00"));
        f.hesap->post();
        break;
    }
    // Settles a sale of its own, so the 10 TL stays within the 30 received whatever steps ran
    // before.
    case Step::Refund:
        f.settle(30, tl(30));
        f.book.refund(f.lastSale(), tl(10), QStringLiteral("bozuk kulaklık"));
        break;
    }
}

void TestRefundsInReports::panelTellsEachKindApart_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QString>("text");
    QTest::newRow("a sale deleted") << QList<Step>{Step::SaleDeleted} << QStringLiteral("Silinen: 1 satış, 30 TL");
    QTest::newRow("an approval") << QList<Step>{Step::Approval} << QStringLiteral("1 onay");
    QTest::newRow("a Yönetici's own action is no approval") << QList<Step>{Step::OwnAction} << QString();
    QTest::newRow("an open account changed")
        << QList<Step>{Step::AccountChanged} << QStringLiteral("1 hesap değişikliği");
    QTest::newRow("a refund") << QList<Step>{Step::Refund} << QStringLiteral("1 iade, 10 TL");
    // Seven steps in mixed order. The two Approval steps add up to "2 onay", OwnAction adds
    // nothing, and the text keeps its own order, with deletions before "ayrıca" and the other
    // kinds after it, however the steps were arranged.
    QTest::newRow("deletions first, the rest apart")
        << QList<Step>{Step::Refund,   Step::AccountChanged, Step::OpenAccountDeleted,
                       Step::Approval, Step::OwnAction,      Step::SaleDeleted,
                       Step::Approval}
        << QStringLiteral("Silinen: 1 satış, 30 TL · 1 açık hesap; ayrıca 2 onay · 1 hesap değişikliği · "
                          "1 iade, 10 TL");
}

// Runs the row's steps on one day and compares the panel's whole text. The following day must then
// give an empty text, which shows that entries are not counted outside their day.
void TestRefundsInReports::panelTellsEachKindApart()
{
    QFETCH(QList<Step>, steps);
    QFETCH(QString, text);
    ShiftFixture f;
    f.clock.set(at(0, "09:00"));
    f.book.open(f.manager, tl(100));
    for (Step step : steps) {
        take(f, step);
        // Stops at the step that failed; without this the comparison below would add a second,
        // misleading failure.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(DeletionJournal::deletionsText(DeletionJournal::deletions(f.db, Day, Day)), text);
    // By the day each was done.
    QCOMPARE(DeletionJournal::deletionsText(DeletionJournal::deletions(f.db, Day.addDays(1), Day.addDays(1))),
             QString());
}

// At a counter with the guard every refund leaves its approval record: a Kasiyer's is an approval,
// a Yönetici's own is not; the refund counts once either way.
void TestRefundsInReports::aGuardedRefundCountsOnce_data()
{
    QTest::addColumn<bool>("byCashier");
    QTest::addColumn<QString>("text");
    QTest::newRow("a Kasiyer's, approved") << true << QStringLiteral("1 onay · 1 iade, 10 TL");
    QTest::newRow("a Yönetici's own") << false << QStringLiteral("1 iade, 10 TL");
}

// Makes the same refund as a Kasiyer with an approval and as a Yönetici without one. Both leave
// one approval record and one refund movement; the panel must count the refund once and the
// approval only for the Kasiyer.
void TestRefundsInReports::aGuardedRefundCountsOnce()
{
    QFETCH(bool, byCashier);
    QFETCH(QString, text);
    ShiftFixture f;
    std::optional<OperatorBook::Operator> signedIn = f.operators.byKod(byCashier ? f.cashier : f.manager);
    // The guard is given two functions, not values: one tells whether shifts are on, the other who
    // is signed in.
    auto guard =
        std::make_shared<ApprovalGuard>([&f] { return f.operators.shiftsOn(); }, [&] { return signedIn; });
    f.db.addWriteHook(guard);
    f.clock.set(at(0, "09:00"));
    f.book.open(byCashier ? f.cashier : f.manager, tl(100));
    f.settle(30, tl(30));
    if (byCashier) {
        // The approval holds for this block only and names the action, the approver and the
        // reason. scope.used() then shows that the refund really drew on it and did not pass for
        // another reason.
        ApprovalGuard::Scope scope(*guard, ApprovalGuard::Action::Refund,
                                   {*f.operators.byKod(f.manager), QStringLiteral("bozuk kulaklık")});
        f.book.refund(f.lastSale(), tl(10), QStringLiteral("bozuk kulaklık"));
        QVERIFY(scope.used());
    } else {
        f.book.refund(f.lastSale(), tl(10), QStringLiteral("bozuk kulaklık"));
    }
    // One approval record in both rows, so the difference between the two panel texts comes from
    // who acted, not from a record being absent.
    QCOMPARE(
        f.scalar(QStringLiteral("select count(*) from \"Gunluk\" where \"Tablo\" = 'Onay'")).toLongLong(), 1);
    QCOMPARE(DeletionJournal::deletionsText(DeletionJournal::deletions(f.db, Day, Day)), text);
}

// At a counter with the guard and a Yönetici signed in, each guarded action leaves its trace; a
// refund shows in the journal through it.
void TestRefundsInReports::theToolsJournalTellsEachKindInOneLine()
{
    ShiftFixture f;
    std::optional<OperatorBook::Operator> signedIn = f.operators.byKod(f.manager);
    f.db.addWriteHook(
        std::make_shared<ApprovalGuard>([&f] { return f.operators.shiftsOn(); }, [&] { return signedIn; }));
    f.clock.set(at(0, "09:00"));
    f.book.open(f.manager, tl(100));
    // Approval and OwnAction are left out because the guard writes the approval records itself
    // here. Refund comes last, so that lastSale() below still means the refunded sale.
    for (Step step : {Step::SaleDeleted, Step::OpenAccountDeleted, Step::AccountChanged, Step::Refund}) {
        take(f, step);
        if (QTest::currentTestFailed())
            return;
    }
    QString out;
    QString err;
    // The tool is run on the fixture's own database path and has to end with exit code 0.
    QCOMPARE(runDbTool({QStringLiteral("journal"), f.temp.path()}, &out, &err), 0);
    QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // As many lines as there are entries over an unlimited range: an entry broken over two lines,
    // or one left out, changes the number.
    QCOMPARE(lines.size(), qsizetype(DeletionJournal::entries(f.db.connection(), {}, {}).size()));
    // A date and time to the second, two spaces, then text that starts at once.
    const QRegularExpression stamped(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}  \\S"));
    for (const QString& line : lines)
        QVERIFY2(stamped.match(line).hasMatch(), qPrintable(line));
    // Each phrase has to be found in exactly one line. Besides the two deletions and the changed
    // start, each of the four guarded actions has its own approval line.
    for (const QString& said :
         {QStringLiteral("Rapor tablosundan silindi"), QStringLiteral("Hesap tablosundan silindi"),
          QStringLiteral("açık hesabı değiştirildi: Basla 10:00:00 → 10:45:00"),
          QStringLiteral("onay: Satış silme"), QStringLiteral("onay: Açık hesap silme"),
          QStringLiteral("onay: Açık hesabı değiştirme"),
          QStringLiteral("onay: İade; onaylayan: Ayşe Yılmaz")}) {
        QVERIFY2(lines.filter(said).size() == 1, qPrintable(said + QLatin1Char('\n') + out));
    }
    // first() has a line to return because the loop above found exactly one for the refund. That
    // line must also carry the amount and the key of the sale.
    QVERIFY2(lines.filter(QStringLiteral("onay: İade"))
                 .first()
                 .contains(QStringLiteral("İade 10 TL, satış Kod %1").arg(f.lastSale())),
             qPrintable(out));
}

QTEST_GUILESS_MAIN(TestRefundsInReports)
#include "TestRefundsInReports.moc"
