// What each operator did over a range of days: the sales of their shifts, the discounts of their
// settles for less, refunds, deletions, and the approvals given and received, each by its own day.
#include "OperatorDay.h"

#include "takings/ApprovalGuard.h"
#include "takings/OperatorSummary.h"

#include <QTest>

namespace {

// Turns the lines into the cells a reader sees, so one comparison covers the figures, their texts
// and the order of the operators.
QList<QStringList> summary(Database& db, const QDate& from, const QDate& to)
{
    QList<QStringList> rows;
    for (const OperatorSummary::Line& line : OperatorSummary::lines(db, from, to))
        rows << OperatorSummary::cells(line, Money::turkish());
    return rows;
}

// The line of an operator who did nothing. After name and role come the count and amount of sales,
// the discount, the count and amount of refunds, three figures for deletions, and the approvals
// given and received.
QStringList idle(const QString& name, const QString& role)
{
    return {name, role, "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
}

} // namespace

class TestOperatorSummary : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test treats rows added in this function as global data, and runs the test functions once
    // for each of them.
    void initTestCase_data() { TestServer::addEngineRows(); }

    void eachOperatorsDay_data();
    void eachOperatorsDay();
    void aSharedShortNameGoesToWhoseShiftWasOpen();
    void anInactiveOperatorShowsOnlyWithFigures();
    void theCountersOwnApprovalsAreRead();
};

void TestOperatorSummary::eachOperatorsDay_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QList<QStringList>>("expected");

    const QDate day = OperatorDay::day();
    const QStringList ayse15{"Ayşe Yılmaz", "Yönetici", "3", "60", "5", "0", "0", "0", "0", "1", "6", "0"};
    const QStringList mehmet15{"Mehmet", "Kasiyer", "2", "65", "15", "1", "5", "1", "35", "0", "0", "3"};
    const QStringList zeynep15{"Zeynep", "Kasiyer", "1", "60", "0", "1", "12,50", "0", "0", "1", "0", "2"};
    const QStringList ayse16{"Ayşe Yılmaz", "Yönetici", "0", "0", "0", "0", "0", "0", "0", "0", "1", "0"};
    const QStringList zeynep16{"Zeynep", "Kasiyer", "1", "18", "0", "0", "0", "0", "0", "0", "0", "1"};
    // The figures for both days are the sums of the single days. Ayşe's approvals given are 6 + 1
    // = 7; Zeynep has 1 + 1 sales worth 60 + 18 = 78 and 2 + 1 approvals received.
    const QStringList ayseBoth{"Ayşe Yılmaz", "Yönetici", "3", "60", "5", "0", "0", "0", "0", "1", "7", "0"};
    const QStringList zeynepBoth{"Zeynep", "Kasiyer", "2", "78", "0", "1", "12,50", "0", "0", "1", "0", "3"};
    const QList<QStringList> nothing{idle("Ayşe Yılmaz", "Yönetici"), idle("Mehmet", "Kasiyer"),
                                     idle("Zeynep", "Kasiyer")};

    // The 15th as its first and last day: what happened after midnight is out.
    QTest::newRow("the day") << day << day << QList<QStringList>{ayse15, mehmet15, zeynep15};
    QTest::newRow("the day as the last")
        << day.addDays(-3) << day << QList<QStringList>{ayse15, mehmet15, zeynep15};
    // Mehmet did nothing on this day but still has a line, since an active operator is listed even
    // with zeros.
    QTest::newRow("the day after") << day.addDays(1) << day.addDays(1)
                                   << QList<QStringList>{ayse16, idle("Mehmet", "Kasiyer"), zeynep16};
    QTest::newRow("the day before") << day.addDays(-1) << day.addDays(-1) << nothing;
    QTest::newRow("both days") << day << day.addDays(1) << QList<QStringList>{ayseBoth, mehmet15, zeynepBoth};
    // Null dates leave that end of the range open, so the result equals that of both days.
    QTest::newRow("open ends") << QDate() << QDate() << QList<QStringList>{ayseBoth, mehmet15, zeynepBoth};
}

void TestOperatorSummary::eachOperatorsDay()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QList<QStringList>, expected);
    // A fresh fixture replays its days for each row, so no range is read from data an earlier row
    // left behind.
    OperatorDay f;
    f.run();
    QCOMPARE(summary(f.db, from, to), expected);
}

