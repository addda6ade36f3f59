// The registro command as a teacher or a technician types it: its command
// line, and the verbs that read and change a register, on both engines; and
// the student's program's own command line.
#include "cli/command.h"
#include "register/location.h"
#include "register/registro.h"
#include "tests/register/pgserver.h"
#include "tests/support/coretestmain.h"
#include "tests/teacher/registrorun.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using Run = RegistroRun;

// registro on a terminal of its own (util-linux script), the teacher typing `typed`.
Run onATerminal(const QStringList &args, const QByteArray &typed)
{
    // script takes the command as one string for a shell, so each argument goes in single quotes.
    // A quote inside closes them, adds an escaped quote and opens them again: D'Angelo becomes
    // 'D'\''Angelo'.
    QStringList quoted;
    for (const QString &a : args)
        quoted << u'\'' + QString(a).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
    QProcess p;
    // -q leaves out script's own messages, -e passes on the exit status of registro, and the
    // typescript goes to /dev/null.
    p.start(QStringLiteral("script"),
            {QStringLiteral("-qec"), QStringLiteral(VUVA_REGISTRO) + u' ' + quoted.join(u' '),
             QStringLiteral("/dev/null")});
    p.write(typed);
    // Closing the channel ends the input after `typed`, so a further question cannot wait for an
    // answer that will not come.
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        return {};
    // The error text stays empty: on a terminal both streams of registro arrive together, so
    // callers look for messages in the output.
    return {p.exitCode(), p.readAllStandardOutput(), {}};
}

// Every verb, from the command's own table.
QStringList verbNames()
{
    QStringList names;
    for (const auto &verb : Cli::verbs())
        names << verb->name;
    return names;
}

} // namespace

// Runs the built programs as separate processes and judges them by exit status, output and what
// the register then holds. The server and the temporary folder are shared by all the tests, but
// each scenario makes its own register with demoRegister, so no test counts another's rows.
class TestRegistroCommand : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Ends the server while the temporary folder still exists, since that lasts as long as the
    // test object.
    void cleanupTestCase() { server.reset(); }

    void commandLine_data();
    void commandLine();
    void helpFitsAndExamplesSurviveTheShell();
    void teacherVerbs_data();
    void teacherVerbs();
    // Qt Test finds a test's rows by the name with _data added, so each test that runs on both
    // engines needs its own slot, here passing on to the shared one.
    void oldRegisterGetsItsIndex_data() { teacherVerbs_data(); }
    void oldRegisterGetsItsIndex();
    void reopenKeepsTheEarlierAttempt_data() { teacherVerbs_data(); }
    void reopenKeepsTheEarlierAttempt();
    void installTest();
    void studentProgramCommandLine_data();
    void studentProgramCommandLine();

private:
    std::unique_ptr<PgServer> server;
    std::unique_ptr<QTemporaryDir> dir;
    // A demo register on either engine, as registro's FILE argument.
    QString demoRegister(bool onServer);
    QString path(const char *name) const { return dir->filePath(QString::fromLatin1(name)); }
};

// A failure here makes Qt Test skip the tests, so they may use both pointers without checking
// them.
void TestRegistroCommand::initTestCase()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    server = std::make_unique<PgServer>();
    QVERIFY2(server->start(), qPrintable(server->error()));
}

// Ends the whole run with qFatal when no register can be made: QVERIFY and QCOMPARE return without
// a value, which a function returning a QString cannot do.
QString TestRegistroCommand::demoRegister(bool onServer)
{
    if (onServer) {
        const QString database = server->createRegister(true);
        if (database.isEmpty())
            qFatal("register on the server: %s", qPrintable(server->error()));
        return server->adminUri(database);
    }
    // Numbers the files demo1.mdb, demo2.mdb and so on across all the tests, so a call does not
    // meet the register of an earlier one.
    static int count = 0;
    const QString file = dir->filePath(QStringLiteral("demo%1.mdb").arg(++count));
    const Run made = registro({QStringLiteral("create"), file, QStringLiteral("--demo")});
    if (made.status != 0)
        qFatal("registro create: %s", qPrintable(made.err));
    return file;
}

