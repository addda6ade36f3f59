/*
 * Checks two calculations on a class's results: marking each question of a stored answer string,
 * and the figures for a whole class. The first takes a string and a score through Gradebook::score
 * with the design key, then compares the points as one line of text or single answers field by
 * field. Questions 1 to 4 are marked from the string, while question 5 gets what the score leaves
 * over, so it depends on the other four. The second builds ClassResults lines from short score
 * lists and compares the summary as text. The tests share only constant strings and the key, so
 * their order does not matter.
 */
#include "teacher/classresults.h"
#include "teacher/gradebook.h"
#include "tests/support/coretestmain.h"
#include "tests/teacher/answerstrings.h"

#include <QTest>

using namespace AnswerStrings;

namespace {
// "2/2 7/7 ..." for the five questions.
QString pointsOf(const QList<Gradebook::Question> &questions)
{
    QStringList texts;
    for (const Gradebook::Question &q : questions)
        texts.append(Gradebook::pointsText(q));
    return texts.join(u' ');
}

// Requires that the text holds `from`: otherwise a row meant to damage a fixture would test the
// undamaged string. The text is taken by value, so the shared constant stays as it is.
QString replaced(QString text, const QString &from, const QString &to)
{
    Q_ASSERT(text.contains(from));
    return text.replace(from, to);
}

} // namespace

class TestGradebook : public QObject
{
    Q_OBJECT
private slots:
    void keyOfTheDesigns();
    void points_data();
    void points();
    void answersBesideTheKey();
    void summary_data();
    void summary();
};

void TestGradebook::keyOfTheDesigns()
{
    const Gradebook::Key &key = Gradebook::designKey();
    QList<double> weights;
    for (const Gradebook::QuestionKey &q : key)
        weights.append(q.weight);
    // The weights add up to 35, the total against which a percentage score is turned back into
    // points.
    QCOMPARE(weights, (QList<double>{2, 7, 9, 4, 13}));
    QCOMPARE(key[1].groups[3].label, QStringLiteral("Province"));
    QCOMPARE(key[4].places, (QStringList{"Attributi", "PROPRIETARIO", "TIPO DI COLTURA", "TERRENO",
                                         "COMUNE", "Ridondanze"}));
}

// A "?" stands for points that cannot be known, which is different from 0. The total after the
// slash is shown in both cases.
void TestGradebook::points_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("points");
    QTest::newRow("all right") << AllRight << "100"
                               << "2/2 7/7 9/9 4/4 13/13";
    QTest::newRow("nothing chosen") << NothingChosen << "0"
                                    << "0/2 0/7 0/9 0/4 0/13";
    // 10 points in 1 to 4 and a score of 54 (19 of 35): 9 attributes placed.
    QTest::newRow("partly right, question 5 from the score") << PartlyRight << "54"
                                                             << "0/2 3/7 6/9 1/4 9/13";
    // 40 percent of 35 is 14 points, but questions 1 to 4 already give 22. The remainder would be
    // negative, so question 5 is unknown.
    QTest::newRow("a score below the other questions' points") << AllRight << "40"
                                                               << "2/2 7/7 9/9 4/4 ?/13";
    QTest::newRow("a score that is no number") << AllRight << ""
                                               << "2/2 7/7 9/9 4/4 ?/13";
    // Question 5 is unknown too, even with a score of 100: without the points of question 2 there
    // is nothing complete to subtract from the total.
    QTest::newRow("a row label the key lacks: 2 and 5 unknown")
        << replaced(AllRight, QStringLiteral("Rendita  §"), QStringLiteral("Reddito  §")) << "100"
        << "2/2 ?/7 9/9 4/4 ?/13";
    QTest::newRow("a list item the key lacks")
        << replaced(AllRight, QStringLiteral("§TIPO DI COLTURA TERRENO"),
                    QStringLiteral("§VIGNETO TERRENO"))
        << "100"
        << "2/2 7/7 9/9 ?/4 ?/13";
    QTest::newRow("a question missing from the string")
        << AllRight.left(AllRight.indexOf(QStringLiteral("3.QUALE"))) << "57"
        << "2/2 7/7 ?/9 ?/4 ?/13";
    // Without a string even a score of 0 leaves every question unknown, whereas the string with
    // nothing chosen earns real zeros.
    QTest::newRow("no string") << QString() << "0"
                               << "?/2 ?/7 ?/9 ?/4 ?/13";
}

void TestGradebook::points()
{
    QFETCH(QString, stored);
    QFETCH(QString, score);
    QFETCH(QString, points);
    QCOMPARE(pointsOf(Gradebook::score(Gradebook::designKey(), stored, score)), points);
}

