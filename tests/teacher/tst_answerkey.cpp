/*
 * Checks that the key held by AnswerKey agrees with what the question windows themselves score.
 * One test fills in a window as a student would, has it evaluate itself, and compares its result
 * label and the answers string it wrote with AnswerKey and Gradebook. The others work on stored
 * strings or plain numbers: which questions are fully right, the shares of a class chart, and the
 * sentence for questions without a bar. The windows add to the shared Module1::StringaSoluzione,
 * so init() starts a fresh run before each data row.
 */
#include "app/module1.h"
#include "core/answers.h"
#include "exercise/builtin.h"
#include "teacher/answerkey.h"
#include "teacher/classresults.h"
#include "teacher/gradebook.h"
#include "tests/questions/windows312.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"
#include "tests/teacher/answerstrings.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>

using namespace AnswerStrings;

namespace {
// Any number outside 1 to 3 gives window 4, so callers must keep to 1 to 4.
QuestionForm &window(int n)
{
    switch (n) {
    case 1:
        return Windows312::window(1);
    case 2:
        return Windows312::window(2);
    case 3:
        return Windows312::window(3);
    default:
        return Windows312::window(4);
    }
}

// The groups of a window as a student sees them: the options of each row
// (question 1: of the window), or the lists of question 4.
QList<QWidget *> groups(QuestionForm &w, int n)
{
    QList<QWidget *> list;
    if (n == 1)
        return {&w};
    // The search stops at the first missing index, so the names must run from 0 without a gap:
    // after a gap, later groups would be left out and the size check in keyIsTheWindows would
    // fail.
    for (int i = 0;; ++i) {
        const QString name =
            (n == 4 ? QStringLiteral("CmbElenco_%1") : QStringLiteral("Frame1_%1")).arg(i);
        QWidget *g = w.findChild<QWidget *>(name);
        if (!g)
            return list;
        list.append(g);
    }
}

// Chooses `caption` in a group as a student would.
void choose(QWidget *group, const QString &caption)
{
    // A caption the list doesn't have gives index -1, which leaves nothing chosen instead of
    // failing here as the buttons do.
    if (auto *list = qobject_cast<QComboBox *>(group)) {
        list->setCurrentIndex(list->findText(caption));
        return;
    }
    // For question 1 the group is the whole window, so the name test passes over buttons that are
    // not answer options.
    for (QAbstractButton *option : group->findChildren<QAbstractButton *>())
        if (option->text() == caption && option->objectName().startsWith(u"Option")) {
            Gui::click(option);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no option %1").arg(caption)));
}

// Another answer of the group than `caption`.
QString wrong(QWidget *group, const QString &caption)
{
    // Takes the first item whose text differs, so the choice is the same at each run.
    if (auto *list = qobject_cast<QComboBox *>(group)) {
        for (int i = 0; i < list->count(); ++i)
            if (list->itemText(i) != caption)
                return list->itemText(i);
    }
    for (QAbstractButton *option : group->findChildren<QAbstractButton *>())
        if (option->objectName().startsWith(u"Option") && option->text() != caption)
            return option->text();
    return {};
}
} // namespace

// The key read from the windows' designs is the key the windows score by.
class TestAnswerKey : public QObject
{
    Q_OBJECT
private slots:
    void init() { Gui::freshRun(); }
    void cleanupTestCase() { Gui::freshRun(); }

