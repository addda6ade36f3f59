/*
 * Runs the program's startup checks against a register kept either in a file or on a PostgreSQL
 * server, and compares what they leave behind: the connection string, the test code, the name
 * list, the exercise caption and the message boxes. In the usual path a fixture makes a register,
 * some tests damage or extend it, a Boxes object starts recording, and Module1::preparaVerifica
 * runs in this process. Outcomes that end the program are tried in a child process instead, which
 * runs Module1::Main and prints its boxes as text for the parent to compare along with the exit
 * code. The executable's name decides which test is looked up, so it must be set before the checks
 * start.
 */
#include "app/module1.h"
#include "app/runexercise.h"
#include "exercise/builtin.h"
#include "platform/form.h"
#include "platform/messagebox.h"
#include "platform/program.h"
#include "register/make.h"
#include "register/registro.h"
#include "teacher/exercises.h"
#include "tests/register/pgserver.h"
#include "tests/register/registerfixture.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"
#include "windows/login/frmabout.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>

#include <cstdio>
#include <memory>

using Engine = RegisterFixture::Engine;

namespace {

// On the server the classroom reads only what it is granted; a table that a
// test makes anew is granted as server.sql grants the register's own.
QStringList granted(bool server, const QString &table)
{
    // A file has no roles to grant to. The empty list can be appended to a statement list without
    // changing it.
    if (!server)
        return {};
    // The text goes into the statement as it is, so it may name several tables separated by
    // commas, and a name with capitals or signs must come already quoted.
    return {QStringLiteral("GRANT SELECT ON %1 TO registro_aula").arg(table)};
}

// The expected caption for code 312. It is built from the name, " pag ", the page, " n " and the
// number, here 120 and 4.
const QString Catasto =
    QStringLiteral("Catasto dei terreni: terreni, proprietari, comuni e colture pag 120 n 4");

// The name list of the login window as text|code entries.
QStringList nameList()
{
    auto *names = Forms::get<frmAbout>().control<QComboBox>(QStringLiteral("CmbNomeALunno"));
    QStringList entries;
    // Joining text and code into one string lets a single list comparison check the order, the
    // names and the codes together. An entry without a code would show as "text|".
    for (int i = 0; i < names->count(); ++i)
        entries << names->itemText(i) + QLatin1Char('|') + names->itemData(i).toString();
    return entries;
}

QString exercise()
{
    return Forms::get<frmAbout>().control<QLabel>(QStringLiteral("LblEsercizio"))->text();
}

// The expected list for an untouched demo class: the guest with code 0 first, then the students
// numbered from 101 in the order of demoStudents(), so index 0 gives 101 and index 1 gives 102.
QStringList demoEntries()
{
    QStringList entries{QStringLiteral("ospite|0")};
    const QStringList names = RegistroNuovo::demoStudents();
    for (int i = 0; i < names.size(); ++i)
        entries << names[i] + QStringLiteral("|%1").arg(101 + i);
    return entries;
}

// Every message box of the checks, answered with OK.
struct Boxes
{
    // The observer keeps a pointer to this object, so a Boxes must stay where it was constructed
    // for as long as the code under test can show a box. Construct it before calling the checks,
    // or their boxes are neither recorded nor answered.
    Boxes()
    {
        MessageBox::setObserver([this](const MessageBox::Shown &box) { shown << box; });
        MessageBox::presetAnswers(QList<MessageBox::Answer>(5, MessageBox::Answer::Ok));
    }
    QList<MessageBox::Shown> shown;
};

// A child that runs the whole program as the executable VUVA_EXE_NAME; every
// box is answered and printed with its icon.
int runMain()
{
    // The name comes through the environment because the child is a separate process and does not
    // see what the parent gave to setExeName.
    Program::setExeName(qEnvironmentVariable("VUVA_EXE_NAME"));
    MessageBox::presetAnswers(QList<MessageBox::Answer>(5, MessageBox::Answer::Ok));
    MessageBox::setObserver([](const MessageBox::Shown &box) {
        // The parents compare this output literally, so a change to the "BOX icon|title|text"
        // layout must be made in their expected strings too. The text is written as UTF-8 because
        // they decode it with fromUtf8.
        std::printf("BOX %d|%s|%s\n", int(box.icon), box.title.toUtf8().constData(),
                    box.text.toUtf8().constData());
        // Output to a pipe is buffered in blocks, so without the flush a line could be lost when
        // the process ends abruptly after the box.
        std::fflush(stdout);
    });
    // A login window would mean the checks let the run go on.
    QTimer::singleShot(0, [] {
        // The zero timer fires once an event loop is running, so polling starts inside
        // Module1::Main and not before it. The poll timer has no parent and lives until the
        // process ends.
        QTimer *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [] {
            // isLoaded is asked first, so that the poll does not reach for a login window that is
            // not there yet.
            if (Forms::isLoaded<frmAbout>() && Forms::get<frmAbout>().isVisible()) {
                std::printf("LOGIN\n");
                std::fflush(stdout);
                // The process is ended here because the login window would otherwise wait for
                // input that nobody gives.
                Program::endNow();
            }
        });
        poll->start(50);
    });
    // In the runs tested here Main ends the process itself. If it comes back instead, the extra
    // RETURNED line breaks the comparisons of the whole output.
    Module1::Main();
    std::printf("RETURNED\n");
    return 3;
}
} // namespace

