/*
 * Tests the fifth question window, where attributes are dragged from a source list into entity
 * lists. The helpers drive a drag as two calls, Lstentita_MouseDown to pick up and
 * Lstentita_DragDrop or Form_DragDrop to let go, without a real mouse. Between the two calls the
 * item is in no list. The digit after the tabs is the index of the right list, and the mark counts
 * the items lying there. Message boxes are collected by an observer that init sets, and the tests
 * read them through boxes().
 */
#include "app/module1.h"
#include "platform/messagebox.h"
#include "platform/program.h"
#include "tests/questions/questiontest.h"
#include "tests/questions/windows312.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"

#include <QApplication>
#include <QCollator>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>

using QuestionTest::label;

namespace {
// The source list at load, in its alphabetical order: name, tabs, digit.
const QStringList Attributes{"CAP\t\t\t4",       "CodFisc\t\t\t1",    "CostoConcimazione\t\t2",
                             "CostoSemina\t\t2", "Ind\t\t\t1",        "MetriQuadri\t\t3",
                             "N°ABitanti\t\t4",  "N°Particella\t\t3", "NomeC\t\t\t4",
                             "NomeP\t\t\t1",     "NomeT\t\t\t2",      "Rendita\t\t\t2",
                             "Tel\t\t\t1"};
const QString Question = QStringLiteral("5.SPOSTA GLI ATTRIBUTI NELLE  ENTITÀ GIUSTE\" ");
const QString Off = QStringLiteral("SPOSTA il PUNTATORE DEL MOUSE su UN ELENCO ");

QStringList texts(const QListWidget *list)
{
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
        t << list->item(i)->text();
    return t;
}

// Gives 13 at rest and 12 while an item is carried.
int total(const MoveQuestion &w)
{
    int n = 0;
    for (const QListWidget *l : w.lists())
        n += l->count();
    return n;
}

// Selects the attribute `name` where it lies and picks it up, as a press on it does.
int pickUp(MoveQuestion &w, const QString &name)
{
    // Names are compared up to the first tab. The result is the list the item came from, or -1
    // both when the name is in no list and when the press is refused, as happens while another
    // item is carried.
    const auto lists = w.lists();
    for (int k = 0; k < lists.size(); ++k)
        for (int i = 0; i < lists[k]->count(); ++i)
            if (lists[k]->item(i)->text().section('\t', 0, 0) == name) {
                lists[k]->setCurrentRow(i);
                return w.Lstentita_MouseDown(k) ? k : -1;
            }
    return -1;
}

// "CAP>4": CAP dropped on list 4; "CAP>x": dropped off the lists.
void move(MoveQuestion &w, const QString &step)
{
    const QString name = step.section('>', 0, 0), to = step.section('>', 1);
    // A step whose item cannot be picked up fails here with the step as its message. QVERIFY2
    // leaves just this helper, so the calling test goes on to its next line.
    QVERIFY2(pickUp(w, name) >= 0, qPrintable(step));
    if (to == "x")
        w.Form_DragDrop();
    else
        w.Lstentita_DragDrop(to.toInt());
    // A drop ends the drag wherever it lands; an item still held would make the next pick-up fail.
    QVERIFY(!w.carrying());
}

QList<MessageBox::Shown> &boxes()
{
    // Static inside the function: created on first use and shared by the observer and the tests,
    // so init has to clear it.
    static QList<MessageBox::Shown> b;
    return b;
}
} // namespace

class TestFrmDomanda5 : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        Gui::freshRun();
        boxes().clear();
        MessageBox::setObserver([](const MessageBox::Shown &s) { boxes() << s; });
        // Boxes are answered from this supply instead of waiting for a click. The long random test
        // needs the most: about a third of its 2000 steps, some 667, drop off the lists, and not
        // all of them carry an item.
        MessageBox::presetAnswers(QList<MessageBox::Answer>(1000, MessageBox::Answer::Ok));
    }
    void cleanupTestCase() { Gui::freshRun(); }

    void designAtLoad();
    void answer_data();
    void answer();
    void keyboardSelectionIsRecorded();
    void itemsTakeTheirPlaces_data();
    void itemsTakeTheirPlaces();
    void droppedOffTheLists();
    void nothingCarriedNothingMoves();
    void anySequenceKeepsEveryItemOnce();
    void pressOnAnItemPicksItUp();
    void help();
};