// Status 2 means the line itself is refused, 1 that a well-formed line could not be carried out.
// No r.mdb is made for these rows, so the ones naming it must be refused before a register is
// needed.
void TestRegistroCommand::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // a pattern the output matches
    QTest::addColumn<QString>("err"); // the one line on stderr, in part

    const QString none;
    // The dot also matches line ends in these patterns, so .* spans the lines between the usage
    // and the entry for reset.
    QTest::newRow("help") << QStringList{"--help"} << 0
                          << "^uso: registro VERBO.*\\n  reset FILE ID ALUNNO \\[--yes\\]\\n"
                          << none;
    QTest::newRow("version") << QStringList{"--version"} << 0 << "^registro \\d+\\.\\d+\\.\\d+\\n$"
                             << none;
    QTest::newRow("a verb's help")
        << QStringList{"results", "-h"} << 0 << "^uso: registro results FILE ID" << none;
    QTest::newRow("help wins over a bad line")
        << QStringList{"reset", "--bogus", "--help"} << 0 << "--yes" << none;
    QTest::newRow("no verb") << QStringList{} << 2 << none << "uso: registro VERBO";
    QTest::newRow("unknown verb") << QStringList{"cancella"} << 2 << none
                                  << "registro: verbo sconosciuto cancella";
    QTest::newRow("unknown option") << QStringList{"list-tests", "r.mdb", "--bogus"} << 2 << none
                                    << "registro list-tests: opzione sconosciuta --bogus";
    QTest::newRow("unknown short option")
        << QStringList{"class", "-x", "r.mdb"} << 2 << none << "opzione sconosciuta -x";
    QTest::newRow("a value missing, as an unquoted ; leaves it")
        << QStringList{"results", "r.mdb", "312", "--separator"} << 2 << none
        << "registro results: --separator vuole un valore";
    QTest::newRow("an argument missing") << QStringList{"reset", "r.mdb", "312"} << 2 << none
                                         << "registro reset: uso: registro reset FILE ID ALUNNO";
    QTest::newRow("an argument too many")
        << QStringList{"class", "r.mdb", "di", "troppo"} << 2 << none << "uso: registro class FILE";
    QTest::newRow("a code of four digits")
        << QStringList{"add-test", "r.mdb", "3120", "Nome", "1", "1"} << 2 << none
        << "non è di tre cifre";
    // Three digits are not enough: the first may not be zero.
    QTest::newRow("a code with a leading zero")
        << QStringList{"add-test", "r.mdb", "012", "Nome", "1", "1"} << 2 << none
        << "\"012\" non è di tre cifre";
    // The line is well formed, so this is status 1. That the folder was not made is checked at the
    // end of commandLine.
    QTest::newRow("a folder that does not exist is not made")
        << QStringList{"create", "/nonexistent/dir/x.mdb"} << 1 << none
        << "la cartella «/nonexistent/dir» non esiste";
    QTest::newRow("no terminal to confirm on")
        << QStringList{"reset", "r.mdb", "312", "101"} << 2 << none << "--yes";
}

void TestRegistroCommand::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run run = registro(args);
    QCOMPARE(run.status, status);
    if (!out.isEmpty())
        QVERIFY2(QRegularExpression(out, QRegularExpression::DotMatchesEverythingOption)
                     .match(run.text())
                     .hasMatch(),
                 qPrintable(run.text()));
    // Where no error is expected, stderr must be empty. Where one is, stdout must be empty, so
    // that a message does not end up in a file meant for results.
    if (err.isEmpty()) {
        QCOMPARE(run.err, QString());
    } else {
        QVERIFY2(run.err.startsWith(err) || run.err.contains(err), qPrintable(run.err));
        QVERIFY2(run.text().isEmpty(), qPrintable(run.text()));
    }
    // Checked after every row, not just the one that names the folder.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/nonexistent")));
}

