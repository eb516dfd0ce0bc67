// The main window: its components, commands and shortcuts, the settings file it reads and writes,
// the exit, minimizing, and the about box.
#include "GuiTestMain.h"
#include "ModalRunner.h"
#include "ProgramFixture.h"

#include "WindowTestBase.h"
#include "accounts/TBaslat.h"
#include "accounts/TBitir.h"
#include "admin/TAyarlar.h"
#include "admin/TTanimlar1.h"
#include "app/BoardGrid.h"
#include "app/CommandBar.h"
#include "app/TAbout.h"
#include "app/TForm1.h"
#include "app/TrayLamp.h"
#include "base/Clock.h"
#include "board/Sounds.h"
#include "dbwidgets/MessageBox.h"
#include "report/TRapor.h"
#include "settings/IniFile.h"
#include "windows/PanelStatusBar.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <optional>

namespace {

// Drives the main window as an operator would: tests prepare a settings file or database rows,
// start the program, then click, type or call handlers and compare widgets, files and tables with
// what is expected. The order matters: settings must be in place before start(), and show() must
// come before checks that depend on focus, frame or visibility. Form1, Ayarlar, Rapor, Tanimlar1
// and About are globals shared with the running program, so a test sees the same objects the
// handlers work on. A _data function supplies the rows for the test of the same name, and each row
// runs on an environment and program of its own.
QWidget* windowNamed(const QString& name)
{
    // Naming a late window here counts as its first use, so building this table makes those
    // windows if they are still pending. A name outside the table gives null.
    const QHash<QString, QWidget*> windows = {
        {"Rapor", Rapor}, {"Ayarlar", Ayarlar}, {"Tanimlar1", Tanimlar1}, {"About", About}};
    return windows.value(name);
}

// The key of each entry of a settings file, in the file's order, as "Section/Key".
QStringList entriesOf(const QString& path)
{
    // A missing or unreadable file gives an empty list, which a comparison with the expected
    // entries then reports.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Names such as "Başlıklar" and "Kapanış" hold Turkish letters; read in another encoding they
    // would not match the names the test expects.
    QStringDecoder decode("windows-1254");
    const QString text = decode(file.readAll());
    QStringList entries;
    QString section;
    // Splitting at the line feed leaves the carriage return of a CRLF file on each line; trimmed()
    // takes it off, and without that no section line would end in "]".
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        // From "[Ayarlar]", nine characters, mid(1, 7) keeps "Ayarlar". A following "Top=10"
        // becomes "Ayarlar/Top"; an entry before any section would come out as "/Top".
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            section = line.mid(1, line.size() - 2);
        else if (line.contains(QLatin1Char('=')))
            entries << section + QLatin1Char('/') + line.section(QLatin1Char('='), 0, 0).trimmed();
    }
    return entries;
}

// Takes raw bytes, so the caller chooses the encoding and line ends. A failed open marks the test
// as failed but returns only from this helper; the calling test runs on.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void banner();
    void commandBar_data();
    void commandBar();
    void commandBarOrder();
    void commandsThatDoNotFitAreInTheMoreMenu();
    void statusBar_data();
    void statusBar();
    void popupMenu();
    void timerRunsFromCreation();

    void shortcutsReachTheirHandlers_data();
    void shortcutsReachTheirHandlers();
    void functionKeysWorkWhereverTheFocusIs_data();
    void functionKeysWorkWhereverTheFocusIs();
    void commandGivenTwiceRaisesTheSameWindow_data();
    void commandGivenTwiceRaisesTheSameWindow();
    void aboutBox();

    void firstStartWithoutSettingsFile();
    void windowStateFromSettings_data();
    void windowStateFromSettings();
    void restoringAMaximizedStartGivesTheSavedBounds();
    void captionAndColumnsFromSettings();

    void exitStoresEveryPendingEdit_data();
    void exitStoresEveryPendingEdit();
    void exitWithUnwritableSettingsStillEnds();

    void minimizeWithoutNotificationArea();
    void adetWarningWaitsForTheWindowOnScreen_data();
    void adetWarningWaitsForTheWindowOnScreen();
    void trayLampAlternates();
    void restoringAMinimizedStartGivesTheSavedBounds();
    void boundsOffEveryScreenComeOntoTheScreen();

private:
    void activate();

    // Declared before m_fixture, so that plain destruction of the test object also ends the
    // program before the environment, the order cleanup() follows.
    std::optional<WindowTestBase> m_env;
    std::unique_ptr<ProgramFixture> m_fixture;
};

void TestMainWindow::init()
{
    // Runs before each test and each data row. The environment comes first because the program
    // fixture is built and run inside it.
    m_env.emplace();
    m_fixture = std::make_unique<ProgramFixture>(true);
    // The title goes into the database before any start(), and differs from the banner's built-in
    // text, so banner() can tell which of the two is on show.
    m_fixture->setSetting(QStringLiteral("Unvan"), QStringLiteral("Çınar İnternet Kafe"));
}

void TestMainWindow::cleanup()
{
    // The reverse of init(): the program goes while the environment it uses, such as the recorded
    // sounds, still exists.
    m_fixture.reset();
    m_env.reset();
}

// Makes the main window the active window with the board focused, as after the start.
void TestMainWindow::activate()
{
    QApplication::setActiveWindow(Form1);
    // Activating a window gives the focus back to whichever child had it last, so the board is
    // asked for explicitly.
    Form1->StringGrid1->setFocus();
}

