/*
 * Drives the login window frmAbout through real clicks and keys and checks its look at load, when
 * OK is enabled, the confirmation box, and what Yes, No, "Annulla" and the close box lead to. The
 * tests and their helpers fetch the window through Forms::get, so within a test they work on one
 * loaded instance. A modal display blocks its caller, so the steps that work it are queued in a
 * Gui::ModalScript before showModal. Paths that end the process run in the child "login", which
 * programEnds starts and judges by exit code and output.
 */
#include "platform/form.h"
#include "platform/messagebox.h"
#include "platform/program.h"
#include "tests/login/login.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"
#include "windows/login/frmabout.h"
#include "windows/panel/frmvalutazione.h"

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace {
// Compared character for character, double space and open parenthesis included. The line above it
// in the box, with name and computer, differs from case to case and is put in front by each test.
const QString Question = QStringLiteral(
    "Confermi il nome e  il numero di computer? (se continui ponendo Nome o Numero computer "
    "errato la TUA prova verrà azzerata ");

// The login as the start-up checks leave it: the guest and two students.
frmAbout &loadedLogin()
{
    // The guest is already in the list at load, so the added entries leave the current index at
    // -1. Qt selects an entry by itself only when it goes into an empty list.
    auto &w = Forms::get<frmAbout>();
    auto *names = w.control<QComboBox>(QStringLiteral("CmbNomeALunno"));
    names->addItem(QStringLiteral("D'Angelo Chiara"));
    // The student's code travels as the item data of the entry just added, at count() - 1.
    // yesWritesThePanel expects to find it on the panel: 103 for "Bianchi Niccolò".
    names->setItemData(names->count() - 1, 102);
    names->addItem(QStringLiteral("Bianchi Niccolò"));
    names->setItemData(names->count() - 1, 103);
    return w;
}

QComboBox *names(Form &w)
{
    return w.control<QComboBox>(QStringLiteral("CmbNomeALunno"));
}

QComboBox *computers(Form &w)
{
    return w.control<QComboBox>(QStringLiteral("cmbComputer"));
}

QPushButton *ok(Form &w)
{
    return w.control<QPushButton>(QStringLiteral("cmdOK"));
}

// For tests that work the window without a modal display. A failed wait marks the test as failed
// but leaves only this helper, so the caller goes on.
void showAndWait(Form &w)
{
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}
} // namespace

// Paths that end the program: VUVA_ACTION is "no" (No on the confirmation),
// "annulla" or "closebox".
VUVA_CHILD(login)
{
    const QString action = qEnvironmentVariable("VUVA_ACTION");
    // Preset before the window opens. Only the "no" action gets as far as a confirmation that uses
    // it.
    Gui::answerBoxes({MessageBox::Answer::No});
    auto &w = loadedLogin();
    Gui::ModalScript script;
    // The step captures locals by reference, which holds because showModal keeps this function on
    // the stack while the step runs.
    script.then([&](QWidget *) {
        if (action == QLatin1String("no")) {
            Login::choose(names(w), QStringLiteral("Bianchi Niccolò"));
            Login::choose(computers(w), QStringLiteral("SERVER"));
            Gui::click(ok(w));
        } else if (action == QLatin1String("annulla")) {
            Gui::click(Gui::button(&w, QStringLiteral("Annulla")));
        } else {
            Gui::pressCloseBox(&w);
        }
    });
    w.showModal();
    // Reached only if the modal display comes back. The printed word and the exit code 3 then both
    // contradict what programEnds expects.
    std::printf("RETURNED\n");
    return 3;
}

class TestFrmAbout : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each data row, so no row sees the choices of the one before.
    void init()
    {
        Gui::freshRun();
        // Set before a test first fetches the window, because designAtLoad expects this name as
        // the window title.
        Program::setExeName(QStringLiteral("312ProgettazioneDB"));
    }
    void cleanupTestCase() { Gui::freshRun(); }

    void designAtLoad();
    void okEnabling_data();
    void okEnabling();
    void enterAndEscapeWaitForAChoice();
    void confirmation_data();
    void confirmation();
    void yesWritesThePanel_data();
    void yesWritesThePanel();
    void programEnds_data();
    void programEnds();
};

