// The settings window: its components, "Kaydet" and "İptal", the typed values reaching the record,
// and the metering standing still while the window is active.
#include "FaultVfs.h"
#include "GuiTestMain.h"
#include "KeyTyping.h"
#include "ProgramFixture.h"

#include "RecordingSounds.h"
#include "TempDatabase.h"
#include "admin/TAyarlar.h"
#include "app/TForm1.h"
#include "board/Sounds.h"
#include "dbwidgets/DBCheckBox.h"
#include "dbwidgets/DBEdit.h"
#include "dbwidgets/MessageBox.h"
#include "windows/OuterBounds.h"

#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

using KeyTyping::typeText;

// The tests look at a value in up to three places: the text in the box, the field of ADOTable1,
// and the stored row read through m_fixture->rows(). Much of what they check is when a value moves
// from one to the next: leaving a box carries it to the field, saving or closing the program
// carries it to the row.
class TestAyarlar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void window();
    void inputs_data();
    void inputs();
    void labels();
    void tabOrder();
    void kaydetIsEnabledByTheFirstChange_data();
    void kaydetIsEnabledByTheFirstChange();
    void kaydetWritesHidesAndIsDisabledAgain();
    void iptalLeavesTheRecordInEditAndTheExitStoresIt();
    void leftValueIsReadElsewhereAtOnce();
    void textThatIsNoNumberKeepsTheWindowOpen();
    void saveOnAFailingDiskKeepsTheWindowOpen();
    void meteringStandsStillWhileTheWindowIsActive();
    void meteringResumesWhenTheProgramIsReturnedTo();
    void aMessageBoxOfTheWindowKeepsTheMeteringStill();
    void builtAloneWithoutTheMainWindow();

private:
    void showAndActivate();
    // Finds a component at any depth below the window by its object name. A missing one ends the
    // whole run through qFatal, so callers use the result without a null check; where a null is a
    // useful answer, the tests call findChild themselves.
    template <typename T> T* child(const QString& name)
    {
        T* found = Ayarlar->findChild<T*>(name);
        if (!found)
            qFatal("no %s", qPrintable(name));
        return found;
    }

    std::unique_ptr<ProgramFixture> m_fixture;
    // Sounds keeps a pointer to this member while a test runs, so it stays one object for the
    // whole class and is emptied by assignment instead of being rebuilt.
    RecordingSounds m_sounds;
};

// Runs once, ahead of the first init(). The locale makes the comma the decimal sign, which the
// typed "2,5" needs; automatic answers keep an error box from waiting for a click; and the fault
// layer is installed before a database is opened.
void TestAyarlar::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    MessageBox::setAutoAnswer(true);
    FaultVfs::install();
}

void TestAyarlar::init()
{
    // The record of shown boxes is shared by the whole process, so it is emptied here; otherwise
    // the exact counts below would include boxes of an earlier test.
    MessageBox::shown().clear();
    m_sounds = RecordingSounds();
    Sounds::setInstance(&m_sounds);
    m_fixture = std::make_unique<ProgramFixture>();
    m_fixture->start();
    m_fixture->show();
}

void TestAyarlar::cleanup()
{
    // The program goes first, while a Sounds instance is still set, so that nothing it does on its
    // way out meets a null one.
    m_fixture.reset();
    Sounds::setInstance(nullptr);
}

// Opens the window by the main window's own button handler. The explicit activation then makes it
// the active window without waiting for a window system, which is what the metering tests depend
// on.
void TestAyarlar::showAndActivate()
{
    Form1->SpeedButton4Click();
    QApplication::setActiveWindow(Ayarlar);
}

