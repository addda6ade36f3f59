/*
 * Checks the step that looks, after the login, for a result the student has already stored for
 * this test. Each test sets up the state the login leaves, queues the answers to the message boxes
 * and compares the texts shown. A stored row brings a warning; a register out of reach brings a
 * question that is repeated while the answer is Yes. No ends the process, so that case runs in a
 * child.
 */
#include "app/module1.h"
#include "platform/form.h"
#include "platform/messagebox.h"
#include "register/location.h"
#include "register/registro.h"
#include "tests/register/registerfixture.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"
#include "windows/login/frmabout.h"
#include "windows/panel/frmvalutazione.h"

#include <QComboBox>
#include <QLabel>

#include <cstdio>

namespace {
const QString Retry =
    QStringLiteral("non è possibile connettersi con il database del server, riprova?");

// The state the login leaves: the name chosen in the list, the student's code
// on the panel; the run on the primary register.
void loggedIn(const QString &name, const QString &code)
{
    auto *names = Forms::get<frmAbout>().control<QComboBox>(QStringLiteral("CmbNomeALunno"));
    // The code goes in as the entry's data, and the new entry, being the last, is then selected.
    // The warning takes the name from this list, while the code that is looked up comes from the
    // panel's label.
    names->addItem(name, code.toInt());
    names->setCurrentIndex(names->count() - 1);
    Forms::get<frmValutazione>().control<QLabel>(QStringLiteral("lblCodiceALunno"))->setText(code);
    Module1::StringaConnessione = Registro::primaryDataSource();
    Module1::CodiceVerifica = QStringLiteral("312");
}

// Queues the answers and records the text of each box. The observer keeps this object's address,
// so the object must stay where it was built for as long as boxes can appear. The text is added
// before onBox runs, so inside onBox the size of shown already counts the current box.
struct Boxes
{
    explicit Boxes(const QList<MessageBox::Answer> &answers)
    {
        MessageBox::presetAnswers(answers);
        MessageBox::setObserver([this](const MessageBox::Shown &box) {
            shown << box.text;
            if (onBox)
                onBox();
        });
    }
    QStringList shown;
    // May stay empty; the observer tests it first, because calling an empty std::function throws.
    std::function<void()> onBox;
};
} // namespace

// No on the retry question ends the program before anything else happens.
VUVA_CHILD(giveUp)
{
    // The parent creates no register, so the first attempt already fails and the question gets No.
    // RETURNED and the 3 appear only if the call comes back, and either would fail the parent's
    // comparison.
    loggedIn(QStringLiteral("Bianchi Niccolò"), QStringLiteral("105"));
    Gui::answerBoxes({MessageBox::Answer::No});
    Module1::controllaVerificaEffettuata();
    std::printf("RETURNED\n");
    return 3;
}

class TestControllaVerifica : public QObject
{
    Q_OBJECT
private slots:
    void init() { Gui::freshRun(); }
    // A connection left open by the check or by a test would still be listed here, so each test
    // also proves that the register was let go.
    void cleanup() { QVERIFY(QSqlDatabase::connectionNames().isEmpty()); }
    void cleanupTestCase() { Gui::freshRun(); }

    void storedResult_data();
    void storedResult();
    void registerLetGoWhileTheWarningWaits();
    void retryUntilTheRegisterIsBack();
    void noEndsTheProgram();
};

void TestControllaVerifica::storedResult_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("shown");
    const QString tail = QStringLiteral(
        "\r\npuoi solo farla per esercitazione ma il tuo punteggio non verrà registrato!");
    QTest::newRow("nothing stored") << QStringList() << QStringList();
    // This row and the next differ from the student and test in use, 105 and 312, in one key each:
    // both must match before a warning is due.
    QTest::newRow("another student's result")
        << QStringList{"(106, 312, '2008-03-05', 57, '3', 'x')"} << QStringList();
    QTest::newRow("another test's result")
        << QStringList{"(105, 313, '2008-03-05', 57, '3', 'x')"} << QStringList();
    // The stored 2008-03-05 is shown as 05/03/08, day first and with a two-digit year.
    QTest::newRow("stored: three lines, the chosen name, the short date")
        << QStringList{"(105, 312, '2008-03-05', 57, '3', 'x')"}
        << QStringList{"La verifica è stata già effettuata da Bianchi Niccolò in data 05/03/08"
                       "\r\ndal computer n° 3" +
                       tail};
    // An empty date or computer number does not suppress the warning; its place in the sentence
    // just stays blank.
    QTest::newRow("nulls read as empty text")
        << QStringList{"(105, 312, NULL, 57, NULL, 'x')"}
        << QStringList{"La verifica è stata già effettuata da Bianchi Niccolò in data "
                       "\r\ndal computer n° " +
                       tail};
}