// An Answer reads as label, given, key, verdict. The label is empty where the question has no
// named rows.
void TestGradebook::answersBesideTheKey()
{
    using V = Gradebook::Verdict;
    const QList<Gradebook::Question> q =
        Gradebook::score(Gradebook::designKey(), PartlyRight, "54");
    QCOMPARE(q[0].answers, (QList<Gradebook::Answer>{{{}, "5", "4", V::Wrong}}));
    QCOMPARE(q[1].answers[2], (Gradebook::Answer{"Codice Fiscale", {}, "Attributo", V::Empty}));
    QCOMPARE(q[1].answers[5], (Gradebook::Answer{"Proprietario", "Attributo", "Entità", V::Wrong}));
    QCOMPARE(q[2].answers[1],
             (Gradebook::Answer{"PROPRIETARIO-TERRENO", "N : M", "N : M", V::Right}));
    QCOMPARE(q[3].answers[2], (Gradebook::Answer{{}, "COMUNE", "COMUNE", V::Right}));
    // The same item was given twice: COMUNE is right in one place and wrong here, so each place is
    // judged by itself.
    QCOMPARE(q[3].answers[3], (Gradebook::Answer{{}, "COMUNE", "PROPRIETARIO", V::Wrong}));
    QVERIFY(q[4].derived);
    QCOMPARE(q[4].answers.size(), 6);
    // The key column is empty too: with nothing placed here, the string does not tell what
    // belonged in this place.
    QCOMPARE(q[4].answers[1], (Gradebook::Answer{"PROPRIETARIO", {}, {}, V::Empty}));

    // An item selected with the keyboard is kept whole: where it stood shows.
    const QString selected = replaced(AllRight, QStringLiteral("GIUSTE\"        - "),
                                      QStringLiteral("GIUSTE\"  Tel\t\t\t1 NomeT\t\t\t2 "
                                                     "CAP\t\t\t4    - "));
    const QList<Gradebook::Answer> five =
        Gradebook::score(Gradebook::designKey(), selected, "100")[4].answers;
    QCOMPARE(five[1], (Gradebook::Answer{"PROPRIETARIO", "Tel", "PROPRIETARIO", V::Right}));
    QCOMPARE(five[2], (Gradebook::Answer{"TIPO DI COLTURA", "NomeT", "TIPO DI COLTURA", V::Right}));
    // The number that ends an item agrees with the index of its right place in the key: CAP
    // carries 4, which is COMUNE, but stood at index 3, TERRENO.
    QCOMPARE(five[3], (Gradebook::Answer{"TERRENO", "CAP", "COMUNE", V::Wrong}));
}

void TestGradebook::summary_data()
{
    QTest::addColumn<QStringList>("scores"); // one a student of the class; "-": not handed in
    QTest::addColumn<QString>("summary");    // handed in, scored, mean, median, highest, lowest
    // With no scores the figures are 0, so the mean must not divide by the count.
    QTest::newRow("nobody yet") << QStringList{"-", "-"} << "0/2 0 0 0 0 0";
    // Sorted, the scores are 9, 40, 57, 100: the mean is 206 / 4 = 51.5 and the median (40 + 57) /
    // 2 = 48.5.
    QTest::newRow("an even count: the median between two")
        << QStringList{"40", "-", "100", "9", "57"} << "4/5 4 51.5 48.5 100 9";
    // "x" counts as handed in but not as scored, so the mean is 160 / 3, printed with six
    // significant digits.
    QTest::newRow("an odd count, and a score that is no number")
        << QStringList{"3", "x", "97", "60"} << "4/4 3 53.3333 60 97 3";
}

void TestGradebook::summary()
{
    QFETCH(QStringList, scores);
    QFETCH(QString, summary);
    QList<ClassResults::Line> lines;
    for (const QString &s : scores) {
        ClassResults::Line l;
        l.handedIn = s != u"-";
        l.score = l.handedIn ? s : QString();
        lines.append(l);
    }
    ClassResults::Line stray; // a code the class lacks counts in no figure
    stray.inClass = false;
    stray.handedIn = true;
    // Lower than the lowest figure of the rows with scores, so counting this line would show in
    // the lowest as well as in the counts.
    stray.score = QStringLiteral("1");
    lines.append(stray);
    const ClassResults::Summary s = ClassResults::summary(lines);
    QCOMPARE(QStringLiteral("%1/%2 %3 %4 %5 %6 %7")
                 .arg(s.handedIn)
                 .arg(s.classSize)
                 .arg(s.scored)
                 .arg(s.mean)
                 .arg(s.median)
                 .arg(s.highest)
                 .arg(s.lowest),
             summary);
}

VUVA_CORE_TEST_MAIN(TestGradebook)
#include "tst_gradebook.moc"