// The name given here is the one that Child::start is called with; the two must agree.
VUVA_CHILD(main)
{
    return runMain();
}

// Qt Test calls init and cleanup around each data row, not just around each test function, and
// feeds a test from the slot of the same name ending in _data. The tests that run on both engines
// fetch a bool column called server from that data.
class TestPreparaVerifica : public QObject
{
    Q_OBJECT
private slots:
    // The default is an executable for test 312. Tests that need another code call setExeName
    // again before the checks, or pass the name to a child through its environment.
    void init()
    {
        Gui::freshRun();
        Program::setExeName(QStringLiteral("312ProgettazioneDB"));
    }
    // The fixture is a local of the test function and is gone by now, so a name still listed here
    // means that a database connection was left open or unregistered.
    void cleanup() { QVERIFY(QSqlDatabase::connectionNames().isEmpty()); }
    // One server for the whole executable.
    void initTestCase() { RegisterFixture::startServer(); }
    void cleanupTestCase()
    {
        Gui::freshRun();
        RegisterFixture::stopServer();
    }

    void primaryRegister_data() { RegisterFixture::bothEngines(); }
    void primaryRegister();
    void fallbackWithoutAWord_data();
    void fallbackWithoutAWord();
    void serverSettingNotAHostName_data();
    void serverSettingNotAHostName();
    void neitherRegisterEndsAfterOneMessage_data();
    void neitherRegisterEndsAfterOneMessage();
    void emptyClassList_data() { RegisterFixture::bothEngines(); }
    void emptyClassList();
    void lookup_data();
    void lookup();
    void exerciseFromTheRegister_data() { RegisterFixture::bothEngines(); }
    void exerciseFromTheRegister();
    void faultyExerciseEndsTheProgram_data() { RegisterFixture::bothEngines(); }
    void faultyExerciseEndsTheProgram();
    void unreadableExerciseEndsTheProgram();
    void lockedTestEndsTheProgram_data() { RegisterFixture::bothEngines(); }
    void lockedTestEndsTheProgram();
    void otherFailuresEndTheChecksSilently_data();
    void otherFailuresEndTheChecksSilently();
    void columnsWithoutRegardToCase_data() { RegisterFixture::bothEngines(); }
    void columnsWithoutRegardToCase();
};