void TestAyarlar::window()
{
    QCOMPARE(Ayarlar->windowTitle(), QStringLiteral("Ayarlar"));
    QVERIFY(Ayarlar->isWindow());
    QVERIFY(!Ayarlar->isVisible());
    // 370 x 291 is the outer size. Before the first showing only the inner size can be read, so
    // the assumed frame is taken off; once shown, frameGeometry() has to give the full 370 x 291.
    QCOMPARE(Ayarlar->size(), QSize(370, 291).shrunkBy(OuterBounds::assumedFrame()));
    auto* status = child<QStatusBar>("StatusBar1");
    QCOMPARE(status->geometry(), QRect(0, Ayarlar->height() - 19, Ayarlar->width(), 19));
    showAndActivate();
    QCOMPARE(Ayarlar->frameGeometry(), QRect(351, 225, 370, 291)); // outer bounds, frame included
    Ayarlar->resize(500, 400); // sizeable; the status bar stays along the bottom
    // The bar keeps its height of 19 and takes the new width: 400 - 19 puts its top at 381.
    QCOMPARE(status->geometry(), QRect(0, 381, 500, 19));

    auto* kaydet = child<QPushButton>("BitBtn1");
    auto* iptal = child<QPushButton>("BitBtn2");
    QCOMPARE(kaydet->text(), QStringLiteral("Kaydet"));
    QCOMPARE(kaydet->geometry(), QRect(80, 208, 75, 25));
    QVERIFY(!kaydet->isEnabled());
    QCOMPARE(iptal->text(), QStringLiteral("İptal"));
    QCOMPARE(iptal->geometry(), QRect(248, 208, 75, 25));

    auto* group = child<QGroupBox>("GroupBox1");
    QCOMPARE(group->title(), QStringLiteral("Uyarı"));
    QCOMPARE(group->geometry(), QRect(288, 120, 65, 81));
    QCOMPARE(Ayarlar->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(Ayarlar->font().pointSize(), 8);
}

// One row for each bound component: its object name, the column it edits and its place. The places
// of the two check boxes are relative to their group box, so Ses at (8, 16) in the group at (288,
// 120) stands at (296, 136) in the window.
void TestAyarlar::inputs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QRect>("bounds");
    QTest::newRow("Unvan") << "DBEdit1"
                           << "Unvan" << QRect(80, 8, 273, 21);
    QTest::newRow("Yetkili") << "DBEdit2"
                             << "Yetkili" << QRect(80, 32, 273, 21);
    QTest::newRow("Adres1") << "DBEdit3"
                            << "Adres1" << QRect(80, 64, 273, 21);
    QTest::newRow("Adres2") << "DBEdit4"
                            << "Adres2" << QRect(80, 88, 273, 21);
    QTest::newRow("Sehir") << "DBEdit5"
                           << "Sehir" << QRect(80, 112, 201, 21);
    QTest::newRow("Telefon") << "DBEdit6"
                             << "Telefon" << QRect(80, 144, 201, 21);
    QTest::newRow("Yuvarla") << "DBEdit7"
                             << "Yuvarla" << QRect(80, 176, 81, 21);
    QTest::newRow("Adet") << "DBEdit8"
                          << "Adet" << QRect(240, 176, 41, 21);
    QTest::newRow("Ses") << "DBCheckBox1"
                         << "Ses" << QRect(8, 16, 49, 17);
    QTest::newRow("Renk") << "DBCheckBox2"
                          << "Renk" << QRect(8, 48, 49, 17);
}

void TestAyarlar::inputs()
{
    QFETCH(QString, name);
    QFETCH(QString, field);
    QFETCH(QRect, bounds);
    // The row does not say which kind of component it names: a name that matches no DBEdit is
    // taken for a check box, and child() then ends the run if that is missing too.
    if (auto* edit = Ayarlar->findChild<DBEdit*>(name)) {
        QCOMPARE(edit->dataset(), Ayarlar->ADOTable1);
        QCOMPARE(edit->dataField(), field);
        QCOMPARE(edit->geometry(), bounds);
        QCOMPARE(edit->parentWidget(), Ayarlar);
        QCOMPARE(edit->text(), Ayarlar->ADOTable1->field(field).displayText());
        // Only text columns carry the limit of 50 characters; the number columns behind DBEdit7
        // and DBEdit8 are passed over.
        if (Ayarlar->ADOTable1->field(field).type() == ColumnType::Text)
            QCOMPARE(edit->maxLength(), 50);
    } else {
        auto* box = child<DBCheckBox>(name);
        QCOMPARE(box->dataset(), Ayarlar->ADOTable1);
        QCOMPARE(box->dataField(), field);
        QCOMPARE(box->geometry(), bounds);
        QCOMPARE(box->parentWidget(), child<QGroupBox>("GroupBox1"));
        QCOMPARE(box->text(), field);
        QCOMPARE(box->isChecked(), Ayarlar->ADOTable1->field(field).asBoolean());
    }
}

