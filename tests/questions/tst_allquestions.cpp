#include "app/module1.h"
#include "platform/numbers.h"
#include "platform/program.h"
#include "tests/login/login.h"
#include "tests/questions/questiontest.h"
#include "tests/register/registerfixture.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"
#include "windows/questions/frmdomanda5.h"

#include <QListWidget>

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

namespace {
void clickAll(QWidget *w, const QStringList &names)
{
    for (const QString &name : names)
        Gui::click(w->findChild<QWidget *>(name));
}

void dragAllRight(QWidget *w)
{
    auto *window = qobject_cast<frmDomanda5 *>(w);
    QVERIFY(window);
    QListWidget *source = window->lists()[0];
    while (source->count() > 0) {
        const QString text = source->item(0)->text();
        source->setCurrentRow(0);
        QVERIFY(window->Lstentita_MouseDown(0));
        window->Lstentita_DragDrop(text.right(1).toInt());
    }
}
} // namespace

void TestAllQuestions::everyRightAnswerGivesTheWeight()
{
    RegisterFixture fx;
    fx.make(fx.primaryFile());
    Program::setExeName(QStringLiteral("312ProgettazioneDB"));
    Gui::ModalScript script;
    Login::signIn(script);
    script.then([](QWidget *w) {
              clickAll(w, {"Option3_0", "cmdOK"});
          })
        .then([](QWidget *w) {
            clickAll(w, {"Option2_0", "Option1_1", "Option2_2", "Option3_3", "Option1_4",
                         "Option1_5", "Option1_6"});
            Gui::pressCloseBox(w);
        })
        .then([](QWidget *w) {
            clickAll(w, {"Option4_0", "Option4_1", "Option4_2", "cmdOK"});
        })
        .then([](QWidget *w) {
            const char *names[] = {"TIPO DI COLTURA", "TERRENO", "COMUNE", "PROPRIETARIO"};
            for (int i = 0; i < 4; ++i)
                QuestionTest::choose(
                    w->findChild<QComboBox *>(QStringLiteral("CmbElenco_%1").arg(i)),
                    QString::fromUtf8(names[i]));
            Gui::pressCloseBox(w);
        })
        .then([](QWidget *w) {
            dragAllRight(w);
            clickAll(w, {"cmdOK"});
        });

    Module1::Main();
    QVERIFY(script.finished());

    double weights = 0, points = 0;
    QStringList names;
    for (const Form *f : Forms::loaded()) {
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
    QCOMPARE(weights, 35.0);
    QCOMPARE(points, 35.0);
}

VUVA_TEST_MAIN(TestAllQuestions)
#include "tst_allquestions.moc"