// The demo class in the register's order after the guest, names with quotes and
// accents as they are; the test found; the connection closed again.
void TestPreparaVerifica::primaryRegister()
{
    QFETCH(bool, server);
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::engineOf(server));
    // The table name needs its quotes for the degree sign and, on the server, to keep its
    // capitals. The double quotes inside the single-quoted value are ordinary characters and must
    // reach the list unchanged.
    fx.execPrimary({"INSERT INTO \"elencoALunni5°Attuale\" VALUES (7, 'Zanetti \"Gigi\" Luigi')"});
    Boxes boxes;
    Module1::preparaVerifica();
    QVERIFY(boxes.shown.isEmpty());
    QCOMPARE(Module1::StringaConnessione, Registro::primaryDataSource());
    // Comparing with the flag checks both directions: the server row must give a postgresql URI
    // and the file row must not.
    QCOMPARE(Module1::StringaConnessione.startsWith(QLatin1String("Data Source=postgresql://")),
             server);
    QCOMPARE(Module1::CodiceVerifica, "312");
    // IdAlunno 7, added last, is the register's last row on both engines: the
    // list is sorted neither by the program nor by code.
    QStringList expected = demoEntries();
    expected.append(QStringLiteral("Zanetti \"Gigi\" Luigi|7"));
    QCOMPARE(nameList(), expected);
    QCOMPARE(exercise(), Catasto);
    // The checks fill the login window but leave showing it to their caller.
    QVERIFY(Forms::get<frmAbout>().isHidden());
    // A combo box selects its first entry by itself when it is filled, so -1 proves that the
    // selection was cleared and no name is chosen in advance.
    QCOMPARE(Forms::get<frmAbout>().control<QComboBox>("CmbNomeALunno")->currentIndex(), -1);
}

void TestPreparaVerifica::fallbackWithoutAWord_data()
{
    // "-" missing, "/" no share folder, a URI the server setting, else content
    QTest::addColumn<QString>("primary");
    // In the URIs below, %1 becomes the port of the running test server and %2 a free port where
    // nothing is expected to answer. The first thus reaches a server that can refuse, the second
    // finds none.
    QTest::newRow("primary missing") << "-";
    QTest::newRow("share not mounted") << "/";
    QTest::newRow("primary not a database") << "PK\x03\x04 this is a zip file, not a register";
    QTest::newRow("server not running")
        << "postgresql://aula@127.0.0.1:%2/registro?sslmode=disable";
    QTest::newRow("server refuses the login")
        << "postgresql://preside@127.0.0.1:%1/postgres?sslmode=disable";
    QTest::newRow("server setting unusable") << "postgresql://aula@127.0.0.1:%1,x/registro";
}

void TestPreparaVerifica::fallbackWithoutAWord()
{
    QFETCH(QString, primary);
    RegisterFixture fx;
    if (primary.startsWith(QLatin1String("postgresql:")))
        QVERIFY(Registro::setServerUri(
                    primary
                        .replace(QLatin1String("%1"),
                                 QString::number(RegisterFixture::server()->port()))
                        .replace(QLatin1String("%2"), QString::number(PgServer::freePort()))) ||
                primary.contains(QLatin1Char(',')));
    // The unusable URI is written directly into the setting, so that the checks meet it whatever
    // setServerUri did with it.
    if (primary.contains(QLatin1Char(',')))
        QSettings(QStringLiteral("VuvaDuruzozaziv"), QStringLiteral("VuvaDuruzozaziv"))
            .setValue(QStringLiteral("postgres"), primary);
    fx.make(fx.fallbackFile());
    // Cut down to codes 101 and 102, the fallback has a list of its own, which shows that the
    // names were read from this file.
    fx.exec(fx.fallbackFile(), {"DELETE FROM \"elencoALunni5°Attuale\" WHERE IdAlunno > 102"});
    // For a missing file and for the server rows the folder exists but holds no register. For "/"
    // not even the folder is made, which stands for a share that is not mounted.
    if (primary == QLatin1String("-") || primary.startsWith(QLatin1String("postgresql:"))) {
        QDir().mkpath(QFileInfo(fx.primaryFile()).absolutePath());
    } else if (primary != QLatin1String("/")) {
        QDir().mkpath(QFileInfo(fx.primaryFile()).absolutePath());
        QFile f(fx.primaryFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The 39 bytes repeated 100 times make a file of 3900 bytes, so the failure comes from its
        // content and not from an empty file.
        f.write(primary.toUtf8().repeated(100));
    }
    Boxes boxes;
    Module1::preparaVerifica();
    QVERIFY(boxes.shown.isEmpty());
    QCOMPARE(Module1::StringaConnessione, "Data Source=F:/RegistroElettronicoMorvento.mdb");
    QCOMPARE(nameList(), QStringList({"ospite|0", "Rossi Giulia|101", "D'Angelo Chiara|102"}));
    QCOMPARE(exercise(), Catasto);
    // Looking for the primary register must not create it. The file is expected just in the row
    // that wrote one: "-" and "/" have a size of 1, and the URIs are excluded by their prefix.
    QCOMPARE(QFile::exists(fx.primaryFile()),
             primary.size() > 1 && !primary.startsWith(QLatin1String("postgresql:")));
}

void TestPreparaVerifica::serverSettingNotAHostName_data()
{
    QTest::addColumn<QString>("host");
    QTest::newRow("the folder above") << "..";
    QTest::newRow("out of the mount root") << "../../etc";
    QTest::newRow("a path") << "/tmp";
    QTest::newRow("a host, then the way out") << "aula3/../..";
    QTest::newRow("backslashes") << "aula3\\..\\..";
}

// A file server's name that is not a host name leads to no file, even one
// that is there: it is logged, and the run uses the fallback without a word,
// as when the server cannot be reached.
void TestPreparaVerifica::serverSettingNotAHostName()
{
    QFETCH(QString, host);
    RegisterFixture fx;
    Registro::setServerHost(host);
    // cleanPath resolves the ".." parts first. Without it a path such as root/../etc would begin
    // with the fixture's root and still lead out of it.
    const QString led = QDir::cleanPath(
        Registro::localPath(Registro::dataSourcePath(Registro::primaryDataSource())));
    // Where the setting leads inside the fixture's folder, a register is put there, so that the
    // fallback is used because the name is refused and not because the file is missing. Targets
    // outside the folder are left alone, since they belong to the real file system. The added
    // slash keeps a sibling such as root2 from matching.
    if (led.startsWith(fx.root() + QLatin1Char('/')))
        fx.make(led, false);
    fx.make(fx.fallbackFile());
    fx.exec(fx.fallbackFile(), {"DELETE FROM \"elencoALunni5°Attuale\" WHERE IdAlunno > 102"});
    // This must be announced before the checks run. It also makes the warning compulsory: Qt Test
    // fails the test if no matching message arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("impostazione «server»")));
    Boxes boxes;
    Module1::preparaVerifica();
    QVERIFY(boxes.shown.isEmpty());
    QCOMPARE(Module1::StringaConnessione, "Data Source=F:/RegistroElettronicoMorvento.mdb");
    QCOMPARE(nameList(), QStringList({"ospite|0", "Rossi Giulia|101", "D'Angelo Chiara|102"}));
}

void TestPreparaVerifica::neitherRegisterEndsAfterOneMessage_data()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("no file on the share") << false;
    QTest::newRow("server not running") << true;
}

