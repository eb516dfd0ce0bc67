// Windows placed by their outer bounds, and bounds that lie off every screen.
#include "GuiTestMain.h"
#include "windows/OuterBounds.h"

#include <QTest>
#include <QWidget>

// Checks the placing rule first as plain rectangle arithmetic on made-up screens, then the bounds
// of a live window. Qt Test calls the private slots by name, and ontoScreens runs once for each
// row that ontoScreens_data adds.
class TestOuterBounds : public QObject
{
    Q_OBJECT

private slots:
    void ontoScreens_data();
    void ontoScreens();
    void frameIsCountedOnceOnScreen();
};

void TestOuterBounds::ontoScreens_data()
{
    QTest::addColumn<QRect>("outer");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("placed");
    const QRect one(0, 0, 1024, 768);
    const QRect left(-1280, 0, 1280, 1024);
    QTest::newRow("on the screen") << QRect(10, 10, 585, 395) << QList<QRect>{one} << QRect(10, 10, 585, 395);
    // An overlap of 124 by 68 pixels is enough for the bounds to stay as they are.
    QTest::newRow("partly on it") << QRect(900, 700, 585, 395) << QList<QRect>{one}
                                  << QRect(900, 700, 585, 395);
    // Off the screen, the window moves just far enough to lie wholly inside: x becomes 1024 - 585
    // = 439, while y stays at 100 because it already fits.
    QTest::newRow("right of it") << QRect(3000, 100, 585, 395) << QList<QRect>{one}
                                 << QRect(439, 100, 585, 395);
    QTest::newRow("above and left") << QRect(-2000, -900, 300, 200) << QList<QRect>{one}
                                    << QRect(0, 0, 300, 200);
    QTest::newRow("below") << QRect(100, 5000, 300, 200) << QList<QRect>{one} << QRect(100, 568, 300, 200);
    // Bounds that cannot fit are cut to the screen's size as well as moved.
    QTest::newRow("larger than the screen")
        << QRect(5000, 5000, 2000, 1000) << QList<QRect>{one} << QRect(0, 0, 1024, 768);
    // From x = -3000 the screen that starts at -1280 is nearer than the one at 0, though it comes
    // second in the list.
    QTest::newRow("nearer the left screen")
        << QRect(-3000, 50, 300, 200) << QList<QRect>{one, left} << QRect(-1280, 50, 300, 200);
    QTest::newRow("on the left screen")
        << QRect(-600, 50, 300, 200) << QList<QRect>{one, left} << QRect(-600, 50, 300, 200);
    QTest::newRow("no screen") << QRect(5000, 5000, 300, 200) << QList<QRect>{}
                               << QRect(5000, 5000, 300, 200);
}

void TestOuterBounds::ontoScreens()
{
    QFETCH(QRect, outer);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, placed);
    QCOMPARE(OuterBounds::ontoScreens(outer, screens), placed);
}

// Hidden, the window is sized with a common frame; shown, with its own, and it then stays where the
// operator puts it.
void TestOuterBounds::frameIsCountedOnceOnScreen()
{
    QWidget window;
    auto* bounds = new OuterBounds(&window, QRect(100, 80, 400, 300));
    // The real frame is not known before the window is shown, so an assumed one is taken off, and
    // current() must still report the full 400 by 300.
    QCOMPARE(window.geometry(), QRect(100, 80, 400, 300).marginsRemoved(OuterBounds::assumedFrame()));
    QCOMPARE(bounds->current(), QRect(100, 80, 400, 300));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.frameGeometry(), QRect(100, 80, 400, 300));
    QCOMPARE(bounds->current(), QRect(100, 80, 400, 300));
    window.resize(500, 350);
    window.move(20, 30);
    // Lets pending move and resize events arrive before the bounds are compared.
    QCoreApplication::processEvents();
    QCOMPARE(window.size(), QSize(500, 350));
    QCOMPARE(bounds->current(), window.frameGeometry());
}

KORVELANT_GUI_TEST_MAIN(TestOuterBounds)
#include "TestOuterBounds.moc"
