// What can take money out of the books needs a Yönetici at the counter or one's approval: each
// guarded write, done by a Kasiyer without approval, with approval, by a Yönetici, and with shifts
// off. Refused, nothing changes; done, the journal holds the approval with both values and the
// reason in the write's own transaction.
#include "ShiftFixture.h"

#include "base/Money.h"
#include "store/Dataset.h"
#include "takings/ApprovalGuard.h"
#include "takings/ManagerApproval.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlRecord>
#include <QTest>
#include <functional>

namespace {

using Action = ApprovalGuard::Action;

// Lets the cases write amounts in lira, fractions included, such as tl(0.5) for a tariff, where
// the fields hold scaled integers.
qint64 tl(double lira)
{
    return Money::fromDouble(lira);
}

// Decides three things in guardedWrites: whether the fixture has operators, who is signed in
// during the act, and whether an approval scope is open.
enum class Who
{
    CashierAlone,
    CashierApproved,
    Manager,
    // No operators exist and signedIn stays empty; the write must pass and leave no approval.
    ShiftsOff
};

// Puts an ApprovalGuard on the fixture's database as a write hook, so the writes made by the cases
// meet it without calling it themselves.
struct GuardFixture : ShiftFixture
{
    // The guard asks for this through a lambda, so a test changes who is at the counter by
    // assigning here, even after the guard was built.
    std::optional<OperatorBook::Operator> signedIn;
    // Shared with the database's hooks; kept here as well because a test needs the guard itself to
    // open a Scope on it.
    std::shared_ptr<ApprovalGuard> guard;

    explicit GuardFixture(bool withOperators) : ShiftFixture(withOperators)
    {
        // edit() works on the first record of a table, so the settings case needs an Ayarlar row
        // to exist.
        if (count(QStringLiteral("Ayarlar")) == 0)
            temp.insert(QStringLiteral("Ayarlar"), {{QStringLiteral("Unvan"), QStringLiteral("Kafe")}});
        // Both lambdas hold this, so the fixture must stay where it was built: a copied or moved
        // one would leave the guard asking the old object.
        guard = std::make_shared<ApprovalGuard>([this] { return operators.shiftsOn(); },
                                                [this] { return signedIn; });
        db.addWriteHook(guard);
        // Refunds need an open shift, and a shift needs an operator. It is opened with the guard
        // already installed and nobody signed in.
        if (withOperators)
            book.open(manager, tl(100));
    }

    // Everything the guarded writes could touch, as text, to show that a refusal changed nothing.
    QString snapshot() const
    {
        QString all;
        // Gunluk is in the list so that a refusal must leave the journal alone as well. A newly
        // guarded table has to be added here, or the before and after comparisons will not notice
        // it.
        for (const char* table : {"Hesap", "Rapor", "Ayarlar", "Bilgisayar", "Ucretler", "KasaHareketi", "Gunluk"}) {
            // A fixed order by the first column keeps two snapshots of the same data equal as
            // text.
            QSqlQuery query = sql(QStringLiteral("select * from \"%1\" order by 1").arg(table));
            while (query.next()) {
                for (int i = 0; i < query.record().count(); ++i)
                    all += query.value(i).toString() + QLatin1Char('|');
                all += QLatin1Char('\n');
            }
        }
        return all;
    }

    // Approvals are journal rows whose Tablo is Onay, with the details as JSON in Kayit. They come
    // in order of Kod, and guardedWrites takes the last one as the newest.
    QList<QJsonObject> approvals() const
    {
        QList<QJsonObject> found;
        QSqlQuery query = sql(QStringLiteral("select \"Kayit\" from \"Gunluk\" where \"Tablo\" = 'Onay' order by \"Kod\""));
        while (query.next())
            found << QJsonDocument::fromJson(query.value(0).toString().toUtf8()).object();
        return found;
    }

    // Changes one column of the table's first record. It goes through a Dataset on db, where the
    // guard is hooked in.
    void edit(const QString& table, const QString& column, const QVariant& value)
    {
        Dataset data(db, table);
        data.open();
        data.first();
        data.edit();
        data.field(column).setValue(value);
        data.post();
    }

