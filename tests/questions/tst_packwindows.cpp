/*
 * Builds the five question windows twice, as compiled classes and through QuestionWindows::load(),
 * and requires both to look and behave alike. tree() flattens a window into lines of text that can
 * be compared one by one. answer() shows a window, plays a script through step(), takes a picture,
 * presses cmdOK and returns what came of it as an Outcome. The compiled side supplies the expected
 * values. Both sides write to the same Module1::StringaSoluzione, so answer() empties it first and
 * the sides run one after the other.
 */
#include "app/module1.h"
#include "core/numbers.h"
#include "exercise/builtin.h"
#include "tests/questions/questiontest.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"
#include "windows/questions/frmdomanda1.h"
#include "windows/questions/frmdomanda2.h"
#include "windows/questions/frmdomanda3.h"
#include "windows/questions/frmdomanda4.h"
#include "windows/questions/frmdomanda5.h"
#include "windows/questions/questionwindows.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMetaProperty>

// Test 312's windows made from its pack against the compiled windows they
// replace: the same widget tree, the same pixels, and for every scripted
// answer the same piece of the answers string, points and weight.
namespace {
// Takes question numbers from 1; any number outside 1 to 4 gives question 5.
Form &compiled(int n)
{
    switch (n) {
    case 1:
        return Forms::get<frmDomanda1>();
    case 2:
        return Forms::get<frmDomanda2>();
    case 3:
        return Forms::get<frmDomanda3>();
    case 4:
        return Forms::get<frmDomanda4>();
    default:
        return Forms::get<frmDomanda5>();
    }
}

Form &fromPack(int n)
{
    // Questions count from 1 in these tests but from 0 in load(), so question 5 is asked for as 4.
    return QuestionWindows::load(Exercise::builtInModel(), Exercise::builtIn(), n - 1);
}

QString image(const QPixmap &p)
{
    if (p.isNull())
        return QStringLiteral("null");
    // Brings both sides to one pixel format before hashing, because equal pictures stored in
    // different formats have different bytes.
    const QImage i = p.toImage().convertToFormat(QImage::Format_ARGB32);
    return QString::number(
        qHash(QByteArray(reinterpret_cast<const char *>(i.constBits()), i.sizeInBytes())));
}

// One line for each property, dynamic ones included, of a widget and of its
// items, then the same for each child in order.
void describe(const QWidget *w, const QString &path, QStringList *out)
{
    const QMetaObject *mo = w->metaObject();
    // The window's own class is the one thing that differs, by design.
    const QString at =
        path + u'/' +
        (w->isWindow() ? QStringLiteral("window") : QString::fromLatin1(mo->className())) + u':' +
        w->objectName();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty mp = mo->property(i);
        const QVariant v = mp.read(w);
        // Icons, pixmaps, fonts and palettes are turned into text by their content, since two
        // equal ones built separately can differ in internal keys. Of a palette only the
        // WindowText and ButtonText colours are compared in full; cursors and locales are left
        // out.
        QString text;
        if (v.canConvert<QIcon>() && v.metaType().id() == QMetaType::QIcon)
            text = image(v.value<QIcon>().pixmap(32));
        else if (v.metaType().id() == QMetaType::QPixmap)
            text = image(v.value<QPixmap>());
        else if (v.metaType().id() == QMetaType::QFont)
            text = v.value<QFont>().toString();
        else if (v.metaType().id() == QMetaType::QPalette)
            text = QString::number(v.value<QPalette>().cacheKey() ? 1 : 0) +
                   v.value<QPalette>().color(QPalette::WindowText).name() +
                   v.value<QPalette>().color(QPalette::ButtonText).name();
        else if (v.metaType().id() == QMetaType::QCursor || v.metaType().id() == QMetaType::QLocale)
            continue;
        else
            text = QDebug::toString(v);
        out->append(at + u'.' + QString::fromLatin1(mp.name()) + u'=' + text);
    }
    // uic drops the carriage returns a design's text holds; the help box shows them.
    for (const QByteArray &name : w->dynamicPropertyNames())
        out->append(at + u'.' + QString::fromLatin1(name) + u'=' +
                    w->property(name).toString().remove(u'\r'));
    // Items are not child widgets, so the walk over the children would miss them. Their accessible
    // text is listed too, as it can differ while the visible text agrees.
    if (const auto *list = qobject_cast<const QListWidget *>(w))
        for (int i = 0; i < list->count(); ++i)
            out->append(at + QStringLiteral("[%1]=").arg(i) + list->item(i)->text() + u'|' +
                        list->item(i)->data(Qt::AccessibleTextRole).toString());
    if (const auto *box = qobject_cast<const QComboBox *>(w))
        for (int i = 0; i < box->count(); ++i)
            out->append(at + QStringLiteral("[%1]=").arg(i) + box->itemText(i) + u'|' +
                        box->itemData(i, Qt::UserRole).toString());
    // Goes through the children in the order the parent holds them, so both windows must also
    // create their controls in the same order. Children that are not widgets are passed over.
    for (const QObject *child : w->children())
        if (const auto *c = qobject_cast<const QWidget *>(child))
            describe(c, at, out);
}

