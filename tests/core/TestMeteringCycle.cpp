/*
 * Drives a metering cycle tick by tick against a temporary database, a clock set by hand, and view
 * and sound doubles that record what they are told. A test opens accounts on the in-memory board,
 * sets the time, ticks, and compares the recorded cells, totals, saves and alarms with fees worked
 * out by hand. One tick meters at most one account, and the tick that handles the last one also
 * shows the total, saves and returns the cursor to row 1. So the number of ticks in a test decides
 * how far a pass has got. The fixture is rebuilt for each test and data row.
 */
#include "ManualClock.h"
#include "RecordingMeteringView.h"
#include "RecordingSounds.h"
#include "TempDatabase.h"

#include "base/Clock.h"
#include "board/Board.h"
#include "board/FeeCalculator.h"
#include "board/MeteringCycle.h"
#include "board/NumberFormat.h"
#include "board/Sounds.h"

#include <QSqlDriver>
#include <QTest>
#include <memory>
#include <sqlite3.h>

namespace {
// A fixed date, stored in each account that addAccount opens, so elapsed times depend on the
// manual clock alone and not on the day the tests run.
const QDate Today(2024, 3, 21);

QDateTime at(const QString& time, const QDate& date = Today)
{
    return QDateTime(date, QTime::fromString(time, QStringLiteral("HH:mm:ss")));
}
} // namespace

class TestMeteringCycle : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void workedExamples_data();
    void workedExamples();
    void paintsTheRowInOrder();
    void passOverThreeAccounts();
    void moneyLimit_data();
    void moneyLimit();
    void timeLimit_data();
    void timeLimit();
    void alarmPhases();
    void noAccountStopsOnce();
    void noAccountBoxNeverStacks();
    void emptiedBoardShowsAZeroTotal();
    void boardEmptiedElsewhereStopsWithoutTheBox_data();
    void boardEmptiedElsewhereStopsWithoutTheBox();
    void cursorBeyondTheLastAccount();
    void refreshedMirrorKeepsCursorAndTotal();
    void unpriceableRowAmongGoodOnes_data();
    void unpriceableRowAmongGoodOnes();
    void roundingStepFromSettings_data();
    void roundingStepFromSettings();
    void pastMidnight();
    void startAheadOfTheClockIsNotPriced_data();
    void startAheadOfTheClockIsNotPriced();
    void moreAccountsThanBoardRows();
    void failingSaveIsShownOnce();
    void passesSendNoStatement();

private:
    void setSetting(const QString& column, const QVariant& stored);
    // The default rate is 1,500,000 an hour, which is 25,000 a minute; most expected fees below
    // are minutes times 25,000 plus the rounding step of 250,000.
    BoardRow& addAccount(const QString& basla, int rate = 1500000, const QString& ucretLim = QString());
    // Calls the timer's handler directly, so no event loop or real interval is involved and a test
    // controls exactly how many accounts are handled.
    void tick() { cycle->Timer1Timer(); }

    std::unique_ptr<TempDatabase> temp;
    std::unique_ptr<Dataset> ayarlar;
    std::unique_ptr<Board> board;
    std::unique_ptr<RecordingMeteringView> view;
    std::unique_ptr<MeteringCycle> cycle;
    std::unique_ptr<ManualClock> clock;
    std::unique_ptr<RecordingSounds> sounds;
};