void TestAyarlar::labels()
{
    const QStringList texts = {"Ünvan",   "Yetkili",          "Adres", "Şehir", "Telefon",
                               "Yuvarla", "Bilgisayar Sayısı"};
    for (int i = 0; i < texts.size(); ++i) {
        // Labels are numbered from 1 and the list from 0, so "Ünvan" is Label1. "Adres" serves
        // both address boxes, which is why eight edits have seven labels.
        auto* label = child<QLabel>(QStringLiteral("Label%1").arg(i + 1));
        QCOMPARE(label->text(), texts.at(i));
        QCOMPARE(label->font().family(), QStringLiteral("Tahoma"));
        QVERIFY(label->font().bold());
    }
    // "Bilgisayar Sayısı" stands on two lines, right-aligned, left of its box.
    auto* count = child<QLabel>("Label7");
    QVERIFY(count->wordWrap());
    QVERIFY(count->alignment() & Qt::AlignRight);
    QVERIFY(count->geometry().right() < child<DBEdit>("DBEdit8")->x());
    QVERIFY(count->height() >= 2 * count->fontMetrics().height());
}

// Follows Qt's focus chain from "Kaydet" for twelve stops: two buttons, eight edits and two check
// boxes. The chain also holds widgets that Tab does not stop at, such as labels, and the inner
// loop steps over them. The expected order is not that of the names: DBCheckBox2 comes before
// DBCheckBox1, and DBEdit8 before DBEdit7.
void TestAyarlar::tabOrder()
{
    showAndActivate();
    auto* kaydet = child<QPushButton>("BitBtn1");
    Ayarlar->ADOTable1->edit(); // so "Kaydet" takes part
    QStringList order;
    QWidget* w = kaydet;
    for (int i = 0; i < 12; ++i) {
        order << w->objectName();
        w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus))
            w = w->nextInFocusChain();
    }
    QCOMPARE(order, QStringList({"BitBtn1", "BitBtn2", "DBEdit1", "DBEdit2", "DBEdit3", "DBEdit4", "DBEdit5",
                                 "DBEdit6", "DBCheckBox2", "DBCheckBox1", "DBEdit8", "DBEdit7"}));
}

void TestAyarlar::kaydetIsEnabledByTheFirstChange_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enabled");
    // The digit 7 is accepted by text and number boxes alike, so one value serves all eight edits.
    for (int i = 1; i <= 8; ++i) {
        const QString name = QStringLiteral("DBEdit%1").arg(i);
        QTest::newRow(qPrintable(name)) << name << "7" << true;
    }
    QTest::newRow("Ses clicked alone") << "DBCheckBox1"
                                       << "" << true;
    QTest::newRow("Renk clicked alone") << "DBCheckBox2"
                                        << "" << true;
    // The number box drops the letter, and a dropped key must not count as a change: neither the
    // button nor the record may react.
    QTest::newRow("a refused character") << "DBEdit8"
                                         << "x" << false;
}

void TestAyarlar::kaydetIsEnabledByTheFirstChange()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(bool, enabled);
    showAndActivate();
    auto* kaydet = child<QPushButton>("BitBtn1");
    QVERIFY(!kaydet->isEnabled());
    if (auto* edit = Ayarlar->findChild<DBEdit*>(name)) {
        edit->setFocus();
        typeText(edit, typed);
    } else {
        QTest::mouseClick(child<DBCheckBox>(name), Qt::LeftButton);
    }
    // Button and record are held to the same flag, since "Kaydet" is to be enabled exactly when
    // the record is in edit.
    QCOMPARE(kaydet->isEnabled(), enabled);
    QCOMPARE(Ayarlar->ADOTable1->isEditing(), enabled);
}