// Every help reads in 80 columns, and every example, pasted into a shell,
// reaches registro with each option's value.
void TestRegistroCommand::helpFitsAndExamplesSurviveTheShell()
{
    const QStringList verbs = verbNames();
    QStringList helps{registro({QStringLiteral("--help")}).text()};
    for (const QString &verb : verbs) {
        const Run run = registro({verb, QStringLiteral("--help")});
        QCOMPARE(run.status, 0);
        // The general help must list the verb at the start of a line, indented by two spaces. The
        // space after the name stops a longer verb with the same beginning from passing for it.
        QVERIFY2(helps.first().contains(QStringLiteral("\n  ") + verb + u' '), qPrintable(verb));
        helps << run.text();
    }
    QStringList examples;
    for (const QString &help : helps) {
        // Starts afresh for each help: only lines below its own "Esempi:" count, so usage lines
        // that also begin with registro are not taken for examples.
        bool inExamples = false;
        for (const QString &line : help.split(u'\n')) {
            QVERIFY2(line.size() <= 80, qPrintable(line));
            if (line == QLatin1String("Esempi:"))
                inExamples = true;
            else if (inExamples && line.startsWith(QLatin1String("  registro ")))
                examples << line.trimmed();
        }
    }
    // A total over all the helps. It also keeps the loop below from passing with no examples at
    // all.
    QVERIFY(examples.size() >= verbs.size());
    // The options that take a value. One added to the command has to be added here for its
    // examples to be checked.
    const QStringList valued = {"--separator", "--first-code", "--from"};
    for (const QString &example : examples) {
        // The shell parses the line; a stand-in registro records what it got.
        QProcess sh;
        sh.setWorkingDirectory(dir->path());
        // A shell function named registro prints each argument as <argument>. The example is cut
        // at its first >, so a redirection is not carried out and the printed arguments stay on
        // stdout.
        sh.start(QStringLiteral("sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("registro() { for a in \"$@\"; do printf '<%s>' \"$a\"; done; "
                                 "echo; }\n") +
                      QString(example).section(u'>', 0, 0)});
        QVERIFY(sh.waitForFinished());
        QCOMPARE(sh.exitCode(), 0);
        QCOMPARE(sh.readAllStandardError(), QByteArray());
        // The output ends in a line end, so the last section is empty and -2 is the last full
        // line.
        const QString got = QString::fromUtf8(sh.readAllStandardOutput()).section(u'\n', -2, -2);
        // Drops the outer < and > and splits between the arguments: <results><r.mdb><312> gives
        // results, r.mdb and 312.
        QStringList args = got.mid(1, got.size() - 2).split(QStringLiteral("><"));
        QVERIFY2(verbs.contains(args.value(0)), qPrintable(example));
        // An unquoted ; after --separator would end the command there and leave the option last,
        // without a value.
        for (qsizetype i = 0; i < args.size(); ++i)
            if (valued.contains(args[i]))
                QVERIFY2(i + 1 < args.size() && !args[i + 1].isEmpty(), qPrintable(example));
    }
}

void TestRegistroCommand::teacherVerbs_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

