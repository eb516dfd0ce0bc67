// Values the operator types that the program cannot use as they are: a start time of another form,
// a rounding step of 0, below 0, empty or with a fraction, a number of computers that is no number,
// 0, below 0 or huge, and hourly rates with a fraction. Each shows at most one error box for one
// cause, stores nothing it refused, and the metering goes on.
#include "AccountProgram.h"
#include "GuiTestMain.h"
#include "KeyTyping.h"
#include "ModalRunner.h"

#include "accounts/TBaslat.h"
#include "accounts/TBitir.h"
#include "admin/TAyarlar.h"
#include "app/TForm1.h"
#include "base/Money.h"
#include "board/Board.h"
#include "board/MeteringCycle.h"
#include "dbwidgets/DBEdit.h"
#include "dbwidgets/MessageBox.h"
#include "store/Database.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

namespace {

// Ticks as the event loop delivers them: through the application object, which shows errors.
void tick(AccountProgram& program, int count)
{
    Form1->Timer1->start();
    for (int i = 0; i < count; ++i) {
        QTimerEvent event(Form1->Timer1->timerId());
        QCoreApplication::sendEvent(Form1->Timer1, &event);
        program.clock.advanceMs(100);
        QCoreApplication::sendPostedEvents(); // the box of a failed tick comes after it
    }
    Form1->Timer1->stop();
}

QString badStartMessage(const QString& typed)
{
    return QStringLiteral("Başla saati \"%1\" geçersiz. Saati SS:DD:SS biçiminde, 24 saat düzeninde girin "
                          "(örneğin 14:05:00).")
        .arg(typed);
}

} // namespace

class TestBadInputValues : public QObject
{
    Q_OBJECT

private slots:
    void startTimeOfAnotherFormIsNotStored_data();
    void startTimeOfAnotherFormIsNotStored();
    void storedStartTimeThatCannotBePriced();
    void typedSetting_data();
    void typedSetting();
    void hourlyRateWithAFraction();
    void emptyAdetGivesTheFallbackBoard();
};

void TestBadInputValues::startTimeOfAnotherFormIsNotStored_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("hour 25") << "25:00:00";
    QTest::newRow("one-digit minutes") << "14:5:00";
    QTest::newRow("no seconds") << "14:05";
    QTest::newRow("letters") << "ab:cd:ef";
    QTest::newRow("dots") << "14.05.00";
    QTest::newRow("empty") << "";
}

void TestBadInputValues::startTimeOfAnotherFormIsNotStored()
{
    QFETCH(QString, typed);
    AccountProgram program;
    program.start();

    bool ran = false;
    ModalRunner::set([&](TBaslat& dialog) {
        ran = true;
        AccountProgram::activate(&dialog);
        KeyTyping::typeText(dialog.DBEdit2, QStringLiteral("Gülşen"));
        dialog.DBEdit5->setFocus();
        dialog.DBEdit5->selectAll();
        KeyTyping::pressKey(dialog.DBEdit5, Qt::Key_Delete);
        KeyTyping::typeText(dialog.DBEdit5, typed);
        KeyTyping::pressKey(dialog.DBEdit5, Qt::Key_F2);
        // Refused: the dialog stays open on the pending account with what was typed.
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.DBEdit5->text(), typed);
        QCOMPARE(Form1->Table1->state(), Dataset::State::Insert);
        dialog.SpeedButton2Click();
    });
    Form1->SpeedButton1Click();
    QVERIFY(ran);

    QCOMPARE(MessageBox::shown(), QStringList{badStartMessage(typed)});
    QCOMPARE(program.rows(QStringLiteral("Hesap")).size(), 0);
    QCOMPARE(program.sounds.defaultBeeps, 0); // no "saved" beep
}

void TestBadInputValues::storedStartTimeThatCannotBePriced()
{
    // A start time left by another program: pass after pass the row shows why it is not priced and
    // the others are metered; no error box comes up by itself.
    AccountProgram program;
    program.fixture.insert(QStringLiteral("Hesap"),
                           {{QStringLiteral("Kullanici"), QStringLiteral("Eski")},
                            {QStringLiteral("Basla"), QStringLiteral("9:5")},
                            {QStringLiteral("Tarih"), QStringLiteral("2026-03-21")},
                            {QStringLiteral("SecimUcret"), Money::fromWhole(1500000)}});
    program.addAccount(QStringLiteral("Ayşe"), QStringLiteral("14:05:00"));
    program.start();
    program.at(15, 20, 30);
    tick(program, 6);
    QCOMPARE(MessageBox::shown(), QStringList());
    QCOMPARE(Form1->cellText(1, 2), QStringLiteral("Eski"));
    QCOMPARE(Form1->cellText(1, 13), QStringLiteral("Hatalı saat"));
    QCOMPARE(Form1->cellText(2, 12), QStringLiteral("1.875.001 TL"));

    // Closing it is refused once, with the platform's message; the record stays as it was.
    AccountProgram::activate(Form1);
    Form1->StringGrid1SelectCell(0, 1);
    QTest::keyClick(Form1->StringGrid1, Qt::Key_F3);
    QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("'9:' is not a valid integer value")});
    QVERIFY(!Bitir->isVisible());
    QVERIFY(program.rows(QStringLiteral("Hesap")).first().value(QStringLiteral("Ucret")).isNull());
}