void TestFrmDomanda5::designAtLoad()
{
    auto &w = Windows312::moving();
    QuestionTest::checkContract(w, {"frmDomanda5", "Domanda 5/5", QSize(12285, 9540), "13",
                                    QRect(9600, 0, 495, 375), "Arial"});
    QCOMPARE(label(w, "lblRichiesta")->text(), "Sposta gli attributi nelle  entità giuste\"");
    const auto lists = w.lists();
    QCOMPARE(texts(lists[0]), Attributes);
    // The window places an item by its rank in this list: that is the
    // Italian order only while the design keeps the list in it.
    const QCollator italian(QLocale(QLocale::Italian, QLocale::Italy));
    for (qsizetype i = 1; i < Attributes.size(); ++i)
        QVERIFY2(italian.compare(Attributes[i - 1], Attributes[i]) < 0, qPrintable(Attributes[i]));
    for (int k = 1; k < 6; ++k)
        QCOMPARE(lists[k]->count(), 0);
    // The titles: list 4 (COMUNE) under lblentita_5, the hidden list 5 under the hidden
    // lblentita_4.
    QCOMPARE(label(w, "lblentita_5")->text(), "COMUNE");
    QCOMPARE(label(w, "lblentita_5")->geometry(), QuestionTest::twips(9000, 3840, 1215, 255));
    QCOMPARE(lists[4]->geometry(), QuestionTest::twips(8520, 4200, 1695, 2205));
    QCOMPARE(label(w, "lblentita_4")->text(), "Ridondanze");
    QVERIFY(label(w, "lblentita_4")->isHidden());
    QVERIFY(lists[5]->isHidden());
    QVERIFY(label(w, "lblAttributo")->isHidden());
    QCOMPARE(label(w, "lblAttributo")->geometry(), QuestionTest::twips(2880, 3360, 1935, 255));
    // Focus order: OK, lists 0 to 3, the help button, list 4.
    QWidget *order[] = {w.control<QWidget>("cmdOK"),    lists[0], lists[1], lists[2], lists[3],
                        w.control<QWidget>("Command1"), lists[4]};
    for (int i = 0; i + 1 < 7; ++i)
        QCOMPARE(QuestionTest::nextTabStop(order[i]), order[i + 1]);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(QApplication::focusWidget(), w.control<QWidget>("cmdOK"));
    // The digits, the answer key, stay out of sight: past the right edge, no scrolling there.
    QCOMPARE(lists[0]->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

void TestFrmDomanda5::answer_data()
{
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<QString>("esito");
    const QStringList allRight{"CAP>4",         "CodFisc>1",      "CostoConcimazione>2",
                               "CostoSemina>2", "Ind>1",          "MetriQuadri>3",
                               "N°ABitanti>4",  "N°Particella>3", "NomeC>4",
                               "NomeP>1",       "NomeT>2",        "Rendita>2",
                               "Tel>1"};
    QTest::newRow("OK at once") << QStringList{} << "0";
    QTest::newRow("all right") << allRight << "13";
    QTest::newRow("some right, one misplaced")
        << QStringList{"CAP>4", "CodFisc>2", "MetriQuadri>3"} << "2";
    QTest::newRow("moved back to Attributi") << QStringList{"CAP>4", "CAP>0"} << "0";
    QTest::newRow("from a wrong list to the right one")
        << QStringList{"CodFisc>2", "CodFisc>1"} << "1";
    QTest::newRow("from the right list to a wrong one") << QStringList{"Tel>1", "Tel>3"} << "0";
    // Rendita goes back to the list it came from, the source, and counts nothing.
    QTest::newRow("dropped off the lists") << QStringList{"NomeT>2", "Rendita>x"} << "1";
    // Rewrites each entry from its first tab on, so the one for CAP becomes "CAP>1". The copy is
    // needed because replaceInStrings changes the list it is called on. CodFisc, Ind, NomeP and
    // Tel are the four that belong in list 1.
    QTest::newRow("everything in PROPRIETARIO")
        << QStringList(Attributes).replaceInStrings(QRegularExpression("\t.*"), ">1") << "4";
}

// After drag and drop no item is selected: every list gives an empty text.
void TestFrmDomanda5::answer()
{
    QFETCH(QStringList, moves);
    QFETCH(QString, esito);
    Module1::StringaSoluzione = QStringLiteral("4|");

    auto &w = Windows312::moving();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (const QString &step : moves)
        move(w, step);
    Gui::click(w.control<QWidget>("cmdOK"));

    QVERIFY(w.isHidden());
    QCOMPARE(label(w, "lblESITO")->text(), esito);
    QCOMPARE(w.tag(), "13");
    // Six lists add an empty text and a space each, and the closing " - " brings the seventh
    // space.
    QCOMPARE(Module1::StringaSoluzione, "4|" + Question + "       - ");
}

void TestFrmDomanda5::keyboardSelectionIsRecorded()
{
    auto &w = Windows312::moving();
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    move(w, "CAP>4");
    move(w, "NomeC>4");
    const auto lists = w.lists();
    lists[0]->setFocus();
    QTest::keyClick(lists[0], Qt::Key_Down); // from no current item: the first
    lists[4]->setFocus();
    QTest::keyClick(lists[4], Qt::Key_End);
    Gui::click(w.control<QWidget>("cmdOK"));

    // Selecting changes the record, not the mark: CAP and NomeC still lie in list 4. In the text,
    // four spaces follow the CodFisc item, one from its own list and three from the empty texts of
    // lists 1 to 3.
    QCOMPARE(label(w, "lblESITO")->text(), "2");
    QCOMPARE(Module1::StringaSoluzione, Question + "CodFisc\t\t\t1    NomeC\t\t\t4   - ");
}

// The machine's locale must not move "N°ABitanti" after "NomeC".
void TestFrmDomanda5::itemsTakeTheirPlaces_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("Italian") << QLocale(QLocale::Italian, QLocale::Italy);
    QTest::newRow("C") << QLocale::c();
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
}

void TestFrmDomanda5::itemsTakeTheirPlaces()
{
    QFETCH(QLocale, locale);
    const QLocale before;
    QLocale::setDefault(locale);
    // A failing check returns early from the test; the guard restores the default locale on that
    // path too.
    auto cleanup = qScopeGuard([&] { QLocale::setDefault(before); });
    auto &w = Windows312::moving();
    const auto lists = w.lists();
    // An entity list keeps the order of arrival; a drop on the same list moves to the end.
    move(w, "NomeC>4");
    move(w, "CAP>4");
    QCOMPARE(texts(lists[4]), (QStringList{"NomeC\t\t\t4", "CAP\t\t\t4"}));
    move(w, "NomeC>4");
    QCOMPARE(texts(lists[4]), (QStringList{"CAP\t\t\t4", "NomeC\t\t\t4"}));
    // Back on "Attributi" an item takes its alphabetical place, also from its own list.
    move(w, "CAP>0");
    move(w, "N°Particella>0");
    // Four items leave in one order and come back in another, so neither the order of leaving nor
    // that of returning can produce the expected list by chance.
    for (const char *name : {"N°ABitanti", "NomeT", "CodFisc", "Tel"})
        move(w, QString::fromUtf8(name) + ">2");
    for (const char *name : {"NomeT", "Tel", "N°ABitanti", "CodFisc"})
        move(w, QString::fromUtf8(name) + ">0");
    QStringList expected = Attributes;
    expected.removeOne("NomeC\t\t\t4");
    QCOMPARE(texts(lists[0]), expected);
    QCOMPARE(texts(lists[4]), QStringList{"NomeC\t\t\t4"});
    QVERIFY(boxes().isEmpty());
}

void TestFrmDomanda5::droppedOffTheLists()
{
    auto &w = Windows312::moving();
    const auto lists = w.lists();
    move(w, "CostoSemina>x");
    QCOMPARE(texts(lists[0]), Attributes);
    move(w, "Ind>1");
    move(w, "Tel>1");
    move(w, "Ind>x");
    // An item from an entity list returns to that list, but at its end: Ind was first and is now
    // second. CostoSemina, from the source, went back to its alphabetical place instead.
    QCOMPARE(texts(lists[1]), (QStringList{"Tel\t\t\t1", "Ind\t\t\t1"}));
    QCOMPARE(total(w), 13);

    QCOMPARE(boxes().size(), 2);
    for (const auto &box : boxes()) {
        QCOMPARE(box.text, Off);
        QCOMPARE(box.title, Program::title());
        QVERIFY(box.buttons == MessageBox::Buttons::Ok);
        QVERIFY(box.icon == MessageBox::Icon::None);
    }
}

void TestFrmDomanda5::nothingCarriedNothingMoves()
{
    auto &w = Windows312::moving();
    const auto lists = w.lists();
    // Drops with nothing picked up.
    w.Lstentita_DragDrop(2);
    w.Form_DragDrop();
    // A press on a list without a selection picks nothing up.
    QVERIFY(!w.Lstentita_MouseDown(0));
    QVERIFY(!w.Lstentita_MouseDown(3));
    // One drag at a time: a second pick-up while carrying takes nothing.
    QCOMPARE(pickUp(w, "Tel"), 0);
    QCOMPARE(pickUp(w, "CAP"), -1);
    QCOMPARE(total(w), 12);
    // The first drop lands Tel in list 1; the second has nothing to place and must not add it
    // twice.
    w.Lstentita_DragDrop(1);
    w.Lstentita_DragDrop(1);
    QCOMPARE(texts(lists[1]), QStringList{"Tel\t\t\t1"});
    QCOMPARE(total(w), 13);
    QVERIFY(boxes().isEmpty());
}

void TestFrmDomanda5::anySequenceKeepsEveryItemOnce()
{
    auto &w = Windows312::moving();
    const auto lists = w.lists();
    // A fixed seed makes the sequence the same on every run, so a failure can be repeated.
    QRandomGenerator random(20080305);
    for (int step = 0; step < 2000; ++step) {
        // Lists 0 to 4; the hidden list 5 is left out and must still be empty at the end.
        const int k = random.bounded(5);
        if (lists[k]->count() > 0 && random.bounded(4) > 0)
            lists[k]->setCurrentRow(random.bounded(lists[k]->count()));
        // The list pressed is drawn apart from the list just selected in, so presses on lists with
        // no selection can occur too and must pick nothing up.
        w.Lstentita_MouseDown(random.bounded(5));
        // In both cases the sum is 13: 12 in the lists and one carried, or 13 and none.
        QCOMPARE(total(w) + (w.carrying() ? 1 : 0), 13);
        switch (random.bounded(3)) {
        case 0:
            w.Form_DragDrop();
            break;
        default:
            w.Lstentita_DragDrop(random.bounded(5));
        }
        QVERIFY(!w.carrying());
        QCOMPARE(total(w), 13);
    }
    QStringList all;
    for (const QListWidget *l : lists)
        all += texts(l);
    // The items lie scattered over the lists in an order that depends on the seed; sorting both
    // sides compares content and count alone.
    all.sort();
    QStringList expected = Attributes;
    expected.sort();
    QCOMPARE(all, expected);
    QCOMPARE(lists[5]->count(), 0);
}

// The real mouse path: the press selects the item and picks it up at once. The
// offscreen platform has no drag, so the drag ends off the lists at once.
void TestFrmDomanda5::pressOnAnItemPicksItUp()
{
    auto &w = Windows312::moving();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QListWidget *source = w.lists()[0];
    // Row 10 of the source is NomeT. The rectangle is in viewport coordinates, which is why the
    // events below go to the viewport and not to the list.
    const QRect nomeT = source->visualItemRect(source->item(10));
    QTest::mousePress(source->viewport(), Qt::LeftButton, {}, nomeT.center());
    QTest::mouseRelease(source->viewport(), Qt::LeftButton, {}, nomeT.center());

    QCOMPARE(boxes().size(), 1);
    QCOMPARE(boxes().first().text, Off);
    QCOMPARE(label(w, "lblAttributo")->text(), "NomeT\t\t\t2");
    QCOMPARE(label(w, "lblAttributo")->property("Tag").toString(), "0");
    QCOMPARE(texts(source), Attributes);
    QVERIFY(source->selectedItems().isEmpty());
    QVERIFY(!w.carrying());

    // A press on empty space of a list with no selection takes nothing.
    QListWidget *comune = w.lists()[4];
    QTest::mousePress(comune->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(boxes().size(), 1);
    QCOMPARE(total(w), 13);
}

void TestFrmDomanda5::help()
{
    auto &w = Windows312::moving();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Gui::click(w.control<QWidget>("Command1"));
    QCOMPARE(boxes().size(), 1);
    QCOMPARE(boxes().first().title, "AIUTI e CONSIDERAZIONI sulle descrizioni dei dati");
    QCOMPARE(boxes().first().text,
             "NumerodiProvediTeoriaEffettuate si riferisce a quelle di un iscritto\r\n"
             "Cognome di un Iscritto\r\n"
             "Data effettuazione Prova\r\n"
             "OreGuida è il 'Numero di ore effettuate da ogni iscritto'\r\n"
             "T-P è 'esame di Teoria o Pratica\r\n"
             "Tipo è la 'sigla' di una patente, (A, B..)\r\n"
             "Numero è un valore progressivo per distinguere le 'prove' sostenute\r\n");
    QVERIFY(boxes().first().buttons == MessageBox::Buttons::Ok);
    QVERIFY(boxes().first().icon == MessageBox::Icon::None);
    // Help closes nothing: the question stays open to be answered.
    QVERIFY(w.isVisible());
}

VUVA_TEST_MAIN(TestFrmDomanda5)
#include "tst_frmdomanda5.moc"
