#include "tests/support/testmain.h"
#include "windows/screenplace.h"

#include <QRect>
#include <QTest>

// Where a window opens next to the panel: never over it while the screen
// has room, cut to the room below it when the window is bigger.
class TestScreenPlace : public QObject
{
    Q_OBJECT
private slots:
    void nextToPanel_data();
    void nextToPanel();
};

void TestScreenPlace::nextToPanel_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("panel");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("expected");
    const QRect panel(0, 0, 515, 93);

    QTest::newRow("1280x1024: below, centred")
        << QRect(0, 0, 1280, 1024) << panel << QSize(821, 657) << QRect(229, 230, 821, 657);
    QTest::newRow("1366x768: just fits below")
        << QRect(0, 0, 1366, 768) << panel << QSize(821, 675) << QRect(272, 93, 821, 675);
    QTest::newRow("too tall below, fits beside")
        << QRect(0, 0, 1366, 768) << panel << QSize(600, 700) << QRect(640, 34, 600, 700);
    QTest::newRow("fits neither: cut below the panel")
        << QRect(0, 0, 960, 540) << panel << QSize(821, 657) << QRect(69, 93, 821, 447);
    QTest::newRow("wider than the screen too")
        << QRect(0, 0, 640, 512) << panel << QSize(821, 657) << QRect(0, 93, 640, 419);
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

VUVA_TEST_MAIN(TestScreenPlace)
#include "tst_screenplace.moc"
