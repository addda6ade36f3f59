/*
 * Checks that a placed window stays inside the free screen area and clear of the panel, first with
 * plain rectangles and then with real question windows. The data-driven pair passes the area,
 * panel and frame size of each row to ScreenPlace::nextToPanel and compares the answer with a
 * fixed rectangle. The other two tests show a window from Windows312, one bigger than the test
 * screen and one that fits, with Gui::freshRun() called before and after.
 */
#include "tests/questions/windows312.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"
#include "windows/screenplace.h"

#include <QApplication>
#include <QListWidget>
#include <QRect>
#include <QScreen>
#include <QTest>

// Where a window opens next to the panel: never over it while the screen
// has room, cut to the room below it when the window is bigger.
class TestScreenPlace : public QObject
{
    Q_OBJECT
private slots:
    void nextToPanel_data();
    void nextToPanel();
    void biggerThanTheScreenScrollsToTheFocus();
    void fittingKeepsTheDesign();
};

void TestScreenPlace::nextToPanel_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("panel");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("expected");
    const QRect panel(0, 0, 515, 93);

    // The room below is 1024 - 93 = 931, so y = 93 + (931 - 657) / 2 = 230; x = (1280 - 821) / 2 =
    // 229, rounded down.
    QTest::newRow("1280x1024: below, centred")
        << QRect(0, 0, 1280, 1024) << panel << QSize(821, 657) << QRect(229, 230, 821, 657);
    QTest::newRow("1366x768: just fits below")
        << QRect(0, 0, 1366, 768) << panel << QSize(821, 675) << QRect(272, 93, 821, 675);
    // Below, 675 is less than 700; beside, 1366 - 515 = 851 takes 600, so x = 515 + 251 / 2 = 640.
    QTest::newRow("too tall below, fits beside")
        << QRect(0, 0, 1366, 768) << panel << QSize(600, 700) << QRect(640, 34, 600, 700);
    // Beside the panel 960 - 515 = 445 is too narrow for 821, so the height is cut to 540 - 93 =
    // 447.
    QTest::newRow("fits neither: cut below the panel")
        << QRect(0, 0, 960, 540) << panel << QSize(821, 657) << QRect(69, 93, 821, 447);
    QTest::newRow("wider than the screen too")
        << QRect(0, 0, 640, 512) << panel << QSize(821, 657) << QRect(0, 93, 640, 419);
    // The panel ends at 30 + 93 = 123 and the area at 1024, so y = 123 + (901 - 300) / 2 = 423.
    QTest::newRow("a free area with a task bar at the top")
        << QRect(0, 30, 1280, 994) << QRect(0, 30, 515, 93) << QSize(400, 300)
        << QRect(440, 423, 400, 300);
    QTest::newRow("no panel: centred on the screen")
        << QRect(0, 0, 800, 600) << QRect() << QSize(400, 300) << QRect(200, 150, 400, 300);
    QTest::newRow("no panel, too big: the whole area")
        << QRect(0, 0, 800, 600) << QRect() << QSize(821, 657) << QRect(0, 0, 800, 600);
}

void TestScreenPlace::nextToPanel()
{
    QFETCH(QRect, available);
    QFETCH(QRect, panel);
    QFETCH(QSize, frame);
    QFETCH(QRect, expected);
    const QRect placed = ScreenPlace::nextToPanel(available, panel, frame);
    QCOMPARE(placed, expected);
    QVERIFY(available.contains(placed));
    if (!panel.isEmpty())
        QVERIFY(!placed.intersects(panel));
}

// The test screen (800×600) is smaller than question 5 (819×636).
void TestScreenPlace::biggerThanTheScreenScrollsToTheFocus()
{
    Gui::freshRun();
    auto &w = Windows312::moving();
    w.show();
    // Being exposed is not enough here: focusWidget() is null while no window of the application
    // is active.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const QRect screen = w.screen()->availableGeometry();
    QVERIFY(screen.contains(w.geometry()));
    // mapTo() adds up the offsets of the parents in between, so the result follows the scrolling.
    const auto controls = [&](QWidget *c) { return QRect(c->mapTo(&w, QPoint(0, 0)), c->size()); };
    auto *ok = w.control<QWidget>("cmdOK");
    QCOMPARE(QApplication::focusWidget(), ok);
    QVERIFY(w.rect().contains(controls(ok)));
    // Tab to the source list at the top scrolls it into sight, the design
    // kept inside the scrolled content.
    QTest::keyClick(ok, Qt::Key_Tab);
    QListWidget *source = w.lists()[0];
    QCOMPARE(QApplication::focusWidget(), source);
    QVERIFY(w.rect().contains(controls(source)));
    // geometry() is relative to the parent, so moving the scrolled content leaves it unchanged.
    QCOMPARE(source->geometry(), QRect(200, 64, 145, 173));
    Gui::freshRun();
}

void TestScreenPlace::fittingKeepsTheDesign()
{
    Gui::freshRun();
    auto &w = Windows312::window(1);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.size(), QSize(421, 251));
    auto *ok = w.control<QWidget>("cmdOK");
    // The window itself is the parent: no scrolled content was put in between.
    QCOMPARE(ok->parentWidget(), &w);
    QCOMPARE(ok->geometry(), QRect(152, 144, 97, 41));
    Gui::freshRun();
}

VUVA_TEST_MAIN(TestScreenPlace)
#include "tst_screenplace.moc"
