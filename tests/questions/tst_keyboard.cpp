/*
 * Drives the question windows with synthetic keys, a context menu and accessibility queries, then
 * compares what their lists, focus and answers string hold. The helpers in the unnamed namespace
 * turn widget state into short strings, so that one data row can state a whole set of lists as
 * text. For question 5, select() gives a list the focus and a current item, a key goes to that
 * list, and picture() and selectedName() read the result back. The tests about confirming look at
 * Module1::StringaSoluzione, which the windows share, so it has to be empty before a window is
 * tried.
 */
#include "app/module1.h"
#include "platform/messagebox.h"
#include "tests/questions/questiontest.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"
#include "windows/questions/frmdomanda1.h"
#include "windows/questions/frmdomanda2.h"
#include "windows/questions/frmdomanda3.h"
#include "windows/questions/frmdomanda4.h"
#include "windows/questions/frmdomanda5.h"

#include <QAccessible>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

// The question windows without a mouse: question 5's moves by keys and by
// its menu, Enter and Escape on every window, and what a screen reader reads.
namespace {
// The thirteen attributes in the order list 0 must keep. picture() compares against this order, so
// reordering it changes what counts as an item back in its place.
const QStringList Names{"CAP",         "CodFisc",      "CostoConcimazione",
                        "CostoSemina", "Ind",          "MetriQuadri",
                        "N°ABitanti",  "N°Particella", "NomeC",
                        "NomeP",       "NomeT",        "Rendita",
                        "Tel"};

// An item's text holds the name, then a tab, then more. Section 0 stops at the first tab; a text
// without a tab comes back whole.
QStringList names(const QListWidget *list)
{
    QStringList n;
    for (int i = 0; i < list->count(); ++i)
        n << list->item(i)->text().section('\t', 0, 0);
    return n;
}

// Gives an empty string when nothing is selected, which callers test with isEmpty().
QString selectedName(const QListWidget *list)
{
    const auto s = list->selectedItems();
    return s.isEmpty() ? QString() : s.first()->text().section('\t', 0, 0);
}

// Selects `name` where it lies, as the arrow keys do; its list, or -1.
int select(frmDomanda5 &w, const QString &name)
{
    // The tab is part of the match, so a name has to match whole: "Nome" finds nothing, although
    // three attributes begin with it.
    const auto lists = w.lists();
    for (int k = 0; k < lists.size(); ++k)
        for (int i = 0; i < lists[k]->count(); ++i)
            if (lists[k]->item(i)->text().startsWith(name + '\t')) {
                // The list takes the focus along with the row, because a later step without an
                // item name presses its key in whatever widget has the focus.
                lists[k]->setFocus();
                lists[k]->setCurrentRow(i);
                return k;
            }
    return -1;
}

// Turns the key part of a step into a key and its modifiers. Text that is no number ends up as
// Qt::Key_0, since toInt() then gives 0, so a new named key needs a branch of its own.
QKeyCombination keyOf(const QString &key)
{
    if (key == "Backspace")
        return Qt::Key_Backspace;
    if (key == "Ctrl+1")
        return QKeyCombination(Qt::ControlModifier, Qt::Key_1);
    // Qt's digit keys have consecutive codes: "Keypad4" gives Key_0 + 4, which is Key_4. The
    // keypad differs from the top row only by the modifier.
    if (key.startsWith("Keypad"))
        return QKeyCombination(Qt::KeypadModifier, Qt::Key(Qt::Key_0 + key.right(1).toInt()));
    return Qt::Key(Qt::Key_0 + key.toInt());
}

// The window's lists 0 to 5 as "CAP,Tel|...", the source list left out
// when it holds exactly the attributes missing elsewhere, in their order.
QString picture(const frmDomanda5 &w)
{
    QStringList parts;
    QStringList elsewhere;
    const auto lists = w.lists();
    // Starts at 1, because what list 0 should hold can be worked out only once the other lists are
    // known.
    for (int k = 1; k < lists.size(); ++k) {
        parts << names(lists[k]).join(',');
        elsewhere += names(lists[k]);
    }
    // With only CAP moved away, the rest is the twelve names from CodFisc to Tel. One name out of
    // order in list 0 is enough to have the list spelled out in place of the "…", and the
    // comparison fails.
    QStringList rest = Names;
    for (const QString &n : elsewhere)
        rest.removeOne(n);
    parts.prepend(names(lists[0]) == rest ? "…" : names(lists[0]).join(','));
    return parts.join('|');
}
} // namespace

