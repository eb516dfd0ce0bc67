// Several counters on one server: each has its own connection and its own datasets, and none of
// them may settle an account twice, overwrite what another wrote since it read it, or pass the
// limits of the open accounts.
#include "AccountFixture.h"

#include "base/Money.h"

#include <QLocale>
#include <QTest>
#include <QThread>
#include <atomic>
#include <functional>

namespace {

// A second counter: its own connection to the same database, its own Hesap and Rapor datasets.
struct Counter
{
    explicit Counter(const QString& address)
        : db(address), hesap(db, QStringLiteral("Hesap")), rapor(db, QStringLiteral("Rapor"))
    {
        hesap.open();
        rapor.open();
    }
    Database db;
    Dataset hesap;
    Dataset rapor;
};

// Runs step on a thread of its own with a counter of its own, started together with the caller's
// step; returns the message it raised, or an empty text when it succeeded.
class CounterThread : public QThread
{
public:
    CounterThread(QString address, std::function<void(Counter&)> step, std::atomic<int>& ready)
        : m_address(std::move(address)), m_step(std::move(step)), m_ready(ready)
    {
    }
    QString error;

protected:
    void run() override
    {
        try {
            Counter counter(m_address);
            ++m_ready;
            while (m_ready.load() < 2)
                QThread::yieldCurrentThread();
            m_step(counter);
        } catch (const KorvelantError& e) {
            error = e.message();
        }
    }

private:
    QString m_address;
    std::function<void(Counter&)> m_step;
    std::atomic<int>& m_ready;
};

AccountFlow::AccountEntry entryFor(const QString& user)
{
    AccountFlow::AccountEntry entry;
    entry.Kullanici = user;
    entry.Bilgisayar = QStringLiteral("PC1");
    entry.Secim = QStringLiteral("Normal");
    entry.SecimUcret = 1500000;
    return entry;
}

// What another counter does to a record after this one read it: the statement, and whether the
// record is gone afterwards.
struct CrossedEdit
{
    const char* name;
    const char* elsewhere;
    bool gone;
};

// The rows of a crossed-edit test: every case on a file and on the server.
void addCrossedEditRows(const QList<CrossedEdit>& cases)
{
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<bool>("gone");
    for (const auto engine : {Schema::Engine::SQLite, Schema::Engine::PostgreSQL}) {
        const char* where = engine == Schema::Engine::SQLite ? "file" : "server";
        for (const CrossedEdit& crossed : cases)
            QTest::addRow("%s: %s", where, crossed.name)
                << int(engine) << QString::fromUtf8(crossed.elsewhere) << crossed.gone;
    }
}

// Both counters run their step at the same moment; returns each one's message, empty on success.
QPair<QString, QString> race(const QString& address, const std::function<void(Counter&)>& step)
{
    std::atomic<int> ready{0};
    CounterThread first(address, step, ready);
    CounterThread second(address, step, ready);
    first.start();
    second.start();
    first.wait();
    second.wait();
    return {first.error, second.error};
}

} // namespace

class TestCounters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void settledAtAnotherCounterIsNotSettledAgain();
    void settleRaceHasOneWinner();
    void crossedEditIsRefusedAndReadAgain_data();
    void crossedEditIsRefusedAndReadAgain();
    void unchangedRecordIsWritten();
    void settingsCrossedEditIsRefusedAndReadAgain_data();
    void settingsCrossedEditIsRefusedAndReadAgain();
    void boardRowsHoldAcrossCounters();
    void ceilingHoldsInARace();
};

void TestCounters::settledAtAnotherCounterIsNotSettledAgain()
{
    AccountFixture f(Schema::Engine::PostgreSQL);
    const qint64 kod = f.open(QStringLiteral("Cem"), QStringLiteral("14:05:00"));
    Counter other(f.temp.path());
    f.clock.set(QDateTime(f.clock.now().date(), QTime(15, 0, 0)));
    QVERIFY(AccountFlow::markClosing(other.hesap, kod, 15, f.clock.now()));
    QVERIFY(AccountFlow::markClosing(*f.hesap, kod, 15, f.clock.now()));

    AccountFlow::settleAccount(other.db, other.hesap, other.rapor, kod, 15);
    try {
        AccountFlow::settleAccount(f.db, *f.hesap, *f.rapor, kod, 15);
        QFAIL("settled twice");
    } catch (const RecordConflict& e) {
        QCOMPARE(e.kind(), RecordConflict::Kind::Gone);
        QVERIFY2(e.message().contains(QStringLiteral("başka bir kasada kapatılmış")),
                 qPrintable(e.message()));
    }
    QCOMPARE(f.count("Rapor"), 1);
    QCOMPARE(f.count("Hesap"), 0);
    // This counter's datasets were read again: the account is gone here too.
    QCOMPARE(f.hesap->recordCount(), 0);
    QCOMPARE(f.rapor->recordCount(), 1);
    QVERIFY(!f.hesap->isEditing());
}