// One scenario in which each step relies on the rows the earlier ones left: three results at
// first, three after each refusal, then two, then one.
void TestRegistroCommand::teacherVerbs()
{
    QFETCH(bool, onServer);
    const QString file = demoRegister(onServer);

    Run run = registro({QStringLiteral("list-tests"), file});
    QCOMPARE(run.status, 0);
    // The whole text is compared, tabs included, so both engines must give the same order and
    // wording. The last field appears only for the test that has it.
    QCOMPARE(run.text(),
             QStringLiteral("312\tsbloccata\tCatasto dei terreni: terreni, proprietari, comuni e "
                            "colture pag 120 n 4\n"
                            "313\tbloccata\tBiblioteca scolastica: libri, autori e prestiti pag "
                            "124 n 7\tpacchetto\n"
                            "314\tsbloccata\tNoleggio di biciclette: mezzi, clienti e noleggi pag "
                            "126 n 2\n"));

    run = registro({QStringLiteral("class"), file});
    QCOMPARE(run.status, 0);
    const QStringList lines = run.text().split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 20);
    QCOMPARE(lines.first(), QStringLiteral("101\tRossi Giulia"));
    // A name with an accent shows that the text keeps its encoding from the register to the
    // output.
    QCOMPARE(lines[2], QStringLiteral("103\tBianchi Niccolò"));

    // Three results; only Rossi Giulia's for 312 is to go.
    const auto store = [&](int student, int test) {
        // The fixed date, score and computer are what the question before a reset has to show
        // further down.
        const QString insert =
            QStringLiteral("INSERT INTO Valutazioni (IdAlunno, IdVerifica, Data, Punteggio, "
                           "NumComputer, Soluzione) VALUES (%1, %2, '2008-03-05', 29, '14', '')")
                .arg(student)
                .arg(test);
        // The server's exec takes the database name, the last part of the URI, and returns an
        // empty text on success. A check that fails inside this lambda leaves only the lambda, and
        // the count after the three calls then stops the test.
        if (onServer) {
            QVERIFY2(server->exec(file.section(u'/', -1), {insert}).isEmpty(),
                     qPrintable(server->error()));
        } else {
            Registro::Connection c;
            c.open(Registro::provider() + QStringLiteral("Data Source=") + file);
            c.execute(insert);
        }
    };
    store(101, 312);
    store(101, 313);
    store(102, 312);
    // Counts the lines of both exports less their two headers. With two results for 312 and one
    // for 313 that is 3 + 2 - 2 = 3. It holds as long as a result takes one line, which the empty
    // Soluzione ensures.
    const auto rows = [&] {
        return registro({QStringLiteral("results"), file, QStringLiteral("312")})
                   .text()
                   .count(u'\n') +
               registro({QStringLiteral("results"), file, QStringLiteral("313")}).out.count(u'\n') -
               2;
    };
    QCOMPARE(rows(), 3);

    // No terminal and no --yes: nothing goes.
    run = registro({QStringLiteral("reset"), file, QStringLiteral("312"), QStringLiteral("101")});
    // Started without a terminal, registro cannot ask and answers with 2. A "no" typed on a
    // terminal gives 1.
    QCOMPARE(run.status, 2);
    QCOMPARE(rows(), 3);
    // On a terminal: the result is shown; anything but "s" keeps it.
    run = onATerminal({QStringLiteral("reset"), file, QStringLiteral("312"), QStringLiteral("101")},
                      "n\n");
    QCOMPARE(run.status, 1);
    QVERIFY2(
        run.text().contains(QStringLiteral("verifica 312 di Rossi Giulia (101): punteggio 29 del "
                                           "2008-03-05, computer 14")),
        qPrintable(run.text()));
    QVERIFY2(run.text().contains(QStringLiteral("nulla è stato cancellato")),
             qPrintable(run.text()));
    QCOMPARE(rows(), 3);
    run = onATerminal({QStringLiteral("reset"), file, QStringLiteral("312"), QStringLiteral("101")},
                      "s\n");
    QCOMPARE(run.status, 0);
    // Only one of the three is gone: the same student's result for 313 and the other student's for
    // 312 both stay.
    QCOMPARE(rows(), 2);
    QCOMPARE(registro({QStringLiteral("results"), file, QStringLiteral("312")}).text().count(u'\n'),
             2); // D'Angelo Chiara's is still there
    // Gone: a second reset is refused, --yes or not.
    run = registro({QStringLiteral("reset"), file, QStringLiteral("312"), QStringLiteral("101"),
                    QStringLiteral("--yes")});
    QCOMPARE(run.status, 1);
    QVERIFY2(
        run.err.contains(QStringLiteral("nessun risultato dell'alunno 101 per la verifica 312")),
        qPrintable(run.err));
    run = registro({QStringLiteral("reset"), file, QStringLiteral("313"), QStringLiteral("101"),
                    QStringLiteral("-y")});
    // The short form -y does the work of --yes, without a terminal. What is left is the result of
    // student 102.
    QCOMPARE(run.status, 0);
    QCOMPARE(rows(), 1);
}