void TestFrmAbout::designAtLoad()
{
    auto &w = Forms::get<frmAbout>();
    QCOMPARE(w.objectName(), "frmAbout");
    QCOMPARE(w.windowTitle(), "312ProgettazioneDB");
    // The design is measured in twips, 15 to a pixel here: 5985 / 15 = 399 wide and 6315 / 15 =
    // 421 high.
    QCOMPARE(w.size(), QSize(5985 / 15, 6315 / 15));
    // Equal minimum and maximum sizes keep the user from resizing the window.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(w.control<QLabel>("lblVersion")->text(), QStringLiteral("Versione %1.%2.%3")
                                                          .arg(Program::versionMajor())
                                                          .arg(Program::versionMinor())
                                                          .arg(Program::versionRevision()));
    QCOMPARE(w.control<QLabel>("lblTitle")->text(), "VuvaDuruzozaziv Progettazione Base di dati");
    QCOMPARE(w.control<QLabel>("LblEsercizio")->text(), "Label3");
    const QString rules = w.control<QLabel>("lblDisclaimer")->text();
    // Split at CR LF, so that a failed comparison points at the one rule that differs.
    QCOMPARE(rules.split("\r\n"),
             QStringList({" Avvisi: 1):il tempo partirà solo quando premerai OK ",
                          "2):la valutazione dipende dal numero di risposte giuste poste "
                          "correttamente",
                          "3):hai un tempo massimo in cui realizzare il test (lo vedrai alla "
                          "prossima schermata)",
                          "4):sarai penalizzato se sarai visto parlare, per qualsiasi motivo, con "
                          "un tuo compagno",
                          "5): Ti conviene sempre dare le risposte (non ci sono penalizzazioni in "
                          "caso di sbagli)!"}));
    const QPixmap photo = w.control<QLabel>("picIcon")->pixmap();
    // The 95 pixel photo in a label of 99 leaves 2 pixels on each side for the frame.
    QCOMPARE(photo.size(), QSize(95, 95));
    QCOMPARE(w.control<QLabel>("picIcon")->geometry(), QRect(16, 8, 99, 99));

    // The guest first with code 0; nothing chosen in either list.
    QCOMPARE(names(w)->count(), 1);
    QCOMPARE(names(w)->itemText(0), "ospite");
    QCOMPARE(names(w)->itemData(0).toInt(), 0);
    QCOMPARE(names(w)->currentIndex(), -1);
    QStringList entries;
    for (int i = 0; i < computers(w)->count(); ++i)
        entries << computers(w)->itemText(i);
    QCOMPARE(entries, QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12",
                                   "13", "14", "SERVER", "altro"}));
    QCOMPARE(computers(w)->currentIndex(), -1);
    QVERIFY(!ok(w)->isEnabled());
    // Focus order: OK, the computer, the name, "Annulla".
    QCOMPARE(ok(w)->nextInFocusChain(), computers(w));
    QCOMPARE(computers(w)->nextInFocusChain(), names(w));
    QCOMPARE(names(w)->nextInFocusChain(), w.control<QWidget>("CmdAnnulla"));
}

void TestFrmAbout::okEnabling_data()
{
    QTest::addColumn<QStringList>("choices"); // "n:NAME" or "c:COMPUTER", in order
    QTest::addColumn<bool>("enabled");
    QTest::newRow("nothing chosen") << QStringList{} << false;
    QTest::newRow("a name") << QStringList{"n:D'Angelo Chiara"} << true;
    QTest::newRow("the guest") << QStringList{"n:ospite"} << true;
    // OK depends on the name alone: a computer without a name leaves it disabled, while a name
    // without a computer enables it.
    QTest::newRow("a computer only") << QStringList{"c:7"} << false;
    QTest::newRow("computer, then name") << QStringList{"c:altro", "n:Bianchi Niccolò"} << true;
    QTest::newRow("name, then computer") << QStringList{"n:Bianchi Niccolò", "c:SERVER"} << true;
    QTest::newRow("choices changed")
        << QStringList{"n:ospite", "c:1", "n:D'Angelo Chiara", "c:14"} << true;
}

