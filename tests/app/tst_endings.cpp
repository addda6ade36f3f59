// How each run of the student's program ends, as a technician reads it: the
// exit status and the log line that tells why. Each run is a child process
// that ends as the program ends, from Main to the panel's close.
#include "app/module1.h"
#include "platform/form.h"
#include "platform/messagebox.h"
#include "platform/program.h"
#include "register/location.h"
#include "tests/login/login.h"
#include "tests/register/registerfixture.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"
#include "windows/panel/frmvalutazione.h"

#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTimer>

namespace {
using MessageBox::Answer;

// The child: the run the parent set up in VUVA_ENDING, every box answered in
// advance, the login and the five questions worked with clicks.
int runToItsEnd()
{
    // The tag of the row in endings_data(). It picks the preset answers here and the branch taken
    // in the login step below.
    const QString ending = qEnvironmentVariable("VUVA_ENDING");
    // setLibraryPaths replaces the whole list, so plugins loaded from here on come from the
    // parent's folder alone. The variable is set just for the row without the PostgreSQL driver.
    if (qEnvironmentVariableIsSet("VUVA_PLUGINS"))
        QCoreApplication::setLibraryPaths({qEnvironmentVariable("VUVA_PLUGINS")});
    Program::setExeName(qEnvironmentVariable("VUVA_EXE_NAME"));
    // Answers stand in the order the boxes come up: "retry No" confirms the sign-in with Yes, then
    // declines the retry with No.
    const QHash<QString, QList<Answer>> answers = {
        {"stored", {Answer::Yes}},
        {"guest", {Answer::Yes}},
        {"practice", {Answer::Yes, Answer::Ok}},
        {"Annulla", {}},
        {"No", {Answer::No}},
        {"retry No", {Answer::Yes, Answer::No}},
        {"kept", {Answer::Yes, Answer::Ok}},
    };
    // A tag missing from the table gets a single Ok, enough for the one message of "locked".
    // "Annulla" is listed with an empty list so that it does not fall back to that default.
    MessageBox::presetAnswers(answers.value(ending, {Answer::Ok}));

    Gui::ModalScript script;
    script.then([&](QWidget *login) {
        // Cancels before a name or a computer is chosen, so no confirmation box needs an answer.
        if (ending == QLatin1String("Annulla")) {
            Gui::click(login->findChild<QWidget *>(QStringLiteral("CmdAnnulla")));
            return;
        }
        const QString name = ending == QLatin1String("guest") ? QStringLiteral("ospite")
                                                              : QStringLiteral("Rossi Giulia");
        Login::choose(login->findChild<QComboBox *>(QStringLiteral("CmbNomeALunno")), name);
        Login::choose(login->findChild<QComboBox *>(QStringLiteral("cmbComputer")),
                      QStringLiteral("7"));
        // The share goes away while the student signs in.
        if (ending == QLatin1String("retry No"))
            QFile::remove(qEnvironmentVariable("VUVA_REGISTER"));
        Gui::click(login->findChild<QWidget *>(QStringLiteral("cmdOK")));
    });
    script.confirm(5);

    // As main.cpp does: the run, then the panel until the student closes it.
    Module1::Main();
    // The zero timer fires only once exec() is running, so the panel is closed from inside the
    // event loop, as a student's click would close it.
    QTimer::singleShot(0, [] { Forms::get<frmValutazione>().close(); });
    // The windows are unloaded before finish(), whose return value is the status that endings()
    // compares.
    const int status = QApplication::exec();
    Forms::unloadAll();
    return Program::finish(status);
}
} // namespace

// The name has to match the one endings() gives to Child::start. The settings of the run come
// through the environment.
VUVA_CHILD(ending)
{
    return runToItsEnd();
}

class TestEndings : public QObject
{
    Q_OBJECT
private slots:
    void endings_data();
    void endings();
};