void TestMeteringCycle::initTestCase()
{
    // Expected texts use a dot between thousands and a comma before decimals, as in
    // "2.825.000,00", so the locale is fixed here and not left to the machine.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

void TestMeteringCycle::init()
{
    temp = std::make_unique<TempDatabase>();
    ayarlar = std::make_unique<Dataset>(temp->db(), QStringLiteral("Ayarlar"));
    ayarlar->open();
    board = std::make_unique<Board>();
    view = std::make_unique<RecordingMeteringView>();
    cycle = std::make_unique<MeteringCycle>(*board, *ayarlar, *view);
    // 15:20:30 is 75 minutes after the usual start of 14:05, which gives 75 * 25,000 + 250,000 =
    // 2,125,000. The second matters too: a new cycle sounds its first alarm on a second ending in
    // 0, so an account over its limit would be heard at this time.
    clock = std::make_unique<ManualClock>(at(QStringLiteral("15:20:30")));
    Clock::setInstance(clock.get());
    sounds = std::make_unique<RecordingSounds>();
    Sounds::setInstance(sounds.get());
    // Yuvarla is the step added to each fee. Ses has to be on for a reached limit to be marked or
    // sounded, so both are set here and single tests override them.
    setSetting(QStringLiteral("Yuvarla"), Money::fromWhole(250000));
    setSetting(QStringLiteral("Ses"), 1);
}

void TestMeteringCycle::cleanup()
{
    // Both instances are raw pointers to objects this fixture owns. They are cleared first, so
    // nothing global points at the old clock or sounds when the next init replaces them.
    Clock::setInstance(nullptr);
    Sounds::setInstance(nullptr);
    // The cycle was built on the board, the settings and the view, so it goes before them; the
    // settings dataset in turn goes before the database it reads.
    cycle.reset();
    view.reset();
    board.reset();
    ayarlar.reset();
    temp.reset();
}

void TestMeteringCycle::setSetting(const QString& column, const QVariant& stored)
{
    // A change goes through edit and post like any other record change, and the cycle sees it on
    // its next tick without being rebuilt.
    ayarlar->edit();
    ayarlar->field(column).setValue(stored);
    ayarlar->post();
}

BoardRow& TestMeteringCycle::addAccount(const QString& basla, int rate, const QString& ucretLim)
{
    // Entries count from 0 while view rows and the cursor count from 1: the first account is entry
    // 0, is named with number 1 and is painted on row 1.
    BoardRow& row = board->entry(board->OpenCount++);
    // Tests empty the board by setting OpenCount to 0, which leaves the old entry in place;
    // resetting it keeps limits and results of an earlier account out of the new one.
    row = BoardRow();
    row.Kullanici = QStringLiteral("Müşteri %1").arg(board->OpenCount);
    row.Bilgisayar = QStringLiteral("PC%1").arg(board->OpenCount);
    row.Secim = QStringLiteral("Normal");
    row.SecimUcret = QString::number(rate);
    row.Basla = basla;
    row.UcretLim = ucretLim;
    row.Tarih = Today.toString(Qt::ISODate);
    return row;
}

void TestMeteringCycle::workedExamples_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("fee");

    // Hours and minutes are shown so that minutes run from 1 to 60, and hours * 60 + minutes is
    // the elapsed time. Zero minutes therefore reads -1 and 60, and a full hour reads 0 and 60.
    // The fee in the start minute is the bare step.
    QTest::newRow("start minute") << "14:05:00" << 1500000 << "14:05:40"
                                  << "-1"
                                  << "60"
                                  << "250.000 TL";
    QTest::newRow("one minute") << "14:05:00" << 1500000 << "14:06:00"
                                << "0"
                                << "1"
                                << "275.000 TL";
    QTest::newRow("one hour") << "14:05:00" << 1500000 << "15:05:10"
                              << "0"
                              << "60"
                              << "1.750.000 TL";
    QTest::newRow("hour and a quarter") << "14:05:00" << 1500000 << "15:20:30"
                                        << "1"
                                        << "15"
                                        << "2.125.000 TL";
    QTest::newRow("minutes wrap") << "14:50:00" << 1500000 << "15:10:00"
                                  << "0"
                                  << "20"
                                  << "750.000 TL";
    // 7 minutes at 1,000,000 an hour come to 116,666.67; with the step that is 366,666.67, shown
    // rounded to a whole 366.667.
    QTest::newRow("fractional fee") << "14:00:00" << 1000000 << "14:07:00"
                                    << "0"
                                    << "7"
                                    << "366.667 TL";
    // Only the minute of each time counts: one second passes here, but 14:05 to 14:06 is charged
    // as a full minute, 25,000 plus the step.
    QTest::newRow("seconds do not count") << "14:05:59" << 1500000 << "14:06:00"
                                          << "0"
                                          << "1"
                                          << "275.000 TL";
    QTest::newRow("no tariff") << "14:05:00" << 0 << "18:45:00"
                               << "4"
                               << "40"
                               << "250.000 TL";
}

void TestMeteringCycle::workedExamples()
{
    QFETCH(QString, start);
    QFETCH(int, rate);
    QFETCH(QString, now);
    QFETCH(QString, hours);
    QFETCH(QString, minutes);
    QFETCH(QString, fee);

    BoardRow& row = addAccount(start, rate);
    clock->set(at(now));
    tick();

    QCOMPARE(view->cell(1, 6), now);
    QCOMPARE(view->cell(1, 10), hours);
    QCOMPARE(view->cell(1, 11), minutes);
    QCOMPARE(view->cell(1, 12), fee);
    QCOMPARE(view->cell(1, 13), QStringLiteral(" "));
    // The row in the mirror must hold the same texts as the painted cells.
    QCOMPARE(row.ElapsedHours, hours);
    QCOMPARE(row.ElapsedMinutes, minutes);
    QCOMPARE(row.Ucret, fee);
    QCOMPARE(cycle->RoundingUnit, 250000.0);
}