void TestFrmAbout::okEnabling()
{
    QFETCH(QStringList, choices);
    QFETCH(bool, enabled);
    auto &w = loadedLogin();
    showAndWait(w);
    for (const QString &choice : choices) {
        // The two-character prefix picks the list and mid(2) cuts it off, so "c:7" chooses "7" in
        // the computer list.
        QComboBox *list = choice.startsWith("n:") ? names(w) : computers(w);
        QVERIFY2(Login::choose(list, choice.mid(2)), qPrintable(choice));
    }
    QCOMPARE(ok(w)->isEnabled(), enabled);
}

void TestFrmAbout::enterAndEscapeWaitForAChoice()
{
    auto &w = loadedLogin();
    int boxes = 0;
    MessageBox::setObserver([&](const MessageBox::Shown &) { ++boxes; });
    // Should a key open the confirmation after all, this answer closes it, and the test fails on
    // the checks below instead of waiting at a box.
    MessageBox::presetAnswers({MessageBox::Answer::Yes});
    showAndWait(w);
    // A computer alone keeps OK disabled, so the keys that follow have nothing to confirm.
    QVERIFY(Login::choose(computers(w), QStringLiteral("3")));
    // Escape belongs here because it confirms like Enter once a name is chosen, as the "Escape"
    // row of confirmation_data shows.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        QTest::keyClick(&w, key);
    QCOMPARE(boxes, 0);
    QVERIFY(w.isVisible());
}

void TestFrmAbout::confirmation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("computer");
    QTest::addColumn<int>("key"); // 0: a click on OK
    QTest::addColumn<QString>("firstLine");
    // The prompt is expected in capitals for both parts, accented letters included: "altro"
    // becomes "ALTRO" and "ò" becomes "Ò".
    QTest::newRow("OK") << "Bianchi Niccolò"
                        << "12" << 0 << "BIANCHI NICCOLÒ COMPUTER N° 12";
    QTest::newRow("Enter") << "D'Angelo Chiara"
                           << "SERVER" << int(Qt::Key_Return)
                           << "D'ANGELO CHIARA COMPUTER N° SERVER";
    QTest::newRow("Escape") << "ospite"
                            << "altro" << int(Qt::Key_Escape) << "OSPITE COMPUTER N° ALTRO";
    // An empty computer means none is chosen. OK still opens the box, and the first line then ends
    // in the space after "N°".
    QTest::newRow("no computer") << "Bianchi Niccolò"
                                 << "" << 0 << "BIANCHI NICCOLÒ COMPUTER N° ";
}

// The confirmation is a real Yes/No box, answered with "Sì".
void TestFrmAbout::confirmation()
{
    QFETCH(QString, name);
    QFETCH(QString, computer);
    QFETCH(int, key);
    QFETCH(QString, firstLine);
    auto &w = loadedLogin();
    QString text, title;
    QStringList buttons;
    // Starts as an icon the test does not expect, so the comparison with NoIcon passes only if the
    // box was really read.
    QMessageBox::Icon icon = QMessageBox::Warning;
    Gui::ModalScript script;
    script.then([&](QWidget *) {
        QVERIFY(Login::choose(names(w), name));
        if (!computer.isEmpty())
            QVERIFY(Login::choose(computers(w), computer));
        // The box opens once this step is over, where the script can answer it.
        QTimer::singleShot(0, [&] {
            // Key code 0 stands for the click, any other value is sent to the window as a key
            // press.
            if (key)
                QTest::keyClick(&w, Qt::Key(key));
            else
                Gui::click(ok(w));
        });
    });
    // The second step receives the box itself. It only collects what the box shows and answers it;
    // the values are compared after showModal has returned.
    script.then([&](QWidget *box) {
        auto *mb = qobject_cast<QMessageBox *>(box);
        QVERIFY(mb);
        text = mb->text();
        title = mb->windowTitle();
        icon = mb->icon();
        for (QAbstractButton *b : mb->buttons())
            buttons << b->text();
        Gui::click(Gui::button(box, QStringLiteral("Sì")));
    });
    w.showModal();
    QVERIFY(script.finished());
    // The CR LF of the prompt shows as a line break.
    QCOMPARE(text, firstLine + "\n" + Question);
    QCOMPARE(title, "Controllo Nome e Numero computer");
    QCOMPARE(icon, QMessageBox::NoIcon);
    // The order of the buttons depends on the platform's style, so they are sorted before the
    // comparison.
    buttons.sort();
    QCOMPARE(buttons, QStringList({"No", "Sì"}));
    QVERIFY(w.isHidden());
    QCOMPARE(names(w)->currentText(), name);
}