// One test's results are read by an index on the test's code: a new register
// has it, and one made before it gets it when a teacher reads it; a teacher
// who may only read (a role that does not own the tables) reads without it.
void TestRegistroCommand::oldRegisterGetsItsIndex()
{
    QFETCH(bool, onServer);
    const QString file = demoRegister(onServer);
    // The last part of the URI without its query: a path ending in /name?options gives name. For a
    // file the value is not used.
    const QString database = file.section(u'/', -1).section(u'?', 0, 0);
    // Returns the values of one column on either engine. The file branch reads the column by the
    // name found, so every statement passed here has to call its result that.
    const auto sql = [&](const QString &statement) {
        if (onServer)
            return server->column(database, statement);
        Registro::Connection c;
        c.open(Registro::provider() + QStringLiteral("Data Source=") + file);
        Registro::RowSet rows;
        rows.open(statement, c);
        QVariantList values;
        for (; !rows.eof(); rows.moveNext())
            values << rows.value(QStringLiteral("found"));
        return values;
    };
    // PostgreSQL folds unquoted names to lower case, while SQLite keeps the statement as it was
    // written, hence the two spellings. The pattern ends at the closing bracket, so an index on
    // further columns does not match.
    const QString indexed =
        onServer ? QStringLiteral("SELECT count(*) AS found FROM pg_indexes WHERE indexname = "
                                  "'valutazioniverifica' AND indexdef LIKE '%(idverifica)'")
                 : QStringLiteral("SELECT count(*) AS found FROM sqlite_master WHERE type = "
                                  "'index' AND name = 'ValutazioniVerifica' AND sql LIKE "
                                  "'%(IdVerifica)'");
    const QString drop = QStringLiteral("DROP INDEX ValutazioniVerifica");
    QCOMPARE(sql(indexed), QVariantList{1});
    if (!onServer) {
        // The read the results make takes it.
        Registro::Connection c;
        c.open(Registro::provider() + QStringLiteral("Data Source=") + file);
        Registro::RowSet plan;
        plan.open(QStringLiteral("EXPLAIN QUERY PLAN SELECT IdAlunno, Data, Punteggio, "
                                 "NumComputer, Soluzione FROM Valutazioni WHERE IdVerifica = 312"),
                  c);
        // SQLite describes each step of a plan in the column detail, which names the index that a
        // search uses.
        QVERIFY2(Registro::toText(plan.value(QStringLiteral("detail")))
                     .contains(QLatin1String("USING INDEX ValutazioniVerifica")),
                 qPrintable(Registro::toText(plan.value(QStringLiteral("detail")))));
        // SQLite refuses to drop an index while a statement on the connection is still reading, so
        // the plan is closed first.
        plan.close();
        c.execute(drop);
    } else {
        // A role belongs to the whole server, not to one database, so this name can be created
        // only once on it. That works because only the server row comes here. The index is dropped
        // first, so the reader meets a register without one.
        QVERIFY2(
            server
                ->exec(database,
                       {drop, QStringLiteral("CREATE ROLE lettore LOGIN"),
                        QStringLiteral("GRANT CONNECT ON DATABASE %1 TO lettore").arg(database),
                        QStringLiteral("GRANT USAGE ON SCHEMA public TO lettore"),
                        QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO "
                                       "lettore")})
                .isEmpty(),
            qPrintable(server->error()));
        const Run read = registro({QStringLiteral("results"),
                                   server->socketUri(QStringLiteral("lettore"), database),
                                   QStringLiteral("312")});
        QVERIFY2(read.status == 0, qPrintable(read.err));
        QVERIFY2(read.out.contains(QLatin1String("Alunno;IdAlunno;")), qPrintable(read.text()));
        // PostgreSQL lets only a table's owner add an index. The reader still gets the results,
        // and no complaint about the index he could not make.
        QCOMPARE(read.err, QString());
    }
    // On the server this also shows that the reader's run left the register unchanged.
    QCOMPARE(sql(indexed), QVariantList{0});

    // The same command run as the owner puts the index back, again without a word on stderr.
    const Run run = registro({QStringLiteral("results"), file, QStringLiteral("312")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(sql(indexed), QVariantList{1});
}

// A second attempt: the first result goes into the history, the student's
// program no longer finds it and stores the new one; the export shows both.
void TestRegistroCommand::reopenKeepsTheEarlierAttempt()
{
    QFETCH(bool, onServer);
    const QString file = demoRegister(onServer);
    const QString database = file.section(u'/', -1);
    // The student's program, as it checks for and stores a result.
    const QString student = Registro::provider() + QStringLiteral("Data Source=") +
                            (onServer ? server->classroomUri(database) : file);
    // The date goes back by the score modulo 7: one day for 29, three for 80. The second attempt
    // is thus dated before the first, and an export that numbered attempts by date would fail.
    const auto sit = [&](int score) {
        Registro::Connection c;
        c.open(student);
        c.execute(QStringLiteral("INSERT INTO Valutazioni (IdALunno, IdVerifica, Data, Punteggio, "
                                 "NumComputer, Soluzione) VALUES (?, ?, ?, ?, ?, ?)"),
                  {101, 312, QDate::currentDate().addDays(-(score % 7)), score,
                   QStringLiteral("14"), QStringLiteral("risposte %1").arg(score)});
    };
    // Asks with the student program's own access whether a result is in the way. The values follow
    // the order in the statement, test first and then student.
    const auto found = [&] {
        Registro::Connection c;
        c.open(student);
        Registro::RowSet rows;
        rows.open(QStringLiteral("SELECT * FROM Valutazioni WHERE IdVerifica = ? AND IdAlunno = ?"),
                  c, {312, 101});
        return !rows.eof();
    };
    // Changes tables with the rights of the register's owner, unlike sit and found, which connect
    // as the classroom does.
    const auto owner = [&](const QString &statement) {
        if (onServer) {
            QCOMPARE(server->exec(database, {statement}), QString());
        } else {
            Registro::Connection c;
            c.open(Registro::provider() + QStringLiteral("Data Source=") + file);
            c.execute(statement);
        }
    };
    // Keeps the header and the lines of Rossi Giulia, each cut to its fourth field and everything
    // from the eleventh on: "29|1" is score 29, attempt 1. The header in the comparison proves
    // that these are the columns meant.
    const auto rossi = [&] {
        QStringList rows;
        for (const QString &line :
             registro({QStringLiteral("results"), file, QStringLiteral("312")})
                 .text()
                 .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            if (line.startsWith(QStringLiteral("Alunno")) ||
                line.startsWith(QStringLiteral("Rossi Giulia")))
                rows << line.section(u';', 3, 3) + u'|' + line.section(u';', 10);
        return rows;
    };
    sit(29);
    QVERIFY(found());
    const QStringList reopen = {QStringLiteral("reopen"), file, QStringLiteral("312"),
                                QStringLiteral("101")};

    // A register older than the history (a server's set-up makes it), and
    // a history the copy cannot go into: nothing moves.
    owner(QStringLiteral("DROP TABLE IF EXISTS ValutazioniPrecedenti"));
    // The table has the right name but lacks the other columns, so the copy fails. The result must
    // then still be in Valutazioni: a reopen may not delete what it has not stored elsewhere.
    owner(QStringLiteral("CREATE TABLE ValutazioniPrecedenti (IdAlunno INTEGER)"));
    Run run = registro(reopen + QStringList{QStringLiteral("--yes")});
    QCOMPARE(run.status, 1);
    QVERIFY(found());
    // The register now has no history at all, so the reopen that succeeds below has to make the
    // table itself.
    owner(QStringLiteral("DROP TABLE ValutazioniPrecedenti"));

    // No terminal and no --yes: nothing moves; on a terminal "s" moves it.
    QCOMPARE(registro(reopen).status, 2);
    run = onATerminal(reopen, "s\n");
    QVERIFY2(run.status == 0, qPrintable(run.text()));
    QVERIFY2(run.text().contains(QStringLiteral("nuovo tentativo concesso")),
             qPrintable(run.text()));
    QVERIFY(!found());
    // The result is no longer where the student's program looks, yet the export still shows it,
    // now read from the history.
    QCOMPARE(rossi(), (QStringList{"Punteggio|Tentativo", "29|1"}));

    // The student sits it again; the new result is stored, the first kept.
    sit(80);
    QVERIFY(found());
    QCOMPARE(rossi(), (QStringList{"Punteggio|Tentativo", "29|1", "80|2"}));
    // Moves the second result as well. The export does not change, since both attempts now come
    // from the history with their numbers kept.
    QCOMPARE(registro(reopen + QStringList{QStringLiteral("-y")}).status, 0);
    QCOMPARE(rossi(), (QStringList{"Punteggio|Tentativo", "29|1", "80|2"}));
    QCOMPARE(registro(reopen + QStringList{QStringLiteral("-y")}).status, 1); // nothing to move

    if (onServer) {
        // The classroom's role sees nothing of the history.
        const QString refused = server->execAs(QStringLiteral("aula"), database,
                                               {QStringLiteral("SELECT * FROM "
                                                               "ValutazioniPrecedenti")});
        // The table was made by the reopen and not by the set-up. PostgreSQL gives other roles no
        // rights on a new table unless they are granted, and the classroom must not gain them
        // along the way.
        QVERIFY2(refused.contains(QStringLiteral("permission denied")), qPrintable(refused));
    }
}

// A school's other tests: a copy of the program under the test's name, which
// runs that test; a link named so does too.
void TestRegistroCommand::installTest()
{
    const QString bin = path("bin");
    QVERIFY(QDir().mkpath(bin));
    const QString program = QStringLiteral(VUVA_PROGRAM);
    Run run = registro({QStringLiteral("install-test"), QStringLiteral("313"), bin,
                        QStringLiteral("--from"), program});
    QCOMPARE(run.status, 0);
    // The name of the copy is the test's code followed by the program's fixed name.
    const QString copy = bin + QStringLiteral("/313ProgettazioneDB");
    QVERIFY(!QFileInfo(copy).isSymLink());
    QVERIFY(QFileInfo(copy).isExecutable());
    QCOMPARE(QFileInfo(copy).size(), QFileInfo(program).size());

    // The link is made by hand, since install-test makes copies only.
    QVERIFY(QFile::link(program, bin + QStringLiteral("/314ProgettazioneDB")));
    for (const char *name : {"313ProgettazioneDB", "314ProgettazioneDB"}) {
        QProcess p;
        p.start(bin + u'/' + QLatin1String(name), {QStringLiteral("--version")});
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 0);
        // The first word of the version is the name the program was started by. For the link that
        // is 314ProgettazioneDB, not the name of the file it leads to.
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).section(u' ', 0, 0),
                 QLatin1String(name));
    }

    // A code of the wrong form is an error of the line, status 2, while an existing copy or a
    // missing folder or program gives 1. The first case needs the copy installed above.
    const struct
    {
        QStringList args;
        int status;
        QString error;
    } refusals[] = {
        {{"install-test", "313", bin, "--from", program}, 1, "esiste già"},
        {{"install-test", "31", bin, "--from", program}, 2, "tre cifre"},
        {{"install-test", "315", path("manca"), "--from", program}, 1, "non esiste"},
        {{"install-test", "315", bin, "--from", path("manca")}, 1, "--from"},
    };
    for (const auto &r : refusals) {
        run = registro(r.args);
        QCOMPARE(run.status, r.status);
        QVERIFY2(run.err.contains(r.error), qPrintable(run.err));
    }
    // Still just the copy and the link: no refusal left a file behind. QDir::System also lists
    // links that lead nowhere, so a broken one would be counted.
    QCOMPARE(QDir(bin).entryList(QDir::Files | QDir::System).size(), 2);
}