void TestMeteringCycle::paintsTheRowInOrder()
{
    BoardRow& row = addAccount(QStringLiteral("14:05:00"), 1500000, QStringLiteral("2000000,00"));
    // The time limit of 150 minutes is not reached after 75, so the mark expected at the end can
    // come from the money limit alone.
    row.SaatLim = QStringLiteral("2");
    row.DakLim = QStringLiteral("30");
    clock->set(at(QStringLiteral("15:20:31"))); // a second that starts no alarm
    tick();

    QList<int> columns;
    QStringList texts;
    for (const auto& w : view->writes) {
        QCOMPARE(w.row, 1);
        columns << w.column;
        texts << w.text;
    }
    // Column 13 is written twice: first blanked for each row, then overwritten with the mark when
    // a limit is reached. Without the blanking, an old mark would stay after the limit no longer
    // applies.
    QCOMPARE(columns, (QList<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 13}));
    QCOMPARE(texts.mid(0, 12), (QStringList{row.Kullanici, row.Bilgisayar, row.Secim, "14:05:00", "15:20:31",
                                            "2000000,00", "2", "30", "1", "15", "2.125.000 TL", " "}));
    QCOMPARE(texts.last(), MeteringCycle::limitMark()); // 2.125.000 TL reached the money limit
    QCOMPARE(view->buttonCaption, QStringLiteral("2000000,00"));
    QCOMPARE(view->clockText, QStringLiteral("15:20:31"));
}

void TestMeteringCycle::passOverThreeAccounts()
{
    addAccount(QStringLiteral("14:05:00"));         // 2.125.000 at 15:20
    addAccount(QStringLiteral("15:00:00"), 600000); // 20 min at 10.000/min: 200.000 + step
    addAccount(QStringLiteral("15:20:00"));         // the start minute: one step
    const double expected = 2125000.0 + 450000.0 + 250000.0;

    // Two of three accounts are handled, so nothing is totalled or saved yet and the cursor waits
    // on row 3; the third tick finishes the pass.
    tick();
    tick();
    QCOMPARE(view->saves, 0);
    QVERIFY(view->totalText.isEmpty());
    QCOMPARE(cycle->CursorRow, 3);
    tick();
    QCOMPARE(view->paintedRows(), (QList<int>{1, 2, 3}));
    QCOMPARE(view->totalText, NumberFormat::totalText(expected));
    QCOMPARE(view->totalText, QStringLiteral("2.825.000,00 YTL"));
    QCOMPARE(view->saves, 1);
    QCOMPARE(cycle->CursorRow, 1);
    // The running total is cleared once shown. Otherwise the next pass would add its fees on top
    // of 2,825,000 instead of starting again from row 1 with 2,125,000.
    QCOMPARE(cycle->CycleTotal, 0.0);
    QCOMPARE(view->clockWrites, 3);

    clock->advanceMs(400);
    tick();
    QCOMPARE(view->paintedRows(), (QList<int>{1, 2, 3, 1}));
    QCOMPARE(cycle->CycleTotal, 2125000.0);
    QCOMPARE(view->saves, 1);
}

void TestMeteringCycle::moneyLimit_data()
{
    QTest::addColumn<QString>("limit");
    QTest::addColumn<bool>("ses");
    QTest::addColumn<QString>("now");
    QTest::addColumn<bool>("marked");

    // Seconds ending in neither 0 nor 5, so no alarm blanks the mark.
    QTest::newRow("fee equals the limit") << "2000000,00" << true << "15:15:01" << true;
    // At 15:14 there are 69 minutes, so the fee is 1,975,000. One minute later it is 70 * 25,000 +
    // 250,000 = 2,000,000, and a fee equal to the limit already counts as reached.
    QTest::newRow("a minute before") << "2000000,00" << true << "15:14:58" << false;
    QTest::newRow("above the limit") << "2000000,00" << true << "16:00:01" << true;
    QTest::newRow("sound warnings off") << "2000000,00" << false << "16:00:01" << false;
    QTest::newRow("limit with a fraction above the fee") << "2000000,50" << true << "15:15:01" << false;
    // An empty, zero or negative limit means no limit, even though any fee would be above it.
    QTest::newRow("empty limit") << "" << true << "23:59:01" << false;
    QTest::newRow("zero limit") << "0,00" << true << "23:59:01" << false;
    QTest::newRow("negative limit") << "-5,00" << true << "23:59:01" << false;
}