// The tags are input, not just labels: the child looks up its answers by tag, and endings()
// prepares "kept" and "practice" by tag. Renaming one changes what its run does.
void TestEndings::endings_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("registers"); // "primary", "fallback", "none", "no PostgreSQL driver"
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("line"); // the log line that says why, in part

    // The score is 0 because the five questions are confirmed without an answer. The expected text
    // stops before the place of storage.
    QTest::newRow("stored") << "312ProgettazioneDB"
                            << "primary" << 0
                            << "vuva.storage: risultato memorizzato: alunno 101, verifica 312, "
                               "punteggio 0, in ";
    QTest::newRow("guest") << "312ProgettazioneDB"
                           << "fallback" << 0 << "vuva.storage: ospite: nulla va nel registro";
    QTest::newRow("practice") << "312ProgettazioneDB"
                              << "primary" << 0
                              << "vuva.storage: risultato non memorizzato: la verifica era già "
                                 "nel registro (esercitazione)";
    // Nothing is stored and no message explains the end, so the closing line itself is the one
    // looked for.
    QTest::newRow("Annulla") << "312ProgettazioneDB"
                             << "primary" << 0 << "vuva.run: fine: finita come previsto";
    QTest::newRow("No") << "312ProgettazioneDB"
                        << "primary" << 0
                        << "vuva.run: messaggio «Controllo Nome e Numero computer»: ";
    QTest::newRow("locked") << "313ProgettazioneDB"
                            << "primary" << 4
                            << "vuva.run: messaggio «VuvaDuruzozaziv»: L'esercizio è Bloccato";
    QTest::newRow("no test code")
        << "abcProgettazioneDB"
        << "primary" << 5
        << "vuva.run: messaggio «VuvaDuruzozaziv»: Il nome del programma (abcProgettazioneDB) "
           "non comincia con le tre cifre";
    // endings() swaps Valutazioni for a table of five columns, where the row inserted for
    // "practice" has six values. The result stays on the computer and the status is 6 instead of
    // 0.
    QTest::newRow("kept") << "312ProgettazioneDB"
                          << "primary" << 6 << "vuva.storage: risultato conservato in ";
    QTest::newRow("no register") << "312ProgettazioneDB"
                                 << "none" << 3
                                 << "vuva.register: registro non aperto: Impossibile trovare il "
                                    "file «";
    // Unlike in "no register", the file is there at the start and vanishes during the sign-in, so
    // the run gets as far as the retry question. Both end with 3.
    QTest::newRow("retry No") << "312ProgettazioneDB"
                              << "primary" << 3
                              << "vuva.run: messaggio «VuvaDuruzozaziv»: non è possibile "
                                 "connettersi con il database del server, riprova?";
    QTest::newRow("no PostgreSQL driver")
        << "312ProgettazioneDB"
        << "no PostgreSQL driver" << 3
        << "vuva.run: messaggio «VuvaDuruzozaziv»: Impossibile aprire il registro "
           "«postgresql://aula@127.0.0.1:1/registro»: manca il driver PostgreSQL di Qt "
           "(libqt6sql6-psql). / Impossibile trovare il file «";
}

// Builds the register the row asks for, runs the child on it and judges the run by its exit code
// and stderr alone. The whole log is printed with a failed check.
void TestEndings::endings()
{
    QFETCH(QString, exe);
    QFETCH(QString, registers);
    QFETCH(int, status);
    QFETCH(QString, line);

    RegisterFixture fx;
    auto env = QProcessEnvironment::systemEnvironment();
    // "none" and "no PostgreSQL driver" match neither test, so no register file is made for them.
    if (registers == QLatin1String("primary"))
        fx.make(fx.primaryFile());
    if (registers == QLatin1String("fallback"))
        fx.make(fx.fallbackFile());
    // A register that cannot take the row: the computer keeps it.
    if (QTest::currentDataTag() == QLatin1String("kept"))
        RegisterFixture::exec(fx.primaryFile(),
                              {"DROP TABLE Valutazioni",
                               "CREATE TABLE Valutazioni (IdAlunno INTEGER, IdVerifica INTEGER, "
                               "Data DATE, Punteggio INTEGER, NumComputer TEXT)"});
    // Pupil 101 and test 312 are the ones the child will submit, so the run meets an attempt
    // already stored.
    if (QTest::currentDataTag() == QLatin1String("practice"))
        RegisterFixture::exec(fx.primaryFile(),
                              {"INSERT INTO Valutazioni VALUES (101, 312, '2026-12-01', 80, "
                               "'3', '')"});
    // Declared outside the if because the folder is deleted with the object, and the child still
    // needs it further down.
    QTemporaryDir plugins;
    if (registers == QLatin1String("no PostgreSQL driver")) {
        // Qt's SQLite driver alone, as on a computer without libqt6sql6-psql.
        QVERIFY(QDir(plugins.path()).mkdir(QStringLiteral("sqldrivers")));
        QVERIFY(QFile::link(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                                QStringLiteral("/sqldrivers/libqsqlite.so"),
                            plugins.filePath(QStringLiteral("sqldrivers/libqsqlite.so"))));
        env.insert(QStringLiteral("VUVA_PLUGINS"), plugins.path());
        QVERIFY(Registro::setServerUri(QStringLiteral("postgresql://aula@127.0.0.1:1/registro")));
    }
    env.insert(QStringLiteral("VUVA_ENDING"), QString::fromLatin1(QTest::currentDataTag()));
    env.insert(QStringLiteral("VUVA_EXE_NAME"), exe);
    env.insert(QStringLiteral("VUVA_REGISTER"), fx.primaryFile());
    // An inherited rule could silence the vuva.* categories whose lines are checked below.
    env.remove(QStringLiteral("QT_LOGGING_RULES"));

    const Child::Result r = Child::start(QStringLiteral("ending"), env, fx.root());
    const QString log = QString::fromUtf8(r.err);
    QVERIFY2(!r.crashed, qPrintable(log));
    QVERIFY2(r.exitCode == status, qPrintable(log));
    // The text has to begin a log line, either the first or one after a newline. What follows it
    // on that line is free.
    QVERIFY2(log.contains(u'\n' + line) || log.startsWith(line), qPrintable(log));
    // The last line names the ending with its status.
    const QString last = log.trimmed().section(u'\n', -1);
    QVERIFY2(last.startsWith(QStringLiteral("vuva.run: fine: %1 (stato di uscita %2)")
                                 .arg(Program::describe(Program::ExitCode(status)))
                                 .arg(status)),
             qPrintable(log));
    // Checked for every row, in any mix of capitals, because the log is meant to be read by
    // others.
    QVERIFY2(!log.contains(QLatin1String("password"), Qt::CaseInsensitive), qPrintable(log));
}

VUVA_TEST_MAIN(TestEndings)
#include "tst_endings.moc"
