/*
 * Tests the third question window, three pairs of entities with four kinds of association to
 * choose from. Each right row is worth 3, so the marks run 0, 3, 6, 9. As for the second question,
 * the answer test passes the clicks and the expected results to QuestionTest::answerGrid. The
 * expected texts fix the spacing as well as the words.
 */
#include "app/module1.h"
#include "tests/questions/questiontest.h"
#include "tests/questions/windows312.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"

#include <QFrame>
#include <QRadioButton>

using QuestionTest::label;

class TestFrmDomanda3 : public QObject
{
    Q_OBJECT
private slots:
    void init() { Gui::freshRun(); }
    void cleanupTestCase() { Gui::freshRun(); }

    void designAtLoad();
    void answer_data();
    void answer();
};

void TestFrmDomanda3::designAtLoad()
{
    auto &w = Windows312::window(3);
    QuestionTest::checkContract(w, {"frmDomanda3", "Domanda 3/5", QSize(8625, 5790), "9",
                                    QRect(8160, 0, 495, 375), "MS SystemEx"});
    // Tops in twips: 1560, 2640 and 3840 are 104, 176 and 256 pixels.
    const int tops[] = {1560, 2640, 3840};
    const QString captions[] = {"1 : 1", "1 : N", "N : 1", "N : M"};
    for (int i = 0; i < 3; ++i) {
        auto *frame = w.control<QFrame>(QStringLiteral("Frame1_%1").arg(i));
        QCOMPARE(frame->geometry(), QuestionTest::twips(240, tops[i], 7575, 975));
        for (int n = 1; n <= 4; ++n) {
            auto *option = w.control<QRadioButton>(QStringLiteral("Option%1_%2").arg(n).arg(i));
            // One frame to a row, so a choice in one row leaves the other two alone.
            QCOMPARE(option->parentWidget(), frame);
            QCOMPARE(option->text(), captions[n - 1]);
            // Option4, "N : M", is right in all three rows: 3 times 3 makes the weight 9.
            QCOMPARE(option->property("Tag").toString(), n == 4 ? "3" : "");
        }
    }
    // The two-by-two grid: "N : 1" under "1 : 1", "N : M" beside it.
    QCOMPARE(w.control<QWidget>("Option3_2")->geometry(), QuestionTest::twips(4800, 600, 855, 255));
    QCOMPARE(w.control<QWidget>("Option4_2")->geometry(),
             QuestionTest::twips(6360, 600, 1095, 255));
}

void TestFrmDomanda3::answer_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("esito");
    QTest::addColumn<QString>("piece");
    const QString q =
        QStringLiteral("3.QUALE TIPO DI ASSOCIAZIONE ESISTE TRA LE SEGUENTI ENTITÀ? ");

    // A row without an answer adds its pair of names and no space after it, so the next pair
    // follows directly.
    QTest::newRow("nothing chosen")
        << QStringList{} << "0"
        << q + "TERRENO-COMUNEPROPRIETARIO-TERRENOTIPO DI COLTURA-TERRENO - ";
    QTest::newRow("all right") << QStringList{"Option4_0", "Option4_1", "Option4_2"} << "9"
                               << q + "TERRENO-COMUNE §N : M§ PROPRIETARIO-TERRENO §N : M§ "
                                      "TIPO DI COLTURA-TERRENO §N : M§  - ";
    // One wrong row costs its 3 points and no more: 9 - 3 = 6.
    QTest::newRow("first row N : 1") << QStringList{"Option3_0", "Option4_1", "Option4_2"} << "6"
                                     << q + "TERRENO-COMUNE §N : 1§ PROPRIETARIO-TERRENO §N : M§ "
                                            "TIPO DI COLTURA-TERRENO §N : M§  - ";
    QTest::newRow("first row empty")
        << QStringList{"Option4_1", "Option4_2"} << "6"
        << q + "TERRENO-COMUNEPROPRIETARIO-TERRENO §N : M§ TIPO DI COLTURA-TERRENO §N : M§  - ";
    QTest::newRow("last row empty")
        << QStringList{"Option1_0", "Option2_1"} << "0"
        << q + "TERRENO-COMUNE §1 : 1§ PROPRIETARIO-TERRENO §1 : N§ TIPO DI COLTURA-TERRENO - ";
    // The second click in row 0 replaces the first, and the 3 points go with it.
    QTest::newRow("changed from right to 1 : 1")
        << QStringList{"Option4_0", "Option1_0"} << "0"
        << q + "TERRENO-COMUNE §1 : 1§ PROPRIETARIO-TERRENOTIPO DI COLTURA-TERRENO - ";
    QTest::newRow("changed to right")
        << QStringList{"Option2_2", "Option4_2"} << "3"
        << q + "TERRENO-COMUNEPROPRIETARIO-TERRENOTIPO DI COLTURA-TERRENO "
               "§N : M§  - ";
}

void TestFrmDomanda3::answer()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, esito);
    QFETCH(QString, piece);
    // The weight "9" is the same for all data rows; the mark and the text come from the row.
    QuestionTest::answerGrid(Windows312::window(3), clicks, "9", esito, piece);
}

VUVA_TEST_MAIN(TestFrmDomanda3)
#include "tst_frmdomanda3.moc"