void TestMeteringCycle::moneyLimit()
{
    QFETCH(QString, limit);
    QFETCH(bool, ses);
    QFETCH(QString, now);
    QFETCH(bool, marked);

    setSetting(QStringLiteral("Ses"), ses ? 1 : 0);
    addAccount(QStringLiteral("14:05:00"), 1500000, limit);
    clock->set(at(now));
    tick();
    // cell() gives the last text written, so a single blank here means that no mark followed the
    // blanking.
    QCOMPARE(view->cell(1, 13), marked ? MeteringCycle::limitMark() : QStringLiteral(" "));
    QCOMPARE(sounds->alarmFiles + sounds->beepPrograms, 0);
}

void TestMeteringCycle::timeLimit_data()
{
    QTest::addColumn<QString>("saatLim");
    QTest::addColumn<QString>("dakLim");
    QTest::addColumn<bool>("ses");
    QTest::addColumn<QString>("now");
    QTest::addColumn<bool>("marked");

    // The account starts at 14:05; no money limit.
    QTest::newRow("one hour, reached") << "1"
                                       << "" << true << "15:05:01" << true;
    QTest::newRow("one hour, a minute short") << "1"
                                              << "" << true << "15:04:59" << false;
    QTest::newRow("minutes only") << ""
                                  << "30" << true << "14:35:01" << true;
    QTest::newRow("minutes only, short") << ""
                                         << "30" << true << "14:34:01" << false;
    QTest::newRow("hours and minutes") << "1"
                                       << "15" << true << "15:20:01" << true;
    QTest::newRow("hours and minutes, short") << "1"
                                              << "15" << true << "15:19:01" << false;
    // Both parts are added up as minutes, so 0 hours and 90 minutes is reached at 15:35 although
    // the minutes shown by then are 30.
    QTest::newRow("minutes over an hour") << "0"
                                          << "90" << true << "15:35:01" << true;
    QTest::newRow("sound warnings off") << "1"
                                        << "" << false << "18:00:01" << false;
    QTest::newRow("no limit") << ""
                              << "" << true << "23:59:01" << false;
    QTest::newRow("zero limit") << "0"
                                << "0" << true << "23:59:01" << false;
    // Taken as a sum, 1 hour and -50 minutes would be a limit of 10 and be marked after these 15
    // minutes. With the negative part as zero the limit stays at 60.
    QTest::newRow("negative part counts as zero") << "1"
                                                  << "-50" << true << "14:20:01" << false;
    // The start minute is painted as -1 hours and 60 minutes. The limit must be compared with the
    // elapsed 0 minutes, not with the painted 60, or a one-minute limit would be marked at once.
    QTest::newRow("start minute") << ""
                                  << "1" << true << "14:05:01" << false;
    QTest::newRow("first minute") << ""
                                  << "1" << true << "14:06:01" << true;
}

void TestMeteringCycle::timeLimit()
{
    QFETCH(QString, saatLim);
    QFETCH(QString, dakLim);
    QFETCH(bool, ses);
    QFETCH(QString, now);
    QFETCH(bool, marked);

    setSetting(QStringLiteral("Ses"), ses ? 1 : 0);
    BoardRow& row = addAccount(QStringLiteral("14:05:00"));
    row.SaatLim = saatLim;
    row.DakLim = dakLim;
    clock->set(at(now));
    tick();
    QCOMPARE(view->cell(1, 13), marked ? MeteringCycle::limitMark() : QStringLiteral(" "));
}

void TestMeteringCycle::alarmPhases()
{
    // One account over its limit: every tick handles it, one second apart.
    addAccount(QStringLiteral("14:05:00"), 1500000, QStringLiteral("1,00"));
    // A new cycle starts in phase 1. Phase 1 runs the beep program on a second ending in 0 and
    // moves to phase 0; phase 0 plays the sound file on a second ending in 5 and moves back, so
    // the two alternate.
    QCOMPARE(cycle->AlarmPhase, 1);

    // The sound counts are running totals since init, not per step. The status is what column 13
    // holds after the tick: the mark, or blanks on the tick that sounds, three for the beep
    // program and one for the sound file, which makes the mark flicker.
    struct Step
    {
        const char* time;
        int alarmFiles;
        int beepPrograms;
        const char* status;
        int phase;
    };
    const Step steps[] = {
        {"15:00:05", 0, 0, "<-Limit Doldu !", 1}, // phase 1 waits for a second ending in 0
        {"15:00:07", 0, 0, "<-Limit Doldu !", 1},
        {"15:00:10", 0, 1, "   ", 0}, // the first alarm is the beep program
        {"15:00:11", 0, 1, "<-Limit Doldu !", 0},
        {"15:00:20", 0, 1, "<-Limit Doldu !", 0}, // phase 0 waits for a 5
        {"15:00:25", 1, 1, " ", 1},               // the sound file
        {"15:00:25", 1, 1, "<-Limit Doldu !", 1}, // at most once
        {"15:00:30", 1, 2, "   ", 0},
        {"15:00:35", 2, 2, " ", 1},
    };
    for (const Step& step : steps) {
        clock->set(at(QString::fromLatin1(step.time)));
        tick();
        // Passed to each check so that a failure names the time of the step that broke.
        const QByteArray where = step.time;
        QVERIFY2(sounds->alarmFiles == step.alarmFiles, where);
        QVERIFY2(sounds->beepPrograms == step.beepPrograms, where);
        QVERIFY2(view->cell(1, 13) == QString::fromUtf8(step.status), where);
        QVERIFY2(cycle->AlarmPhase == step.phase, where);
    }
    QCOMPARE(sounds->defaultBeeps, 0);
}