void TestControllaVerifica::storedResult()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, shown);
    RegisterFixture fx;
    fx.make(fx.primaryFile());
    for (const QString &row : rows)
        fx.exec(fx.primaryFile(), {"INSERT INTO Valutazioni VALUES " + row});
    loggedIn(QStringLiteral("Bianchi Niccolò"), QStringLiteral("105"));
    Boxes boxes({MessageBox::Answer::Ok});

    Module1::controllaVerificaEffettuata();

    QCOMPARE(boxes.shown, shown);
}

// While the student reads the warning, the other computers can store.
void TestControllaVerifica::registerLetGoWhileTheWarningWaits()
{
    RegisterFixture fx;
    fx.make(fx.primaryFile());
    fx.exec(fx.primaryFile(),
            {"INSERT INTO Valutazioni VALUES (105, 312, '2008-03-05', 57, '3', 'x')"});
    loggedIn(QStringLiteral("Bianchi Niccolò"), QStringLiteral("105"));
    Boxes boxes({MessageBox::Answer::Ok});
    bool otherStored = false;
    // Runs while the warning is up and not yet answered, in the role of a second computer storing
    // the result of student 106.
    boxes.onBox = [&] {
        const auto before = Registro::busyTimeout();
        // With the short wait a register still held fails after about 200 ms instead of the usual
        // time. The old value is put back below on success and on failure alike, since the catch
        // keeps the Failure from leaving the callback.
        Registro::setBusyTimeout(std::chrono::milliseconds(200));
        try {
            Registro::Connection other;
            other.open(Registro::provider() + Registro::primaryDataSource());
            other.execute(
                QStringLiteral("INSERT INTO Valutazioni VALUES (?, ?, ?, ?, ?, ?)"),
                {106, 312, QDate(2008, 3, 5), 80, QStringLiteral("4"), QStringLiteral("y")});
            // Reached only if both the open and the insert went through; otherwise the flag stays
            // false and the last check fails.
            otherStored = true;
        } catch (const Failure &f) {
            qWarning("%s", qPrintable(f.description()));
        }
        Registro::setBusyTimeout(before);
    };

    Module1::controllaVerificaEffettuata();

    QCOMPARE(boxes.shown.size(), 1);
    QVERIFY(otherStored);
}

void TestControllaVerifica::retryUntilTheRegisterIsBack()
{
    // The fixture gives the place but no register is made there yet, so the first attempts find
    // nothing to open.
    RegisterFixture fx;
    loggedIn(QStringLiteral("Bianchi Niccolò"), QStringLiteral("105"));
    Boxes boxes({MessageBox::Answer::Yes, MessageBox::Answer::Yes, MessageBox::Answer::Ok});
    boxes.onBox = [&] {
        // The first box finds no register and is answered Yes. During the second the register and
        // a stored result are created, so the attempt after its Yes succeeds and the third box is
        // the warning, answered Ok.
        if (boxes.shown.size() == 2) { // the share is back before the second try
            RegisterFixture::make(fx.primaryFile());
            fx.exec(fx.primaryFile(),
                    {"INSERT INTO Valutazioni VALUES (105, 312, '2008-03-05', 57, '3', 'x')"});
        }
    };

    Module1::controllaVerificaEffettuata();

    QCOMPARE(boxes.shown.size(), 3);
    QCOMPARE(boxes.shown[0], Retry);
    QCOMPARE(boxes.shown[1], Retry);
    QVERIFY(boxes.shown[2].startsWith("La verifica è stata già effettuata da Bianchi Niccolò"));
}

void TestControllaVerifica::noEndsTheProgram()
{
    RegisterFixture fx;
    const Child::Result r = Child::start(QStringLiteral("giveUp"));
    QVERIFY(r.started && !r.crashed);
    QCOMPARE(r.exitCode, int(Program::ExitCode::NoRegister));
    // The whole output is compared: one question, and no RETURNED after it.
    QCOMPARE(QString::fromUtf8(r.out), "BOX VuvaDuruzozaziv|" + Retry + "\n");
}

VUVA_TEST_MAIN(TestControllaVerifica)
#include "tst_controllaverifica.moc"