void TestRegistroCommand::studentProgramCommandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("help, with no display at all")
        << QStringList{"--help"} << 0 << "uso: 312ProgettazioneDB [--help | --version]\n"
        << "";
    QTest::newRow("version") << QStringList{"-v"} << 0 << "312ProgettazioneDB "
                             << "";
    // The second line of each refusal: the first says what was wrong, this one where to find the
    // usage.
    const QString usage = QStringLiteral("312ProgettazioneDB --help mostra l'uso.\n");
    QTest::newRow("an unknown option")
        << QStringList{"--bogus"} << 2 << ""
        << "312ProgettazioneDB: opzione sconosciuta --bogus\n" + usage;
    QTest::newRow("an argument") << QStringList{"313"} << 2 << ""
                                 << "312ProgettazioneDB: argomento in più 313\n" + usage;
}

// --help and --version print and end, before any window or register; a line
// the program does not know ends it with status 2 and its usage. None of them
// needs a display: there is none here.
void TestRegistroCommand::studentProgramCommandLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    auto env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The platform setting goes too: if the tests ran with one that needs no display, the program
    // would inherit it and could open a window unnoticed.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // This folder is not created, so a register cannot be found under it.
    env.insert(QStringLiteral("REGISTRO_MOUNT_ROOT"), path("nessuno"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VUVA_PROGRAM), args);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), status);
    const QString printed = QString::fromUtf8(p.readAllStandardOutput());
    const QString complained = QString::fromUtf8(p.readAllStandardError());
    // An empty expectation demands that nothing at all is printed. Otherwise only the beginning is
    // compared, so the version number may change freely.
    QVERIFY2(out.isEmpty() ? printed.isEmpty() : printed.startsWith(out), qPrintable(printed));
    QVERIFY2(complained.contains(err) && !complained.contains(QLatin1String("vuva.")),
             qPrintable(complained));
    // The same limit of 80 columns as for the helps of registro.
    for (const QString &line : printed.split(u'\n'))
        QVERIFY2(line.size() <= 80, qPrintable(line));
}

VUVA_CORE_TEST_MAIN(TestRegistroCommand)
#include "tst_registrocommand.moc"