void TestPreparaVerifica::neitherRegisterEndsAfterOneMessage()
{
    QFETCH(bool, server);
    RegisterFixture fx;
    // The fixture makes no register in either row. Without this setting the primary is looked for
    // as a file; with it, on a port where no server is expected.
    if (server)
        QVERIFY(Registro::setServerUri(
            QStringLiteral("postgresql://aula@127.0.0.1:%1/registro").arg(PgServer::freePort())));
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VUVA_EXE_NAME"), QStringLiteral("312ProgettazioneDB"));
    const Child::Result r = Child::start(QStringLiteral("main"), env, {}, 20000);
    QCOMPARE(r.exitCode, int(Program::ExitCode::NoRegister));
    // The whole output is compared, so a second box, a LOGIN line or a RETURNED line would fail
    // the test. The message names the fallback file even when the primary was a server.
    QCOMPARE(QString::fromUtf8(r.out),
             QStringLiteral("BOX 0|VuvaDuruzozaziv|Impossibile trovare il file «%1».\n")
                 .arg(fx.fallbackFile()));
}

void TestPreparaVerifica::emptyClassList()
{
    QFETCH(bool, server);
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::engineOf(server));
    fx.execPrimary({"DELETE FROM \"elencoALunni5°Attuale\""});
    Boxes boxes;
    Module1::preparaVerifica();
    // An empty class list is reported but does not stop the checks, unlike a class list that
    // cannot be read: the guest stays available and the test is still looked up.
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].text, "Non ci sono Alunni");
    QCOMPARE(boxes.shown[0].title, "VuvaDuruzozaziv");
    QVERIFY(boxes.shown[0].icon == MessageBox::Icon::None);
    QVERIFY(boxes.shown[0].buttons == MessageBox::Buttons::Ok);
    QCOMPARE(nameList(), QStringList{"ospite|0"});
    // The lookup still runs.
    QCOMPARE(exercise(), Catasto);
}