// A slot with a _data twin runs once for each row the twin adds; the others run once.
class TestKeyboard : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this before each test function and each data row, so a row does not build on
    // the moves of the row before it.
    void init()
    {
        Gui::freshRun();
        MessageBox::presetAnswers(QList<MessageBox::Answer>(100, MessageBox::Answer::Ok));
    }
    void cleanupTestCase() { Gui::freshRun(); }

    void keysMoveTheSelectedItem_data();
    void keysMoveTheSelectedItem();
    void menuMovesTheSelectedItem();
    void rightButtonSelectsWithoutPickingUp();
    void tabReachesEveryVisibleList();
    void itemsReadTheirNameOnly();
    void enterConfirms_data();
    void enterConfirms();
    void escapeConfirmsNothing();
    void enterOnAnOptionConfirmsNothing();
    void optionsReadTheirRow();
};

// A step "CAP:4" selects CAP and presses 4 in its list; ":4" presses 4 in
// the focused list as it is; "list0:4" presses 4 in list 0 as it is.
void TestKeyboard::keysMoveTheSelectedItem_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("lists"); // picture() after the steps
    // The selected item of each list that has one, "k:name ..."; the focus
    // is on the list of the last one, where the last move put it.
    QTest::addColumn<QString>("selected");

    QTest::newRow("1 to PROPRIETARIO") << QStringList{"CodFisc:1"} << "…|CodFisc||||"
                                       << "1:CodFisc";
    QTest::newRow("2 to TIPO DI COLTURA") << QStringList{"Rendita:2"} << "…||Rendita|||"
                                          << "2:Rendita";
    QTest::newRow("3 to TERRENO") << QStringList{"MetriQuadri:3"} << "…|||MetriQuadri||"
                                  << "3:MetriQuadri";
    QTest::newRow("4 to COMUNE") << QStringList{"CAP:4"} << "…||||CAP|"
                                 << "4:CAP";
    QTest::newRow("keypad digit") << QStringList{"NomeC:Keypad4"} << "…||||NomeC|"
                                  << "4:NomeC";
    // Tel goes from list 0 to 3, then 2, then 1. The steps ":2" and ":1" name no item, so they
    // work only if both focus and selection went along with Tel.
    QTest::newRow("the next key moves it on") << QStringList{"Tel:3", ":2", ":1"} << "…|Tel||||"
                                              << "1:Tel";
    // CostoSemina has to return to index 3, between CostoConcimazione and Ind. Appended at the
    // end, it would make picture() spell out list 0.
    QTest::newRow("0 back to its alphabetical place")
        << QStringList{"CostoSemina:2", ":0"} << "…|||||"
        << "0:CostoSemina";
    // NomeP stays behind in list 1 but must not become selected when Ind leaves: 0:Ind is the only
    // entry expected.
    QTest::newRow("Backspace back")
        << QStringList{"Ind:1", "NomeP:1", "Ind:Backspace"} << "…|NomeP||||"
        << "0:Ind";
    // NomeC arrives before CAP, so the order CAP,NomeC shows that the second press of 4 put it at
    // the end again.
    QTest::newRow("into its own entity list: to the end")
        << QStringList{"NomeC:4", "CAP:4", "NomeC:4"} << "…||||CAP,NomeC|"
        << "4:NomeC";
    QTest::newRow("the last item of a list") << QStringList{"Tel:1"} << "…|Tel||||"
                                             << "1:Tel";
    // With all thirteen moved, list 0 and the expected rest are both empty, so the picture still
    // begins with "…". Each target list keeps its latest arrival selected, and Tel is written last
    // because it holds the focus.
    QTest::newRow("the last item of Attributi, then the list is empty")
        << QStringList{"CAP:4",         "CodFisc:1",      "CostoConcimazione:2",
                       "CostoSemina:2", "Ind:1",          "MetriQuadri:3",
                       "N°ABitanti:4",  "N°Particella:3", "NomeC:4",
                       "NomeP:1",       "NomeT:2",        "Rendita:2",
                       "Tel:1"}
        << "…|CodFisc,Ind,NomeP,Tel|CostoConcimazione,CostoSemina,NomeT,Rendita|"
           "MetriQuadri,N°Particella|CAP,N°ABitanti,NomeC|"
        << "2:Rendita 3:N°Particella 4:NomeC 1:Tel";
    // "list0" sends the key without calling select(), so no list has a selected item before or
    // after it.
    QTest::newRow("no selection: nothing moves") << QStringList{"list0:1"} << "…|||||"
                                                 << "";
    // The key must leave CAP both in list 0 and selected there.
    QTest::newRow("5 is no list a student sees") << QStringList{"CAP:5"} << "…|||||"
                                                 << "0:CAP";
    QTest::newRow("Ctrl+1 is no move") << QStringList{"CAP:Ctrl+1"} << "…|||||"
                                       << "0:CAP";
}