void TestBadInputValues::typedSetting_data()
{
    QTest::addColumn<QString>("box"); // DBEdit7: Yuvarla, DBEdit8: Adet
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("messages"); // every error box, over the whole run
    QTest::addColumn<int>("beeps");            // refused characters
    QTest::addColumn<QVariant>("stored");      // the column in the file afterwards
    QTest::addColumn<QString>("fee");          // board column 12 of the account, 1 h 15 min at 15 an hour
    QTest::addColumn<qint64>("closingFee");
    QTest::addColumn<int>("rows"); // board rows at the next start

    const QVariant one = qint64(Money::fromWhole(1));
    const QVariant ten = qint64(10);
    const QStringList none;
    QTest::newRow("step 0") << "DBEdit7"
                            << "0" << none << 0 << QVariant(qint64(0)) << "1.875.000 TL" << qint64(1875000)
                            << 10;
    QTest::newRow("step empty") << "DBEdit7"
                                << "" << none << 0 << QVariant() << "1.875.000 TL" << qint64(1875000) << 10;
    // A step below 0 would take money off the charge: refused at save, the stored step stays.
    QTest::newRow("step below 0") << "DBEdit7"
                                  << "-250000" << QStringList{MeteringCycle::negativeStepMessage()} << 0
                                  << one << QString() << qint64(0) << 10;
    QTest::newRow("step just below 0") << "DBEdit7"
                                       << "-0,4" << QStringList{MeteringCycle::negativeStepMessage()} << 0
                                       << one << QString() << qint64(0) << 10;
    QTest::newRow("step with a fraction")
        << "DBEdit7"
        << "2,5" << none << 0 << QVariant(qint64(25000)) << "1.875.002 TL" << qint64(1875002) << 10;
    QTest::newRow("step abc") << "DBEdit7"
                              << "abc" << none << 3 << one << "1.875.001 TL" << qint64(1875001) << 10;
    QTest::newRow("Adet abc") << "DBEdit8"
                              << "abc" << none << 3 << ten << "1.875.001 TL" << qint64(1875001) << 10;
    QTest::newRow("Adet 0") << "DBEdit8"
                            << "0" << none << 0 << QVariant(qint64(0)) << "1.875.001 TL" << qint64(1875001)
                            << 0;
    QTest::newRow("Adet -5") << "DBEdit8"
                             << "-5" << none << 0 << QVariant(qint64(-5)) << "1.875.001 TL" << qint64(1875001)
                             << 0;
    QTest::newRow("Adet 100000") << "DBEdit8"
                                 << "100000" << none << 0 << QVariant(qint64(100000)) << "1.875.001 TL"
                                 << qint64(1875001) << 10000;
    QTest::newRow("Adet beyond 32 bits")
        << "DBEdit8"
        << "99999999999" << QStringList{"'99999999999' is not a valid integer value"} << 0 << ten << QString()
        << qint64(0) << 10;
    QTest::newRow("Adet with two signs") << "DBEdit8"
                                         << "+-5" << QStringList{"'+-5' is not a valid integer value"} << 0
                                         << ten << QString() << qint64(0) << 10;
}

