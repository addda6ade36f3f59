#include "app/module1.h"
#include "core/failure.h"
#include "platform/form.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"
#include "windows/panel/frmvalutazione.h"

#include <QLabel>
#include <QTimer>

namespace {
// A loaded window that publishes a weight and points as a question window
// does; each N is a window kind of its own, named by the test.
template <int N> class Probe : public Form
{
public:
    // The window owns the label as its parent, and the object name is what control() finds it by.
    Probe() { (new QLabel(this))->setObjectName(QStringLiteral("lblESITO")); }
};

Form &probe(int i)
{
    // A template argument must be a constant, hence a case for each index. Any index from 5 up
    // gives the same window, so a test row can hold six windows at most.
    switch (i) {
    case 0:
        return Forms::get<Probe<0>>();
    case 1:
        return Forms::get<Probe<1>>();
    case 2:
        return Forms::get<Probe<2>>();
    case 3:
        return Forms::get<Probe<3>>();
    case 4:
        return Forms::get<Probe<4>>();
    default:
        return Forms::get<Probe<5>>();
    }
}

// Windows given as "name tag points".
void load(const QStringList &windows)
{
    // Splitting on spaces means a name cannot contain one. "frmDomanda2 7 5" gives a window of
    // that name with weight 7 and 5 points.
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const QStringList w = windows[i].split(u' ');
        Form &f = probe(int(i));
        f.setObjectName(w[0]);
        f.setTag(w[1]);
        f.control<QLabel>(QStringLiteral("lblESITO"))->setText(w[2]);
    }
}

// The weights add up to 2 + 7 + 9 + 4 + 13 = 35, the total in the first rows of score_data.
const QStringList FiveRight = {"frmDomanda1 2 2", "frmDomanda2 7 7", "frmDomanda3 9 9",
                               "frmDomanda4 4 4", "frmDomanda5 13 13"};
} // namespace

class TestCalcolaPunteggio : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        Gui::freshRun();
        // The panel's clock has to be set before scoring: panelTurnsToResult expects Timer2
        // stopped afterwards, outOfRange expects it still running.
        Module1::impostaTempo();
    }
    void cleanupTestCase() { Gui::freshRun(); }

    void score_data();
    void score();
    void panelTurnsToResult();
    void outOfRange_data();
    void outOfRange();
};

void TestCalcolaPunteggio::score_data()
{
    QTest::addColumn<QStringList>("windows");
    QTest::addColumn<int>("percentage");
    QTest::addColumn<QString>("weights");
    QTest::newRow("all right") << FiveRight << 100 << "35/35";
    QTest::newRow("nothing") << QStringList{"frmDomanda1 2 0", "frmDomanda2 7 0", "frmDomanda3 9 0",
                                            "frmDomanda4 4 0", "frmDomanda5 13 0"}
                             << 0 << "0/35";
    // 1 / 35 is 2.86 percent, rounded up to 3.
    QTest::newRow("1 of 35") << QStringList{"frmDomanda1 2 0", "frmDomanda2 7 1", "frmDomanda3 9 0",
                                            "frmDomanda4 4 0", "frmDomanda5 13 0"}
                             << 3 << "1/35";
    // The points are 2 + 5 + 6 + 0 + 7 = 20, and 20 / 35 is 57.14 percent.
    QTest::newRow("20 of 35") << QStringList{"frmDomanda1 2 2", "frmDomanda2 7 5",
                                             "frmDomanda3 9 6", "frmDomanda4 4 0",
                                             "frmDomanda5 13 7"}
                              << 57 << "20/35";
    QTest::newRow("34 of 35") << QStringList{"frmDomanda1 2 2", "frmDomanda2 7 6",
                                             "frmDomanda3 9 9", "frmDomanda4 4 4",
                                             "frmDomanda5 13 13"}
                              << 97 << "34/35";
    // Exactly 12.5 goes down to the even 12. The odd capitals in the name must not keep the window
    // out.
    QTest::newRow("12.5 gives 12") << QStringList{"FrmDoMANDAx 8 1"} << 12 << "1/8";
    // Two windows make 3 of 8, 37.5 percent, which goes up to the even 38; always cutting the half
    // would give 37.
    QTest::newRow("37.5 gives 38")
        << QStringList{"FRMDOMANDAy 5 3", "frmdomandaZ 3 0"} << 38 << "3/8";
    QTest::newRow("62.5 gives 62") << QStringList{"frmDomanda1 8 5"} << 62 << "5/8";
    // The points are rounded before they are added: 2.5 becomes 2, so the result is 2 / 8 = 25 and
    // not 31.
    QTest::newRow("half a point rounds to even") << QStringList{"frmDomanda1 8 2.5"} << 25 << "2/8";
    // One name has a letter in front, one lacks the last letter, one is another window. If they
    // counted, the score would be 25 of 32, or 78.
    QTest::newRow("only names that begin so")
        << QStringList{"xfrmDomanda 8 8", "frmDomand 8 8", "frmAbout 8 8", "frmDomanda1 8 1"} << 12
        << "1/8";
}