// The journal names who was in charge by short name; two operators may share one.
void TestOperatorSummary::aSharedShortNameGoesToWhoseShiftWasOpen()
{
    OperatorDay f;
    // The new operator has a name of his own but the short name Mehmet, which the existing Mehmet
    // goes by too. The short name alone can therefore not tell them apart.
    const qint64 other = f.operators.add(QStringLiteral("Mehmet Kara"), OperatorBook::Role::Cashier,
                                         QStringLiteral("Mehmet"), cashierPin);
    f.at(0, 10, 0);
    f.shiftOf(other, QStringLiteral("Mehmet"));
    f.settle(20, OperatorDay::tl(20));
    f.at(0, 10, 5);
    // This removal happens at 10:05, inside the other operator's shift, which is what lets it be
    // credited to him.
    f.removeSale(f.lastSale());
    f.at(0, 10, 10);
    f.open(QStringLiteral("Sonra Silinen"));
    f.endShift(other);
    // Deleted with nobody's shift open: it cannot be told whose it was, so it is nobody's.
    f.at(0, 10, 20);
    // The name is the shared one again but the shift has ended, so there is no open shift to
    // decide between the two.
    f.signedIn = QStringLiteral("Mehmet");
    f.hesap->first();
    f.hesap->remove();
    // Makes sure the account is really gone. Otherwise the 0 expected for silinenHesap at the end
    // could simply mean that nothing was deleted.
    QCOMPARE(f.count(QStringLiteral("Hesap")), 0);

    const QList<OperatorSummary::Line> lines =
        OperatorSummary::lines(f.db, OperatorDay::day(), OperatorDay::day());
    // A failed QCOMPARE leaves the test, so the indexes used below are known to exist.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(1).ad, QStringLiteral("Mehmet"));
    QVERIFY(lines.at(1).isEmpty());
    QCOMPARE(lines.at(2).ad, QStringLiteral("Mehmet Kara"));
    // His one sale was deleted, so it counts among the deletions with its 20 and no longer among
    // the sales.
    QCOMPARE(lines.at(2).satisAdet, 0);
    QCOMPARE(lines.at(2).silinenSatis, 1);
    QCOMPARE(lines.at(2).silinenTutar, OperatorDay::tl(20));
    QCOMPARE(lines.at(2).silinenHesap, 0);
}

void TestOperatorSummary::anInactiveOperatorShowsOnlyWithFigures()
{
    OperatorDay f;
    f.at(0, 10, 0);
    f.shiftOf(f.zeynep, QStringLiteral("ZEYNEP"));
    f.settle(15, OperatorDay::tl(15));
    f.endShift(f.zeynep);
    // Both are disabled after the work is done. Zeynep keeps her line because of her sale of 15,
    // while Mehmet, with no figures, drops out.
    f.operators.disable(QStringLiteral("Zeynep"));
    f.operators.disable(QStringLiteral("Mehmet"));

    const QList<QStringList> rows = summary(f.db, OperatorDay::day(), OperatorDay::day());
    // The extra parentheses keep the macro from splitting its arguments at the commas between the
    // braces.
    QCOMPARE(rows,
             (QList<QStringList>{idle("Ayşe Yılmaz", "Yönetici"),
                                 {"Zeynep", "Kasiyer", "1", "15", "0", "0", "0", "0", "0", "0", "0", "0"}}));
    // On the next day Zeynep has no figures either, so the active operator is the one line left.
    QCOMPARE(summary(f.db, OperatorDay::day().addDays(1), OperatorDay::day().addDays(1)),
             QList<QStringList>{idle("Ayşe Yılmaz", "Yönetici")});
}

// The approvals the counter's guard writes, read as the summary reads its fixture's.
void TestOperatorSummary::theCountersOwnApprovalsAreRead()
{
    using Action = ApprovalGuard::Action;
    OperatorDay f;
    std::optional<OperatorBook::Operator> atCounter;
    // Both lambdas capture by reference, so the guard sees the operator assigned to atCounter
    // later on, not the empty value it has here.
    f.db.addWriteHook(
        std::make_shared<ApprovalGuard>([&] { return f.operators.shiftsOn(); }, [&] { return atCounter; }));
    // The pointer is dereferenced at once, so the guard must already have been added to the
    // database.
    ApprovalGuard& guard = *ApprovalGuard::of(f.db);
    const OperatorBook::Operator ayse = *f.operators.byKod(f.manager);

    f.at(0, 10, 0);
    f.shiftOf(f.cashier, QStringLiteral("Mehmet"));
    // Whoever is at the counter has to be changed along with the shift, because the guard asks for
    // the operator and the shift is opened separately.
    atCounter = f.operators.byKod(f.cashier);
    {
        // The approval covers the writes made while this object lives, so the block ends right
        // after the settle. The refund needs an approval of its own.
        ApprovalGuard::Scope approved(guard, Action::SettleShort, {ayse, QStringLiteral("tanıdık"), {}, {}});
        f.settle(40, OperatorDay::tl(32.5));
    }
    {
        ApprovalGuard::Scope approved(guard, Action::Refund, {ayse, QStringLiteral("bozuk"), {}, {}});
        f.book.refund(f.lastSale(), OperatorDay::tl(2.5), QStringLiteral("bozuk klavye"));
    }
    f.endShift(f.cashier);
    // Her own settle for less: traced, her discount, nobody's approval.
    f.at(0, 11, 0);
    f.shiftOf(f.manager, QStringLiteral("AYSE"));
    atCounter = ayse;
    f.settle(20, OperatorDay::tl(15));
    f.endShift(f.manager);

    // Ayşe gave two approvals, for the settle and the refund, and Mehmet received both. His
    // discount is 40 - 32.5 = 7,50. Hers is 20 - 15 = 5 and adds to neither approval count.
    QCOMPARE(
        summary(f.db, OperatorDay::day(), OperatorDay::day()),
        (QList<QStringList>{{"Ayşe Yılmaz", "Yönetici", "1", "20", "5", "0", "0", "0", "0", "0", "2", "0"},
                            {"Mehmet", "Kasiyer", "1", "40", "7,50", "1", "2,50", "0", "0", "0", "0", "2"},
                            idle("Zeynep", "Kasiyer")}));
}

QTEST_GUILESS_MAIN(TestOperatorSummary)
#include "TestOperatorSummary.moc"