    // All fields are set before the single post, so the guard meets one complete insert.
    void append(const QString& table, const QVariantMap& values)
    {
        Dataset data(db, table);
        data.open();
        data.append();
        for (auto it = values.begin(); it != values.end(); ++it)
            data.field(it.key()).setValue(it.value());
        data.post();
    }
};

// What each case prepares (not guarded) and then does (guarded).
struct Case
{
    // The action the guard is expected to see in the write; it also selects the refusal text, the
    // approval scope and the action text compared later.
    Action action;
    // Runs before the snapshot is taken, with the manager signed in when there are operators, so
    // its own writes count neither as a change nor as the approval looked for.
    std::function<void(GuardFixture&)> prepare;
    std::function<void(GuardFixture&)> act;
    // A deletion has only a value before, an insert only one after, an edit both.
    bool hasBefore; // the record keeps a value before
    bool hasAfter;  // and one after
};

// Names are matched as text with those listed in guardedWrites_data, so a name changed in one
// place must be changed in the other.
Case caseOf(const QString& name)
{
    if (name == QLatin1String("sale deleted"))
        return {Action::DeleteSale, [](GuardFixture& f) { f.settle(30, tl(30)); },
                [](GuardFixture& f) {
                    f.rapor->refresh();
                    f.rapor->first();
                    f.rapor->remove();
                },
                true, false};
    if (name == QLatin1String("open account deleted"))
        return {Action::DeleteAccount, [](GuardFixture& f) { f.open(QStringLiteral("Ali"), QStringLiteral("10:00:00")); },
                [](GuardFixture& f) {
                    f.hesap->first();
                    f.hesap->remove();
                },
                true, false};
    if (name == QLatin1String("start moved an hour later"))
        return {Action::ChangeAccount, [](GuardFixture& f) { f.open(QStringLiteral("Ali"), QStringLiteral("10:00:00")); },
                [](GuardFixture& f) {
                    f.hesap->first();
                    f.hesap->edit();
                    // Moving the start from 10:00 to 11:00 takes an hour off the time to be
                    // charged. A move the other way, to 09:30, passes unguarded in a later test.
                    f.hesap->field(Schema::Hesap::Basla).setValue(QStringLiteral("11:00:00"));
                    f.hesap->post();
                },
                true, true};
    if (name == QLatin1String("tariff price lowered"))
        return {Action::ChangeAccount, [](GuardFixture& f) { f.open(QStringLiteral("Ali"), QStringLiteral("10:00:00")); },
                [](GuardFixture& f) {
                    f.hesap->first();
                    f.hesap->edit();
                    f.hesap->field(Schema::Hesap::SecimUcret).setMoney(tl(0.5));
                    f.hesap->post();
                },
                true, true};
    if (name == QLatin1String("settled for less"))
        return {Action::SettleShort,
                [](GuardFixture& f) {
                    const qint64 kod = f.open(QStringLiteral("Ali"), QStringLiteral("10:00:00"));
                    AccountFlow::markClosing(*f.hesap, kod, 30, f.clock.now());
                    // The fee is 30 and 20 is received, so the account is 10 short. This is posted
                    // during preparation, which leaves the settle as the one guarded step.
                    f.hesap->field(Schema::Hesap::Alinan).setMoney(tl(20));
                    AccountFlow::recomputeRemaining(*f.hesap);
                    f.hesap->post();
                },
                [](GuardFixture& f) {
                    f.hesap->first();
                    AccountFlow::settleAccount(f.db, *f.hesap, *f.rapor, f.hesap->field(Schema::Hesap::Kod).asInteger(),
                                               30);
                },
                true, true};
    if (name == QLatin1String("refund"))
        return {Action::Refund, [](GuardFixture& f) { f.settle(30, tl(30)); },
                [](GuardFixture& f) { f.book.refund(f.lastSale(), tl(10), QStringLiteral("bozuk kulaklık")); }, false,
                true};
    if (name == QLatin1String("settings saved"))
        return {Action::SaveSettings, [](GuardFixture&) {},
                [](GuardFixture& f) { f.edit(Schema::Ayarlar::Table, Schema::Ayarlar::Yuvarla, tl(5)); }, true, true};
    if (name == QLatin1String("computer added"))
        return {Action::ChangeComputers, [](GuardFixture&) {},
                [](GuardFixture& f) {
                    f.append(Schema::Bilgisayar::Table, {{Schema::Bilgisayar::Bilgisayar, QStringLiteral("PC9")}});
                },
                false, true};
    if (name == QLatin1String("tariff changed"))
        return {Action::ChangeTariffs,
                [](GuardFixture& f) {
                    // Adding the tariff is a guarded write too, so this preparation leaves an
                    // approval of its own when the manager does it.
                    f.append(Schema::Ucretler::Table,
                             {{Schema::Ucretler::Secim, QStringLiteral("Gece")}, {Schema::Ucretler::Ucret, tl(0.5)}});
                },
                [](GuardFixture& f) {
                    Dataset tariffs(f.db, Schema::Ucretler::Table);
                    tariffs.open();
                    // Located by name because other tariffs may come first. QVERIFY returns only
                    // from this lambda: on failure the edit is skipped, but guardedWrites goes on
                    // to its next line.
                    QVERIFY(tariffs.locate(Schema::Ucretler::Secim, QStringLiteral("Gece")));
                    tariffs.edit();
                    tariffs.field(Schema::Ucretler::Ucret).setMoney(tl(0.25));
                    tariffs.post();
                },
                true, true};
    // Reached for "tariff added" and for any name not matched above.
    return {Action::ChangeTariffs, [](GuardFixture&) {},
            [](GuardFixture& f) {
                f.append(Schema::Ucretler::Table,
                         {{Schema::Ucretler::Secim, QStringLiteral("Gece")}, {Schema::Ucretler::Ucret, tl(0.5)}});
            },
            false, true};
}

} // namespace

