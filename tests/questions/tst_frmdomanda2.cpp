/*
 * Tests the second question window, a grid of seven terms with three options for each. The load
 * test checks where the frames stand and which option of each row carries the mark "1". The answer
 * test hands its clicks, the weight and the expected results to QuestionTest::answerGrid. The mark
 * is the number of right rows, from 0 to 7, and the recorded text lists the terms in row order,
 * with the chosen caption between § signs.
 */
#include "app/module1.h"
#include "tests/questions/questiontest.h"
#include "tests/questions/windows312.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"

#include <QFrame>
#include <QRadioButton>

using QuestionTest::label;

class TestFrmDomanda2 : public QObject
{
    Q_OBJECT
private slots:
    void init() { Gui::freshRun(); }
    void cleanupTestCase() { Gui::freshRun(); }

    void designAtLoad();
    void answer_data();
    void answer();
};

void TestFrmDomanda2::designAtLoad()
{
    auto &w = Windows312::window(2);
    QuestionTest::checkContract(w, {"frmDomanda2", "Domanda 2/5", QSize(10155, 8580), "7",
                                    QRect(9240, 0, 495, 375), "MS SystemEx"});
    // Row i: its frame at left 360, the term, and the three options inside.
    const int tops[] = {1200, 2160, 2760, 3600, 4800, 5640, 6600};
    // Entry i names the right option of row i: row 0 is "Option2", so Option2_0 carries "1" and
    // its neighbours an empty tag.
    const char *right[] = {"Option2", "Option1", "Option2", "Option3",
                           "Option1", "Option1", "Option1"};
    for (int i = 0; i < 7; ++i) {
        auto *frame = w.control<QFrame>(QStringLiteral("Frame1_%1").arg(i));
        QVERIFY(frame);
        // 360 / 15 is 24 pixels, and row 0 starts at 1200 / 15 = 80.
        QCOMPARE(frame->geometry().topLeft(), QPoint(360 / 15, tops[i] / 15));
        QCOMPARE(frame->width(), 8655 / 15);
        QVERIFY(frame->frameShape() != QFrame::NoFrame);
        QCOMPARE(w.control<QLabel>(QStringLiteral("Label2_%1").arg(i))->parentWidget(), frame);
        for (int n = 1; n <= 3; ++n) {
            auto *option = w.control<QRadioButton>(QStringLiteral("Option%1_%2").arg(n).arg(i));
            // Qt makes radio buttons with the same parent exclude one another. A frame to each row
            // keeps the seven answers independent; options placed straight on the window would
            // allow one choice in all.
            QCOMPARE(option->parentWidget(), frame);
            QVERIFY(!option->isChecked());
            const bool isRight = option->objectName().startsWith(QLatin1String(right[i]));
            QCOMPARE(option->property("Tag").toString(), isRight ? "1" : "");
        }
    }
    QCOMPARE(w.control<QRadioButton>("Option3_3")->text(), "Nè entità, né attributo");
    QCOMPARE(w.control<QRadioButton>("Option3_3")->geometry(),
             QuestionTest::twips(6960, 360, 1575, 495));
}

void TestFrmDomanda2::answer_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("esito");
    QTest::addColumn<QString>("piece");
    const QString q = QStringLiteral("2.QUALI, TRA LE SEGUENTI DEFINIZIONI, CORRISPONDONO A "
                                     "ENTITÀ, ATTRIBUTI O A NESSUNO DEI DUE? ");

    // An unanswered term is followed by one space; an answered one by two spaces, the caption
    // between § signs and one more space.
    QTest::newRow("nothing chosen")
        << QStringList{} << "0"
        << q + "Rendita Terreno Codice Fiscale Province Comune Proprietario Tipo di coltura  - ";
    QTest::newRow("all right")
        << QStringList{"Option2_0", "Option1_1", "Option2_2", "Option3_3",
                       "Option1_4", "Option1_5", "Option1_6"}
        << "7"
        << q + "Rendita  §Attributo§ Terreno  §Entità§ Codice Fiscale  §Attributo§ "
               "Province  §Nè entità, né attributo§ Comune  §Entità§ Proprietario  §Entità§ "
               "Tipo di coltura  §Entità§  - ";
    // Empty rows take nothing away: three right rows give 3.
    QTest::newRow("three right, four empty")
        << QStringList{"Option2_0", "Option1_1", "Option3_3"} << "3"
        << q + "Rendita  §Attributo§ Terreno  §Entità§ Codice Fiscale Province  §Nè entità, né "
               "attributo§ "
               "Comune Proprietario Tipo di coltura  - ";
    QTest::newRow("Province as an entity")
        << QStringList{"Option1_3"} << "0"
        << q + "Rendita Terreno Codice Fiscale Province  §Entità§ Comune Proprietario Tipo di "
               "coltura  - ";
    QTest::newRow("all wrong")
        << QStringList{"Option1_0", "Option2_1", "Option3_2", "Option2_3",
                       "Option3_4", "Option2_5", "Option3_6"}
        << "0"
        << q + "Rendita  §Entità§ Terreno  §Attributo§ Codice Fiscale  §Nè entità, né attributo§ "
               "Province  §Attributo§ Comune  §Nè entità, né attributo§ Proprietario  §Attributo§ "
               "Tipo di coltura  §Nè entità, né attributo§  - ";
    // Two clicks in row 0: the second replaces the first, so the record holds §Attributo§ alone
    // and the row counts 1.
    QTest::newRow("changed from Entità to Attributo")
        << QStringList{"Option1_0", "Option2_0"} << "1"
        << q + "Rendita  §Attributo§ Terreno Codice Fiscale Province Comune Proprietario Tipo di "
               "coltura  - ";
    // The reverse case: the point for row 6 must not outlive the change.
    QTest::newRow("changed from right to wrong")
        << QStringList{"Option1_6", "Option3_6"} << "0"
        << q + "Rendita Terreno Codice Fiscale Province Comune Proprietario "
               "Tipo di coltura  §Nè entità, né attributo§  - ";
}

void TestFrmDomanda2::answer()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, esito);
    QFETCH(QString, piece);
    QuestionTest::answerGrid(Windows312::window(2), clicks, "7", esito, piece);
}

VUVA_TEST_MAIN(TestFrmDomanda2)
#include "tst_frmdomanda2.moc"
