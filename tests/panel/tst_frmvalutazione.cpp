/*
 * Checks the panel frmValutazione: its design, the countdown on Timer2, the count-up of the score
 * on Timer1, its outer heights and its part in a whole run of Module1::Main. Time comes from
 * fakeNow, which init sets to Start before a test loads the panel, so a test moves the clock by
 * assigning it. Some tests call the timer handlers directly to count exact ticks, others let the
 * real timers fire. The end of the program is checked in a child process, because it needs the
 * application's own event loop.
 */
#include "app/module1.h"
#include "core/clock.h"
#include "platform/form.h"
#include "platform/program.h"
#include "tests/login/login.h"
#include "tests/questions/windows312.h"
#include "tests/register/registerfixture.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"
#include "windows/panel/frmvalutazione.h"

#include <QFontInfo>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTimer>

#include <cstdio>

namespace {
// A fixed date and time, so the expected texts do not depend on when the tests run. At 10:15 a
// shift of 14 hours crosses midnight.
const QDateTime Start(QDate(2008, 3, 5), QTime(10, 15, 0));
// At namespace scope, so that the clock source set in init can read it without a capture and sees
// each new value.
QDateTime fakeNow;

QLabel *label(Form &w, const char *name)
{
    return w.control<QLabel>(QString::fromLatin1(name));
}

QTimer *timer(Form &w, const char *name)
{
    return w.control<QTimer>(QString::fromLatin1(name));
}

QProgressBar *bar(Form &w)
{
    return w.control<QProgressBar>(QStringLiteral("ProgressBar1"));
}

// The panel as the run has it after the clock set-up: loaded, hidden, 1400 high.
frmValutazione &loadedPanel()
{
    // Fixes the start of the countdown at the current fakeNow. Tests therefore move the clock only
    // after the panel is loaded.
    Module1::impostaTempo();
    return Forms::get<frmValutazione>();
}

frmValutazione &shownPanel()
{
    auto &panel = loadedPanel();
    panel.showModeless();
    // A warning and not QVERIFY, whose bare return would not compile in a function that returns a
    // reference.
    if (!QTest::qWaitForWindowExposed(&panel))
        qWarning("panel not exposed");
    return panel;
}
} // namespace

// The whole run to the result, then the student closes the panel: the event
// loop must end although the question window is still loaded, only hidden.
VUVA_CHILD(closePanelEndsProgram)
{
    RegisterFixture fx;
    fx.make(fx.primaryFile());
    Program::setExeName(QStringLiteral("312ProgettazioneDB"));
    Gui::ModalScript script;
    // The whole script is queued before Main, which blocks in the login and then in the question
    // windows.
    Login::signIn(script);
    // One confirmation for each of the five windows after the login. mainShowsPanelBeforeQuestions
    // works the first itself and leaves four.
    script.confirm(5);
    Module1::Main();
    auto &panel = Forms::get<frmValutazione>();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Closes the panel only after the count-up has stopped Timer1, so the score printed below
        // is the final one.
        if (!timer(panel, "Timer1")->isActive() && panel.isVisible())
            Gui::pressCloseBox(&panel);
    });
    poll.start(20);
    // Returns once the closed panel has ended the event loop. If it did not, the child would stay
    // here and never print its line.
    const int rc = QApplication::exec();
    std::printf("ended %d hidden question %d score %s\n", rc,
                Windows312::window(1).isHidden() ? 1 : 0,
                qPrintable(label(panel, "lblPunteggio")->text()));
    return rc;
}

class TestFrmValutazione : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        Gui::freshRun();
        fakeNow = Start;
        // In place before a test calls impostaTempo, so the countdown starts exactly at Start.
        Clock::setSource([] { return fakeNow; });
    }
    void cleanupTestCase() { Gui::freshRun(); }

    void designAtLoad();
    void countdown_data();
    void countdown();
    void countdownDoesNotDrift();
    void countdownByItsTimer();
    void limitPassesDuringQuestion();
    void countUp_data();
    void countUp();
    void countUpByItsTimer();
    void outerHeights();
    void mainShowsPanelBeforeQuestions();
    void closePanelEndsProgram();
};