void TestMainWindow::banner()
{
    m_fixture->start();
    QLabel* banner = Form1->StaticText1;
    // start() alone leaves the built-in text; the title from the settings record replaces it only
    // at activation.
    QCOMPARE(banner->text(), QStringLiteral("Pirla Internet Rudi 2004"));
    QCOMPARE(banner->height(), 41);
    QCOMPARE(banner->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(banner->font().pixelSize(), 27);
    QCOMPARE(banner->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(banner->palette().color(QPalette::Window), QColor(Qt::white));
    // Only the horizontal flag is tested; the vertical alignment may be anything.
    QVERIFY(banner->alignment() & Qt::AlignHCenter);

    m_fixture->show();
    // Calling the handler directly keeps the check independent of when the window system delivers
    // an activation.
    Form1->FormActivate();
    QCOMPARE(banner->text(), QStringLiteral("Çınar İnternet Kafe"));

    // A title changed in the settings window shows at the next activation; an empty one empties it.
    Ayarlar->ADOTable1->edit();
    // The field becomes null here, not an empty string, and the record is posted before the next
    // activation reads it. The banner must then go blank and not keep the old title or return to
    // the built-in one.
    Ayarlar->ADOTable1->field(QStringLiteral("Unvan")).clear();
    Ayarlar->ADOTable1->post();
    Form1->FormActivate();
    QCOMPARE(banner->text(), QString());
}

// The first column is the object name the test looks the button up by, so a renamed component has
// to be renamed here too.
void TestMainWindow::commandBar_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("width");
    QTest::newRow("open") << "SpeedButton1"
                          << "Hesap Aç" << 70;
    QTest::newRow("close") << "SpeedButton2"
                           << "Hesap Kapat" << 72;
    QTest::newRow("products") << "UrunEkleButon"
                              << "Ürün Ekle" << 64;
    QTest::newRow("walk-in sale") << "PesinSatisButon"
                                  << "Peşin Satış" << 70;
    QTest::newRow("report") << "SpeedButton3"
                            << "Rapor" << 59;
    QTest::newRow("settings") << "SpeedButton4"
                              << "Ayarlar" << 64;
    QTest::newRow("definitions") << "SpeedButton6"
                                 << "Tanımlar" << 56;
    QTest::newRow("about") << "SpeedButton5"
                           << "Hakkında" << 64;
    QTest::newRow("exit") << "KapatButon"
                          << "Kapat" << 64;
}

void TestMainWindow::commandBar()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, width);
    m_fixture->start();
    // Going through findChild() checks the object name and the widget type together; a null result
    // ends the row before the button is used.
    auto* button = Form1->findChild<QToolButton*>(name);
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->width(), width);
    QCOMPARE(button->height(), 51);
    QVERIFY(button->autoRaise());
    QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    // Two pictures: the normal one and a disabled one of its own.
    const QImage normal = button->icon().pixmap(QSize(16, 16), QIcon::Normal).toImage();
    const QImage disabled = button->icon().pixmap(QSize(16, 16), QIcon::Disabled).toImage();
    QCOMPARE(normal.size(), QSize(16, 16));
    QCOMPARE(disabled.size(), QSize(16, 16));
    QVERIFY(normal != disabled);
}

// A window too narrow for every command: those past the edge are offered by "»", whose entries
// press them; a window wide enough shows no "»".
void TestMainWindow::commandsThatDoNotFitAreInTheMoreMenu()
{
    m_fixture->start();
    m_fixture->show();
    CommandBar* bar = Form1->ToolBar1;
    // The border takes 5 pixels on each side, so a window 520 wide leaves the bar 510, too little
    // for every command.
    Form1->resize(520, Form1->height());
    // The layout follows the resize only as events are processed, so the width is polled; the
    // lists below are worth reading only once it has settled.
    QTRY_COMPARE(bar->width(), Form1->width() - 10);
    QVERIFY(bar->more()->isVisible());
    const QList<QToolButton*> hidden = bar->overflowing();
    QVERIFY(hidden.contains(Form1->VardiyaButon));
    QVERIFY(!hidden.contains(Form1->SpeedButton1));
    // A button belongs in the overflow when its right edge lies past the left edge of "»".
    for (QToolButton* button : hidden)
        QVERIFY2(button->x() + button->width() > bar->more()->x(), qPrintable(button->objectName()));

    // The spy sits on the toolbar button and not on the menu entry, so the count reaches 1 only if
    // the entry really presses the button.
    QSignalSpy pressed(Form1->UrunEkleButon, &QToolButton::clicked);
    // The click on "»" does not return while its menu is open, so the checks are queued beforehand
    // and run from the menu's own event loop. They must close the menu themselves, or the click
    // below would wait on.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << action->text();
        QVERIFY2(texts.contains(QStringLiteral("Ürün Ekle")) && texts.contains(QStringLiteral("Vardiya")),
                 qPrintable(texts.join(QLatin1Char(','))));
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("Ürün Ekle"))
                action->trigger();
        }
        menu->close();
    });
    QTest::mouseClick(bar->more(), Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);

    // At 1100 wide every command fits again, which shows that the overflow is worked out anew at
    // each resize and not only at the start.
    Form1->resize(1100, Form1->height());
    QTRY_VERIFY(!bar->more()->isVisible());
    QVERIFY(bar->overflowing().isEmpty());
}