void TestMeteringCycle::noAccountStopsOnce()
{
    view->buttonCaption = QStringLiteral("unchanged");
    tick();
    // The timer is stopped before the box opens, since ticks may arrive while the box waits for an
    // answer. Clock, caption and save are left alone on a tick that finds no account.
    QCOMPARE(view->events, (QStringList{"stopTimer", "message"}));
    QCOMPARE(view->noAccountMessages, 1);
    QVERIFY(view->writes.isEmpty());
    QVERIFY(view->clockText.isEmpty());
    QCOMPARE(view->clockWrites, 0);
    QVERIFY(view->totalText.isEmpty());
    QCOMPARE(view->buttonCaption, QStringLiteral("unchanged"));
    QCOMPARE(view->saveAttempts, 0);
    QCOMPARE(cycle->CursorRow, 1);
}

void TestMeteringCycle::noAccountBoxNeverStacks()
{
    // While the box is open, another counter's changes refresh the board and switch the timer on:
    // first still nothing open, then an account opened and settled again.
    int nested = 0;
    view->whileMessageOpen = [this, &nested] {
        // The box shown at the end of the test runs this callback again; the guard keeps that
        // second run from repeating the scenario.
        if (nested++ > 0)
            return;
        view->timerOn = true;
        tick();
        addAccount(QStringLiteral("15:05:00"));
        view->timerOn = true;
        tick();
        QCOMPARE(view->paintedRows(), QList<int>{1});
        board->OpenCount = 0;
        tick();
    };
    tick();
    QCOMPARE(view->noAccountMessages, 1);
    // The outer tick gives the first pair. The nested ticks on an empty board add one stopTimer
    // each and no message, because the first box is still open; the nested tick with an account
    // adds nothing.
    QCOMPARE(view->events, (QStringList{"stopTimer", "message", "stopTimer", "stopTimer"}));
    QVERIFY(!view->timerOn);

    // Once that box is answered, the next tick with nothing open shows it again.
    view->timerOn = true;
    tick();
    QCOMPARE(view->noAccountMessages, 2);
}

// After the last account has left, the total is not the sum of accounts that are gone.
void TestMeteringCycle::emptiedBoardShowsAZeroTotal()
{
    // With a single account one tick is a whole pass, so a total is already on show when the board
    // empties.
    addAccount(QStringLiteral("14:05:00"));
    tick();
    QVERIFY(view->totalText != NumberFormat::totalText(0));
    QVERIFY(!view->totalText.isEmpty());
    board->OpenCount = 0;
    tick();
    QCOMPARE(view->totalText, NumberFormat::totalText(0));
    QCOMPARE(cycle->CycleTotal, 0.0);
    QCOMPARE(view->noAccountMessages, 1);
}

void TestMeteringCycle::boardEmptiedElsewhereStopsWithoutTheBox_data()
{
    QTest::addColumn<bool>("elsewhere");
    QTest::addColumn<int>("messages");
    QTest::newRow("another counter settled the last account") << true << 0;
    QTest::newRow("the operator's own refresh or settle") << false << 1;
}

void TestMeteringCycle::boardEmptiedElsewhereStopsWithoutTheBox()
{
    QFETCH(bool, elsewhere);
    QFETCH(int, messages);
    addAccount(QStringLiteral("14:05:00"));
    tick();
    board->OpenCount = 0;
    // The flag decides only whether the box appears: the operator is told after an own action, but
    // not when another counter caused it. The timer stops and the total turns to zero in both
    // cases.
    cycle->setRefreshedElsewhere(elsewhere);
    tick();
    QCOMPARE(view->noAccountMessages, messages);
    QVERIFY(!view->timerOn);
    QCOMPARE(view->totalText, NumberFormat::totalText(0));

    // A tick that finds an account again forgets where the last refresh came from.
    view->timerOn = true;
    addAccount(QStringLiteral("14:05:00"));
    tick();
    QVERIFY(!cycle->refreshedElsewhere());
}

