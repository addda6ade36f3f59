/*
 * Checks that Answers::split() cuts a stored answers string into one answer per question by
 * looking for the question headers. The table gives it whole, partial and headerless strings; the
 * last test has the five real windows write such a string, which ties the headers and the sample
 * text to what the windows produce.
 */
#include "app/module1.h"
#include "core/answers.h"
#include "exercise/builtin.h"
#include "platform/form.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"
#include "tests/teacher/answerstrings.h"
#include "windows/questions/frmdomanda1.h"
#include "windows/questions/frmdomanda2.h"
#include "windows/questions/frmdomanda3.h"
#include "windows/questions/frmdomanda4.h"
#include "windows/questions/frmdomanda5.h"

using namespace AnswerStrings;

class TestAnswers : public QObject
{
    Q_OBJECT
private slots:
    void cleanupTestCase() { Gui::freshRun(); }

    void split_data();
    void split();
    void headersAreTheWindows();
};

void TestAnswers::split_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("answers");

    QTest::newRow("all right") << AllRight << AllRightAnswers;
    QTest::newRow("nothing chosen: question 1 empty, the others their labels")
        << NothingChosen << NothingChosenAnswers;
    // Questions 2 to 4 have no header here and come out empty, while question 5 is still found.
    // The tabs and blanks of its text are kept; the closing " - " is cut off.
    QTest::newRow("a list item chosen with the keyboard in question 5")
        << QStringLiteral("QUANTE ENTITÀ HAI INDIVIDUATO NEL DB? §5§ - "
                          "5.SPOSTA GLI ATTRIBUTI NELLE  ENTITÀ GIUSTE\" CAP\t\t\t4       - ")
        << QStringList{"§5§", "", "", "", "CAP\t\t\t4      "};
    QTest::newRow("cut short after question 3: the rest empty")
        << AllRight.left(AllRight.indexOf(QStringLiteral("4.COMPLETA")))
        << AllRightAnswers.mid(0, 3) + QStringList{"", ""};
    // The list has five entries even for an empty string, so callers can index it by question.
    QTest::newRow("empty string") << QString() << QStringList{"", "", "", "", ""};
    QTest::newRow("no header at all") << QStringLiteral("prova") << QStringList{"", "", "", "", ""};
}

void TestAnswers::split()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, answers);
    QCOMPARE(Answers::split(stored, Exercise::builtInModel().headers()), answers);
}

void TestAnswers::headersAreTheWindows()
{
    // The windows themselves, evaluated with nothing chosen, write the string
    // the split reads: each piece starts with its header, and the whole is the
    // string the split table cuts.
    Gui::freshRun();
    // The windows append to this string, so it must be empty for the final comparison with
    // NothingChosen to hold.
    Module1::StringaSoluzione.clear();
    QuestionForm *windows[] = {&Forms::get<frmDomanda1>(), &Forms::get<frmDomanda2>(),
                               &Forms::get<frmDomanda3>(), &Forms::get<frmDomanda4>(),
                               &Forms::get<frmDomanda5>()};
    const QStringList headers = Exercise::builtInModel().headers();
    QCOMPARE(headers.size(), 5);
    // The order matters, as the pieces are joined in the order of evaluation. The length before
    // each call marks where that window's piece begins, and its first characters must be the
    // header.
    for (int q = 0; q < 5; ++q) {
        const qsizetype from = Module1::StringaSoluzione.size();
        windows[q]->valutaDomanda();
        QCOMPARE(Module1::StringaSoluzione.mid(from, headers.at(q).size()), headers.at(q));
    }
    QCOMPARE(Module1::StringaSoluzione, NothingChosen);
}

VUVA_TEST_MAIN(TestAnswers)
#include "tst_answers.moc"