void TestMainWindow::commandBarOrder()
{
    m_fixture->start();
    m_fixture->show();
    CommandBar* bar = Form1->ToolBar1;
    QCOMPARE(bar->height(), 55);
    QCOMPARE(Form1->SpeedButton1->x(), 3);

    // The first seven in their own order, then the commands added beside them.
    const QList<QWidget*> order = {Form1->SpeedButton1, Form1->SpeedButton2, Form1->SpeedButton3,
                                   Form1->SpeedButton4, Form1->SpeedButton6, Form1->SpeedButton5,
                                   Form1->KapatButon,   Form1->UrunEkleButon, Form1->PesinSatisButon,
                                   Form1->VardiyaButon, Form1->Image1,        Form1->Button1};
    // Each widget must start at or after the right edge of the one before it: gaps pass, an
    // overlap or a swapped pair fails. A new command on the bar needs its place in the list above.
    for (int i = 1; i < order.size(); ++i)
        QVERIFY2(order[i]->x() >= order[i - 1]->x() + order[i - 1]->width(),
                 qPrintable(order[i]->objectName()));

    QCOMPARE(Form1->Image1->pixmap().size(), QSize(110, 50));
    QCOMPARE(Form1->Image1->width(), 112);
    QCOMPARE(Form1->Image1->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(Form1->Button1->text(), QStringLiteral("Vostrel"));
    QCOMPARE(Form1->Button1->width(), 75);
    QCOMPARE(Form1->ToolButton1->text(), QStringLiteral("ToolButton1"));
    // Tells something only because show() has run: a child of a hidden window is never visible,
    // whatever its own state.
    QVERIFY(!Form1->ToolButton1->isVisible());

    // Banner, command bar and board lie one under the other, at full width, inside the border.
    QCOMPARE(Form1->StaticText1->mapTo(Form1, QPoint(0, 0)), QPoint(5, 5));
    // The sums follow the stacking: 5 of border and 41 of banner put the bar at 46 or lower, and
    // its 55 more put the board at 101 or lower. The >= leaves room for layout spacing.
    QVERIFY(bar->mapTo(Form1, QPoint(0, 0)).y() >= 5 + 41);
    QVERIFY(Form1->StringGrid1->mapTo(Form1, QPoint(0, 0)).y() >= 5 + 41 + 55);
    QCOMPARE(Form1->StaticText1->width(), Form1->width() - 10);
}

// The rows go by panel index from left to right. The two caption panels carry fixed text; the
// clock and total panels are still empty after start() alone, so the test looks before show().
void TestMainWindow::statusBar_data()
{
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("lowered");
    QTest::addColumn<QString>("text");
    QTest::newRow("key") << 0 << 200 << int(Qt::AlignLeft) << true << "";
    QTest::newRow("row") << 1 << 20 << int(Qt::AlignLeft) << true << "";
    QTest::newRow("clock caption") << 2 << 50 << int(Qt::AlignRight) << false << "Saat:";
    QTest::newRow("clock") << 3 << 80 << int(Qt::AlignHCenter) << true << "";
    QTest::newRow("total caption") << 4 << 50 << int(Qt::AlignRight) << false << "Toplam:";
    QTest::newRow("total") << 5 << 150 << int(Qt::AlignLeft) << true << "";
    QTest::newRow("last") << 6 << 50 << int(Qt::AlignLeft) << false << "";
}

void TestMainWindow::statusBar()
{
    QFETCH(int, panel);
    QFETCH(int, width);
    QFETCH(int, alignment);
    QFETCH(bool, lowered);
    QFETCH(QString, text);
    m_fixture->start();
    PanelStatusBar* bar = Form1->StatusBar1;
    QCOMPARE(bar->panelCount(), 7);
    QCOMPARE(bar->height(), 19);
    QLabel* label = bar->panel(panel);
    QCOMPARE(label->width(), width);
    // The label's alignment also carries vertical flags; the mask drops them so that the rest
    // compares with the single flag of the row.
    QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), alignment);
    // A sunken shadow shows nothing on a label without a frame shape, so a panel counts as lowered
    // only when it has both.
    QCOMPARE(label->frameShadow() == QFrame::Sunken && label->frameShape() != QFrame::NoFrame, lowered);
    QCOMPARE(label->text(), text);
}

void TestMainWindow::popupMenu()
{
    m_fixture->start();
    QStringList items;
    // Each entry is flattened to its text and shortcut, "Rapor F6" for example, and a separator to
    // "-", so one comparison covers order, captions, shortcuts and grouping.
    for (QAction* action : Form1->PopupMenu1->actions())
        items << (action->isSeparator() ? QStringLiteral("-")
                                        : action->text() + QLatin1Char(' ') + action->shortcut().toString());
    QCOMPARE(items, (QStringList{"Hesap Aç F2", "Hesap Kapat F3", "Ürün Ekle F4", "Peşin Satış F11", "Yenile F5", "-",
                                 "Rapor F6", "Ayarlar F7", "Tanımlar F8", "-", "Kapat Alt+F4"}));
    // With this policy Qt only emits a signal at a right-click and leaves opening the menu to the
    // program.
    QCOMPARE(Form1->StringGrid1->contextMenuPolicy(), Qt::CustomContextMenu);
}

void TestMainWindow::timerRunsFromCreation()
{
    // Only the windows are made here, without the rest of start(), to show that the timer already
    // runs from their creation.
    m_fixture->program().createWindows();
    QCOMPARE(Form1->Timer1->interval(), 100);
    QVERIFY(Form1->Timer1->isActive());
}