// Each test builds its own GuardFixture, so grants, sign-ins and written rows do not carry over
// from one row of data to the next.
class TestApprovalGuard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestServer::addEngineRows(); }

    void guardedWrites_data();
    void guardedWrites();
    void unguardedWritesPassWithoutATrace();
    void aGrantStandsOnlyForItsAction();
};

void TestApprovalGuard::guardedWrites_data()
{
    QTest::addColumn<QString>("name");
    // The enum travels as an int, a type Qt Test already knows, and is cast back in the test.
    QTest::addColumn<int>("who");
    const QStringList names{QStringLiteral("sale deleted"),     QStringLiteral("open account deleted"),
                            QStringLiteral("start moved an hour later"), QStringLiteral("tariff price lowered"),
                            QStringLiteral("settled for less"), QStringLiteral("refund"),
                            QStringLiteral("settings saved"),   QStringLiteral("computer added"),
                            QStringLiteral("tariff added"),     QStringLiteral("tariff changed")};
    const QList<std::pair<Who, const char*>> whos{{Who::CashierAlone, "cashier alone"},
                                                  {Who::CashierApproved, "cashier approved"},
                                                  {Who::Manager, "manager"},
                                                  {Who::ShiftsOff, "shifts off"}};
    for (const QString& name : names) {
        // Ten writes by four situations, less the skipped refund, give 39 rows, each run for every
        // engine row.
        for (const auto& [who, text] : whos) {
            // A refund needs an open shift: there is none without operators.
            if (name == QLatin1String("refund") && who == Who::ShiftsOff)
                continue;
            QTest::addRow("%s, %s", qPrintable(name), text) << name << int(who);
        }
    }
}

// The order matters: sign in the manager, prepare, hand the counter to the cashier, take the
// snapshot, then act. A snapshot taken earlier would count the preparation as a change.
void TestApprovalGuard::guardedWrites()
{
    QFETCH(QString, name);
    QFETCH(int, who);
    const Who by = Who(who);
    GuardFixture f(by != Who::ShiftsOff);
    const Case c = caseOf(name);
    // The sale to delete or refund was settled by the manager; then the cashier is at the counter.
    if (by != Who::ShiftsOff)
        f.signedIn = f.operators.byKod(f.manager);
    c.prepare(f);
    if (by == Who::CashierAlone || by == Who::CashierApproved)
        f.signedIn = f.operators.byKod(f.cashier);
    // Preparation may already have recorded approvals, as "tariff changed" does, so later checks
    // compare with this list and not with an empty one.
    const QList<QJsonObject> approvalsBefore = f.approvals();
    const QString before = f.snapshot();

    if (by == Who::CashierAlone) {
        // Caught by hand instead of with QVERIFY_THROWS_EXCEPTION because the message must be
        // compared with the refusal text for this action.
        try {
            c.act(f);
            QFAIL("the cashier's write went through without approval");
        } catch (const KorvelantError& error) {
            QCOMPARE(error.message(), ApprovalGuard::refusalText(c.action));
        }
        // The journal is part of the snapshot, so this also shows that a refused write leaves no
        // approval behind.
        QCOMPARE(f.snapshot(), before);
        return;
    }
    if (by == Who::CashierApproved) {
        // The grant lasts as long as this object, so the write and the used() check have to stay
        // inside the block.
        ApprovalGuard::Scope scope(*f.guard, c.action, {*f.operators.byKod(f.manager), QStringLiteral("müşteri şikâyeti")});
        c.act(f);
        QVERIFY(scope.used());
    } else {
        c.act(f);
    }
    QVERIFY(f.snapshot() != before);
    const QList<QJsonObject> approvals = f.approvals();
    if (by == Who::ShiftsOff) {
        QCOMPARE(approvals, approvalsBefore);
        return;
    }
    // One guarded write makes one approval, also for the manager, who needs no scope but is still
    // recorded.
    QCOMPARE(approvals.size(), approvalsBefore.size() + 1);
    const QJsonObject record = approvals.last();
    QCOMPARE(record.value("Islem").toString(), ApprovalGuard::actionText(c.action));
    QCOMPARE(record.value("Yonetici").toString(), QStringLiteral("Ayşe Yılmaz"));
    QCOMPARE(record.value("YoneticiKod").toInteger(), f.manager);
    // A manager's own write names the manager both as the one asking and as the one approving, and
    // has no reason; a cashier's names both people.
    const qint64 asking = by == Who::Manager ? f.manager : f.cashier;
    QCOMPARE(record.value("KasiyerKod").toInteger(), asking);
    QCOMPARE(record.value("Neden").toString(), by == Who::Manager ? QString() : QStringLiteral("müşteri şikâyeti"));
    QCOMPARE(!record.value("Once").toString().isEmpty(), c.hasBefore);
    QCOMPARE(!record.value("Sonra").toString().isEmpty(), c.hasAfter);
    // Turned back into text because read() takes the stored form, which tests the reader on a
    // record the guard has written.
    const ManagerApproval::Recorded read = ManagerApproval::read(QString::fromUtf8(QJsonDocument(record).toJson()));
    if (c.action == Action::SettleShort) {
        // For a short settle the record keeps both sums: 30 calculated and 20 actually charged.
        QCOMPARE(read.hesaplanan, std::optional<qint64>(tl(30)));
        QCOMPARE(read.ucret, std::optional<qint64>(tl(20)));
    }
    if (c.action == Action::Refund)
        QCOMPARE(read.tutar, std::optional<qint64>(tl(10)));
    // A tariff changed is named by what it was stored as, not only by the columns that change.
    if (name == QLatin1String("tariff changed"))
        QCOMPARE(record.value("Once").toString(), QStringLiteral("Gece: Ucret 0,50 TL"));
}