void TestAyarlar::kaydetWritesHidesAndIsDisabledAgain()
{
    showAndActivate();
    auto* unvan = child<DBEdit>("DBEdit1");
    unvan->setFocus();
    unvan->selectAll();
    typeText(unvan, "Çağrı İnternet");
    QTest::mouseClick(child<DBCheckBox>("DBCheckBox1"), Qt::LeftButton);
    auto* kaydet = child<QPushButton>("BitBtn1");
    QTest::mouseClick(kaydet, Qt::LeftButton);

    QVERIFY(!Ayarlar->isVisible());
    QVERIFY(!kaydet->isEnabled());
    QCOMPARE(Ayarlar->ADOTable1->state(), Dataset::State::Browse);
    const QVariantMap row = m_fixture->rows("Ayarlar").first();
    QCOMPARE(row.value("Unvan").toString(), QStringLiteral("Çağrı İnternet"));
    // Ses was on at the start, so the single click turns it off and 0 is stored.
    QCOMPARE(row.value("Ses").toLongLong(), qint64(0));

    // The second showing proves that the save left nothing pending: the button starts disabled
    // again and no box appeared on the way.
    showAndActivate();
    QVERIFY(!kaydet->isEnabled());
    QVERIFY(MessageBox::shown().isEmpty());
}