// The item column holds the object name of the menu action, which is also the key under which the
// test keeps its spies.
void TestMainWindow::shortcutsReachTheirHandlers_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("item");
    QTest::newRow("F2") << int(Qt::Key_F2) << int(Qt::NoModifier) << "HesapA1";
    QTest::newRow("F3") << int(Qt::Key_F3) << int(Qt::NoModifier) << "HesapKapat1";
    QTest::newRow("F5") << int(Qt::Key_F5) << int(Qt::NoModifier) << "Yenile1";
    QTest::newRow("F6") << int(Qt::Key_F6) << int(Qt::NoModifier) << "Rapor1";
    QTest::newRow("F7") << int(Qt::Key_F7) << int(Qt::NoModifier) << "Ayarlar1";
    QTest::newRow("F8") << int(Qt::Key_F8) << int(Qt::NoModifier) << "Tanmlar1";
    QTest::newRow("Alt+F4") << int(Qt::Key_F4) << int(Qt::AltModifier) << "Kapat1";
}

void TestMainWindow::shortcutsReachTheirHandlers()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, item);
    m_fixture->start();
    m_fixture->show();
    activate();
    QCOMPARE(QApplication::focusWidget(), Form1->StringGrid1);

    // Every command is watched, not just the expected one, so a key that also sets off a second
    // command fails the test.
    QHash<QString, QSignalSpy*> spies;
    for (QAction* action : Form1->PopupMenu1->actions()) {
        if (!action->isSeparator())
            spies.insert(action->objectName(), new QSignalSpy(action, &QAction::triggered));
    }
    int modalRuns = 0;
    // F2 opens the account dialog modally. The runner rejects it in the operator's place, so the
    // test does not wait for input, and the count shows that the dialog was reached.
    ModalRunner::set([&modalRuns](TBaslat& dialog) {
        ++modalRuns;
        dialog.reject();
    });

    QTest::keyClick(Form1->StringGrid1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    // The expected action must have fired exactly once and all the others not at all.
    for (auto it = spies.constBegin(); it != spies.constEnd(); ++it)
        QCOMPARE(it.value()->count(), it.key() == item ? 1 : 0);
    qDeleteAll(spies);
    // The key went to its command and not on to the board's own key handling; with Alt+F4 the
    // board saw the Alt key alone go down.
    QCOMPARE(Form1->StatusBar1->panelText(0),
             modifiers == Qt::AltModifier ? QStringLiteral("18") : QString());

    // What the command did.
    if (item == "HesapA1")
        QCOMPARE(modalRuns, 1);
    else if (item == "HesapKapat1")
        QCOMPARE(m_env->sounds.defaultBeeps, 1); // no row selected yet
    else if (item == "Yenile1")
        QVERIFY(Form1->Timer1->isActive());
    else if (item == "Rapor1")
        QVERIFY(Rapor->isVisible());
    else if (item == "Ayarlar1")
        QVERIFY(Ayarlar->isVisible());
    else if (item == "Tanmlar1")
        QVERIFY(Tanimlar1->isVisible());
    else if (item == "Kapat1")
        QVERIFY(Form1->exitRequested());
}

void TestMainWindow::functionKeysWorkWhereverTheFocusIs_data()
{
    QTest::addColumn<QString>("away"); // how the operator leaves the board
    QTest::newRow("a click on Vostrel") << "click";
    QTest::newRow("Tab out of the board") << "tab";
    QTest::newRow("focus on another control") << "other";
}

void TestMainWindow::functionKeysWorkWhereverTheFocusIs()
{
    QFETCH(QString, away);
    m_fixture->start();
    m_fixture->show();
    activate();
    // This policy is what lets the click row keep the focus on the board; with a button that takes
    // the focus, the check after the click would fail.
    QCOMPARE(Form1->Button1->focusPolicy(), Qt::NoFocus);
    if (away == "click") {
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), Form1->StringGrid1);
    } else if (away == "tab") {
        QTest::keyClick(Form1->StringGrid1, Qt::Key_Tab);
    } else {
        // A label refuses the focus by default, so it is given a policy here and then stands for
        // any other control outside the board.
        Form1->StaticText1->setFocusPolicy(Qt::StrongFocus);
        Form1->StaticText1->setFocus();
        QCOMPARE(QApplication::focusWidget(), Form1->StaticText1);
    }
    // Where Tab leads is left open: the test takes whatever widget has the focus now, as long as
    // it is in the main window, and sends all the keys from there.
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused && focused->window() == Form1);

    // The two lists are read in step, so the key at an index must belong to the item at the same
    // index.
    const QStringList items{"HesapA1", "HesapKapat1", "Yenile1", "Rapor1", "Ayarlar1", "Tanmlar1"};
    const QList<Qt::Key> keys{Qt::Key_F2, Qt::Key_F3, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8};
    ModalRunner::set([](TBaslat& dialog) { dialog.reject(); });
    for (int i = 0; i < items.size(); ++i) {
        auto* action = Form1->PopupMenu1->findChild<QAction*>(items.at(i));
        QVERIFY(action);
        // Made anew in each round, so every count starts from zero.
        QSignalSpy spy(action, &QAction::triggered);
        // F6, F7 and F8 open other windows, which can take the activation and the focus. Both are
        // put back before each key, or the next one would not start from the chosen widget.
        QApplication::setActiveWindow(Form1);
        focused->setFocus();
        QTest::keyClick(focused, keys.at(i));
        QVERIFY2(spy.count() == 1, qPrintable(items.at(i)));
    }
}

void TestMainWindow::commandGivenTwiceRaisesTheSameWindow_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window");
    QTest::newRow("report") << "SpeedButton3"
                            << "Rapor";
    QTest::newRow("settings") << "SpeedButton4"
                              << "Ayarlar";
    QTest::newRow("definitions") << "SpeedButton6"
                                 << "Tanimlar1";
    QTest::newRow("about") << "SpeedButton5"
                           << "About";
}