void TestCounters::settleRaceHasOneWinner()
{
    AccountFixture f(Schema::Engine::PostgreSQL);
    for (int round = 0; round < 20; ++round) {
        const qint64 kod = f.open(QStringLiteral("Yarış %1").arg(round), QStringLiteral("14:05:00"));
        // Half the rounds settle a stored account, half one whose fee is still pending.
        const bool pending = round % 2 == 0;
        const QDateTime at(f.clock.now().date(), QTime(15, 0, 0));
        const auto [first, second] = race(f.temp.path(), [&](Counter& counter) {
            if (pending)
                AccountFlow::markClosing(counter.hesap, kod, 15, at);
            else
                AccountFlow::goToAccount(counter.hesap, kod);
            AccountFlow::settleAccount(counter.db, counter.hesap, counter.rapor, kod, 15);
        });
        QVERIFY2(first.isEmpty() != second.isEmpty(), qPrintable(first + QLatin1String(" / ") + second));
        const QString loser = first.isEmpty() ? second : first;
        QVERIFY2(loser.contains(QStringLiteral("başka bir kasada kapatılmış")), qPrintable(loser));
        QCOMPARE(f.count("Rapor"), round + 1);
        QCOMPARE(f.count("Hesap"), 0);
        f.hesap->refresh();
    }
}

void TestCounters::crossedEditIsRefusedAndReadAgain_data()
{
    addCrossedEditRows({{"changed", "update \"Hesap\" set \"Kullanici\" = 'Öteki'", false},
                        {"emptied", "update \"Hesap\" set \"Bitir\" = '15:00:00'", false},
                        {"deleted", "delete from \"Hesap\"", true}});
}

void TestCounters::crossedEditIsRefusedAndReadAgain()
{
    QFETCH(int, engine);
    QFETCH(QString, elsewhere);
    QFETCH(bool, gone);
    AccountFixture f{Schema::Engine(engine)};
    f.open(QStringLiteral("Cem"), QStringLiteral("14:05:00"));
    f.hesap->first();
    f.hesap->edit();
    f.hesap->field(QStringLiteral("Alinan")).setMoney(Money::fromWhole(5));
    // Another counter writes the record after this one read it.
    f.sql(elsewhere);
    try {
        f.hesap->post();
        QFAIL("the crossed edit was written");
    } catch (const RecordConflict& e) {
        QCOMPARE(e.kind(), gone ? RecordConflict::Kind::Gone : RecordConflict::Kind::Changed);
        QVERIFY2(e.message().contains(QStringLiteral("başka bir kasada")), qPrintable(e.message()));
    }
    QVERIFY(!f.hesap->isEditing());
    QCOMPARE(f.hesap->recordCount(), gone ? 0 : 1);
    if (!gone) {
        // Read again as the other counter left it; this counter's amount was not written.
        QCOMPARE(f.hesap->field(QStringLiteral("Kullanici")).asString(),
                 f.scalar("select \"Kullanici\" from \"Hesap\"").toString());
        QCOMPARE(f.hesap->field(QStringLiteral("Bitir")).asString(),
                 f.scalar("select \"Bitir\" from \"Hesap\"").toString());
        QVERIFY(f.scalar("select \"Alinan\" from \"Hesap\"").isNull());
    }
}

void TestCounters::unchangedRecordIsWritten()
{
    // Empty columns, money and dates compare equal to what was read on both engines.
    for (const auto engine : {Schema::Engine::SQLite, Schema::Engine::PostgreSQL}) {
        AccountFixture f(engine);
        f.open(QStringLiteral("Cem"), QStringLiteral("14:05:00"));
        for (int round = 1; round <= 3; ++round) {
            f.hesap->first();
            f.hesap->edit();
            f.hesap->field(QStringLiteral("Alinan")).setMoney(Money::fromWhole(round));
            f.hesap->post();
            QCOMPARE(f.scalar("select \"Alinan\" from \"Hesap\"").toLongLong(), Money::fromWhole(round));
        }
    }
}

void TestCounters::settingsCrossedEditIsRefusedAndReadAgain_data()
{
    addCrossedEditRows({{"changed", "update \"Ayarlar\" set \"Unvan\" = 'Öteki Kafe'", false},
                        {"deleted", "delete from \"Ayarlar\"", true}});
}