void TestPreparaVerifica::lookup_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("exeName");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("caption");
    for (const bool server : {false, true}) {
        const QByteArray engine = server ? "server: " : "file: ";
        // An empty box column means that no box may appear. The code column is what must be taken
        // from the front of the executable's name.
        QTest::newRow(engine + "found, unlocked") << server << "312ProgettazioneDB"
                                                  << "312"
                                                  << "" << Catasto;
        QTest::newRow(engine + "bloccato null")
            << server << "314Noleggio"
            << "314"
            << ""
            << "Noleggio di biciclette: mezzi, clienti e noleggi pag 126 n 2";
        // A code missing from the table is still kept in CodiceVerifica. The user is told in a
        // box, and the caption takes a text of its own.
        QTest::newRow(engine + "not found")
            << server << "399ProgettazioneDB"
            << "399"
            << "L'esercizio con questo codice (399) non è stato ancora caricato nella tabella "
               "delle verofiche"
            << "Da inserire nella tabella del database";
        // Null page and number become empty text while the fixed parts stay, which leaves two
        // spaces after "pag" and one at the end.
        QTest::newRow(engine + "null page and number") << server << "320Vuota"
                                                       << "320"
                                                       << ""
                                                       << "Vuota pag  n ";
    }
}

void TestPreparaVerifica::lookup()
{
    QFETCH(bool, server);
    QFETCH(QString, exeName);
    QFETCH(QString, code);
    QFETCH(QString, box);
    QFETCH(QString, caption);
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::engineOf(server));
    // Row 31 is a decoy for code 312: a lookup by the first two digits or by a prefix would find
    // "Scuola" instead. The values are code, name, page, number and lock.
    fx.execPrimary({"INSERT INTO Verifiche VALUES (31, 'Scuola', 7, 1, FALSE)",
                    "INSERT INTO Verifiche VALUES (320, 'Vuota', NULL, NULL, FALSE)"});
    // This replaces the name set by init and has to come before the checks, which derive the code
    // from it.
    Program::setExeName(exeName);
    Boxes boxes;
    Module1::preparaVerifica();
    QCOMPARE(Module1::CodiceVerifica, code);
    QCOMPARE(exercise(), caption);
    if (box.isEmpty()) {
        QVERIFY(boxes.shown.isEmpty());
    } else {
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].text, box);
        QCOMPARE(boxes.shown[0].title, "VuvaDuruzozaziv");
        QVERIFY(boxes.shown[0].icon == MessageBox::Icon::Exclamation);
    }
    // The name list is the same in every row, because the result of the lookup does not affect it.
    QCOMPARE(nameList(), demoEntries());
}

namespace {
// The built-in exercise as another test's pack, a design spoilt when asked.
Exercise::Pack packFor(const QString &code, bool withFault = false)
{
    // Apart from its code, and the fault if asked for, the pack equals the built-in one, so the
    // tests tell the two apart by the code.
    Exercise::Pack pack = Exercise::builtIn();
    pack.code = code;
    if (withFault) {
        // The connection is inserted just before the closing tag, so the design remains
        // well-formed XML and is refused for containing connections, not because it cannot be
        // parsed.
        QByteArray &design = pack.files[QStringLiteral("frmdomanda2.ui")];
        design = QByteArray(design).replace(
            "</ui>", "<connections><connection><sender>cmdOK</sender><signal>clicked()</signal>"
                     "<receiver>frmDomanda2</receiver><slot>close()</slot></connection>"
                     "</connections></ui>");
    }
    return pack;
}

// The register as the teacher's tools name it: the file, or the server's URI as its owner.
QString teachersSource(const RegisterFixture &fx)
{
    const QString connection = fx.teachersPrimary();
    const QString key = QStringLiteral("Data Source=");
    return connection.mid(connection.indexOf(key) + key.size());
}

// The whole program run as 314's executable.
Child::Result runAs314()
{
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VUVA_EXE_NAME"), QStringLiteral("314Noleggio"));
    return Child::start(QStringLiteral("main"), env, {}, 20000);
}

// This is the fixed beginning of the box. Each test appends the start of the first error line,
// which names the place of the error.
const QString BadExerciseBox =
    QStringLiteral("BOX 2|VuvaDuruzozaziv|L'esercizio della verifica 314 nel registro ha un "
                   "errore e non si può fare:\r\n");
} // namespace