void TestMainWindow::commandGivenTwiceRaisesTheSameWindow()
{
    QFETCH(QString, button);
    QFETCH(QString, window);
    m_fixture->start();
    m_fixture->show();
    // Fetched before the count below, so that late windows made by this lookup are already part of
    // it and are not mistaken for ones made by the command.
    QWidget* target = windowNamed(window);
    QVERIFY(target);
    auto countWindows = [&] {
        int n = 0;
        // Name and exact class must both match; the comparison adds 1 or 0 to the count. Hidden
        // windows are counted too, since topLevelWidgets() lists them as well.
        for (QWidget* w : QApplication::topLevelWidgets())
            n += w->objectName() == window && w->metaObject() == target->metaObject();
        return n;
    };
    const int before = countWindows();

    auto* command = Form1->findChild<QToolButton*>(button);
    QTest::mouseClick(command, Qt::LeftButton);
    QVERIFY(target->isVisible());
    QVERIFY(!target->isModal());
    QVERIFY(Form1->isVisible()); // the main window stays

    QTest::mouseClick(command, Qt::LeftButton);
    QVERIFY(target->isVisible());
    QCOMPARE(windowNamed(window), target);
    // The same count as before both clicks shows that the command raised the existing window
    // instead of making another.
    QCOMPARE(countWindows(), before);

    // A closed window is only hidden; the command shows the same one again.
    target->close();
    // The pointer is used again after close(), which holds only while closing hides the window;
    // one that deleted itself would leave it dangling.
    QVERIFY(!target->isVisible());
    QTest::mouseClick(command, Qt::LeftButton);
    QVERIFY(target->isVisible());
    QCOMPARE(windowNamed(window), target);
}