// Every loaded window whose name begins with "frmDomanda" in any case takes
// part, each once; the percentage rounds half to even.
void TestCalcolaPunteggio::score()
{
    QFETCH(QStringList, windows);
    QFETCH(int, percentage);
    QFETCH(QString, weights);
    load(windows);

    Module1::calcolaPunteggio();

    QCOMPARE(Module1::PunteggioFinale, percentage);
    auto &panel = Forms::get<frmValutazione>();
    // The score is handed to the panel as text in the Tag of Timer1, besides the global.
    QCOMPARE(panel.control<QTimer>("Timer1")->property("Tag").toString(),
             QString::number(percentage));
    QCOMPARE(panel.control<QLabel>("LblNumeroGiusti")->text(),
             "Peso Risposte Giuste sul totale: " + weights);
    // The windows are only read.
    for (qsizetype i = 0; i < windows.size(); ++i)
        QCOMPARE(probe(int(i)).tag(), windows[i].split(u' ')[1]);
}

void TestCalcolaPunteggio::panelTurnsToResult()
{
    load(FiveRight);
    auto &panel = Forms::get<frmValutazione>();
    panel.showModeless();
    // The panel must really be on screen before its frame height and the visibility of its parts
    // can be compared.
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const QString timeLeft = panel.control<QLabel>("lblTImer")->text();

    Module1::calcolaPunteggio();

    QVERIFY(panel.isVisible());
    // The panel's height is set in units of which fifteen make a pixel; the integer division gives
    // 186.
    QCOMPARE(panel.frameGeometry().height(), 2800 / 15);
    QVERIFY(panel.control<QTimer>("Timer1")->isActive());
    QVERIFY(!panel.control<QTimer>("Timer2")->isActive());
    QCOMPARE(panel.control<QLabel>("lblTImer")->text(), timeLeft);
    QVERIFY(panel.control<QLabel>("LblNumeroGiusti")->isHidden());
    // Read straight after the call: the label still stands at 0 although the score is 100 and
    // Timer1 has just been started.
    QCOMPARE(panel.control<QLabel>("lblPunteggio")->text(), "0");
}

void TestCalcolaPunteggio::outOfRange_data()
{
    QTest::addColumn<QStringList>("windows");
    QTest::addColumn<QString>("description");
    // frmAbout is not a question window, so the total weight is 0, as in the next row.
    QTest::newRow("no question window") << QStringList{"frmAbout 8 8"} << "Division by zero";
    QTest::newRow("weights all 0") << QStringList{"frmDomanda1 0 0"} << "Division by zero";
    // 9 of 8 would be 112.5 percent, more than a score can be.
    QTest::newRow("points above the weight")
        << QStringList{"frmDomanda1 8 9"} << "Invalid property value";
    // The points add up to 256, one more than a byte holds. The percentage itself, 256 of 400,
    // would be an ordinary 64.
    QTest::newRow("points beyond a byte")
        << QStringList{"frmDomanda1 200 200", "frmDomanda2 200 56"} << "Overflow";
}

// Outside the windows' contract the step stops the run rather than store a
// score that means nothing.
void TestCalcolaPunteggio::outOfRange()
{
    QFETCH(QStringList, windows);
    QFETCH(QString, description);
    load(windows);
    // No score can be -1, so finding it again afterwards shows that nothing was stored.
    Module1::PunteggioFinale = -1;
    try {
        Module1::calcolaPunteggio();
        QFAIL("no failure");
    } catch (const Failure &f) {
        QCOMPARE(f.description(), description);
    }
    QCOMPARE(Module1::PunteggioFinale, -1);
    // The failure must come before the clock is stopped, not halfway through the change to the
    // result.
    QVERIFY(Forms::get<frmValutazione>().control<QTimer>("Timer2")->isActive());
}

VUVA_TEST_MAIN(TestCalcolaPunteggio)
#include "tst_calcolapunteggio.moc"