    void keyIsTheWindows_data();
    void keyIsTheWindows();
    void noBarReason_data();
    void noBarReason();
    void fullyRight_data();
    void fullyRight();
    void chartOfAClass();
};

// Question 1 has a single group, hence 0. For the others 1000 is larger than any group count, and
// the test brings it down to the last group.
void TestAnswerKey::keyIsTheWindows_data()
{
    QTest::addColumn<int>("question");
    QTest::addColumn<int>("wrongGroup"); // -1: every group right
    for (int n = 1; n <= 4; ++n) {
        QTest::addRow("question %d right", n) << n << -1;
        QTest::addRow("question %d, last group wrong", n) << n << (n == 1 ? 0 : 1000);
    }
}

// Gives the right answer in each group, except in wrongGroup, then checks that the window, the key
// and the gradebook reach the same verdict. With -1 no index matches, so every group gets its
// right answer.
void TestAnswerKey::keyIsTheWindows()
{
    QFETCH(int, question);
    QFETCH(int, wrongGroup);
    QCOMPARE(AnswerKey::questions().size(), 4);
    const AnswerKey::Question &key = AnswerKey::questions()[question - 1];
    QuestionForm &w = window(question);
    const QList<QWidget *> g = groups(w, question);
    // The loop below reads key.right by group index, so the two lists must have the same length
    // and order.
    QCOMPARE(g.size(), key.right.size());
    if (wrongGroup >= g.size())
        wrongGroup = int(g.size()) - 1;
    for (qsizetype i = 0; i < g.size(); ++i)
        choose(g[i], i == wrongGroup ? wrong(g[i], key.right[i]) : key.right[i]);

    // valutaDomanda() appends its piece to the string, so what an earlier evaluation left would be
    // scored too.
    Module1::StringaSoluzione.clear();
    w.valutaDomanda();
    // The window's tag holds the text of the full points: the question is right when the result
    // label shows the same text.
    const bool right = w.control<QLabel>(QStringLiteral("lblESITO"))->text() == w.tag();
    QCOMPARE(right, wrongGroup < 0);
    // The string has the piece of this one question. The split still gives one entry per header,
    // so question 3 is found at index 2 with the others empty.
    const QString answer =
        Answers::split(Module1::StringaSoluzione, Exercise::builtInModel().headers())
            .at(question - 1);
    QCOMPARE(AnswerKey::fullyRight(key, answer), wrongGroup < 0);
    // The gradebook's points are the window's own.
    const Gradebook::Question scored =
        Gradebook::score(Gradebook::designKey(), Module1::StringaSoluzione, {})[question - 1];
    // The form is points got, a slash, full points, both taken from the window.
    QCOMPARE(Gradebook::pointsText(scored),
             w.control<QLabel>(QStringLiteral("lblESITO"))->text() + u'/' + w.tag());
}

// The four flags are for questions 1 to 4; AnswerKey has no entry for the fifth.
void TestAnswerKey::fullyRight_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<bool>>("right");
    QTest::newRow("all right") << AllRight << QList<bool>{true, true, true, true};
    QTest::newRow("nothing chosen") << NothingChosen << QList<bool>{false, false, false, false};
    QString oneRowEmpty = AllRight;
    // Takes the answer away but leaves the row's label, as an unanswered row is stored. One such
    // row out of seven is enough to make question 2 not fully right.
    oneRowEmpty.replace(QStringLiteral("Province  §Nè entità, né attributo§ "),
                        QStringLiteral("Province "));
    QTest::newRow("question 2 with a row left empty")
        << oneRowEmpty << QList<bool>{true, false, true, true};
    QString swapped = AllRight;
    // The same names with the first two exchanged: in question 4 the place of a name counts, not
    // just its presence.
    swapped.replace(QStringLiteral("§TIPO DI COLTURA TERRENO COMUNE PROPRIETARIO "),
                    QStringLiteral("§TERRENO TIPO DI COLTURA COMUNE PROPRIETARIO "));
    swapped.replace(QStringLiteral("§4§"), QStringLiteral("§5§"));
    QTest::newRow("questions 1 and 4 wrong") << swapped << QList<bool>{false, true, true, false};
}

void TestAnswerKey::fullyRight()
{
    QFETCH(QString, stored);
    QFETCH(QList<bool>, right);
    const QStringList answers = Answers::split(stored, Exercise::builtInModel().headers());
    QList<bool> got;
    for (int q = 0; q < 4; ++q)
        got.append(AnswerKey::fullyRight(AnswerKey::questions().at(q), answers[q]));
    QCOMPARE(got, right);
}