void TestMainWindow::aboutBox()
{
    m_fixture->start();
    m_fixture->show();
    QCOMPARE(About->size(), QSize(212, 214));
    // Equal minimum and maximum sizes mean that the box cannot be resized.
    QCOMPARE(About->minimumSize(), About->maximumSize());
    QVERIFY(!(About->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(About->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(About->Label1->text(), QStringLiteral("Korvelant  W32.0.5"));
    QCOMPARE(About->Label1->geometry(), QRect(16, 160, 185, 17));
    QVERIFY(About->Label1->font().bold());
    QCOMPARE(About->Image1->pixmap().size(), QSize(110, 50));
    QCOMPARE(About->Image2->geometry(), QRect(96, 71, 32, 25));
    QCOMPARE(About->Image3->geometry(), QRect(74, 88, 118, 56));
    QCOMPARE(About->BitBtn1->geometry(), QRect(72, 184, 75, 25));

    Form1->SpeedButton5Click();
    QVERIFY(About->isVisible());
    // Halving odd widths and heights rounds each centre to a whole pixel, so a small distance is
    // accepted, at most 2 counted over both directions together.
    QVERIFY((About->frameGeometry().center() - Form1->frameGeometry().center()).manhattanLength() <= 2);

    QTest::mouseClick(About->BitBtn1, Qt::LeftButton);
    QVERIFY(!About->isVisible());
    // Kept to show that the second opening brings back the same object and not a new box.
    TAbout* box = About;
    Form1->SpeedButton5Click();
    QVERIFY(About->isVisible());
    QCOMPARE(About, box);
}

void TestMainWindow::firstStartWithoutSettingsFile()
{
    // The test rests on this: with a file already there, the defaults below would not be what is
    // being checked.
    QVERIFY(!QFile::exists(m_fixture->settingsPath()));
    m_fixture->start();
    m_fixture->show();

    QCOMPARE(Form1->windowTitle(), QStringLiteral("Korvelant W32 Build 0.5"));
    // The saved bounds describe the window with its frame, so they are compared with
    // frameGeometry() and not geometry().
    QCOMPARE(Form1->frameGeometry(), QRect(10, 10, 585, 395));
    QCOMPARE(Form1->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized), Qt::WindowNoState);
    QCOMPARE(Form1->settings().columnCaptions, MainSettings::defaultCaptions());
    QCOMPARE(Form1->settings().columnWidths, MainSettings::defaultWidths());
    QVERIFY2(!QFile::exists(m_fixture->settingsPath()), "starting alone writes no settings file");

    Form1->SaveSettings();
    QStringList expected = {"Başlıklar/Başlık", "Ayarlar/Top",     "Ayarlar/Left",    "Ayarlar/Height",
                            "Ayarlar/Width",    "Ayarlar/Kapanış", "Ayarlar/Saat",    "Ayarlar/Tarih",
                            "Ayarlar/Yazan",    "Ayarlar/Yapım",   "Ayarlar/MaxDurum"};
    // The number is padded to two digits, giving Kol01_Adi and Kol01_Boy up to Kol14_Adi and
    // Kol14_Boy: 28 entries after the 11 above, 39 in all.
    for (int n = 1; n <= 14; ++n) {
        expected << QStringLiteral("Kolonlar/Kol%1_Adi").arg(n, 2, 10, QLatin1Char('0'));
        expected << QStringLiteral("Kolonlar/Kol%1_Boy").arg(n, 2, 10, QLatin1Char('0'));
    }
    // Comparing lists also fixes the order of the entries, so a key added to or moved in
    // SaveSettings() has to change here as well.
    QCOMPARE(entriesOf(m_fixture->settingsPath()), expected);

    const IniFile ini(m_fixture->settingsPath());
    // The fallback of 0 differs from the expected value, so a missing key fails here instead of
    // passing by its default.
    QCOMPARE(ini.readInteger("Ayarlar", "Left", 0), 10);
    QCOMPARE(ini.readInteger("Ayarlar", "Top", 0), 10);
    QCOMPARE(ini.readInteger("Ayarlar", "Width", 0), 585);
    QCOMPARE(ini.readInteger("Ayarlar", "Height", 0), 395);
    QCOMPARE(ini.readString("Ayarlar", "MaxDurum", ""), QStringLiteral("0"));
    // An exact time can be expected only because the clock stands still in the test environment.
    QCOMPARE(ini.readString("Ayarlar", "Saat", ""), QStringLiteral("15:20:30"));
    QCOMPARE(ini.readString("Ayarlar", "Tarih", ""), QStringLiteral("21.03.2026"));
    QCOMPARE(ini.readString("Kolonlar", "Kol04_Adi", ""), QStringLiteral("İşlem"));
}

// Only 1 and 2 select a special state; other numbers, negative ones and text that is no number all
// open the window normally.
void TestMainWindow::windowStateFromSettings_data()
{
    QTest::addColumn<QByteArray>("maxDurum");
    QTest::addColumn<int>("state");
    QTest::newRow("normal") << QByteArray("0") << int(Qt::WindowNoState);
    QTest::newRow("maximized") << QByteArray("1") << int(Qt::WindowMaximized);
    QTest::newRow("minimized") << QByteArray("2") << int(Qt::WindowMinimized);
    QTest::newRow("3") << QByteArray("3") << int(Qt::WindowNoState);
    QTest::newRow("-1") << QByteArray("-1") << int(Qt::WindowNoState);
    QTest::newRow("no number") << QByteArray("abc") << int(Qt::WindowNoState);
}

void TestMainWindow::windowStateFromSettings()
{
    QFETCH(QByteArray, maxDurum);
    QFETCH(int, state);
    writeFile(m_fixture->settingsPath(), "[Ayarlar]\r\nMaxDurum=" + maxDurum + "\r\n");
    m_fixture->start();
    m_fixture->show();
    // The mask drops the other state bits, such as the active one, which may or may not be set on
    // the test desktop.
    QCOMPARE(int(Form1->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)), state);

    // Maximized or minimized is saved as "1".
    Form1->SaveSettings();
    const IniFile ini(m_fixture->settingsPath());
    QCOMPARE(ini.readString("Ayarlar", "MaxDurum", ""), state == Qt::WindowNoState ? "0" : "1");
}

void TestMainWindow::restoringAMaximizedStartGivesTheSavedBounds()
{
    writeFile(m_fixture->settingsPath(), "[Ayarlar]\r\nLeft=40\r\nTop=30\r\nWidth=700\r\nHeight=500\r\n"
                                         "MaxDurum=1\r\n");
    m_fixture->start();
    m_fixture->show();
    QVERIFY(Form1->isMaximized());
    // A precondition: without a frame the inner and outer bounds would be the same, and the
    // comparison at the end could not tell whether the frame was counted.
    QVERIFY(!Form1->windowHandle()->frameMargins().isNull());

    // The operator restores the window: its frame is counted in the saved bounds, as for a window
    // that opens normal.
    Form1->showNormal();
    // The window system applies the restored size through events, so they are handled before the
    // bounds are read.
    QCoreApplication::processEvents();
    QCOMPARE(Form1->frameGeometry(), QRect(40, 30, 700, 500));
}

void TestMainWindow::captionAndColumnsFromSettings()
{
    // The program reads its settings file as Turkish Windows text, so the bytes are encoded the
    // same way; UTF-8 would garble section names such as "Başlıklar" and their entries would not
    // be found.
    QStringEncoder encode("windows-1254");
    const QByteArray content =
        encode(QStringLiteral("[Başlıklar]\r\nCaption=Şehir Kafe\r\n"
                              "[Ayarlar]\r\nLeft=40\r\nTop=30\r\nWidth=700\r\nHeight=500\r\n"
                              "[Kolonlar]\r\nKol02_Adi=Müşteri\r\nKol02_Boy=0x50\r\n"
                              "Kol03_Adi=\r\nKol05_Boy=abc\r\n"));
    writeFile(m_fixture->settingsPath(), content);
    m_fixture->start();
    m_fixture->show();
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Şehir Kafe"));
    QCOMPARE(Form1->frameGeometry(), QRect(40, 30, 700, 500));
    QCOMPARE(Form1->cellText(0, 2), QStringLiteral("Müşteri"));
    // The keys count columns from 1 and the grid's widths from 0, so Kol02_Boy is index 1. Its
    // value 0x50 is read as hexadecimal: 5 * 16 = 80.
    QCOMPARE(Form1->StringGrid1->columnWidth(1), 80);
    // A key that is present but empty empties the caption; the default does not come back.
    QCOMPARE(Form1->cellText(0, 3), QString());
    // "abc" is no number, so column 5, index 4 here, keeps its default width of 50.
    QCOMPARE(Form1->StringGrid1->columnWidth(4), 50);
    // Kol04_Adi is not in the file at all, and only then does the default caption apply.
    QCOMPARE(Form1->cellText(0, 4), QStringLiteral("İşlem"));
}

void TestMainWindow::exitStoresEveryPendingEdit_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("exit button") << "button";
    QTest::newRow("closing the window") << "close";
    QTest::newRow("Alt+F4 on the board") << "key";
}