void TestCounters::settingsCrossedEditIsRefusedAndReadAgain()
{
    // The settings record has no key of its own; on a server every write moves it.
    QFETCH(int, engine);
    QFETCH(QString, elsewhere);
    QFETCH(bool, gone);
    AccountFixture f{Schema::Engine(engine)};
    Dataset ayarlar(f.db, QStringLiteral("Ayarlar"));
    ayarlar.open();
    QCOMPARE(ayarlar.recordCount(), 1);
    // Written here once, so its place is no longer the one the table was made with.
    ayarlar.edit();
    ayarlar.field(QStringLiteral("Yetkili")).setString(QStringLiteral("Ayşe"));
    ayarlar.post();
    ayarlar.edit();
    ayarlar.field(QStringLiteral("Yetkili")).setString(QStringLiteral("Cem"));
    f.sql(elsewhere);
    try {
        ayarlar.post();
        QFAIL("the crossed edit was written");
    } catch (const RecordConflict& e) {
        QCOMPARE(e.kind(), gone ? RecordConflict::Kind::Gone : RecordConflict::Kind::Changed);
        QVERIFY2(e.message().contains(gone ? QStringLiteral("başka bir kasada silinmiş")
                                           : QStringLiteral("başka bir kasada değiştirilmiş")),
                 qPrintable(e.message()));
    }
    QVERIFY(!ayarlar.isEditing());
    QCOMPARE(ayarlar.recordCount(), gone ? 0 : 1);
    if (!gone) {
        QCOMPARE(ayarlar.field(QStringLiteral("Unvan")).asString(), QStringLiteral("Öteki Kafe"));
        QCOMPARE(ayarlar.field(QStringLiteral("Yetkili")).asString(), QStringLiteral("Ayşe"));
        // Read again as it stands, the next edit is written.
        ayarlar.edit();
        ayarlar.field(QStringLiteral("Yetkili")).setString(QStringLiteral("Cem"));
        ayarlar.post();
        QCOMPARE(f.scalar("select \"Yetkili\" from \"Ayarlar\"").toString(), QStringLiteral("Cem"));
        QCOMPARE(f.scalar("select \"Unvan\" from \"Ayarlar\"").toString(), QStringLiteral("Öteki Kafe"));
    }
}

void TestCounters::boardRowsHoldAcrossCounters()
{
    AccountFixture f(Schema::Engine::PostgreSQL);
    f.open(QStringLiteral("Bir"));
    Counter other(f.temp.path());
    // Both counters see one free row of three and start a new account.
    AccountFlow::appendAccount(other.hesap, QString(), f.clock.now(), 3);
    AccountFlow::appendAccount(*f.hesap, QString(), f.clock.now(), 3);
    f.hesap->field(QStringLiteral("Kullanici")).setString(QStringLiteral("İki"));
    AccountFlow::storeNewAccount(*f.hesap, f.clock.now().date(), 3);
    other.hesap.field(QStringLiteral("Kullanici")).setString(QStringLiteral("Üç"));
    AccountFlow::storeNewAccount(other.hesap, f.clock.now().date(), 3);
    // The third row is taken now; the other counter's account would lie below it.
    AccountFlow::appendAccount(other.hesap, QString(), f.clock.now(), 3);
    AccountFlow::appendAccount(*f.hesap, QString(), f.clock.now(), 4);
    other.hesap.field(QStringLiteral("Kullanici")).setString(QStringLiteral("Dört"));
    f.hesap->field(QStringLiteral("Kullanici")).setString(QStringLiteral("Dört"));
    QVERIFY_THROWS_EXCEPTION(KorvelantError,
                             AccountFlow::storeNewAccount(other.hesap, f.clock.now().date(), 3));
    QCOMPARE(f.count("Hesap"), 3);
    QCOMPARE(other.hesap.state(), Dataset::State::Insert); // still pending, as any refused store
    AccountFlow::storeNewAccount(*f.hesap, f.clock.now().date(), 4);
    QCOMPARE(f.count("Hesap"), 4);
}

void TestCounters::ceilingHoldsInARace()
{
    AccountFixture f(Schema::Engine::PostgreSQL);
    const int capacity = AccountFlow::capacity();
    for (int i = 0; i < capacity - 1; ++i)
        f.sql(QStringLiteral("insert into \"Hesap\" (\"Kullanici\", \"Basla\") values (?, '14:05:00')"),
              {QStringLiteral("Dolu %1").arg(i)});
    const QDateTime now = f.clock.now();
    const auto [first, second] = race(f.temp.path(), [now](Counter& counter) {
        AccountFlow::openAccount(counter.hesap, QString(), now, entryFor(QStringLiteral("Son")));
    });
    QVERIFY2(first.isEmpty() != second.isEmpty(), qPrintable(first + QLatin1String(" / ") + second));
    const QString refused = first.isEmpty() ? second : first;
    QVERIFY2(refused.contains(QStringLiteral("en fazla %1 hesap").arg(capacity)), qPrintable(refused));
    QCOMPARE(f.count("Hesap"), capacity);
}

QTEST_GUILESS_MAIN(TestCounters)
#include "TestCounters.moc"