// The cashier is signed in throughout and no scope is opened, so a guard that refused one of these
// writes would throw and fail the test.
void TestApprovalGuard::unguardedWritesPassWithoutATrace()
{
    GuardFixture f(true);
    f.signedIn = f.operators.byKod(f.cashier);
    // Opening, a start moved earlier, a settle for the whole fee (or more, with change): a cashier's
    // daily work.
    f.open(QStringLiteral("Ali"), QStringLiteral("10:00:00"));
    f.hesap->first();
    f.hesap->edit();
    // An earlier start lengthens the time to be charged, so no money is taken out; the changed
    // name in the same post must not trigger the guard either.
    f.hesap->field(Schema::Hesap::Basla).setValue(QStringLiteral("09:30:00"));
    f.hesap->field(Schema::Hesap::Kullanici).setValue(QStringLiteral("Ali Veli"));
    f.hesap->post();
    f.settle(30, tl(30));
    // 50 received for a fee of 30 is more than is due, so it does not count as settling short.
    f.settle(30, tl(50));
    QVERIFY(f.approvals().isEmpty());
}

// Tries a grant in two wrong ways: for another action while its scope is open, and for its own
// action after the scope has ended.
void TestApprovalGuard::aGrantStandsOnlyForItsAction()
{
    GuardFixture f(true);
    // The manager settles the sale, then the cashier takes over before the snapshot, as in
    // guardedWrites.
    f.signedIn = f.operators.byKod(f.manager);
    f.settle(30, tl(30));
    f.signedIn = f.operators.byKod(f.cashier);
    const QString before = f.snapshot();
    {
        ApprovalGuard::Scope scope(*f.guard, Action::Refund, {*f.operators.byKod(f.manager), QStringLiteral("iade")});
        f.rapor->refresh();
        f.rapor->first();
        // The scope covers a refund, and deleting a sale is a different action, so the open grant
        // does not help.
        QVERIFY_THROWS_EXCEPTION(KorvelantError, f.rapor->remove());
        // A refused write must not use up the grant.
        QVERIFY(!scope.used());
    }
    QCOMPARE(f.snapshot(), before);
    // Gone with its scope: the next refund is the cashier's alone again.
    QVERIFY_THROWS_EXCEPTION(KorvelantError, f.book.refund(f.lastSale(), tl(10), QStringLiteral("iade")));
    // Compared with the snapshot from before the scope, so neither attempt has left a trace.
    QCOMPARE(f.snapshot(), before);
}

QTEST_GUILESS_MAIN(TestApprovalGuard)
#include "TestApprovalGuard.moc"