void TestMainWindow::exitStoresEveryPendingEdit()
{
    QFETCH(QString, how);
    m_fixture->addAccount(QStringLiteral("Ayşe"), QStringLiteral("14:05:00"));
    m_fixture->start();
    m_fixture->show();
    // Index 1 is the second column, so exit must write this width as Kol02_Boy, which is read back
    // at the end.
    Form1->StringGrid1->setColumnWidth(1, 77); // the operator drags column 2 wider

    // Every dataset holds a changed record that no command has stored.
    Dataset* ayarlar = Ayarlar->ADOTable1;
    // From here on each dataset is left in edit or append state without a post(), so the values
    // reach the database only if the exit posts them.
    ayarlar->edit();
    ayarlar->field(QStringLiteral("Yetkili")).setString(QStringLiteral("Gülşen"));
    Rapor->Table1->append();
    Rapor->Table1->field(QStringLiteral("Kullanici")).setString(QStringLiteral("Rapor kaydı"));
    Tanimlar1->Table1->append();
    Tanimlar1->Table1->field(QStringLiteral("Bilgisayar")).setString(QStringLiteral("PC-99"));
    Tanimlar1->Table2->append();
    Tanimlar1->Table2->field(QStringLiteral("Secim")).setString(QStringLiteral("Gece"));
    Form1->Table1->first();
    Form1->Table1->edit();
    Form1->Table1->field(QStringLiteral("Kullanici")).setString(QStringLiteral("Ayşe Nur"));
    // Makes sure that the timer is running, so that the check after the exit shows it was stopped
    // by the exit.
    Form1->Timer1->start();

    if (how == "button") {
        QTest::mouseClick(Form1->KapatButon, Qt::LeftButton);
    } else if (how == "close") {
        // close() returns false when the window refuses to close, so this also shows that the exit
        // is not held up.
        QVERIFY(Form1->close());
    } else {
        activate();
        // The key goes to the board, where Alt+F4 has to reach the exit command; activate() gives
        // the window the activation and focus this needs.
        QTest::keyClick(Form1->StringGrid1, Qt::Key_F4, Qt::AltModifier);
    }
    QVERIFY(Form1->exitRequested());
    QVERIFY(!Form1->Timer1->isActive());
    // Pending edits are stored without a question or a warning to the operator.
    QVERIFY(MessageBox::shown().isEmpty());

    for (Dataset* dataset : {ayarlar, Rapor->Table1, Tanimlar1->Table1, Tanimlar1->Table2, Form1->Table1})
        QVERIFY2(!dataset->isOpen(), qPrintable(dataset->table().name));
    QCOMPARE(m_fixture->rows("Ayarlar").first().value("Yetkili").toString(), QStringLiteral("Gülşen"));
    // The record was appended, so it is looked for at the end of the table; the edited records
    // above and below are read from the first row.
    QCOMPARE(m_fixture->rows("Rapor").last().value("Kullanici").toString(), QStringLiteral("Rapor kaydı"));
    QCOMPARE(m_fixture->rows("Bilgisayar").last().value("Bilgisayar").toString(), QStringLiteral("PC-99"));
    QCOMPARE(m_fixture->rows("Ucretler").last().value("Secim").toString(), QStringLiteral("Gece"));
    const QList<QVariantMap> accounts = m_fixture->rows("Hesap");
    QCOMPARE(accounts.size(), 1); // open accounts stay for the next run
    QCOMPARE(accounts.first().value("Kullanici").toString(), QStringLiteral("Ayşe Nur"));

    const IniFile ini(m_fixture->settingsPath());
    QCOMPARE(ini.readInteger("Kolonlar", "Kol02_Boy", 0), 77);
}

void TestMainWindow::exitWithUnwritableSettingsStillEnds()
{
    // The folder "yok" is never made, so the write fails whatever rights the user running the test
    // has.
    const QString unwritable = m_fixture->folder() + QStringLiteral("/yok/Korvelant.INI");
    m_fixture->useSettingsPath(unwritable);
    m_fixture->start();
    m_fixture->show();
    Ayarlar->ADOTable1->edit();
    Ayarlar->ADOTable1->field(QStringLiteral("Yetkili")).setString(QStringLiteral("Kaan"));

    Form1->KapatButonClick();
    // Exactly one message is expected, with its text built by the function that words it, so a
    // change of wording needs no change here.
    QCOMPARE(MessageBox::shown(),
             QStringList{IniFile::writeFailure(
                 unwritable, QStringLiteral("%1 klasörü yok").arg(QFileInfo(unwritable).absolutePath()))});
    QVERIFY(Form1->exitRequested());
    QVERIFY(!Ayarlar->ADOTable1->isOpen());
    // The failed settings file must not stop the rest of the exit: the pending edit is still
    // stored and the dataset closed.
    QCOMPARE(m_fixture->rows("Ayarlar").first().value("Yetkili").toString(), QStringLiteral("Kaan"));
}

void TestMainWindow::minimizeWithoutNotificationArea()
{
    m_fixture->start();
    m_fixture->show();
    // The test holds only on a desktop without a notification area; with one, a minimized window
    // could go there instead.
    QVERIFY(!Form1->TrayIcon1->available()); // the offscreen desktop has none
    Form1->setWindowState(Qt::WindowMinimized);
    // Delivers whatever the change of state has posted, so the window has had its chance to hide
    // before it is looked at.
    QCoreApplication::sendPostedEvents();
    QVERIFY2(Form1->isVisible(), "without a notification area the window keeps its taskbar entry");

    // A double-click on the icon brings the window back as it was.
    Form1->hide();
    Form1->TrayIcon1DblClick();
    QVERIFY(Form1->isVisible());
    QVERIFY(!Form1->isMinimized());
    QCOMPARE(MessageBox::shown(), QStringList()); // the first display did not run again
}