void TestMeteringCycle::cursorBeyondTheLastAccount()
{
    for (int i = 0; i < 4; ++i)
        addAccount(QStringLiteral("15:00:00"));
    // Three ticks take the cursor to row 4 with 3 * 750,000 = 2,250,000 collected: 20 minutes at
    // 25,000 plus the step for each account.
    tick();
    tick();
    tick();
    QCOMPARE(cycle->CursorRow, 4);
    const double partial = cycle->CycleTotal;
    QVERIFY(partial > 0);

    // The account on row 4 is settled and the mirror reloaded with three.
    board->OpenCount = 3;
    const int writesBefore = view->writes.size();
    // The cursor now lies past the end, so this tick closes the pass without reading the entry of
    // an account that has left. The three fees collected are still shown and saved.
    tick();
    QCOMPARE(view->writes.size(), writesBefore); // no entry handled
    QCOMPARE(cycle->CursorRow, 1);
    QCOMPARE(cycle->CycleTotal, 0.0);
    QCOMPARE(view->totalText, NumberFormat::totalText(partial));
    QCOMPARE(view->saves, 1);

    tick();
    QCOMPARE(view->paintedRows().last(), 1);
}

void TestMeteringCycle::refreshedMirrorKeepsCursorAndTotal()
{
    // A refresh reloads the mirror from Hesap; the cycle goes on from the same row with its total.
    Dataset hesap(temp->db(), QStringLiteral("Hesap"));
    for (int i = 0; i < 3; ++i) {
        temp->insert(QStringLiteral("Hesap"), {{"Kullanici", QStringLiteral("K%1").arg(i + 1)},
                                               {"Basla", "15:00:00"},
                                               {"SecimUcret", Money::fromWhole(600000)},
                                               {"Tarih", Today.toString(Qt::ISODate)}});
    }
    board->reload(hesap);
    tick();
    tick();
    const double total = cycle->CycleTotal;
    // Two of three accounts are metered, each 20 minutes at 10,000 plus the step, so the total
    // held across the refresh is 900,000.
    QCOMPARE(cycle->CursorRow, 3);

    temp->insert(QStringLiteral("Hesap"), {{"Kullanici", "K4"}, {"Basla", "15:10:00"}});
    hesap.close();
    board->reload(hesap);
    QCOMPARE(board->OpenCount, 4);
    QCOMPARE(cycle->CursorRow, 3);
    QCOMPARE(cycle->CycleTotal, total);

    // Row 3 is no longer the last one, so this tick must not end the pass; the save comes with row
    // 4.
    tick();
    QCOMPARE(view->cell(3, 2), QStringLiteral("K3"));
    tick(); // the new account lengthens the pass by one row
    QCOMPARE(view->cell(4, 2), QStringLiteral("K4"));
    QCOMPARE(view->saves, 1);
}

void TestMeteringCycle::unpriceableRowAmongGoodOnes_data()
{
    QTest::addColumn<QString>("basla");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("reason");

    QTest::newRow("start typed by hand") << "3 buçuk"
                                         << "1500000" << FeeResult::badStartReason();
    QTest::newRow("empty start") << ""
                                 << "1500000" << FeeResult::badStartReason();
    QTest::newRow("rate no number") << "15:00:00"
                                    << "on beş" << FeeResult::badRateReason();
}

void TestMeteringCycle::unpriceableRowAmongGoodOnes()
{
    QFETCH(QString, basla);
    QFETCH(QString, rate);
    QFETCH(QString, reason);

    addAccount(QStringLiteral("14:05:00"));
    BoardRow& bad = addAccount(basla);
    bad.SecimUcret = rate;
    // With so low a limit a priced row would sound at second 30. The zero alarm count below
    // therefore shows that a row without a fee is not checked against its limit.
    bad.UcretLim = QStringLiteral("1,00");
    addAccount(QStringLiteral("14:05:00"));

    tick();
    tick();
    tick();
    QCOMPARE(view->cell(2, 2), bad.Kullanici);
    QCOMPARE(view->cell(2, 5), basla);
    // Elapsed time and fee are blanked, not left at older values, while the customer and the start
    // text stay readable beside the reason.
    QCOMPARE(view->cell(2, 12), QString());
    QCOMPARE(view->cell(2, 10), QString());
    QCOMPARE(view->cell(2, 13), reason);
    // A blank reason would look the same as the single space painted on an ordinary row.
    QVERIFY(!reason.trimmed().isEmpty());
    QCOMPARE(view->cell(3, 12), QStringLiteral("2.125.000 TL"));
    // Two good rows of 2,125,000 each; the bad one adds nothing and does not end the pass.
    QCOMPARE(view->totalText, QStringLiteral("4.250.000,00 YTL"));
    QCOMPARE(sounds->alarmFiles + sounds->beepPrograms, 0);

    // The next pass meets the same row again without stopping there.
    tick();
    tick();
    tick();
    QCOMPARE(view->saves, 2);
    QCOMPARE(cycle->CursorRow, 1);
}

