/*
 * Tests the first question window, four radio buttons of which one carries the mark. The tests
 * load the window through Windows312, click an option, and confirm with OK or the close box.
 * Confirming hides the window, writes the mark into lblESITO and appends the question with the
 * chosen answer to the shared Module1::StringaSoluzione. Gui::freshRun comes before each test,
 * since some of them expect one loaded window and a string that starts empty.
 */
#include "app/module1.h"
#include "platform/form.h"
#include "tests/questions/windows312.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"

#include <QLabel>
#include <QRadioButton>

namespace {
// The closing space belongs to the recorded text.
const QString Question = QStringLiteral("QUANTE ENTITÀ HAI INDIVIDUATO NEL DB? ");

QLabel *label(Form &w, const char *name)
{
    return w.control<QLabel>(QString::fromLatin1(name));
}
} // namespace

class TestFrmDomanda1 : public QObject
{
    Q_OBJECT
private slots:
    void init() { Gui::freshRun(); }
    void cleanupTestCase() { Gui::freshRun(); }

    void designAtLoad();
    void answer_data();
    void answer();
    void onlyTheLastChoiceCounts();
    void closeBoxEqualsOk();
};

void TestFrmDomanda1::designAtLoad()
{
    auto &w = Windows312::window(1);
    QCOMPARE(w.objectName(), "frmDomanda1");
    QCOMPARE(w.windowTitle(), "Domanda 1/5");
    // The design's sizes are in twips, 15 to a pixel here: 6315 by 3765 gives 421 by 251 pixels.
    QCOMPARE(w.size(), QSize(6315 / 15, 3765 / 15));
    QCOMPARE(w.tag(), "2");
    QCOMPARE(label(w, "lblPeso")->text(), "Peso domanda = 2");
    QCOMPARE(label(w, "lblESITO")->text(), "0");
    QCOMPARE(label(w, "lblPenalita")->text(), "     ");
    QCOMPARE(label(w, "lblPenalita")->geometry(), QRect(5880 / 15, 0, 495 / 15, 375 / 15));
    QVERIFY(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(!w.windowIcon().isNull());
    // The answer key lives in the design: only "4" carries a mark.
    QCOMPARE(w.control<QRadioButton>("Option3_0")->property("Tag").toString(), "2");
    for (const char *name : {"Option1_0", "Option2_0", "Option3_1"})
        QVERIFY(w.control<QRadioButton>(QString::fromLatin1(name))
                    ->property("Tag")
                    .toString()
                    .isEmpty());
    // Focus order "2", OK, "3", "4", "5".
    QCOMPARE(w.control<QWidget>("Option1_0")->nextInFocusChain(), w.control<QWidget>("cmdOK"));
    QCOMPARE(w.control<QWidget>("cmdOK")->nextInFocusChain(), w.control<QWidget>("Option2_0"));
    // Loaded once: a second use finds the same window, its load handler not run again.
    QCOMPARE(&Windows312::window(1), &w);
    QCOMPARE(Forms::loaded().size(), 1);
}

void TestFrmDomanda1::answer_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("esito");
    QTest::addColumn<QString>("piece");
    // With no option chosen the record is the question alone, without the closing dash the other
    // rows have.
    QTest::newRow("nothing chosen") << ""
                                    << "0" << Question;
    QTest::newRow("2") << "Option1_0"
                       << "0" << Question + "§2§ - ";
    QTest::newRow("3") << "Option2_0"
                       << "0" << Question + "§3§ - ";
    QTest::newRow("4 is right") << "Option3_0"
                                << "2" << Question + "§4§ - ";
    QTest::newRow("5") << "Option3_1"
                       << "0" << Question + "§5§ - ";
}

void TestFrmDomanda1::answer()
{
    QFETCH(QString, option);
    QFETCH(QString, esito);
    QFETCH(QString, piece);
    // Text already in the string shows that the window adds its piece and leaves earlier ones in
    // place.
    Module1::StringaSoluzione = QStringLiteral("before|");

    auto &w = Windows312::window(1);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // An empty name stands for the row that confirms without a choice.
    if (!option.isEmpty())
        Gui::click(w.control<QWidget>(option));
    Gui::click(w.control<QWidget>("cmdOK"));

    QVERIFY(w.isHidden());
    QCOMPARE(label(w, "lblESITO")->text(), esito);
    QVERIFY(label(w, "lblESITO")->isHidden());
    // The tag is the weight, not the mark: it stays "2" after a wrong answer too.
    QCOMPARE(w.tag(), "2");
    QCOMPARE(Module1::StringaSoluzione, "before|" + piece);
}

void TestFrmDomanda1::onlyTheLastChoiceCounts()
{
    auto &w = Windows312::window(1);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Gui::click(w.control<QWidget>("Option3_0"));
    // The radio buttons exclude one another, so this click takes back the right answer: the mark
    // is 0, not 2, and the record holds §2§ alone.
    Gui::click(w.control<QWidget>("Option1_0"));
    Gui::click(w.control<QWidget>("cmdOK"));
    QCOMPARE(label(w, "lblESITO")->text(), "0");
    QCOMPARE(Module1::StringaSoluzione, Question + "§2§ - ");
}

void TestFrmDomanda1::closeBoxEqualsOk()
{
    auto &w = Windows312::window(1);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Gui::click(w.control<QWidget>("Option3_0"));
    // The same choice as the "4 is right" row, so mark and record must match that row's.
    Gui::pressCloseBox(&w);

    QVERIFY(w.isHidden());
    QCOMPARE(label(w, "lblESITO")->text(), "2");
    QCOMPARE(Module1::StringaSoluzione, Question + "§4§ - ");
    // Still loaded, and found by name among the loaded windows.
    const auto loaded = Forms::loaded();
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(loaded.first()->objectName(), "frmDomanda1");
    QCOMPARE(loaded.first()->control<QLabel>("lblESITO")->text(), "2");
}

VUVA_TEST_MAIN(TestFrmDomanda1)
#include "tst_frmdomanda1.moc"