void TestKeyboard::keysMoveTheSelectedItem()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, lists);
    QFETCH(QString, selected);
    auto &w = Forms::get<frmDomanda5>();
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const auto all = w.lists();
    for (const QString &step : steps) {
        // Everything after the first colon is the key. In ":4" the item is empty, and the target
        // stays the widget that has the focus.
        const QString item = step.section(':', 0, 0), key = step.section(':', 1);
        QWidget *target = QApplication::focusWidget();
        if (item == "list0")
            target = all[0];
        else if (!item.isEmpty())
            target = all.value(select(w, item));
        // select() gives -1 for a name in no list, and value(-1) turns that into a null pointer,
        // which stops the row here.
        QVERIFY2(target, qPrintable(step));
        QTest::keyClick(target, keyOf(key).key(), keyOf(key).keyboardModifiers());
        int total = 0;
        for (const QListWidget *l : all)
            total += l->count();
        // Checked after each step, so an item lost or doubled halfway is caught even if a later
        // move would hide it.
        QCOMPARE(total, 13);
        QVERIFY(!w.carrying());
    }
    QCOMPARE(picture(w), lists);
    QStringList found;
    for (int k = 0; k < all.size(); ++k)
        if (!selectedName(all[k]).isEmpty())
            found << QString::number(k) + ':' + selectedName(all[k]);
    // The lists are read in order of number, while the column puts the focused list last, so the
    // expected entries are sorted first: "2:Rendita 3:N°Particella 4:NomeC 1:Tel" then begins with
    // 1:Tel. The unsorted text still supplies the focus: its last entry, 1:Tel, means list 1.
    QStringList expected = selected.split(' ', Qt::SkipEmptyParts);
    std::sort(expected.begin(), expected.end());
    QCOMPARE(found, expected);
    // The focus follows the moved item, so that the next key moves it on.
    if (!selected.isEmpty())
        QCOMPARE(QApplication::focusWidget(), all[selected.section(' ', -1).left(1).toInt()]);
    QCOMPARE(all[5]->count(), 0);
}

void TestKeyboard::menuMovesTheSelectedItem()
{
    auto &w = Forms::get<frmDomanda5>();
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const auto lists = w.lists();
    // Filled inside the menu's loop and read after the key press has returned.
    QStringList offered;
    // The menu runs its own loop: the choice is made once it is up.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions()[0]->text(), "&Sposta in");
        QMenu *into = menu->actions()[0]->menu();
        for (QAction *a : into->actions())
            offered << a->text();
        // The entries follow the numbers of the lists: entry 3 is TERRENO, so the item must arrive
        // in lists[3].
        into->actions()[3]->trigger();
        // Triggering an action from code does not close the menu. Without close() its loop would
        // go on and the key press below would not return.
        menu->close();
    });
    select(w, "N°Particella");
    // Blocks until the menu is gone, which is why the timer has to be started before it.
    QTest::keyClick(lists[0], Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(offered,
             (QStringList{"Attributi", "PROPRIETARIO", "TIPO DI COLTURA", "TERRENO", "COMUNE"}));
    QCOMPARE(names(lists[3]), QStringList{"N°Particella"});
    QCOMPARE(selectedName(lists[3]), "N°Particella");
}