QStringList tree(const QWidget &w)
{
    QStringList lines;
    describe(&w, QString(), &lines);
    // The controls Tab goes through, in order.
    QStringList chain;
    // The focus chain is a ring, so the loop ends when it comes back to the window itself.
    for (QWidget *next = w.nextInFocusChain(); next && next != &w; next = next->nextInFocusChain())
        chain.append(next->objectName());
    lines.append(QStringLiteral("tab order: ") + chain.join(u' '));
    return lines;
}

// One step of a script: "NAME" clicks a control, "LIST=TEXT" chooses a list's
// item, "FROM>TO:PREFIX" moves the item that begins with PREFIX.
void step(Form &w, const QString &s)
{
    // "0>4:NomeC" gives from 0, to 4 and prefix NomeC. Such a step fits question 5 only: a window
    // that is not a frmDomanda5 is taken to be a MoveQuestion, and the cast is not checked.
    if (s.contains(u'>')) {
        const int from = s.section(u'>', 0, 0).toInt();
        const int to = s.section(u'>', 1).section(u':', 0, 0).toInt();
        const QString prefix = s.section(u':', 1);
        QList<QListWidget *> lists;
        if (auto *old = qobject_cast<frmDomanda5 *>(&w))
            lists = old->lists();
        else
            lists = qobject_cast<MoveQuestion *>(&w)->lists();
        // The first match is taken, so a prefix must be long enough to pick one item: "CostoC" and
        // "CostoS" do, "Costo" would fit two.
        const auto found = lists[from]->findItems(prefix, Qt::MatchStartsWith);
        QVERIFY2(!found.isEmpty(), qPrintable(s));
        lists[from]->setCurrentItem(found.first());
        if (auto *old = qobject_cast<frmDomanda5 *>(&w))
            QVERIFY(old->moveSelected(from, to));
        else
            QVERIFY(qobject_cast<MoveQuestion *>(&w)->moveSelected(from, to));
        return;
    }
    if (s.contains(u'=')) {
        // "CmbElenco_1=TERRENO" splits at the equals sign into the combo box's name and the text
        // to choose in it.
        QuestionTest::choose(w.control<QComboBox>(s.section(u'=', 0, 0)), s.section(u'=', 1));
        return;
    }
    Gui::click(w.control<QWidget>(s));
}

// What one scripted run leaves behind: the text added to the answers string, the text of lblESITO,
// the window's tag, and its look just before cmdOK is pressed.
struct Outcome
{
    QString piece, esito, weight;
    QImage picture;
};

Outcome answer(Form &w, const QStringList &script)
{
    // Emptied so that the piece read at the end comes from this window alone.
    Module1::StringaSoluzione.clear();
    w.show();
    // A window that never appears gives an empty Outcome, which sameAnswers() catches by asking
    // for a piece that is not empty.
    if (!QTest::qWaitForWindowExposed(&w))
        return {};
    for (const QString &s : script)
        step(w, s);
    Outcome o;
    // Taken before cmdOK is clicked, so that it shows the answers as the script left them.
    o.picture = w.grab().toImage();
    Gui::click(w.control<QWidget>(QStringLiteral("cmdOK")));
    o.piece = Module1::StringaSoluzione;
    o.esito = w.control<QLabel>(QStringLiteral("lblESITO"))->text();
    o.weight = w.tag();
    return o;
}
} // namespace