void TestFrmAbout::yesWritesThePanel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("computer");
    QTest::addColumn<QString>("code");
    QTest::newRow("a student") << "Bianchi Niccolò"
                               << "14"
                               << "103";
    QTest::newRow("the guest") << "ospite"
                               << "SERVER"
                               << "0";
    QTest::newRow("no computer") << "D'Angelo Chiara"
                                 << ""
                                 << "102";
}

// Yes hands the student's code and the computer to the panel and hides the
// window, which stays loaded with the choice for the steps that follow.
void TestFrmAbout::yesWritesThePanel()
{
    QFETCH(QString, name);
    QFETCH(QString, computer);
    QFETCH(QString, code);
    auto &w = loadedLogin();
    // With the answer preset, the confirmation needs no step of its own, and OK can be clicked
    // straight from the only step.
    MessageBox::presetAnswers({MessageBox::Answer::Yes});
    Gui::ModalScript script;
    script.then([&](QWidget *) {
        QVERIFY(Login::choose(names(w), name));
        if (!computer.isEmpty())
            QVERIFY(Login::choose(computers(w), computer));
        Gui::click(ok(w));
    });
    w.showModal();
    QVERIFY(script.finished());
    QVERIFY(w.isHidden());
    // The same address as before shows that Yes hid the window and did not unload it.
    QCOMPARE(&Forms::get<frmAbout>(), &w);
    QCOMPARE(names(w)->currentText(), name);
    auto &panel = Forms::get<frmValutazione>();
    QCOMPARE(panel.control<QLabel>("lblCodiceALunno")->text(), code);
    QCOMPARE(panel.control<QLabel>("LblNumeroCOmputer")->text(), computer);
    // The values are written while the panel stays hidden; the login does not show it.
    QVERIFY(panel.isHidden());
}

void TestFrmAbout::programEnds_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("out");
    // The "\\n" is a backslash and an n inside the printed line, where the prompt has its line
    // break. Only the last "\n" is a real line end.
    QTest::newRow("No on the confirmation")
        << "no"
        << "BOX Controllo Nome e Numero computer|BIANCHI NICCOLÒ COMPUTER N° SERVER\\n" + Question +
               "\n";
    // An empty output means that no confirmation was asked and that showModal did not return.
    QTest::newRow("Annulla") << "annulla"
                             << "";
    QTest::newRow("close box") << "closebox"
                               << "";
}

// The program ends at once: the modal display never returns.
void TestFrmAbout::programEnds()
{
    QFETCH(QString, action);
    QFETCH(QString, out);
    // The child gets the whole environment of this process with the action added, so it finds the
    // same platform settings.
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VUVA_ACTION"), action);
    const Child::Result r = Child::start(QStringLiteral("login"), env, {}, 20000);
    QVERIFY2(!r.crashed, r.err.constData());
    // Tells a normal end of the program from the child's own return value of 3.
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QString::fromUtf8(r.out), out);
}

VUVA_TEST_MAIN(TestFrmAbout)
#include "tst_frmabout.moc"