void TestKeyboard::rightButtonSelectsWithoutPickingUp()
{
    QStringList boxes;
    // Collects the text of each box shown; the list must still be empty after the click.
    MessageBox::setObserver([&](const MessageBox::Shown &s) { boxes << s.text; });
    auto &w = Forms::get<frmDomanda5>();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QListWidget *source = w.lists()[0];
    // Item 4 is Ind, counting from 0. visualItemRect() gives viewport coordinates, so the mouse
    // events go to the viewport and not to the list itself.
    const QRect ind = source->visualItemRect(source->item(4));
    QTest::mousePress(source->viewport(), Qt::RightButton, {}, ind.center());
    QTest::mouseRelease(source->viewport(), Qt::RightButton, {}, ind.center());
    QVERIFY(!w.carrying());
    QVERIFY(boxes.isEmpty());
    QCOMPARE(source->count(), 13);
    QCOMPARE(selectedName(source), "Ind");
}

void TestKeyboard::tabReachesEveryVisibleList()
{
    auto &w = Forms::get<frmDomanda5>();
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Seven presses for seven stops, from list 0 round to cmdOK. If Tab could reach list 5, it
    // would take one of these places and the comparison would fail.
    QList<QWidget *> reached;
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget();
    }
    const auto lists = w.lists();
    QCOMPARE(reached, (QList<QWidget *>{lists[0], lists[1], lists[2], lists[3],
                                        w.control<QWidget>("Command1"), lists[4],
                                        w.control<QWidget>("cmdOK")}));
    // Not even a move puts the focus on the hidden list.
    lists[5]->setFocus();
    QVERIFY(!lists[5]->hasFocus());
}

// The digit after the tabs is the answer key: a screen reader must not read it.
void TestKeyboard::itemsReadTheirNameOnly()
{
    auto &w = Forms::get<frmDomanda5>();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const auto lists = w.lists();
    // Leaves CAP in list 4 and brings Tel back to list 0 after a stay in list 1, so the loop reads
    // items that never moved, one that moved and one that returned.
    select(w, "CAP");
    QTest::keyClick(lists[0], Qt::Key_4);
    select(w, "Tel");
    QTest::keyClick(lists[0], Qt::Key_1);
    QTest::keyClick(lists[1], Qt::Key_0);
    // Stops short of the hidden list 5. names() holds only what precedes the tab, so a digit in an
    // item's accessible name makes the comparison fail.
    for (int k = 0; k < 5; ++k) {
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(lists[k]);
        QVERIFY(list);
        QVERIFY(!list->text(QAccessible::Name).isEmpty());
        QVERIFY(list->text(QAccessible::Description).contains("1 a 4"));
        QStringList read;
        for (int i = 0; i < list->childCount(); ++i)
            read << list->child(i)->text(QAccessible::Name);
        QCOMPARE(read, names(lists[k]));
    }
    QAccessibleInterface *carrier =
        QAccessible::queryAccessibleInterface(w.control<QWidget>("lblAttributo"));
    QVERIFY(!carrier->text(QAccessible::Name).contains('\t'));
}

void TestKeyboard::enterConfirms_data()
{
    QTest::addColumn<int>("question");
    QTest::addColumn<int>("key");
    for (int n = 1; n <= 5; ++n) {
        // Qt has separate codes for the main Return key and the keypad's Enter, so each window
        // gets a row for both, ten in all.
        QTest::addRow("%d Return", n) << n << int(Qt::Key_Return);
        QTest::addRow("%d Enter", n) << n << int(Qt::Key_Enter);
    }
}

