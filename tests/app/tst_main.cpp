#include "app/module1.h"
#include "core/clock.h"
#include "platform/form.h"
#include "platform/program.h"
#include "tests/login/login.h"
#include "tests/register/registerfixture.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"
#include "tests/teacher/answerstrings.h"
#include "windows/login/frmabout.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>

#include <algorithm>

class TestMain : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        Gui::freshRun();
        Program::setExeName(QStringLiteral("312ProgettazioneDB"));
    }
    void cleanupTestCase() { Gui::freshRun(); }

    void questionWindowsInOrder();
};

// Each question window is shown modally, one after the other, each only once
// the one before is hidden; the clock runs from before the first window.
void TestMain::questionWindowsInOrder()
{
    const QDateTime start(QDate(2008, 3, 5), QTime(10, 15, 0));
    Clock::setSource([&] { return start; });

    RegisterFixture fx;
    fx.make(fx.primaryFile());

    QStringList shown;
    QList<QPointer<QWidget>> windows;
    Gui::ModalScript script;
    // The login first: a name, a computer, OK and "Sì" on the confirmation.
    Login::signIn(script, "Bianchi Niccolò", "7");
    for (int n = 1; n <= 5; ++n) {
        script.then([&, n](QWidget *w) {
            for (const auto &earlier : windows)
                QVERIFY(earlier && earlier->isHidden());
            shown << w->objectName();
            windows << w;
            QCOMPARE(w->objectName(), QStringLiteral("frmDomanda%1").arg(n));
            QVERIFY(w->windowModality() == Qt::ApplicationModal);
            Gui::click(w->findChild<QWidget *>(QStringLiteral("cmdOK")));
        });
    }

    Module1::Main();

    QVERIFY(script.finished());
    QCOMPARE(shown, (QStringList{"frmDomanda1", "frmDomanda2", "frmDomanda3", "frmDomanda4",
                                 "frmDomanda5"}));
    QCOMPARE(Module1::TempoMassimo, 480);
    QCOMPARE(Module1::OraInizio, start);
    // Every question window stays loaded for the scoring.
    const auto loaded = Forms::loaded();
    const auto questions = std::count_if(loaded.begin(), loaded.end(), [](Form *f) {
        return f->objectName().startsWith("frmDomanda");
    });
    QCOMPARE(questions, shown.size());
    // The login came first and is hidden, still loaded with the chosen name.
    QCOMPARE(Forms::loaded().first()->objectName(), "frmAbout");
    QVERIFY(Forms::get<frmAbout>().isHidden());
    QCOMPARE(Forms::get<frmAbout>().control<QComboBox>("CmbNomeALunno")->currentText(),
             "Bianchi Niccolò");
    // The login's choice on the panel: the code and the computer from the
    // login, the name copied by Main.
    auto &panel = *Forms::loaded().at(1);
    QCOMPARE(panel.objectName(), "frmValutazione");
    QCOMPARE(panel.control<QLabel>("lblNomeALunno")->text(), "Bianchi Niccolò");
    QCOMPARE(panel.control<QLabel>("lblCodiceALunno")->text(), "103");
    QCOMPARE(panel.control<QLabel>("LblNumeroCOmputer")->text(), "7");
    // The five pieces in order, as OK without an answer leaves them.
    QCOMPARE(Module1::StringaSoluzione, AnswerStrings::NothingChosen);
}

VUVA_TEST_MAIN(TestMain)
#include "tst_main.moc"