class TestPackWindows : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each data row too, so the compiled side starts each script from a fresh run.
    void init() { Gui::freshRun(); }
    void cleanupTestCase() { Gui::freshRun(); }

    void sameTree_data()
    {
        QTest::addColumn<int>("question");
        for (int n = 1; n <= 5; ++n)
            QTest::addRow("question %d", n) << n;
    }

    // Classes, names, geometry, texts, fonts, colours, every property and
    // item, and the order of Tab, at load.
    void sameTree()
    {
        QFETCH(int, question);
        const QStringList want = tree(compiled(question));
        const QStringList got = tree(fromPack(question));
        // Runs to the longer of the two lists. value() gives an empty string past the end, so a
        // missing or extra line fails as a difference and not as an index out of range.
        for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i)
            QCOMPARE(got.value(i), want.value(i));
    }

    void sameAnswers_data()
    {
        QTest::addColumn<int>("question");
        QTest::addColumn<QStringList>("script");
        QTest::newRow("1 nothing") << 1 << QStringList();
        QTest::newRow("1 right") << 1 << QStringList{"Option3_0"};
        // The second click replaces the first choice, so the piece and points must follow the last
        // one.
        QTest::newRow("1 changed to wrong") << 1 << QStringList{"Option3_0", "Option3_1"};
        QTest::newRow("2 nothing") << 2 << QStringList();
        QTest::newRow("2 right") << 2
                                 << QStringList{"Option2_0", "Option1_1", "Option2_2", "Option3_3",
                                                "Option1_4", "Option1_5", "Option1_6"};
        QTest::newRow("2 some rows, one wrong") << 2 << QStringList{"Option1_0", "Option3_2"};
        QTest::newRow("3 nothing") << 3 << QStringList();
        QTest::newRow("3 right") << 3 << QStringList{"Option4_0", "Option4_1", "Option4_2"};
        QTest::newRow("3 mixed") << 3 << QStringList{"Option1_0", "Option4_1", "Option2_2"};
        QTest::newRow("4 nothing") << 4 << QStringList();
        QTest::newRow("4 right") << 4
                                 << QStringList{"CmbElenco_0=TIPO DI COLTURA",
                                                "CmbElenco_1=TERRENO", "CmbElenco_2=COMUNE",
                                                "CmbElenco_3=PROPRIETARIO"};
        // Only the first two boxes are filled, each with the other's answer; boxes 2 and 3 stay as
        // they were at the start.
        QTest::newRow("4 two swapped")
            << 4 << QStringList{"CmbElenco_0=TERRENO", "CmbElenco_1=TIPO DI COLTURA"};
        QTest::newRow("5 nothing") << 5 << QStringList();
        QTest::newRow("5 right") << 5 << QStringList{"0>4:CAP",    "0>1:CodFisc", "0>2:CostoC",
                                                     "0>2:CostoS", "0>1:Ind",     "0>3:Metri",
                                                     "0>4:N°AB",   "0>3:N°P",     "0>4:NomeC",
                                                     "0>1:NomeP",  "0>2:NomeT",   "0>2:Rendita",
                                                     "0>1:Tel"};
        // CAP lands in list 1 although its place is 4, and Tel goes to list 3 and back, so it must
        // count as never moved. Rendita and NomeC are right.
        QTest::newRow("5 some wrong, moved back and chosen")
            << 5 << QStringList{"0>1:CAP", "0>3:Tel", "3>0:Tel", "0>2:Rendita", "0>4:NomeC"};
    }

    // The same answers give the same piece, points, weight and pixels.
    void sameAnswers()
    {
        QFETCH(int, question);
        QFETCH(QStringList, script);
        const Outcome want = answer(compiled(question), script);
        // Gives the pack's window the same starting state that init() gave the compiled one.
        Gui::freshRun();
        const Outcome got = answer(fromPack(question), script);
        // Without this, two windows that both failed to appear would compare as equal.
        QVERIFY(!want.piece.isEmpty());
        QCOMPARE(got.piece, want.piece);
        QCOMPARE(got.esito, want.esito);
        QCOMPARE(got.weight, want.weight);
        // Compared apart from the pixels, so a difference in size is reported with its numbers.
        QCOMPARE(got.picture.size(), want.picture.size());
        QVERIFY(got.picture == want.picture);
    }

    // A whole test answered by a script on each side: the score's sums and
    // percentage.
    void sameScore()
    {
        // One script for each question, in order, picked by n - 1. Several leave rows unanswered,
        // so the total covers partial answers.
        const QList<QStringList> scripts = {
            {"Option2_0"},
            {"Option2_0", "Option1_1", "Option2_2"},
            {"Option4_0", "Option4_1"},
            {"CmbElenco_0=TIPO DI COLTURA", "CmbElenco_3=PROPRIETARIO"},
            {"0>4:CAP", "0>1:CodFisc", "0>1:Tel", "0>3:Rendita"},
        };
        double points[2] = {}, weights[2] = {};
        for (int side = 0; side < 2; ++side) {
            // Once for each side and not for each question: the five windows of a side are
            // answered within one run, as in a whole test.
            Gui::freshRun();
            for (int n = 1; n <= 5; ++n) {
                const Outcome o = answer(side == 0 ? compiled(n) : fromPack(n), scripts[n - 1]);
                // The points and the weight come as text from the label and the tag, and are
                // turned into numbers before they are summed.
                points[side] += Numbers::leadingNumber(o.esito);
                weights[side] += Numbers::leadingNumber(o.weight);
            }
        }
        // The pack's sums are compared with the compiled ones and then with fixed numbers, so an
        // error common to both sides fails as well.
        QCOMPARE(weights[1], weights[0]);
        QCOMPARE(weights[1], 35.0);
        QCOMPARE(points[1], points[0]);
        // 0 + 3 + 6 + 2 + 3: question 1 wrong, and in question 5 CAP, CodFisc
        // and Tel right, Rendita wrong, the rest left where they were.
        QCOMPARE(points[1], 14.0);
    }
};

VUVA_TEST_MAIN(TestPackWindows)
#include "tst_packwindows.moc"