// Enter on the focused OK presses it: the window is confirmed once, with its piece.
void TestKeyboard::enterConfirms()
{
    QFETCH(int, question);
    QFETCH(int, key);
    Form *forms[] = {&Forms::get<frmDomanda1>(), &Forms::get<frmDomanda2>(),
                     &Forms::get<frmDomanda3>(), &Forms::get<frmDomanda4>(),
                     &Forms::get<frmDomanda5>()};
    Form &w = *forms[question - 1];
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *ok = w.control<QPushButton>("cmdOK");
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key(key));
    QVERIFY(w.isHidden());
    // For question 3 the string must begin with "3.", end with " - " and hold that separator just
    // once; a second confirmation would make it two. Question 1 begins with "QUANTE", ends with a
    // space and has no " - ".
    QVERIFY(Module1::StringaSoluzione.endsWith(question == 1 ? " " : " - "));
    QVERIFY(Module1::StringaSoluzione.startsWith(question == 1 ? "QUANTE"
                                                               : QString::number(question) + "."));
    QCOMPARE(Module1::StringaSoluzione.count(" - "), question == 1 ? 0 : 1);
}

// Escape, wherever the focus is, neither confirms nor closes a question window;
// the close box still confirms it afterwards.
void TestKeyboard::escapeConfirmsNothing()
{
    Form *forms[] = {&Forms::get<frmDomanda1>(), &Forms::get<frmDomanda2>(),
                     &Forms::get<frmDomanda3>(), &Forms::get<frmDomanda4>(),
                     &Forms::get<frmDomanda5>()};
    for (Form *w : forms) {
        // The close box at the end of each round fills the string, which would spoil the check for
        // the next window.
        Module1::StringaSoluzione.clear();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // On OK, then on the answer control Tab reaches after it.
        w->control<QWidget>(QStringLiteral("cmdOK"))->setFocus();
        // The first round presses Escape on cmdOK and tabs on, the second presses it on the
        // control reached. The focus widget is asked for anew each time.
        for (int stop = 0; stop < 2; ++stop) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QVERIFY(Module1::StringaSoluzione.isEmpty());
        Gui::pressCloseBox(w);
        QVERIFY(w->isHidden());
        QVERIFY(!Module1::StringaSoluzione.isEmpty());
    }
}

void TestKeyboard::enterOnAnOptionConfirmsNothing()
{
    auto &w = Forms::get<frmDomanda2>();
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *option = w.control<QRadioButton>("Option2_0");
    option->setFocus();
    // Space checks the option, so Return arrives with an answer already given and must still leave
    // the window open.
    QTest::keyClick(option, Qt::Key_Space);
    QTest::keyClick(option, Qt::Key_Return);
    QVERIFY(w.isVisible());
    QVERIFY(option->isChecked());
    QVERIFY(Module1::StringaSoluzione.isEmpty());
}

void TestKeyboard::optionsReadTheirRow()
{
    auto &q2 = Forms::get<frmDomanda2>();
    auto &q3 = Forms::get<frmDomanda3>();
    // The digit after "Option" picks the column and the one after the underscore the row, from 0:
    // in question 2, Option3_3 is the third column of the fourth row. The expected name joins row
    // and column with a colon.
    const struct
    {
        QWidget *option;
        const char *name;
    } cases[] = {
        {q2.control<QWidget>("Option2_0"), "Rendita: Attributo"},
        {q2.control<QWidget>("Option3_3"), "Province: Nè entità, né attributo"},
        {q2.control<QWidget>("Option1_6"), "Tipo di coltura: Entità"},
        {q3.control<QWidget>("Option4_0"), "TERRENO-COMUNE: N : M"},
        {q3.control<QWidget>("Option1_2"), "TIPO DI COLTURA-TERRENO: 1 : 1"},
    };
    for (const auto &c : cases)
        QCOMPARE(QAccessible::queryAccessibleInterface(c.option)->text(QAccessible::Name),
                 QString::fromUtf8(c.name));
}

VUVA_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