// 312 runs its own exercise whatever the register holds; another test runs its
// pack; a test without one runs the built-in exercise.
void TestPreparaVerifica::exerciseFromTheRegister()
{
    QFETCH(bool, server);
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::engineOf(server));
    // The pack is stored through the teacher's connection, as the tools do it, while the checks
    // below read it through the classroom's own.
    TeacherExercises::store(teachersSource(fx), 314, packFor(QStringLiteral("314")));
    // Not a pack at all: read, it would end the run.
    fx.execPrimary({server ? QStringLiteral("INSERT INTO Esercizi VALUES (312, '1', '\\x00')")
                           : QStringLiteral("INSERT INTO Esercizi VALUES (312, '1', X'00')")});
    // 315 has no pack in the register and so gets the built-in exercise, whose own code is 312.
    // For 312 the same result shows that the unusable row stored for it was not read.
    const struct
    {
        const char *exe;
        const char *code;
    } cases[] = {{"312ProgettazioneDB", "312"}, {"314Noleggio", "314"}, {"315Prova", "312"}};
    for (const auto &c : cases) {
        // init runs once for the whole loop, so the state left by the previous executable has to
        // be cleared here.
        Gui::freshRun();
        Program::setExeName(QString::fromUtf8(c.exe));
        Boxes boxes;
        Module1::preparaVerifica();
        QCOMPARE(Module1::exercisePack().code, QString::fromUtf8(c.code));
        // The count is 5 in all three cases because the pack for 314 is a copy of the built-in
        // exercise.
        QCOMPARE(Module1::exerciseModel().questions.size(), 5);
    }
}

void TestPreparaVerifica::faultyExerciseEndsTheProgram()
{
    QFETCH(bool, server);
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::engineOf(server));
    TeacherExercises::store(teachersSource(fx), 314, packFor(QStringLiteral("314"), true));
    const Child::Result r = runAs314();
    QCOMPARE(r.exitCode, int(Program::ExitCode::BadExercise));
    const QString out = QString::fromUtf8(r.out);
    // The output is checked at its start and its end, leaving out the position inside the design
    // file. Since it must end with the box's last sentence, no LOGIN line can follow.
    QVERIFY2(out.startsWith(BadExerciseBox + QStringLiteral("frmdomanda2.ui:")), qPrintable(out));
    QVERIFY2(out.endsWith(QStringLiteral(": le connessioni non sono ammesse\r\nAvvisate il "
                                         "docente.\n")),
             qPrintable(out));
    // A refused exercise must leave no row among the marks.
    QCOMPARE(fx.columnPrimary(QStringLiteral("SELECT count(*) FROM Valutazioni")),
             QVariantList({0}));
}

// A pack the classroom cannot read is not taken for no pack: 314 never runs
// 312's exercise in its place.
void TestPreparaVerifica::unreadableExerciseEndsTheProgram()
{
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::Engine::Server);
    TeacherExercises::store(teachersSource(fx), 314, packFor(QStringLiteral("314")));
    // The pack stays stored, but the classroom's role can no longer call the function that hands
    // it out. This case exists on the server alone, since a file has no such rights.
    fx.execPrimary({QStringLiteral("REVOKE EXECUTE ON FUNCTION public.esercizio_verifica(integer) "
                                   "FROM registro_aula")});
    const Child::Result r = runAs314();
    QCOMPARE(r.exitCode, int(Program::ExitCode::BadExercise));
    const QString out = QString::fromUtf8(r.out);
    // "registro:0:" stands where a faulty pack would have a file name and a position, because here
    // the reading failed and no file of the pack is to blame.
    QVERIFY2(out.startsWith(BadExerciseBox + QStringLiteral("registro:0: ")), qPrintable(out));
    QVERIFY2(!out.contains(QStringLiteral("LOGIN")), qPrintable(out));
}

