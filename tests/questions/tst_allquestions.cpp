/*
 * Plays a whole run from sign-in to the last question through one prepared script, then reads the
 * marks back from the windows. The script is filled before Module1::Main starts, since the windows
 * it answers open inside that call. After Main returns, the hidden question windows are still
 * loaded, so their tags and results can be read.
 */
#include "app/module1.h"
#include "core/numbers.h"
#include "platform/program.h"
#include "tests/login/login.h"
#include "tests/questions/rightanswers.h"
#include "tests/register/registerfixture.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"

// The whole test answered rightly, each window confirmed in turn by OK or by
// its close box: the five weights make 35, and so do the points.
class TestAllQuestions : public QObject
{
    Q_OBJECT
private slots:
    void init() { Gui::freshRun(); }
    void cleanupTestCase() { Gui::freshRun(); }

    void everyRightAnswerGivesTheWeight();
};

void TestAllQuestions::everyRightAnswerGivesTheWeight()
{
    RegisterFixture fx;
    fx.make(fx.primaryFile());
    Program::setExeName(QStringLiteral("312ProgettazioneDB"));
    Gui::ModalScript script;
    Login::signIn(script);
    RightAnswers::script(script);

    Module1::Main();
    QVERIFY(script.finished());

    double weights = 0, points = 0;
    QStringList names;
    for (const Form *f : Forms::loaded()) {
        // Forms of other kinds may be loaded too; the exact names and their loading order are
        // compared after the loop.
        if (!f->objectName().startsWith("frmDomanda", Qt::CaseInsensitive))
            continue;
        names << f->objectName();
        QVERIFY(f->isHidden());
        const QString esito = f->control<QLabel>("lblESITO")->text();
        QCOMPARE(esito, f->tag());
        weights += Numbers::leadingNumber(f->tag());
        points += Numbers::leadingNumber(esito);
    }
    QCOMPARE(names, (QStringList{"frmDomanda1", "frmDomanda2", "frmDomanda3", "frmDomanda4",
                                 "frmDomanda5"}));
    // Tags 2, 7, 9, 4 and 13 add up to 35.
    QCOMPARE(weights, 35.0);
    QCOMPARE(points, 35.0);
    QCOMPARE(Module1::StringaSoluzione, RightAnswers::Answers);
}

VUVA_TEST_MAIN(TestAllQuestions)
#include "tst_allquestions.moc"