// "İptal" only hides the window; it does not undo. The typed name stays in the record, still in
// edit, while the stored row keeps the old one. The banner and the next showing read the record,
// and closing the program is what finally writes it.
void TestAyarlar::iptalLeavesTheRecordInEditAndTheExitStoresIt()
{
    showAndActivate();
    auto* unvan = child<DBEdit>("DBEdit1");
    unvan->setFocus();
    unvan->selectAll();
    typeText(unvan, "Yeni Kafe");
    QTest::mouseClick(child<QPushButton>("BitBtn2"), Qt::LeftButton);

    QVERIFY(!Ayarlar->isVisible());
    QCOMPARE(Ayarlar->ADOTable1->state(), Dataset::State::Edit);
    QVERIFY(child<QPushButton>("BitBtn1")->isEnabled());
    QVERIFY(m_fixture->rows("Ayarlar").first().value("Unvan").toString() != QStringLiteral("Yeni Kafe"));

    // The banner shows it when the main window becomes active again.
    QApplication::setActiveWindow(Form1);
    QCOMPARE(Form1->StaticText1->text(), QStringLiteral("Yeni Kafe"));

    // The next showing goes on from there.
    showAndActivate();
    QCOMPARE(unvan->text(), QStringLiteral("Yeni Kafe"));
    QVERIFY(child<QPushButton>("BitBtn1")->isEnabled());

    // Closing by the main window's button stores the pending edit without a question or an error
    // box.
    Form1->KapatButonClick();
    QCOMPARE(m_fixture->rows("Ayarlar").first().value("Unvan").toString(), QStringLiteral("Yeni Kafe"));
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestAyarlar::leftValueIsReadElsewhereAtOnce()
{
    showAndActivate();
    auto* yuvarla = child<DBEdit>("DBEdit7");
    auto* adet = child<DBEdit>("DBEdit8");
    yuvarla->setFocus();
    yuvarla->selectAll();
    typeText(yuvarla, "2,5");
    // Typing alone changes just the text in the box; the field still gives the old 1 until the
    // focus moves on.
    QCOMPARE(Ayarlar->ADOTable1->field("Yuvarla").asMoney(), Money::fromWhole(1)); // not left yet
    adet->setFocus(Qt::TabFocusReason);
    // Money is held in ten-thousandths, so 2.5 is 25,000. Read as a whole number, the same field
    // gives 2.
    QCOMPARE(Ayarlar->ADOTable1->field("Yuvarla").asMoney(), qint64(25000));
    QCOMPARE(Ayarlar->ADOTable1->field("Yuvarla").asInteger(), 2); // the rounding step in use
    // A check box has no text to finish, so its click reaches the field at once, without leaving
    // it.
    QTest::mouseClick(child<DBCheckBox>("DBCheckBox1"), Qt::LeftButton);
    QVERIFY(!Ayarlar->ADOTable1->field("Ses").asBoolean());
}

void TestAyarlar::textThatIsNoNumberKeepsTheWindowOpen()
{
    showAndActivate();
    auto* adet = child<DBEdit>("DBEdit8");
    adet->setFocus();
    adet->selectAll();
    // A lone minus sign passes as a keystroke, because a negative number may begin with it. It is
    // refused only when the box is left, and the click on "Kaydet" is what makes the focus leave.
    typeText(adet, "-");
    QTest::mouseClick(child<QPushButton>("BitBtn1"), Qt::LeftButton);

    QCOMPARE(MessageBox::shown(), QStringList({"'-' is not a valid integer value"}));
    QVERIFY(Ayarlar->isVisible());
    QCOMPARE(Ayarlar->ADOTable1->state(), Dataset::State::Edit);
    // The focus has to be back in the refused box, and the stored row still has its old 10.
    QCOMPARE(QApplication::focusWidget(), adet);
    QCOMPARE(m_fixture->rows("Ayarlar").first().value("Adet").toLongLong(), qint64(10));

    // Saving with the box still refusing its text shows the error again and keeps the window.
    QVERIFY_THROWS_EXCEPTION(KorvelantError, Ayarlar->BitBtn1Click());
    QVERIFY(Ayarlar->isVisible());
    QCOMPARE(Ayarlar->ADOTable1->state(), Dataset::State::Edit);

    // The refused click did not reach its button; once the text is a number, clicks act again.
    QTest::mouseClick(child<QPushButton>("BitBtn2"), Qt::LeftButton);
    // Two boxes in all, one for each refused mouse click. The direct call of BitBtn1Click() threw
    // to the test itself and added none.
    QCOMPARE(MessageBox::shown().size(), 2);
    QVERIFY(Ayarlar->isVisible());
    adet->selectAll();
    typeText(adet, "12");
    QTest::mouseClick(child<QPushButton>("BitBtn2"), Qt::LeftButton);
    QVERIFY(!Ayarlar->isVisible());
    // With a valid number the focus can leave, so 12 reaches the field before the window hides,
    // and the count of boxes stays at two.
    QCOMPARE(Ayarlar->ADOTable1->field("Adet").asInteger(), 12);
    QCOMPARE(MessageBox::shown().size(), 2);
}

// A failed save must lose nothing: the window stays, the record stays in edit with the typed text,
// and the stored row is unchanged. The same click then succeeds once the disk works again, without
// typing anything anew.
void TestAyarlar::saveOnAFailingDiskKeepsTheWindowOpen()
{
    showAndActivate();
    auto* unvan = child<DBEdit>("DBEdit1");
    unvan->setFocus();
    unvan->selectAll();
    typeText(unvan, "Çağrı İnternet");
    const QVariantMap before = m_fixture->rows("Ayarlar").first();
    {
        // The fault lasts as long as this object, so the block ends it before the rows are read
        // back and the save is tried again.
        FaultVfs::Armed armed(FaultVfs::Fault::SyncError);
        QTest::mouseClick(child<QPushButton>("BitBtn1"), Qt::LeftButton);
    }
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY2(MessageBox::shown().first().contains(QStringLiteral("giriş/çıkış hatası")),
             qPrintable(MessageBox::shown().first()));
    QVERIFY(Ayarlar->isVisible());
    QCOMPARE(Ayarlar->ADOTable1->state(), Dataset::State::Edit);
    QCOMPARE(unvan->text(), QStringLiteral("Çağrı İnternet"));
    // The whole row is compared, so a partly written record would show up in whichever column it
    // touched.
    QCOMPARE(m_fixture->rows("Ayarlar").first(), before);

    QTest::mouseClick(child<QPushButton>("BitBtn1"), Qt::LeftButton);
    QVERIFY(!Ayarlar->isVisible());
    QCOMPARE(m_fixture->rows("Ayarlar").first().value("Unvan").toString(), QStringLiteral("Çağrı İnternet"));
    QCOMPARE(MessageBox::shown().size(), 1);
}

// Stopping and resuming both hang on activation: the settings window becoming active stops the
// timer, and the main window becoming active starts it. The timer is started by hand first, so
// that the first stop can be seen.
void TestAyarlar::meteringStandsStillWhileTheWindowIsActive()
{
    QApplication::setActiveWindow(Form1);
    Form1->Timer1->start();
    showAndActivate();
    QVERIFY(!Form1->Timer1->isActive());

    // Back to the main window: the metering goes on.
    QApplication::setActiveWindow(Form1);
    QVERIFY(Form1->Timer1->isActive());

    // Each time the window becomes active again.
    QApplication::setActiveWindow(Ayarlar);
    QVERIFY(!Form1->Timer1->isActive());
    Ayarlar->hide();
    QApplication::setActiveWindow(Form1);
    QVERIFY(Form1->Timer1->isActive());
}

// Here the windows are activated through activateWindow() and the event loop, as on a desktop,
// instead of being set directly. The active window is therefore checked before the timer, which
// would otherwise prove nothing.
void TestAyarlar::meteringResumesWhenTheProgramIsReturnedTo()
{
    QApplication::setActiveWindow(Form1);
    Form1->Timer1->start();
    Form1->SpeedButton4Click();
    Ayarlar->activateWindow();
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::activeWindow(), Ayarlar);
    QVERIFY(!Form1->Timer1->isActive());

    // The operator turns to another program: the metering stays still meanwhile.
    QApplication::setActiveWindow(nullptr);
    QVERIFY(!Form1->Timer1->isActive());

    // and comes back to the main window.
    Form1->activateWindow();
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::activeWindow(), Form1);
    QVERIFY(Form1->Timer1->isActive());
}