void TestBadInputValues::typedSetting()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    QFETCH(int, beeps);
    QFETCH(QVariant, stored);
    QFETCH(QString, fee);
    QFETCH(qint64, closingFee);
    QFETCH(int, rows);

    AccountProgram program;
    program.addAccount(QStringLiteral("Ayşe"), QStringLiteral("14:05:00"));
    program.start();
    QCOMPARE(Form1->boardRowCount(), 10);

    Form1->SpeedButton4Click();
    AccountProgram::activate(Ayarlar);
    auto* edit = Ayarlar->findChild<DBEdit*>(box);
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    if (typed.isEmpty())
        KeyTyping::pressKey(edit, Qt::Key_Delete);
    KeyTyping::typeText(edit, typed); // replaces the selection, unless its first character is refused
    auto* kaydet = Ayarlar->findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    // Refused characters change nothing, so there is nothing to save: "Kaydet" stays disabled.
    QCOMPARE(kaydet->isEnabled(), beeps == 0);
    QTest::mouseClick(kaydet->isEnabled() ? kaydet
                                          : Ayarlar->findChild<QPushButton*>(QStringLiteral("BitBtn2")),
                      Qt::LeftButton);

    QCOMPARE(MessageBox::shown(), messages);
    QCOMPARE(program.sounds.defaultBeeps, beeps);
    const QString column =
        box == QLatin1String("DBEdit7") ? QStringLiteral("Yuvarla") : QStringLiteral("Adet");
    const QVariant inFile = program.rows(QStringLiteral("Ayarlar")).first().value(column);
    QCOMPARE(inFile.isNull(), stored.isNull());
    QCOMPARE(inFile.toLongLong(), stored.toLongLong());
    if (!messages.isEmpty()) {
        // Refused when left: the window stays open with the text, nothing else happened.
        QVERIFY(Ayarlar->isVisible());
        QCOMPARE(edit->text(), typed);
        QCOMPARE(Ayarlar->ADOTable1->state(), Dataset::State::Edit);
        return;
    }
    QVERIFY(!Ayarlar->isVisible());

    // The metering and the close command use what was stored, from the next tick on.
    AccountProgram::activate(Form1);
    program.at(15, 20, 30);
    tick(program, 3);
    QCOMPARE(Form1->cellText(1, 12), fee);
    program.closeRow(1);
    QVERIFY(Bitir->isVisible());
    QCOMPARE(Bitir->ClosingFee, closingFee);
    Bitir->Kapat1Click();
    QCOMPARE(MessageBox::shown(), QStringList());

    // The number of board rows follows Adet at the next start.
    program.fixture.program().destroyWindows();
    program.fixture.start();
    program.fixture.show();
    QCOMPARE(Form1->boardRowCount(), rows);
    tick(program, 3);
    QCOMPARE(MessageBox::shown(), QStringList());
}

void TestBadInputValues::hourlyRateWithAFraction()
{
    // Rates are used as whole numbers, halves to the even one: 2.5 as 2, 3.5 as 4, 12.5 as 12.
    AccountProgram program;
    for (const auto& [user, units] :
         {std::pair{"A", qint64(25000)}, {"B", qint64(35000)}, {"C", qint64(125000)}})
        program.fixture.insert(QStringLiteral("Hesap"),
                               {{QStringLiteral("Kullanici"), QString::fromLatin1(user)},
                                {QStringLiteral("Basla"), QStringLiteral("14:05:00")},
                                {QStringLiteral("Tarih"), QStringLiteral("2026-03-21")},
                                {QStringLiteral("SecimUcret"), units}});
    program.start();
    program.at(15, 20, 30);
    tick(program, 3);
    // 1 h 15 min plus the rounding step of 1: 2 x 1.25 + 1, 4 x 1.25 + 1, 12 x 1.25 + 1.
    QCOMPARE(Form1->cellText(1, 12), QStringLiteral("4 TL"));
    QCOMPARE(Form1->cellText(2, 12), QStringLiteral("6 TL"));
    QCOMPARE(Form1->cellText(3, 12), QStringLiteral("16 TL"));
    program.closeRow(1);
    QCOMPARE(Bitir->ClosingFee, qint64(3));
    QCOMPARE(MessageBox::shown(), QStringList());
}

void TestBadInputValues::emptyAdetGivesTheFallbackBoard()
{
    // Adet left empty, as the settings window allows: the next start warns once.
    AccountProgram program;
    program.addAccount(QStringLiteral("Ayşe"), QStringLiteral("14:05:00"));
    {
        Database db(program.fixture.databasePath());
        QSqlQuery query(db.connection());
        QVERIFY(query.exec(QStringLiteral("update Ayarlar set Adet = null")));
    }
    program.start();

    // One warning at the first display, and the board gets its fallback rows.
    QCOMPARE(MessageBox::shown(), QStringList{Board::adetWarning()});
    QCOMPARE(Form1->boardRowCount(), Board::FallbackRows);
    program.at(15, 20, 30);
    tick(program, 3);
    QCOMPARE(Form1->cellText(1, 12), QStringLiteral("1.875.001 TL"));
    Form1->Yenile1Click();
    QCOMPARE(MessageBox::shown().size(), 1);
}

KORVELANT_GUI_TEST_MAIN(TestBadInputValues)
#include "TestBadInputValues.moc"