void TestMeteringCycle::roundingStepFromSettings_data()
{
    QTest::addColumn<QVariant>("yuvarla"); // stored value, ten-thousandths
    QTest::addColumn<double>("unit");
    QTest::addColumn<QString>("fee");

    QTest::newRow("empty: time charge alone") << QVariant() << 0.0 << "1.875.000 TL";
    QTest::newRow("zero: time charge alone") << QVariant(Money::fromWhole(0)) << 0.0 << "1.875.000 TL";
    // The step is made whole with halves going to the even neighbour: 25000 is 2.5 and becomes 2,
    // 35000 is 3.5 and becomes 4. Plain rounding up would give 3 for the first.
    QTest::newRow("2.5 is used as 2") << QVariant(qint64(25000)) << 2.0 << "1.875.002 TL";
    QTest::newRow("3.5 is used as 4") << QVariant(qint64(35000)) << 4.0 << "1.875.004 TL";
}

void TestMeteringCycle::roundingStepFromSettings()
{
    QFETCH(QVariant, yuvarla);
    QFETCH(double, unit);
    QFETCH(QString, fee);

    addAccount(QStringLiteral("14:05:00"));
    tick();
    QCOMPARE(view->cell(1, 12), QStringLiteral("2.125.000 TL"));

    setSetting(QStringLiteral("Yuvarla"), yuvarla); // followed from the next tick on
    // The clock has not moved, so the time charge stays 75 * 25,000 = 1,875,000 and the change in
    // the fee comes from the step alone.
    tick();
    QCOMPARE(cycle->RoundingUnit, unit);
    QCOMPARE(view->cell(1, 12), fee);
    QCOMPARE(view->cell(1, 13), QStringLiteral(" "));
}

void TestMeteringCycle::pastMidnight()
{
    BoardRow& row = addAccount(QStringLiteral("23:30:00"));
    row.Tarih = Today.toString(Qt::ISODate);
    // The account's date takes part in the calculation: 23:30 to 00:10 on the next day is 40
    // minutes, 1,000,000 plus the step. Times of day alone would give a negative span.
    clock->set(at(QStringLiteral("00:10:00"), Today.addDays(1)));
    tick();
    QCOMPARE(view->cell(1, 10), QStringLiteral("0"));
    QCOMPARE(view->cell(1, 11), QStringLiteral("40"));
    QCOMPARE(view->cell(1, 12), QStringLiteral("1.250.000 TL"));
    QCOMPARE(view->totalText, QStringLiteral("1.250.000,00 YTL"));
}

void TestMeteringCycle::startAheadOfTheClockIsNotPriced_data()
{
    QTest::addColumn<int>("daysAhead");
    QTest::addColumn<QString>("basla");
    QTest::newRow("database dated months ahead") << 90 << "10:00:00";
    // 09:00 is earlier than the clock's 15:20, so just the date shows that this start lies ahead.
    QTest::newRow("tomorrow, earlier time of day") << 1 << "09:00:00";
    QTest::newRow("clock set back the same day") << 0 << "18:00:00";
    QTest::newRow("one minute ahead") << 0 << "15:21:00";
}

// A negative fee must never lower the total: the row shows why it is not priced, and the cycle
// goes on without an error box.
void TestMeteringCycle::startAheadOfTheClockIsNotPriced()
{
    QFETCH(int, daysAhead);
    QFETCH(QString, basla);
    addAccount(QStringLiteral("14:05:00"));
    // The limit of 1,00 would set off the alarm at second 30 if this row were given any fee above
    // it.
    BoardRow& ahead = addAccount(basla, 1500000, QStringLiteral("1,00"));
    ahead.Tarih = Today.addDays(daysAhead).toString(Qt::ISODate);

    tick();
    tick();
    QCOMPARE(view->cell(2, 2), ahead.Kullanici);
    QCOMPARE(view->cell(2, 10), QString());
    QCOMPARE(view->cell(2, 11), QString());
    QCOMPARE(view->cell(2, 12), QString());
    QCOMPARE(view->cell(2, 13), FeeResult::futureStartReason());
    QCOMPARE(view->totalText, QStringLiteral("2.125.000,00 YTL"));
    QCOMPARE(sounds->alarmFiles + sounds->beepPrograms, 0);
    QCOMPARE(cycle->CursorRow, 1);
}