void TestPreparaVerifica::lockedTestEndsTheProgram()
{
    QFETCH(bool, server);
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::engineOf(server));
    auto env = QProcessEnvironment::systemEnvironment();
    // 313 is already locked in the register that the fixture makes, so no row has to be added.
    env.insert(QStringLiteral("VUVA_EXE_NAME"), QStringLiteral("313Biblioteca"));
    const Child::Result r = Child::start(QStringLiteral("main"), env, {}, 20000);
    QCOMPARE(r.exitCode, int(Program::ExitCode::TestLocked));
    QCOMPARE(QString::fromUtf8(r.out),
             "BOX 2|VuvaDuruzozaziv|L'esercizio è Bloccato per la valutazione. Può essere "
             "sbloccato solo dal Prof.Morvento\n");
}

void TestPreparaVerifica::otherFailuresEndTheChecksSilently_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<QStringList>("damage");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("code");
    for (const bool server : {false, true}) {
        const QByteArray engine = server ? "server: " : "file: ";
        // The two expected columns show how far the checks came. Without the table of tests, the
        // list is complete and the code is already set when the lookup fails.
        QTest::newRow(engine + "no table of tests")
            << server << QStringList{"DROP TABLE Verifiche"} << demoEntries() << "312";
        // The class list is read before the code is set, so a failure here leaves the guest alone
        // in the list and the code empty.
        QTest::newRow(engine + "no class list")
            << server << QStringList{"DROP TABLE \"elencoALunni5°Attuale\""}
            << QStringList{"ospite|0"} << "";
    }
    // The server's own refusals: a class list the classroom may not read.
    QTest::newRow("server: class list not granted")
        << true << QStringList{"REVOKE SELECT ON \"elencoALunni5°Attuale\" FROM registro_aula"}
        << QStringList{"ospite|0"} << "";
}

// The checks stop at the failed step without a word; the exercise label keeps
// its design caption and the run goes on.
void TestPreparaVerifica::otherFailuresEndTheChecksSilently()
{
    QFETCH(bool, server);
    QFETCH(QStringList, damage);
    QFETCH(QStringList, names);
    QFETCH(QString, code);
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::engineOf(server));
    fx.execPrimary(damage);
    Boxes boxes;
    Module1::preparaVerifica();
    QVERIFY(boxes.shown.isEmpty());
    // Once the primary register has been opened, a later failure does not switch the run to the
    // fallback.
    QCOMPARE(Module1::StringaConnessione, Registro::primaryDataSource());
    QCOMPARE(nameList(), names);
    QCOMPARE(Module1::CodiceVerifica, code);
    QCOMPARE(exercise(), "Label3");
}

// Columns as the teachers' tools wrote them, in any case; on the server even
// quoted, so that only a case-blind match finds them.
void TestPreparaVerifica::columnsWithoutRegardToCase()
{
    QFETCH(bool, server);
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::engineOf(server), false);
    // PostgreSQL folds unquoted names to lower case and keeps quoted ones, so the server has
    // IDALUNNO and BLOCCATO in capitals beside nomealunno and nome. The grants come last because
    // dropping a table drops its rights too, and the new tables must exist before they can be
    // granted.
    fx.execPrimary(
        QStringList{
            "DROP TABLE \"elencoALunni5°Attuale\"", "DROP TABLE Verifiche",
            "CREATE TABLE \"elencoALunni5°Attuale\" (\"IDALUNNO\" INTEGER, nomealunno TEXT)",
            "INSERT INTO \"elencoALunni5°Attuale\" VALUES (9, 'Niccolò Ça')",
            "CREATE TABLE Verifiche (idverifica INTEGER, NOME TEXT, Pagina INTEGER, "
            "NUMERO INTEGER, \"BLOCCATO\" BOOLEAN, Classe TEXT)",
            "INSERT INTO Verifiche VALUES (312, 'Catasto', 120, 4, FALSE, '5A')"} +
        granted(server, QStringLiteral("\"elencoALunni5°Attuale\", Verifiche")));
    Boxes boxes;
    Module1::preparaVerifica();
    QVERIFY(boxes.shown.isEmpty());
    QCOMPARE(nameList(), QStringList({"ospite|0", "Niccolò Ça|9"}));
    // The caption is put together from NOME, Pagina and NUMERO, so it proves that columns in three
    // different spellings were found.
    QCOMPARE(exercise(), "Catasto pag 120 n 4");
}

VUVA_TEST_MAIN(TestPreparaVerifica)
#include "tst_preparaverifica.moc"