void TestAyarlar::aMessageBoxOfTheWindowKeepsTheMeteringStill()
{
    QApplication::setActiveWindow(Form1);
    Form1->Timer1->start();
    showAndActivate();
    QVERIFY(!Form1->Timer1->isActive());

    // An error box over the window (a refused number, say) is still the operator at this window.
    QMessageBox box(QMessageBox::Critical, MessageBox::title(), QStringLiteral("hata"), QMessageBox::Ok,
                    Ayarlar);
    // Shown with show(), since exec() would hold the test in a loop of its own until the box is
    // closed.
    box.show();
    QApplication::setActiveWindow(&box);
    QVERIFY(!Form1->Timer1->isActive());
    box.hide();
    QApplication::setActiveWindow(Ayarlar);
    QVERIFY(!Form1->Timer1->isActive());

    // A box of no window of ours counts the same, and the main window still resumes the metering.
    QMessageBox loose(QMessageBox::Critical, MessageBox::title(), QStringLiteral("hata"), QMessageBox::Ok);
    loose.show();
    QApplication::setActiveWindow(&loose);
    QVERIFY(!Form1->Timer1->isActive());
    loose.hide();
    QApplication::setActiveWindow(Form1);
    QVERIFY(Form1->Timer1->isActive());
}

// The window reaches for the main window when it is activated and left, so it is built here on its
// own database with Form1 null, and has to get through both. The old pointer is put back at the
// end because cleanup() still takes down the real program.
void TestAyarlar::builtAloneWithoutTheMainWindow()
{
    TempDatabase db;
    TForm1* form1 = Form1;
    Form1 = nullptr;
    {
        TAyarlar alone(db.db());
        alone.show();
        QApplication::setActiveWindow(&alone);
        QApplication::setActiveWindow(nullptr);
        QCOMPARE(alone.ADOTable1->field("Adet").asInteger(), 10);
    }
    Form1 = form1;
}

KORVELANT_GUI_TEST_MAIN(TestAyarlar)
#include "TestAyarlar.moc"
