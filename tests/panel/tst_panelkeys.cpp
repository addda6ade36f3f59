/*
 * Checks what QAccessible reports for the supervision panel and the penalty notice. One test
 * replaces the clock's source and steps it by hand, calling the panel's timer handler directly
 * instead of waiting for ticks. The other double-clicks the penalty label of question 1 and sends
 * Escape from a timer while that click is still being handled. Both call Module1::impostaTempo()
 * before they fetch the panel.
 */
#include "app/module1.h"
#include "core/clock.h"
#include "platform/form.h"
#include "tests/questions/windows312.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"
#include "windows/panel/frmpenalita.h"
#include "windows/panel/frmvalutazione.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

// The supervision windows for a screen reader and a keyboard.
class TestPanelKeys : public QObject
{
    Q_OBJECT
private slots:
    void init() { Gui::freshRun(); }
    void cleanupTestCase() { Gui::freshRun(); }

    void panelNameTellsTheTimeLeft();
    void escapeEndsTheNoticeAtOnce();
};

void TestPanelKeys::panelNameTellsTheTimeLeft()
{
    QDateTime now = QDateTime::currentDateTime();
    Clock::setSource([&] { return now; });
    Module1::impostaTempo();
    auto &panel = Forms::get<frmValutazione>();
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&panel);
    QCOMPARE(window->role(), QAccessible::Window);
    // The clock source holds now by reference, so this assignment moves it. The expected texts
    // count down from 480 seconds: 480 - 75 = 405, or 00:06:45, and after 400 more, 5.
    now = now.addSecs(75);
    panel.Timer2_Timer();
    QCOMPARE(window->text(QAccessible::Name), "VuvaDuruzozaziv, tempo rimasto 00:06:45");
    now = now.addSecs(400);
    panel.Timer2_Timer();
    QCOMPARE(window->text(QAccessible::Name), "VuvaDuruzozaziv, tempo rimasto 00:00:05");
}

// Escape does what the notice's close box does: it ends at once, and the
// penalty still counts.
void TestPanelKeys::escapeEndsTheNoticeAtOnce()
{
    Module1::impostaTempo();
    Forms::get<frmValutazione>().showModeless();
    auto &question = Windows312::window(1);
    question.show();
    QVERIFY(QTest::qWaitForWindowExposed(&question));
    QAccessible::Role role = QAccessible::NoRole;
    // Armed before the double click: role is compared right after that call, with no event loop
    // run in between.
    QTimer::singleShot(100, [&] {
        auto &notice = Forms::get<frmPenalità>();
        role = QAccessible::queryAccessibleInterface(&notice)->role();
        QTest::keyClick(&notice, Qt::Key_Escape);
    });
    QElapsedTimer shown;
    shown.start();
    Gui::doubleClick(question.control<QWidget>("lblPenalita"));
    QVERIFY(shown.elapsed() < 2000);
    QCOMPARE(role, QAccessible::AlertMessage);
    QVERIFY(!Forms::isLoaded<frmPenalità>());
    QCOMPARE(Forms::get<frmValutazione>().control<QLabel>("lblpenalita")->text(), "1");
}

VUVA_TEST_MAIN(TestPanelKeys)
#include "tst_panelkeys.moc"
