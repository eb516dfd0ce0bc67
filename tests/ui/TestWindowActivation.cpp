// The one rule by which a window tells that the operator came back to it, and that the operator
// turned to another window of the program.
#include "GuiTestMain.h"
#include "windows/WindowActivation.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

// Plays short sequences of window changes against a watched window and counts the two signals that
// its WindowActivation sends. Each data row names the steps and the totals expected at the end,
// and returns() builds new windows for every row, so no count carries over.
class TestWindowActivation : public QObject
{
    Q_OBJECT

private slots:
    void returns_data();
    void returns();
};

void TestWindowActivation::returns_data()
{
    QTest::addColumn<QStringList>("steps");
    // Includes the activation from first showing the window, so 1 means that no later step counted
    // as a return.
    QTest::addColumn<int>("activations");
    QTest::addColumn<int>("leaves");
    const auto row = [](const char* name, const QStringList& steps, int activations, int leaves) {
        QTest::newRow(name) << steps << activations << leaves;
    };
    row("another program and back", {"program", "back"}, 2, 0);
    row("another window and back", {"window", "back"}, 2, 1);
    row("its own box", {"box", "back"}, 1, 0);
    row("a box of no window", {"loose", "back"}, 1, 0);
    row("its own box, then another window", {"box", "window"}, 1, 1);
    row("another program, then another window", {"program", "window"}, 1, 1);
    row("another program, then its own box", {"program", "box", "back"}, 2, 0);
    row("its own window", {"dialog", "back"}, 1, 0);
    row("its own window, then another window", {"dialog", "window"}, 1, 1);
    row("its pop-up", {"popup"}, 1, 0);
    row("its pop-up, then another program", {"popup", "program", "back"}, 2, 0);
    // Starting from 1 and 0, the pop-up adds nothing, the other window adds a leave and coming
    // back adds an activation, which gives 2 and 1.
    row("its pop-up, then another window", {"popup", "window", "back"}, 2, 1);
    row("its pop-up, then its own box", {"popup", "box", "back"}, 1, 0);
}

void TestWindowActivation::returns()
{
    QFETCH(QStringList, steps);
    QFETCH(int, activations);
    QFETCH(int, leaves);

    QWidget window;
    auto* activation = new WindowActivation(&window);
    // The spies are connected before show(), so that the first activation is counted too.
    QSignalSpy activated(activation, &WindowActivation::activated);
    QSignalSpy left(activation, &WindowActivation::left);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(activated.count(), 1);

    QWidget other;
    // Declared after the window and so destroyed before it. A parent deletes the children it still
    // has, which must not happen to objects on the stack.
    QMessageBox box(&window);
    QMessageBox loose;
    QWidget dialog(&window, Qt::Window);
    for (const QString& step : std::as_const(steps)) {
        if (step == QLatin1String("program")) {
            // With no active window, Qt is in the state it has when another program is in front.
            QApplication::setActiveWindow(nullptr);
        } else if (step == QLatin1String("window")) {
            other.show();
            QApplication::setActiveWindow(&other);
        } else if (step == QLatin1String("box") || step == QLatin1String("loose")) {
            QMessageBox& shown = step == QLatin1String("box") ? box : loose;
            shown.show();
            QApplication::setActiveWindow(&shown);
            // Hidden while still the active one, as when the operator answers a box. The next step
            // then moves the activation on.
            shown.hide();
        } else if (step == QLatin1String("dialog")) {
            dialog.show();
            QApplication::setActiveWindow(&dialog);
            dialog.hide();
        } else if (step == QLatin1String("popup")) {
            QMenu menu(&window);
            menu.addAction(QStringLiteral("Kopyala"));
            menu.popup(window.mapToGlobal(QPoint(10, 10)));
            // Lets the menu really open before the check, and the second call lets the Escape key
            // close it before it goes out of scope.
            QCoreApplication::processEvents();
            QVERIFY(menu.isVisible());
            QTest::keyClick(&menu, Qt::Key_Escape);
            QCoreApplication::processEvents();
            QVERIFY(!menu.isVisible());
        } else {
            // Every step name not matched above ends up here, "back" among them.
            QApplication::setActiveWindow(&window);
        }
    }
    QCOMPARE(activated.count(), activations);
    QCOMPARE(left.count(), leaves);
}

KORVELANT_GUI_TEST_MAIN(TestWindowActivation)
#include "TestWindowActivation.moc"