// The expected shares come from four results: question 1 is right in three of them, 3/4 = 0.75,
// and questions 2 to 4 in two, 2/4 = 0.5. Question 5 can't be judged from the stored text, so it
// has no share and is listed in withoutBar. The ten score bands put 0 and 6 in the first and 95
// and 100 in the last, so 100 doesn't open an eleventh band.
void TestAnswerKey::chartOfAClass()
{
    QString onlyFirst = NothingChosen;
    onlyFirst.replace(QStringLiteral("NEL DB? "), QStringLiteral("NEL DB? §4§ - "));
    const ClassResults::Chart c = ClassResults::chart({
        {101, {}, QStringLiteral("100"), {}, AllRight},
        {102, {}, QStringLiteral("0"), {}, NothingChosen},
        {103, {}, QStringLiteral("6"), {}, onlyFirst},
        {104, {}, QStringLiteral("95"), {}, AllRight},
    });
    QCOMPARE(c.results, 4);
    QCOMPARE(c.fullyRight, (QList<std::optional<double>>{0.75, 0.5, 0.5, 0.5, std::nullopt}));
    QCOMPARE(c.withoutBar, QList<int>{5});
    QCOMPARE(c.scores, (QList<int>{2, 0, 0, 0, 0, 0, 0, 0, 0, 2}));
    QVERIFY(ClassResults::chart({}).fullyRight.isEmpty());

    // The same designs with the moving kind first: each share stays with its
    // question, and the one without a share is the first.
    Exercise::Pack moved = Exercise::builtIn();
    // The fifth design becomes the first, and the old questions 1 to 4 become 2 to 5.
    moved.designs.move(4, 0);
    QList<Exercise::Fault> faults;
    const std::optional<Exercise::Model> model = Exercise::load(moved, &faults);
    QVERIFY(model);
    // One result with the old question 1 (now the second) right, one empty.
    const QString secondRight = model->questions[1].header + QStringLiteral("§4§ - ");
    const ClassResults::Chart first =
        ClassResults::chart({{101, {}, QStringLiteral("6"), {}, secondRight},
                             {102, {}, QStringLiteral("0"), {}, QString()}},
                            *model);
    // Question 2 is right in one of two results, 0.5. The last three have a key but no right
    // answer, so they get 0, which is not the same as the first one's missing share.
    QCOMPARE(first.fullyRight, (QList<std::optional<double>>{std::nullopt, 0.5, 0, 0, 0}));
    QCOMPARE(first.withoutBar, QList<int>{1});
}

// The rows cover the Italian wording: singular for one number, "e" between two, commas and then
// "e" for three. With no numbers the sentence is empty.
void TestAnswerKey::noBarReason_data()
{
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QString>("reason");
    const QString why = QStringLiteral(": le risposte registrate non dicono in quale entità lo "
                                       "studente ha messo ogni attributo, ma solo il punteggio.");
    QTest::newRow("none") << QList<int>{} << QString();
    QTest::newRow("one") << QList<int>{5} << QStringLiteral("La domanda 5 non ha barra") + why;
    QTest::newRow("two") << QList<int>{2, 5}
                         << QStringLiteral("Le domande 2 e 5 non hanno barra") + why;
    QTest::newRow("three") << QList<int>{1, 3, 7}
                           << QStringLiteral("Le domande 1, 3 e 7 non hanno barra") + why;
}

void TestAnswerKey::noBarReason()
{
    QFETCH(QList<int>, numbers);
    QFETCH(QString, reason);
    QCOMPARE(AnswerKey::noBarReason(numbers), reason);
}

VUVA_TEST_MAIN(TestAnswerKey)
#include "tst_answerkey.moc"
