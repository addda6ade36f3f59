/*
 * Tests the fourth question window, a diagram picture with four drop-down lists laid over its
 * boxes. The answer key is data of the list items: one entry in each list carries 1, the others 0.
 * One test compares picture and lists by their pixels, so that no printed name shows beside its
 * list. The answer test picks entries through QuestionTest::choose, presses OK and checks the
 * mark, the unchanged weight and the text added to Module1::StringaSoluzione.
 */
#include "app/module1.h"
#include "tests/questions/diagram.h"
#include "tests/questions/questiontest.h"
#include "tests/questions/windows312.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"

#include <QApplication>
#include <QImage>

using QuestionTest::label;

namespace {
QComboBox *list(const Form &w, int i)
{
    return w.control<QComboBox>(QStringLiteral("CmbElenco_%1").arg(i));
}
} // namespace

class TestFrmDomanda4 : public QObject
{
    Q_OBJECT
private slots:
    void init() { Gui::freshRun(); }
    void cleanupTestCase() { Gui::freshRun(); }

    void designAtLoad();
    void listsHideThePrintedNames();
    void answer_data();
    void answer();
};

void TestFrmDomanda4::designAtLoad()
{
    auto &w = Windows312::window(4);
    QuestionTest::checkContract(w, {"frmDomanda4", "Domanda 4/5", QSize(11820, 9225), "4",
                                    QRect(10440, 0, 495, 375), "Arial"});
    // The key is each item's datum, loaded from the design.
    const QList<int> data[] = {{0, 0, 0, 1}, {0, 0, 1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
    // The four names stand in the same order in each list, so a row number means the same name
    // throughout: row 3 is "TIPO DI COLTURA", right for list 0 alone.
    const QStringList names{"COMUNE", "PROPRIETARIO", "TERRENO", "TIPO DI COLTURA"};
    for (int i = 0; i < 4; ++i) {
        QComboBox *l = list(w, i);
        QVERIFY(!l->isEditable());
        // Index -1 is no choice at all; starting on row 0 would show "COMUNE" and answer list 2
        // rightly unasked.
        QCOMPARE(l->currentIndex(), -1);
        QCOMPARE(l->currentText(), "");
        QCOMPARE(l->property("Tag").toString(), "1");
        QCOMPARE(l->count(), 4);
        for (int row = 0; row < 4; ++row) {
            QCOMPARE(l->itemText(row), names[row]);
            QCOMPARE(l->itemData(row, Qt::UserRole).toInt(), data[i][row]);
        }
    }
    // OK first in the focus order and focused on opening, then the lists 3, 0, 1, 2.
    QCOMPARE(QuestionTest::nextTabStop(w.control<QWidget>("cmdOK")), list(w, 3));
    QCOMPARE(QuestionTest::nextTabStop(list(w, 3)), list(w, 0));
    QCOMPARE(QuestionTest::nextTabStop(list(w, 0)), list(w, 1));
    QCOMPARE(QuestionTest::nextTabStop(list(w, 1)), list(w, 2));
    w.show();
    // QApplication::focusWidget() is null while no window of the program is active, so the wait is
    // for activation, not just exposure.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(QApplication::focusWidget(), w.control<QWidget>("cmdOK"));
}

// Image pixel (x, y) is at window pixel (18 + x, 66 + y): the picture box at
// (16, 64) and its 2-pixel sunken border. Every name printed in a box must lie
// under the list that covers the box, and the lists lie above the picture.
void TestFrmDomanda4::listsHideThePrintedNames()
{
    auto &w = Windows312::window(4);
    auto *picture = label(w, "Picture1");
    // 240 and 960 twips are 16 and 64 pixels; 11265 by 7995 is 751 by 533, the 747 by 529 image
    // with 2 pixels of border on either side.
    QCOMPARE(picture->geometry(), QuestionTest::twips(240, 960, 11265, 7995));
    // Drawn from its tiles, the box shows the diagram to the pixel.
    QCOMPARE(QuestionTest::shownDiagram(picture), QuestionTest::diagram());
    QCOMPARE(picture->frameShadow(), QFrame::Sunken);
    QCOMPARE(picture->lineWidth(), 2);
    QCOMPARE(picture->mapToParent(picture->contentsRect().topLeft()), QPoint(18, 66));

    const QImage image = QuestionTest::diagram();
    QCOMPARE(image.size(), QSize(747, 529));
    // A QRect made from two points includes both corners: (61, 49) to (239, 85) is 179 by 37
    // pixels.
    const struct
    {
        QRect box; // inside the border lines, image pixels
        int list;
    } boxes[] = {
        {QRect(QPoint(61, 49), QPoint(239, 85)), 3},
        {QRect(QPoint(469, 49), QPoint(647, 83)), 0},
        {QRect(QPoint(253, 253), QPoint(419, 299)), 1},
        {QRect(QPoint(253, 421), QPoint(419, 467)), 2},
    };
    // Qt keeps sibling widgets in stacking order in the list of children, so a later place means
    // drawn above.
    const QWidgetList children = w.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (const auto &b : boxes) {
        // Grows into the smallest rectangle round the pixels that are not pure white. A border
        // line inside the box would count as ink too, hence the inner limits above.
        QRect ink;
        for (int y = b.box.top(); y <= b.box.bottom(); ++y)
            for (int x = b.box.left(); x <= b.box.right(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    ink |= QRect(x, y, 1, 1);
        QVERIFY2(!ink.isEmpty(), "each box has its name printed");
        QComboBox *l = list(w, b.list);
        QVERIFY2(l->geometry().contains(ink.translated(18, 66)), qPrintable(l->objectName()));
        QVERIFY(children.indexOf(l) > children.indexOf(picture));
    }
}

void TestFrmDomanda4::answer_data()
{
    QTest::addColumn<QStringList>("choices"); // one per list, empty for none
    QTest::addColumn<QString>("esito");
    QTest::addColumn<QString>("piece");
    const QString q = QStringLiteral("4.COMPLETA CON I NOMI DELLE ENTITÀ E DELLE ASSOCIAZIONI §");

    // A list without a choice adds an empty text and its space: four spaces, and a fifth from the
    // closing " - ".
    QTest::newRow("nothing chosen") << QStringList{"", "", "", ""} << "0" << q + "     - ";
    QTest::newRow("all right") << QStringList{"TIPO DI COLTURA", "TERRENO", "COMUNE",
                                              "PROPRIETARIO"}
                               << "4" << q + "TIPO DI COLTURA TERRENO COMUNE PROPRIETARIO  - ";
    // TERRENO is right for list 1 alone, hence 1.
    QTest::newRow("the same name everywhere")
        << QStringList{"TERRENO", "TERRENO", "TERRENO", "TERRENO"} << "1"
        << q + "TERRENO TERRENO TERRENO TERRENO  - ";
    QTest::newRow("two right, one wrong, one empty")
        << QStringList{"TIPO DI COLTURA", "COMUNE", "", "PROPRIETARIO"} << "2"
        << q + "TIPO DI COLTURA COMUNE  PROPRIETARIO  - ";
    QTest::newRow("all wrong") << QStringList{"COMUNE", "PROPRIETARIO", "TIPO DI COLTURA",
                                              "TERRENO"}
                               << "0" << q + "COMUNE PROPRIETARIO TIPO DI COLTURA TERRENO  - ";
    // A bar parts choices made one after the other in the same list; the last one counts.
    QTest::newRow("changed to right")
        << QStringList{"COMUNE|TIPO DI COLTURA", "", "", ""} << "1" << q + "TIPO DI COLTURA     - ";
    QTest::newRow("changed from right")
        << QStringList{"", "", "COMUNE|TERRENO", ""} << "0" << q + "  TERRENO   - ";
}

void TestFrmDomanda4::answer()
{
    QFETCH(QStringList, choices);
    QFETCH(QString, esito);
    QFETCH(QString, piece);
    Module1::StringaSoluzione = QStringLiteral("3|");

    auto &w = Windows312::window(4);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Splitting an empty entry gives no parts, so that list is left untouched.
    for (int i = 0; i < 4; ++i)
        for (const QString &name : choices[i].split('|', Qt::SkipEmptyParts))
            QuestionTest::choose(list(w, i), name);
    Gui::click(w.control<QWidget>("cmdOK"));

    QVERIFY(w.isHidden());
    QCOMPARE(label(w, "lblESITO")->text(), esito);
    QCOMPARE(w.tag(), "4");
    QCOMPARE(Module1::StringaSoluzione, "3|" + piece);
}

VUVA_TEST_MAIN(TestFrmDomanda4)
#include "tst_frmdomanda4.moc"
