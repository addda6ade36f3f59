#include "app/module1.h"
#include "exercise/builtin.h"
#include "platform/form.h"
#include "platform/program.h"
#include "tests/login/login.h"
#include "tests/questions/diagram.h"
#include "tests/questions/rightanswers.h"
#include "tests/register/registerfixture.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"
#include "windows/login/frmabout.h"
#include "windows/questions/questionwindows.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {
bool released(const Form &f)
{
    return f.windowHandle() == nullptr && !f.testAttribute(Qt::WA_WState_Created);
}
} // namespace

// A window the run has hidden gives back its native window, but not its
// widgets: the score is summed from them, the row stored, and the window
// comes back as it was when shown again.
class TestForm : public QObject
{
    Q_OBJECT
private slots:
    void init() { Gui::freshRun(); }
    void cleanup() { QDir::setCurrent(QCoreApplication::applicationDirPath()); }
    void cleanupTestCase() { Gui::freshRun(); }
    void hiddenWindowsAreReleasedAndKeepTheirValues();
};

void TestForm::hiddenWindowsAreReleasedAndKeepTheirValues()
{
    RegisterFixture fx;
    fx.make(fx.primaryFile());
    QTemporaryDir computer;
    QDir::setCurrent(computer.path());
    Program::setExeName(QStringLiteral("312ProgettazioneDB"));
    Gui::ModalScript script;
    Login::signIn(script, QStringLiteral("Bianchi Niccolò"), QStringLiteral("7"));
    RightAnswers::script(script);
    Module1::Main();
    QVERIFY(script.finished());

    QList<Form *> hidden;
    for (Form *f : Forms::loaded())
        if (f->isHidden())
            hidden << f;
    QCOMPARE(hidden.size(), 6); // the login and the five questions
    for (Form *f : hidden)
        QTRY_VERIFY2(released(*f), qPrintable(f->objectName()));

    // Scored again from the released windows: every point is still there.
    Module1::PunteggioFinale = 0;
    Module1::calcolaPunteggio();
    QCOMPARE(Module1::PunteggioFinale, qint16(100));
    // The row stored during the run, some windows already released.
    QCOMPARE(RegisterFixture::column(fx.primaryFile(),
                                     "SELECT Punteggio || '|' || Soluzione FROM Valutazioni"),
             QVariantList{QStringLiteral("100|") + RightAnswers::Answers});
    QCOMPARE(
        Forms::get<frmAbout>().control<QComboBox>(QStringLiteral("CmbNomeALunno"))->currentText(),
        QStringLiteral("Bianchi Niccolò"));

    // Shown again: a native window of its own, the answers as they were.
    const auto question = [](int n) -> Form & {
        return QuestionWindows::load(Exercise::builtInModel(), Exercise::builtIn(), n - 1);
    };
    QCOMPARE(Forms::loaded().size(), 7); // the login, the panel and the five questions
    auto &q3 = question(3);
    q3.showModeless();
    QVERIFY(QTest::qWaitForWindowExposed(&q3));
    QVERIFY(q3.windowHandle());
    for (const char *name : {"Option4_0", "Option4_1", "Option4_2"})
        QVERIFY(q3.control<QRadioButton>(QString::fromLatin1(name))->isChecked());
    QCOMPARE(q3.control<QLabel>(QStringLiteral("lblESITO"))->text(), q3.tag());
    q3.hide();
    QTRY_VERIFY(released(q3));

    // Question 4 shows its diagram again to the pixel.
    auto &q4 = question(4);
    q4.showModeless();
    QVERIFY(QTest::qWaitForWindowExposed(&q4));
    QCOMPARE(QuestionTest::shownDiagram(q4.control(QStringLiteral("Picture1"))),
             QuestionTest::diagram());
    q4.hide();
}

VUVA_TEST_MAIN(TestForm)
#include "tst_form.moc"