void TestFrmValutazione::designAtLoad()
{
    auto &panel = loadedPanel();
    QVERIFY(panel.isHidden());
    QCOMPARE(panel.objectName(), "frmValutazione");
    QCOMPARE(panel.windowTitle(), "VuvaDuruzozaziv");
    // 7695 twips are 513 pixels at 15 twips a pixel.
    QCOMPARE(panel.width(), 7695 / 15);
    const auto flags = panel.windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint) && !(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // Only the width is fixed. The height must stay free, since setOuterHeight changes it during
    // the run.
    QCOMPARE(panel.minimumWidth(), panel.maximumWidth());

    QCOMPARE(timer(panel, "Timer2")->interval(), 1000);
    // The countdown runs from load on, while Timer1 waits until there is a score to count up to.
    QVERIFY(timer(panel, "Timer2")->isActive());
    QCOMPARE(timer(panel, "Timer1")->interval(), 150);
    QVERIFY(!timer(panel, "Timer1")->isActive());
    // The Tag of Timer1 holds the score at which the count-up stops; the count-up tests set it
    // before they start the timer.
    QCOMPARE(timer(panel, "Timer1")->property("Tag").toString(), "0");

    struct Expect
    {
        const char *name;
        QString text;
        // Position and size in the twips of the design, converted to pixels in the loop below.
        QRect twips;
        bool visible;
    };
    const Expect expected[] = {
        {"Label3", "Codice Alunno", {120, 0, 615, 375}, true},
        {"lblCodiceALunno", "lblCodiceAlunno", {120, 480, 255, 375}, true},
        {"lblNomeALunno", "Nome Alunno", {840, 120, 3975, 735}, true},
        {"lblTImer", "Tempo rimasto", {5160, 120, 1695, 495}, true},
        {"Label4", "Penalità:", {6000, 600, 735, 255}, true},
        {"lblpenalita", "0", {6840, 600, 615, 495}, true},
        {"LblNumeroGiusti", "numero giusti", {480, 840, 4575, 375}, false},
        {"Label2", "PUNTEGGIO", {3240, 1200, 1935, 375}, true},
        {"lblPunteggio", "0", {4920, 1080, 855, 615}, true},
        {"Label1", "/100", {5880, 1080, 975, 615}, true},
        {"lblDatiMemorizzati", "Label1", {480, 1680, 5295, 615}, true},
        {"LblNumeroCOmputer", "numero computer", {4320, 4080, 855, 255}, false},
    };
    for (const Expect &e : expected) {
        QLabel *l = label(panel, e.name);
        QVERIFY2(l, e.name);
        QCOMPARE(l->text(), e.text);
        // For "lblTImer", {5160, 120, 1695, 495} becomes 344, 8, 113, 33.
        const QRect px(e.twips.x() / 15, e.twips.y() / 15, e.twips.width() / 15,
                       e.twips.height() / 15);
        QCOMPARE(l->geometry(), px);
        // The panel is still hidden, so isVisible would be false for every label. isVisibleTo asks
        // whether the label would show along with the panel.
        QCOMPARE(l->isVisibleTo(&panel), e.visible);
        QVERIFY(l->wordWrap());
    }
    // Colours and fractional sizes come from style sheets, applied at polish.
    for (QLabel *l : panel.findChildren<QLabel *>())
        l->ensurePolished();
    QCOMPARE(label(panel, "lblNomeALunno")->palette().color(QPalette::WindowText),
             QColor(255, 0, 0));
    QVERIFY(label(panel, "lblNomeALunno")->font().bold());
    // The face shown is the one the designed face shows on this machine.
    QCOMPARE(QFontInfo(label(panel, "lblNomeALunno")->font()).family(),
             QFontInfo(QFont("Elephant")).family());
    QCOMPARE(label(panel, "lblTImer")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(label(panel, "lblTImer")->font().pointSize(), 12);
    QCOMPARE(label(panel, "lblPunteggio")->font().pointSize(), 24);
    QVERIFY(label(panel, "lblPunteggio")->alignment() & Qt::AlignRight);
    QVERIFY(label(panel, "Label1")->alignment() & Qt::AlignRight);
    // Read with pointSizeF, because pointSize would round 15.75 to a whole number.
    QCOMPARE(label(panel, "Label2")->font().pointSizeF(), 15.75);
    QCOMPARE(label(panel, "LblNumeroGiusti")->font().pointSizeF(), 9.75);
    QVERIFY(label(panel, "LblNumeroGiusti")->font().bold());

    QProgressBar *b = bar(panel);
    QCOMPARE(b->geometry(), QRect(600 / 15, 2400 / 15, 4335 / 15, 495 / 15));
    QCOMPARE(b->minimum(), 0);
    QCOMPARE(b->maximum(), 100);
    QCOMPARE(b->value(), 0);
}

void TestFrmValutazione::countdown_data()
{
    QTest::addColumn<int>("seconds"); // from OraInizio to the tick
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("running");
    QTest::newRow("at start") << 0 << "00:08:00" << true;
    QTest::newRow("one second") << 1 << "00:07:59" << true;
    // The limit is 480 seconds, so 480 - 185 = 295 seconds are left, which is 00:04:55.
    QTest::newRow("mid test") << 185 << "00:04:55" << true;
    QTest::newRow("last second") << 479 << "00:00:01" << true;
    QTest::newRow("limit") << 480 << "00:00:00" << false;
    // Past the limit the label shows the distance from it without a sign: 481 - 480 gives
    // 00:00:01, the same text as one second before it. Only the stopped timer tells the two apart.
    QTest::newRow("tick a second late") << 481 << "00:00:01" << false;
    // 4141 - 480 = 3661 seconds, one each of hours, minutes and seconds.
    QTest::newRow("long late") << 480 + 3600 + 61 << "01:01:01" << false;
    // A clock 30 seconds before the start leaves 480 + 30 = 510 seconds, and the countdown goes
    // on.
    QTest::newRow("clock set back") << -30 << "00:08:30" << true;
    // The tick falls at 00:15 on the next day. 50400 - 480 = 49920 seconds is 13:52:00, so the
    // date has to count as well as the time of day.
    QTest::newRow("across midnight") << 14 * 3600 << "13:52:00" << false;
}

void TestFrmValutazione::countdown()
{
    QFETCH(int, seconds);
    QFETCH(QString, shown);
    QFETCH(bool, running);
    auto &panel = loadedPanel();
    fakeNow = Start.addSecs(seconds);
    // Called directly: no event loop runs here, so this is the only tick the row sees.
    panel.Timer2_Timer();
    QCOMPARE(label(panel, "lblTImer")->text(), shown);
    QCOMPARE(timer(panel, "Timer2")->isActive(), running);
}

// Every tick reads the clock afresh: ticks that come late or not at all
// leave no error behind.
void TestFrmValutazione::countdownDoesNotDrift()
{
    auto &panel = loadedPanel();
    for (int s : {1, 2, 3, 300, 302}) {
        fakeNow = Start.addSecs(s);
        panel.Timer2_Timer();
    }
    // The last tick alone decides: 480 - 302 = 178 seconds. Counting the five ticks instead would
    // give 00:07:55.
    QCOMPARE(label(panel, "lblTImer")->text(), "00:02:58");
    QVERIFY(timer(panel, "Timer2")->isActive());
}

void TestFrmValutazione::countdownByItsTimer()
{
    // The panel counts from OraInizio even while hidden, before it is shown.
    auto &panel = loadedPanel();
    fakeNow = Start.addSecs(75);
    // Waits in the event loop for a real tick, due within a second. fakeNow stands still, so the
    // text stays at 480 - 75 = 405 seconds however many ticks come.
    QTRY_COMPARE_WITH_TIMEOUT(label(panel, "lblTImer")->text(), QStringLiteral("00:06:45"), 3000);
    QVERIFY(panel.isHidden());
}

// The limit passes while a question window is open: the countdown stops at
// zero, the window stays and can still be answered; scoring follows as usual.
void TestFrmValutazione::limitPassesDuringQuestion()
{
    auto &panel = shownPanel();
    // A failed check inside the step leaves only the lambda. This flag shows that the step ran to
    // its end.
    bool checked = false;
    Gui::ModalScript script;
    script.then([&](QWidget *w) {
        // Confirmed whatever the checks find, so that a failure cannot hang the run.
        const auto ok =
            qScopeGuard([w] { Gui::click(w->findChild<QWidget *>(QStringLiteral("cmdOK"))); });
        fakeNow = Start.addSecs(480);
        QTRY_VERIFY_WITH_TIMEOUT(!timer(panel, "Timer2")->isActive(), 3000);
        QCOMPARE(label(panel, "lblTImer")->text(), "00:00:00");
        QVERIFY(w->isVisible());
        // Answered after the limit on purpose: the score of 100 below shows that the late answer
        // still counts.
        Gui::click(w->findChild<QWidget *>(QStringLiteral("Option3_0")));
        checked = true;
    });
    Windows312::window(1).showModal();
    QVERIFY(script.finished());
    QVERIFY(checked);

    // Two minutes past the limit. A countdown still running could show 00:02:00, so the unchanged
    // zeros at the end prove it stayed stopped.
    fakeNow = Start.addSecs(600);
    Module1::calcolaPunteggio();
    QCOMPARE(Module1::PunteggioFinale, 100);
    QCOMPARE(label(panel, "lblTImer")->text(), "00:00:00");
}

void TestFrmValutazione::countUp_data()
{
    QTest::addColumn<int>("score");
    QTest::newRow("0") << 0;
    QTest::newRow("57") << 57;
    QTest::newRow("100") << 100;
}

// Number and bar rise together, one point a tick; the tick after the last
// step ends the count-up with the weights line shown and the panel 3600 high.
void TestFrmValutazione::countUp()
{
    QFETCH(int, score);
    auto &panel = shownPanel();
    // The height the panel has when the scoring starts the count-up, so the change to 3600 at the
    // end can be seen.
    panel.setOuterHeight(2800);
    QTimer *t1 = timer(panel, "Timer1");
    t1->setProperty("Tag", QString::number(score));
    // Started only so that isActive can tell when the handler stops it. The ticks come from the
    // direct calls below, since no event loop runs.
    t1->start();

    int ticks = 0;
    // The bound of 200 ends the loop should the handler never stop the timer; the tick count below
    // then fails.
    while (t1->isActive() && ticks <= 200) {
        panel.Timer1_Timer();
        ++ticks;
        if (t1->isActive()) {
            QCOMPARE(bar(panel)->value(), ticks);
            QCOMPARE(label(panel, "lblPunteggio")->text(), QString::number(ticks));
            QVERIFY(label(panel, "LblNumeroGiusti")->isHidden());
        }
    }
    // One tick for each point and one to finish: 58 for a score of 57, and a single tick for 0.
    QCOMPARE(ticks, score + 1);
    QCOMPARE(bar(panel)->value(), score);
    QCOMPARE(label(panel, "lblPunteggio")->text(), QString::number(score));
    QVERIFY(label(panel, "LblNumeroGiusti")->isVisible());
    QCOMPARE(panel.frameGeometry().height(), 3600 / 15);
}

void TestFrmValutazione::countUpByItsTimer()
{
    auto &panel = shownPanel();
    QTimer *t1 = timer(panel, "Timer1");
    t1->setProperty("Tag", QStringLiteral("4"));
    int steps = 0;
    connect(t1, &QTimer::timeout, this, [&] { ++steps; });
    t1->start();
    QTRY_VERIFY_WITH_TIMEOUT(!t1->isActive(), 5000);
    // Four points and the finishing tick. The fifth timeout is counted although the panel stops
    // the timer during it, because stopping does not cut short a signal already being delivered.
    QCOMPARE(steps, 5);
    QCOMPARE(label(panel, "lblPunteggio")->text(), "4");
    QCOMPARE(bar(panel)->value(), 4);
}

// The outer height counts the title bar and the frame.
void TestFrmValutazione::outerHeights()
{
    auto &panel = shownPanel();
    // Whole-number division drops the rest: 1400 / 15 is 93 pixels.
    QCOMPARE(panel.frameGeometry().height(), 1400 / 15);
    // Goes up and down again, since the panel must be able to shrink from 4400 to 3600 as well as
    // grow.
    for (int twips : {2800, 4400, 3600}) {
        panel.setOuterHeight(twips);
        QCOMPARE(panel.frameGeometry().height(), twips / 15);
        QCOMPARE(panel.width(), 7695 / 15);
    }
}

// The panel is loaded hidden by the clock set-up and shown, not modal,
// before the first question; the scoring turns it to the result.
void TestFrmValutazione::mainShowsPanelBeforeQuestions()
{
    RegisterFixture fx;
    fx.make(fx.primaryFile());
    Program::setExeName(QStringLiteral("312ProgettazioneDB"));
    bool checked = false;
    Gui::ModalScript script;
    Login::signIn(script);
    script.then([&](QWidget *w) {
        // Confirms the question when the step is left, even by a failed check, so that Main can go
        // on to the next window.
        const auto ok =
            qScopeGuard([w] { Gui::click(w->findChild<QWidget *>(QStringLiteral("cmdOK"))); });
        QCOMPARE(w->objectName(), "frmDomanda1");
        auto &panel = Forms::get<frmValutazione>();
        QVERIFY(panel.isVisible());
        QCOMPARE(panel.windowModality(), Qt::NonModal);
        QCOMPARE(panel.frameGeometry().height(), 1400 / 15);
        QVERIFY(timer(panel, "Timer2")->isActive());
        // Not while a question is open: the run is not over.
        Gui::pressCloseBox(&panel);
        // The close box has no effect here, while in the child process it ends the program after
        // the result.
        QVERIFY(panel.isVisible());
        checked = true;
    });
    // The first question is confirmed by the step above, which leaves four windows.
    script.confirm(4);
    Module1::Main();
    QVERIFY(script.finished());
    QVERIFY(checked);
    // Loaded by the clock set-up, right after the login of the start-up checks.
    QCOMPARE(Forms::loaded().at(0)->objectName(), "frmAbout");
    QCOMPARE(Forms::loaded().at(1)->objectName(), "frmValutazione");

    auto &panel = Forms::get<frmValutazione>();
    QVERIFY(panel.isVisible());
    // The result has its own height, 2800 / 15 = 186 pixels, until the count-up ends and makes it
    // 240.
    QCOMPARE(panel.frameGeometry().height(), 2800 / 15);
    // Main returns while the count-up is still running. It needs an event loop to finish, which
    // this test does not give it.
    QVERIFY(timer(panel, "Timer1")->isActive());
    QVERIFY(!timer(panel, "Timer2")->isActive());
}

void TestFrmValutazione::closePanelEndsProgram()
{
    const Child::Result r = Child::start(QStringLiteral("closePanelEndsProgram"));
    QVERIFY(r.started);
    QVERIFY2(!r.crashed, r.err.constData());
    QCOMPARE(r.exitCode, 0);
    // The three values are the return code of the event loop, 1 for a question window still loaded
    // but hidden, and the score label. trimmed takes off the line end.
    QCOMPARE(r.out.trimmed(), "ended 0 hidden question 1 score 0");
}

VUVA_TEST_MAIN(TestFrmValutazione)
#include "tst_frmvalutazione.moc"