void TestMeteringCycle::moreAccountsThanBoardRows()
{
    // The board has Adet rows (10 by default); the accounts below them are metered and counted all
    // the same.
    QCOMPARE(ayarlar->field(QStringLiteral("Adet")).asInteger(), 10);
    for (int i = 0; i < 12; ++i)
        addAccount(QStringLiteral("15:20:00"));
    for (int i = 0; i < 12; ++i)
        tick();
    QCOMPARE(view->paintedRows(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // Twelve accounts in their start minute cost one step each: 12 * 250,000.
    QCOMPARE(view->totalText, QStringLiteral("3.000.000,00 YTL"));
    QCOMPARE(view->saves, 1);
}

void TestMeteringCycle::failingSaveIsShownOnce()
{
    addAccount(QStringLiteral("14:05:00"));
    view->failSaves = true;

    clock->set(at(QStringLiteral("15:20:30")));
    // The first failing save goes up as an exception out of the tick.
    QVERIFY_THROWS_EXCEPTION(KorvelantError, tick());
    // What must not be skipped was done before the error went up.
    QCOMPARE(cycle->CursorRow, 1);
    QCOMPARE(cycle->CycleTotal, 0.0);
    QCOMPARE(view->totalText, QStringLiteral("2.125.000,00 YTL"));
    QCOMPARE(view->clockText, QStringLiteral("15:20:30"));
    QVERIFY(cycle->saveFailing());

    // Later passes that fail stay silent, and metering and the clock go on.
    clock->set(at(QStringLiteral("15:21:31")));
    tick();
    clock->set(at(QStringLiteral("15:22:32")));
    tick();
    QCOMPARE(view->clockText, QStringLiteral("15:22:32"));
    QCOMPARE(view->cell(1, 12), QStringLiteral("2.175.000 TL"));
    // One account makes each tick a full pass, so there were three attempts: the first was
    // reported and the other two were counted as silenced.
    QCOMPARE(view->saveAttempts, 3);
    QCOMPARE(cycle->silencedSaveFailures(), 2);

    // A save that succeeds again re-arms the report.
    view->failSaves = false;
    tick();
    QVERIFY(!cycle->saveFailing());
    QCOMPARE(view->saves, 1);
    view->failSaves = true;
    QVERIFY_THROWS_EXCEPTION(KorvelantError, tick());
}

// The metering runs from the board's mirror and the settings record in memory: a tick, and a whole
// pass with the alarm, send nothing to the database.
void TestMeteringCycle::passesSendNoStatement()
{
    addAccount(QStringLiteral("14:05:00"));
    addAccount(QStringLiteral("15:00:00"), 600000, QStringLiteral("1"));
    const QVariant handle = temp->db().connection().driver()->handle();
    // The handle is read through an untyped pointer next, so its type is checked first; another
    // driver's handle would be misread.
    QCOMPARE(handle.typeName(), "sqlite3*");
    sqlite3* db = *static_cast<sqlite3* const*>(handle.constData());
    int statements = 0;
    sqlite3_trace_v2(
        db, SQLITE_TRACE_STMT,
        [](unsigned, void* counter, void*, void*) {
            ++*static_cast<int*>(counter);
            return 0;
        },
        &statements);
    // Ten ticks over two accounts are five passes within one second. The second account, 450,000
    // against a limit of 1, meets second 30 on the second tick, so the alarm path is covered as
    // well.
    for (int i = 0; i < 10; ++i) {
        tick();
        clock->advanceMs(100);
    }
    QCOMPARE(statements, 0);
    // The count does see the store's statements.
    ayarlar->refresh();
    // The trace writes to a local counter, while the connection lives on until cleanup, so it is
    // detached before the counter goes out of scope.
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    QVERIFY(statements > 0);
    QVERIFY(view->saves >= 2);
    QVERIFY(sounds->alarmFiles + sounds->beepPrograms > 0);
}

// No widgets are needed, since the view is a recorder, so the tests run without a display. The moc
// include follows because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMeteringCycle)
#include "TestMeteringCycle.moc"