void TestMainWindow::adetWarningWaitsForTheWindowOnScreen_data()
{
    QTest::addColumn<QByteArray>("maxDurum");
    QTest::newRow("normal start") << QByteArray("0");
    QTest::newRow("minimized start") << QByteArray("2");
}

// The warning about an unreadable Adet opens over the main window once it is on screen, with the
// board already filled; a minimized start stays minimized under it.
void TestMainWindow::adetWarningWaitsForTheWindowOnScreen()
{
    QFETCH(QByteArray, maxDurum);
    writeFile(m_fixture->settingsPath(), "[Ayarlar]\r\nMaxDurum=" + maxDurum + "\r\n");
    // A null value makes Adet unreadable, and it has to be stored before start() reads it.
    m_fixture->setSetting(QStringLiteral("Adet"), QVariant());
    m_fixture->addAccount(QStringLiteral("Ayşe"), QStringLiteral("14:05:00"));
    m_fixture->start();
    // The test shows the window through the program and runs the event loop itself, so it can look
    // at the state between the display and the warning.
    m_fixture->program().showMainWindow();
    // Keeps the timer's ticks out of the event rounds below, so what happens there comes from the
    // display alone.
    Form1->Timer1->stop();
    QCOMPARE(MessageBox::shown(), QStringList());
    QCOMPARE(Form1->board().OpenCount, 1);
    // An unreadable Adet does not leave the board without rows: it falls back to a fixed number of
    // them, and the account is already counted.
    QCOMPARE(Form1->boardRowCount(), Board::FallbackRows);

    // The number of rounds is bounded, so a warning that does not come fails the comparison below
    // instead of hanging the test.
    for (int round = 0; round < 20 && MessageBox::shown().isEmpty(); ++round)
        QCoreApplication::processEvents();
    QCOMPARE(MessageBox::shown(), QStringList{Board::adetWarning()});
    if (maxDurum == "2") {
        QVERIFY(Form1->isMinimized());
    } else {
        // isExposed() asks whether the window is really on screen; isVisible() would already be
        // true once show was called.
        QVERIFY(Form1->windowHandle()->isExposed());
    }
    // One more round gives a second warning the chance to appear; the count must stay at 1.
    QCoreApplication::processEvents();
    QCOMPARE(MessageBox::shown().size(), 1);
}

void TestMainWindow::trayLampAlternates()
{
    m_fixture->start();
    TrayLamp* lamp = Form1->TrayIcon1;
    QCOMPARE(lamp->timer()->interval(), 500);
    QCOMPARE(lamp->imageIndex(), 0);
    // Called by hand instead of waiting 500 ms for the timer; two steps lead from picture 0 to 1
    // and back to 0, so the lamp has just these two in turn.
    lamp->advance();
    QCOMPARE(lamp->imageIndex(), 1);
    lamp->advance();
    QCOMPARE(lamp->imageIndex(), 0);
}

void TestMainWindow::restoringAMinimizedStartGivesTheSavedBounds()
{
    writeFile(m_fixture->settingsPath(), "[Ayarlar]\r\nLeft=40\r\nTop=30\r\nWidth=700\r\nHeight=500\r\n"
                                         "MaxDurum=2\r\n");
    m_fixture->start();
    m_fixture->show();
    QVERIFY(Form1->isMinimized());
    // Lets the minimized start finish first, so that the double-click works on a settled window.
    QCoreApplication::processEvents();

    // From the notification area: the window comes back normal, its frame counted in the saved bounds.
    Form1->TrayIcon1DblClick();
    QCoreApplication::processEvents();
    QVERIFY(!Form1->isMinimized());
    QCOMPARE(Form1->frameGeometry(), QRect(40, 30, 700, 500));
    // Saving must give back the numbers that were read. If the frame were left out on either way,
    // the window would shift or change size a little with each start.
    Form1->SaveSettings();
    const IniFile ini(m_fixture->settingsPath());
    QCOMPARE(ini.readInteger("Ayarlar", "Left", 0), 40);
    QCOMPARE(ini.readInteger("Ayarlar", "Top", 0), 30);
    QCOMPARE(ini.readInteger("Ayarlar", "Width", 0), 700);
    QCOMPARE(ini.readInteger("Ayarlar", "Height", 0), 500);
}

// A settings file from a larger desktop: the window opens where the operator can grab it, with its
// size.
void TestMainWindow::boundsOffEveryScreenComeOntoTheScreen()
{
    // Both offsets lie off the screen, one far to the right and the other far above, so each
    // direction has to be corrected by itself.
    writeFile(m_fixture->settingsPath(),
              "[Ayarlar]\r\nLeft=5000\r\nTop=-3000\r\nWidth=400\r\nHeight=300\r\n");
    m_fixture->start();
    m_fixture->show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect bounds = Form1->frameGeometry();
    // The window is moved, not shrunk: 400 by 300 fits the screen, so the saved size stays.
    QCOMPARE(bounds.size(), QSize(400, 300));
    QVERIFY2(screen.contains(bounds), qPrintable(QStringLiteral("%1,%2").arg(bounds.x()).arg(bounds.y())));
    // The window stops at the nearest edges: Left 5000 ends flush with the right one, Top -3000
    // with the upper one. On a screen 800 wide starting at 0, right() is 799 and the window begins
    // at 400.
    QCOMPARE(bounds.topRight(), QPoint(screen.right(), screen.top()));
}

// The class is declared in a .cpp file, so the moc output included below has to be part of this
// file, or its slots and meta-object would be undefined.
KORVELANT_GUI_TEST_MAIN(TestMainWindow)
#include "TestMainWindow.moc"
