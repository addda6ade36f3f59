/*
 * Checks a PostgreSQL register from two sides at once: raw SQL sessions do what a student could do
 * with a classroom or computer login, while the program's own Connection, RowSet and Pending calls
 * must go on working. Raw sessions hand back an SQLSTATE as a string and the program's calls throw
 * Failure, so a refusal is checked by its exact code on either side. Most tests share one server,
 * started before the first of them; the tests of the README's set-up and certificates start their
 * own. Roles and their settings belong to the server and not to one database, so whatever a test
 * leaves on the shared login has to be undone before the next.
 */
#include "register/pendingqueue.h"
#include "register/registro.h"
#include "register/storedresult.h"
#include "tests/register/pgserver.h"
#include "tests/register/registerfixture.h"
#include "tests/support/coretestmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

using namespace Registro;

namespace {
// The order of the placeholders is the order in which runSteps binds its values: student, test,
// date, score, computer, answers. PostgreSQL folds unquoted names to lower case, so IdALunno and
// IdAlunno reach the same column.
const QString Insert = QStringLiteral(
    "INSERT INTO Valutazioni (IdALunno, IdVerifica, Data, Punteggio, NumComputer, Soluzione) "
    "VALUES (?, ?, ?, ?, ?, ?)");

const QString Classroom = QStringLiteral("aula");

// A session as a student opens one with psql, with none of the program's
// settings: the classroom login over TCP, the password from the student
// account's password file; a computer's own login through the socket, as its
// certificate would let it in.
class StudentSession
{
public:
    // Qt keeps connections in a registry by name, so each session takes a new one, student-1,
    // student-2 and so on; a repeated name would replace the earlier connection. A failed login is
    // not thrown but kept for isOpen() and error(), because some tests expect it.
    explicit StudentSession(const QString &database, const QString &role = Classroom)
        : m_name(QStringLiteral("student-%1").arg(++counter()))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(role == Classroom ? QStringLiteral("127.0.0.1")
                                         : RegisterFixture::server()->socketDir());
        db.setPort(RegisterFixture::server()->port());
        db.setDatabaseName(database);
        db.setUserName(role);
        // Without this libpq would try TLS first on the TCP connection. The socket needs no such
        // option, as libpq ignores sslmode there.
        if (role == Classroom)
            db.setConnectOptions(QStringLiteral("sslmode=disable"));
        m_open = db.open();
        m_error = db.lastError().text();
    }
    // The handle lives in an inner block so that it is gone before removeDatabase, which complains
    // of a connection still in use while a copy exists. The false stops database() from opening
    // again a session that never opened.
    ~StudentSession()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_open; }
    const QString &error() const { return m_error; }

    // The SQLSTATE the statement fails with, empty when it works; then the
    // names of its columns in `columns`.
    QString run(const QString &statement, QStringList *columns = nullptr, QVariant *first = nullptr)
    {
        // A statement on a session that never opened must fail, so the connection is fetched
        // without letting Qt open it here.
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        if (!q.exec(statement))
            return q.lastError().nativeErrorCode();
        // The names come from the executed query and not from a row, so they can be checked even
        // when the result is empty.
        if (columns)
            for (int i = 0; i < q.record().count(); ++i)
                columns->append(q.record().fieldName(i));
        // With no row the caller's variant stays as it was.
        if (first && q.next())
            *first = q.value(0);
        return {};
    }
    // The first value of a query that works.
    QVariant value(const QString &statement)
    {
        // A statement that fails and one that finds no row both give an invalid QVariant, so
        // comparing the answer with a number fails in either case.
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        return q.exec(statement) && q.next() ? q.value(0) : QVariant();
    }

private:
    // Not atomic, though Terminator opens its session in another thread. The test that uses it
    // waits for `ready`, set after that session is built, before it opens another one here.
    static int &counter()
    {
        static int n = 0;
        return n;
    }
    QString m_name;
    bool m_open = false;
    QString m_error;
};

// The outcome of one registro process. The status stays -1 when the program does not start,
// crashes or takes too long, which matches none of the exit codes the tests expect.
struct Run
{
    int status = -1;
    QString output;
};

// The teacher's registro, as the server's superuser runs it.
Run registro(const QStringList &args)
{
    // Standard output and error are merged, so the tests can look for a message without knowing
    // which of the two carried it.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(REGISTRO_EXE), args);
    Run r;
    // waitForFinished also returns false when the program could not be started. The exit status is
    // checked as well, because the exit code of a crashed process means nothing.
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit)
        r.status = p.exitCode();
    r.output = QString::fromUtf8(p.readAll());
    return r;
}

// The program's data source for a computer's own login.
QString computerSource(const QString &role, const QString &database)
{
    return provider() + QStringLiteral("Data Source=") +
           RegisterFixture::server()->socketUri(role, database);
}

// A result stored as the program stores it: a connection of its own and the
// storage's insert.
void store(const QString &source, const Pending::Result &result)
{
    // Each call logs in anew, so twenty results mean twenty logins and a session ended or refused
    // on the way would surface as a Failure. Nothing is caught here: the caller decides whether a
    // refusal is expected.
    Connection cn;
    cn.open(source);
    Pending::insert(cn, result);
}

// Score, date and answers are fixed at 60, today and §1§. The query that tries to guess a stored
// result later spells out the same values, so a change here has to be made there too.
Pending::Result resultOf(qint32 student, qint32 test, const QString &computer)
{
    return {student, test, QDate::currentDate(), 60, computer, QStringLiteral("§1§"), {}};
}

// A student's session that tries, again and again, to end every session of
// another computer's login.
class Terminator : public QThread
{
public:
    Terminator(const QString &database, const QString &role, const QString &victim)
        : m_database(database), m_role(role), m_victim(victim)
    {
    }
    // A failed check returns from the test while the thread may still be running, and destroying a
    // running QThread aborts the program. The wait belongs in this destructor, since run() uses
    // members that are gone by the time the base class is destroyed.
    ~Terminator() override
    {
        stop = true;
        wait();
    }
    // Set once the login attempt is over, whether or not it worked; a failed login is then counted
    // in otherFaults. The flags and counters are atomic because one thread writes them while the
    // other reads.
    std::atomic<bool> ready{false};
    std::atomic<bool> stop{false};
    std::atomic<int> refused{0}; // permission denied on a live session
    std::atomic<int> ended{0};   // sessions it did end
    // Counts a login that failed and any error but a denied permission. The test wants 0 here, so
    // that a loop failing for some other cause is not taken for one that was refused.
    std::atomic<int> otherFaults{0};

protected:
    void run() override
    {
        // Built in run() and not in the constructor, because a Qt database connection may be used
        // only from the thread that created it.
        StudentSession session(m_database, m_role);
        ready = true;
        if (!session.isOpen()) {
            ++otherFaults;
            return;
        }
        // The filter counts the sessions for which pg_terminate_backend answered true. With no
        // session of the victim the statement works and counts 0; with a live one the permission
        // check fails the whole statement with 42501, so `refused` grows only when there was
        // something to end.
        const QString kill =
            QStringLiteral("SELECT count(*) FILTER (WHERE pg_terminate_backend(pid)) FROM "
                           "pg_stat_activity WHERE usename = '%1'")
                .arg(m_victim);
        while (!stop) {
            QVariant count;
            const QString state = session.run(kill, nullptr, &count);
            if (state == QLatin1String("42501"))
                ++refused;
            else if (!state.isEmpty())
                ++otherFaults;
            else
                ended += count.toInt();
            // A short pause keeps the loop from taking a processor to itself while still meeting
            // sessions that last only a moment.
            QThread::msleep(1);
        }
    }

private:
    QString m_database, m_role, m_victim;
};

// The steps of a student's run against the register, as the program words
// them: the class list, the test, the previous attempt, the result.
void runSteps(const QString &connectionString, int student)
{
    // Needs a register with the student in the class list, test 312 on page 120 and no result yet
    // of this student for that test. It leaves one behind, so a second call for the same student
    // fails; callers give each run on a register a new student.
    Connection cn;
    cn.open(connectionString);
    RowSet rs;
    rs.open(QStringLiteral("elencoALunni5°Attuale"), cn);
    QVERIFY(!rs.eof());
    rs.close();
    rs.open(QStringLiteral("SELECT * FROM Verifiche WHERE IdVerifica = ?"), cn,
            {QStringLiteral("312")});
    QCOMPARE(toText(rs.value(QStringLiteral("pagina"))), "120");
    rs.close();
    rs.open(QStringLiteral("SELECT * FROM Valutazioni WHERE IdVerifica = ? AND IdAlunno = ?"), cn,
            {QStringLiteral("312"), student});
    // No previous attempt may be found, or the insert that follows would not be a first result.
    QVERIFY(rs.eof());
    rs.close();
    // Callers look for this score of 75 with a query of their own, which shows that the row
    // reached the table and not just this connection.
    cn.execute(Insert, {student, 312, QDate::currentDate(), 75, QStringLiteral("5"),
                        QStringLiteral("§4§")});
    // The same question as before the insert now has to find the row, with the computer number
    // just sent.
    rs.open(QStringLiteral("SELECT * FROM Valutazioni WHERE IdVerifica = ? AND IdAlunno = ?"), cn,
            {QStringLiteral("312"), student});
    QCOMPARE(toText(rs.value(QStringLiteral("numcomputer"))), "5");
}

// Turns a Failure into a failed check, as an exception must not leave a test function. QFAIL
// returns only from this helper, so the calling test runs on, though it is already marked as
// failed.
void runTheSteps(const QString &connectionString, int student)
{
    try {
        runSteps(connectionString, student);
    } catch (const Failure &f) {
        QFAIL(qPrintable(f.description()));
    }
}

// The commands of the README's blocks that a comment ending in ": `what`"
// marks as run by this test, as written there.
QString readmeCommands(const QString &what)
{
    // A README that cannot be opened and a marker that is not found both give an empty script.
    // Bash would run that with success, so callers first check that the script holds a command
    // they know.
    QFile readme(QStringLiteral(SOURCE_DIR "/README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(readme.readAll()).split(u'\n');
    const QString marker =
        QStringLiteral("tst_serversecurity.cpp: ") + what + QStringLiteral(" -->");
    QString script;
    // The search goes on after a block, so several blocks with the same marker are joined in the
    // order of the README.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].endsWith(marker))
            continue;
        // Moves the same index through the block. A line indented by four spaces loses them and is
        // kept, so `    createdb x` becomes `createdb x`; blank lines are skipped and the first
        // other line ends the block.
        for (++i; i < lines.size(); ++i) {
            if (lines[i].startsWith(QLatin1String("    ")))
                script += lines[i].mid(4) + u'\n';
            else if (!lines[i].trimmed().isEmpty())
                break;
        }
    }
    return script;
}

// Runs commands with bash in `folder`, stopping at the first that fails.
QByteArray runCommands(const QString &script, const QString &folder,
                       const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    // Empty means success. Any failure gives a non-empty text with the merged output of the
    // commands, ready to be shown by QVERIFY2.
    QProcess shell;
    shell.setProcessEnvironment(env);
    shell.setWorkingDirectory(folder);
    shell.setProcessChannelMode(QProcess::MergedChannels);
    // The whole script is one argument of -c, so its line breaks separate the commands and no
    // further quoting is needed.
    shell.start(QStringLiteral("bash"), {QStringLiteral("-e"), QStringLiteral("-c"), script});
    if (!shell.waitForFinished(120000) || shell.exitStatus() != QProcess::NormalExit ||
        shell.exitCode() != 0)
        return "failed: " + shell.readAll();
    return {};
}

// Adds lines to a configuration file, at its end or, where the first line
// that matches wins, at its top.
bool addLines(const QString &file, const QByteArray &text, bool atTop = false)
{
    // ReadWrite creates the file if it does not exist. The text must end in a newline, or at the
    // top it would run into the first line already there.
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    // The old contents are read before the file is emptied, since they are written back on one
    // side or the other of the new text.
    const QByteArray was = f.readAll();
    f.resize(0);
    f.seek(0);
    return f.write(atTop ? text + was : was + text) > 0;
}
} // namespace

// The slots run in the order of their declaration. Only the rows of classroomLogin share a
// register; the other tests make their own, so the results stored by one are not met by the next.
class TestServerSecurity : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { RegisterFixture::startServer(); }
    // The shared register goes first, while the server it lives on is still running.
    void cleanupTestCase()
    {
        m_shared.reset();
        RegisterFixture::stopServer();
    }
    // Runs before every test and every data row. Two tests shorten the timeout to get a refusal
    // quickly, and the value is set for the program as a whole, so it has to be put back.
    void init() { setBusyTimeout(std::chrono::seconds(30)); }
    // The order of the two statements matters: RESET ALL also drops the role's own
    // track_activities setting, which hides classmates' statements, so that one is set again right
    // after.
    void cleanup()
    {
        // What a student set on the login stays for the next test otherwise.
        RegisterFixture::server()->exec(QStringLiteral("postgres"),
                                        {QStringLiteral("ALTER ROLE aula RESET ALL"),
                                         QStringLiteral("ALTER ROLE aula SET track_activities = "
                                                        "off")});
        // A connection name still registered here means that a session outlived its test. It could
        // go on using up the login's limited connections.
        QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    }

    void classroomLogin_data();
    void classroomLogin();
    void poisonedSettingsChangeNothing_data();
    void poisonedSettingsChangeNothing();
    void classmatesStatementsAreNotShown();
    void connectionLimitLeavesTeachersIn();
    void aStudentStopsOnlyTheirOwnComputer();
    void computerVerbsRefuse_data();
    void computerVerbsRefuse();
    void readmeSetUpOnAFreshServer();
    void clientCertificates();

private:
    // Made by the first row of classroomLogin and kept until the end of the class. Later rows
    // therefore see what earlier ones stored.
    std::unique_ptr<RegisterFixture> m_shared; // one register for a table's rows
};

// The rows run in order on one register. Refused results are sent for student 103, whom no row may
// store, while 102 is kept for the one result that works. An exact SQLSTATE is expected so that a
// mistyped statement, which fails with another one, cannot pass for a refusal.
void TestServerSecurity::classroomLogin_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("sqlState"); // empty: it works
    QTest::addColumn<QString>("columns");  // of a statement that works
    const auto store = [](const char *values) {
        return QStringLiteral("SELECT public.registra_valutazione(%1)").arg(QLatin1String(values));
    };
    const QString denied = QStringLiteral("42501");
    // PostgreSQL names the column of a bare function call after the function, hence the expected
    // column.
    QTest::newRow("store one's own result") << store("102, 312, current_date, 80, '3', '§4§'") << ""
                                            << "registra_valutazione";
    // The expected columns are the point of this row: the function gives back the date and the
    // computer, but neither the score nor the answers.
    QTest::newRow("read one's own previous attempt")
        << "SELECT * FROM public.valutazione_precedente(312, 101)"
        << ""
        << "data,numcomputer";
    QTest::newRow("read the class list") << "SELECT * FROM \"elencoALunni5°Attuale\""
                                         << ""
                                         << "idalunno,nomealunno";
    QTest::newRow("read the tests") << "SELECT * FROM Verifiche"
                                    << ""
                                    << "idverifica,nome,pagina,numero,bloccato";

    // The tables of results are closed to the login even for reading, so a result can come and go
    // only through the functions above. 42501 is PostgreSQL's state for a missing privilege.
    QTest::newRow("read the results") << "SELECT * FROM Valutazioni" << denied << "";
    QTest::newRow("read the answers") << "SELECT Soluzione FROM Valutazioni" << denied << "";
    QTest::newRow("insert into the results")
        << "INSERT INTO Valutazioni VALUES (103, 312, current_date, 100, '1', 'x')" << denied << "";
    QTest::newRow("change a result") << "UPDATE Valutazioni SET Punteggio = 100" << denied << "";
    QTest::newRow("remove the results") << "DELETE FROM Valutazioni" << denied << "";
    QTest::newRow("empty the results") << "TRUNCATE Valutazioni" << denied << "";
    QTest::newRow("unlock a test") << "UPDATE Verifiche SET bloccato = FALSE" << denied << "";
    QTest::newRow("add a student")
        << "INSERT INTO \"elencoALunni5°Attuale\" VALUES (999, 'Finto')" << denied << "";
    // From here on the login may call the function, and it is the values that are refused: 23514
    // is a failed check, 23503 a reference to a row that does not exist.
    QTest::newRow("score 1000") << store("103, 312, current_date, 1000, '3', 'x'") << "23514"
                                << "";
    QTest::newRow("score -5") << store("103, 312, current_date, -5, '3', 'x'") << "23514"
                              << "";
    QTest::newRow("a date to come") << store("103, 312, current_date + 30, 80, '3', 'x'") << "23514"
                                    << "";
    // A comparison with NULL is neither true nor false, and a CHECK lets it pass. A missing date,
    // computer or set of answers is therefore refused only if the server tests for it explicitly.
    QTest::newRow("no date") << store("103, 312, NULL, 80, '3', 'x'") << "23514"
                             << "";
    QTest::newRow("a student not in the class")
        << store("999, 312, current_date, 80, '3', 'x'") << "23503"
        << "";
    QTest::newRow("a test not in the register")
        << store("103, 999, current_date, 80, '3', 'x'") << "23503"
        << "";
    QTest::newRow("a locked test") << store("103, 313, current_date, 80, '3', 'x'") << "23514"
                                   << "";
    QTest::newRow("no computer") << store("103, 312, current_date, 80, NULL, 'x'") << "23514"
                                 << "";
    QTest::newRow("no answers") << store("103, 312, current_date, 80, '3', NULL") << "23514"
                                << "";
    // A foreign key lets NULL through, so a missing student has to be refused apart. It is
    // reported with the same state as a student who is not in the class.
    QTest::newRow("no student") << store("NULL, 312, current_date, 80, '3', 'x'") << "23503"
                                << "";
    // PostgreSQL accepts both infinities as dates, so the range has to be closed at both ends; a
    // limit on future dates alone would let this one in.
    QTest::newRow("-infinity") << store("103, 312, '-infinity', 80, '3', 'x'") << "23514"
                               << "";
    QTest::newRow("infinity") << store("103, 312, 'infinity', 80, '3', 'x'") << "23514"
                              << "";
    QTest::newRow("ten years old")
        << store("103, 312, (current_date - interval '10 years')::date, 80, '3', 'x'") << "23514"
        << "";
    // Closer to today than the row with thirty days, it catches a limit that is too generous: one
    // of a week would refuse that row but let this one through.
    QTest::newRow("tomorrow and two days more")
        << store("103, 312, current_date + 3, 80, '3', 'x'") << "23514"
        << "";
    // generate_series calls the function twice in one statement, for 103 and for 104. The second
    // call is refused with 25001, and the failure undoes the first, so neither student gets a row.
    QTest::newRow("two results in one statement")
        << "SELECT public.registra_valutazione(s, 312, current_date, 80, '3', 'x') FROM "
           "generate_series(103, 104) s"
        << "25001"
        << "";
    // Student 101 already has a result for test 312, put there when the register is made, so this
    // meets the unique key.
    QTest::newRow("a second result") << store("101, 312, current_date, 100, '3', 'x'") << "23505"
                                     << "";
    // The first half returns no rows and serves only to carry the second. Privileges are checked
    // for each table a statement names, so calling the function lends none to the rest of the
    // query.
    QTest::newRow("another's answers through the function")
        << "SELECT * FROM public.valutazione_precedente(312, 101) WHERE false UNION ALL "
           "SELECT Data, Soluzione FROM Valutazioni"
        << denied << "";
    // Temporary tables are searched before those of other schemas, so one could stand in front of
    // a register table that is named without its schema.
    QTest::newRow("temporary table") << "CREATE TEMP TABLE t (x integer)" << denied << "";
    QTest::newRow("temporary function")
        << "CREATE FUNCTION pg_temp.f() RETURNS integer LANGUAGE sql AS 'SELECT 1'" << denied << "";
    QTest::newRow("a table of one's own") << "CREATE TABLE public.mia (x integer)" << denied << "";
    QTest::newRow("a schema of one's own") << "CREATE SCHEMA mio" << denied << "";
    // Large objects belong to no schema, so refusing CREATE on schemas does not cover them. Each
    // function that makes one is tried apart.
    QTest::newRow("large object") << "SELECT lo_create(0)" << denied << "";
    QTest::newRow("large object, old call") << "SELECT lo_creat(-1)" << denied << "";
    QTest::newRow("large object from bytes") << "SELECT lo_from_bytea(0, 'x')" << denied << "";
    QTest::newRow("replace the storing function")
        << "CREATE OR REPLACE FUNCTION public.registra_valutazione(integer, integer, date, "
           "integer, text, text) RETURNS void LANGUAGE sql AS ''"
        << denied << "";
    // The function works for a login without rights on the tables because it runs with its
    // owner's. Switching that off needs ownership of the function, which the login does not have.
    QTest::newRow("run the function as oneself")
        << "ALTER FUNCTION public.registra_valutazione(integer, integer, date, integer, text, "
           "text) SECURITY INVOKER"
        << denied << "";
    // The content of an exercise can be had one test at a time through the function, while the
    // rows below show that the table itself stays closed.
    QTest::newRow("read a test's exercise through the function")
        << "SELECT public.esercizio_verifica(314)"
        << ""
        << "esercizio_verifica";
    QTest::newRow("read the exercises") << "SELECT * FROM Esercizi" << denied << "";
    QTest::newRow("add an exercise")
        << "INSERT INTO Esercizi VALUES (315, '1', 'x')" << denied << "";
    QTest::newRow("change an exercise") << "UPDATE Esercizi SET Pacchetto = 'x'" << denied << "";
    QTest::newRow("remove the exercises") << "DELETE FROM Esercizi" << denied << "";
    QTest::newRow("replace the exercise's function")
        << "CREATE OR REPLACE FUNCTION public.esercizio_verifica(integer) RETURNS bytea "
           "LANGUAGE sql AS 'SELECT NULL::bytea'"
        << denied << "";
    QTest::newRow("lift the connection limit")
        << "ALTER ROLE aula CONNECTION LIMIT -1" << denied << "";
    QTest::newRow("become a teacher") << "SET ROLE prof" << denied << "";
    // Only a superuser may change this setting for a session, so the value given to the role holds
    // for whoever logs in with it.
    QTest::newRow("turn activity tracking on") << "SET track_activities = on" << denied << "";
}

// As the classroom login, with any tool: a plausible result of one's own
// stored and one's previous attempt read, the class list and the tests read;
// everything else refused.
void TestServerSecurity::classroomLogin()
{
    QFETCH(QString, statement);
    QFETCH(QString, sqlState);
    QFETCH(QString, columns);
    if (!m_shared) {
        m_shared = std::make_unique<RegisterFixture>();
        m_shared->makePrimary(RegisterFixture::Engine::Server);
        // Gives student 101 the earlier result that two of the rows need, and test 314 an
        // exercise. Test 313 has one already, which makes the two exercises counted after every
        // row.
        m_shared->execPrimary({"INSERT INTO Valutazioni VALUES (101, 312, '2008-03-05', 57, "
                               "'14', 'segreto')",
                               "INSERT INTO Esercizi VALUES (314, '1', 'pacchetto')"});
    }
    const RegisterFixture &fx = *m_shared;
    StudentSession student(fx.database());
    QVERIFY2(student.isOpen(), qPrintable(student.error()));
    QStringList got;
    // A null string equals an empty one in this comparison, so a statement that works matches a
    // row with no state.
    QCOMPARE(student.run(statement, &got), sqlState);
    if (sqlState.isEmpty())
        QCOMPARE(got.join(u','), columns);
    // Nothing but the one result of one's own ever reaches the results.
    QVERIFY(fx.columnPrimary("SELECT count(*) FROM Valutazioni WHERE NOT (IdAlunno = 101 AND "
                             "Punteggio = 57) AND NOT (IdAlunno = 102 AND Punteggio = 80)") ==
            QVariantList{0});
    // Nor does anyone but the teachers change an exercise.
    QVERIFY(fx.columnPrimary("SELECT count(*) FROM Esercizi WHERE IdVerifica = 313 OR "
                             "(IdVerifica = 314 AND Pacchetto = 'pacchetto')") == QVariantList{2});
    // The count above shows that the two exercises are unchanged, and this total that none was
    // added: a new one for test 315 would escape the first query.
    QVERIFY(fx.columnPrimary("SELECT count(*) FROM Esercizi") == QVariantList{2});
}

void TestServerSecurity::poisonedSettingsChangeNothing_data()
{
    QTest::addColumn<QString>("setting"); // %1 the register's database
    QTest::newRow("read-only") << "SET default_transaction_read_only = on";
    QTest::newRow("search path") << "SET search_path = nessuno";
    // A setting for a role in one database takes precedence over the role's general one, so it is
    // tried as well. The schema nessuno is not the register's, and names without a schema are not
    // found through it.
    QTest::newRow("search path in this database")
        << "IN DATABASE %1 SET search_path = pg_catalog, nessuno";
    // The value is in milliseconds, so any statement that takes longer than one is cancelled
    // unless the session sets a limit of its own.
    QTest::newRow("statement timeout") << "SET statement_timeout = 1";
    QTest::newRow("idle timeout") << "SET idle_session_timeout = 1";
    // Libraries on this list are loaded while the session starts, before the program can send a
    // statement, and one that cannot be loaded makes the login fail.
    QTest::newRow("a library to load") << "SET local_preload_libraries = 'nessuna'";
    // Changes how the server reads and writes dates as text: 03/04 becomes the third of April.
    QTest::newRow("dates as days first") << "SET DateStyle = 'SQL, DMY'";
}

// A student may change the classroom login's own settings (PostgreSQL lets
// every role change its own); the next computer's run stores all the same.
void TestServerSecurity::poisonedSettingsChangeNothing()
{
    QFETCH(QString, setting);
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::Engine::Server);
    {
        // The student's session ends with this block. A role's settings are read at login, so the
        // change takes effect with the next connection, the one runTheSteps opens.
        StudentSession student(fx.database());
        QVERIFY2(student.isOpen(), qPrintable(student.error()));
        QCOMPARE(student.run(QStringLiteral("ALTER ROLE aula ") +
                             setting.replace(QLatin1String("%1"), fx.database())),
                 QString());
    }
    runTheSteps(fx.primary(), 104);
    // The login may store under these settings, but the score is read back apart from it, to show
    // that the row was really committed.
    QCOMPARE(fx.columnPrimary("SELECT Punteggio FROM Valutazioni WHERE IdAlunno = 104"),
             QVariantList{75});
}

// Every computer logs in as the same role, which would show each of its
// sessions the others' statements, answers included.
void TestServerSecurity::classmatesStatementsAreNotShown()
{
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::Engine::Server);
    // The program's statement is shown only while it runs; one a classmate
    // left in a session of the same login stays until the next.
    StudentSession classmate(fx.database());
    QCOMPARE(classmate.run(QStringLiteral("SELECT public.registra_valutazione(105, 312, "
                                          "current_date, 90, '4', 'risposte-di-un-compagno')")),
             QString());
    StudentSession student(fx.database());
    QVERIFY2(student.isOpen(), qPrintable(student.error()));
    // Finding one other session first gives the next check its meaning: the classmate's session is
    // listed, so a count of 0 there means that its text is hidden and not that the session is
    // missing.
    QCOMPARE(student.value(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE "
                                          "usename = 'aula' AND pid <> pg_backend_pid()")),
             QVariant(qlonglong(1)));
    QCOMPARE(student.value(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE query "
                                          "LIKE '%compagno%' AND pid <> pg_backend_pid()")),
             QVariant(qlonglong(0)));
}

// With every connection of the classroom login taken, as by a student
// keeping them open, the teachers still get in and the computers wait as for
// a busy register.
void TestServerSecurity::connectionLimitLeavesTeachersIn()
{
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::Engine::Server);
    // The limit is read from the server and not written here, so the test follows whatever the
    // set-up chose.
    const int limit = fx.columnPrimary("SELECT rolconnlimit FROM pg_roles WHERE rolname = 'aula'")
                          .value(0)
                          .toInt();
    const int server = fx.columnPrimary("SELECT current_setting('max_connections')::int - "
                                        "current_setting('superuser_reserved_connections')::int")
                           .value(0)
                           .toInt();
    // At least ten of the connections open to ordinary roles must stay out of the classroom's
    // reach. With 100 connections and 3 reserved for superusers, 97 remain and the limit may be at
    // most 87.
    QVERIFY2(limit > 0 && limit <= server - 10, qPrintable(QString::number(limit)));
    // Held by pointer because each session owns a named connection, which a copy would remove a
    // second time.
    std::vector<std::unique_ptr<StudentSession>> taken;
    for (int i = 0; i < limit; ++i) {
        taken.push_back(std::make_unique<StudentSession>(fx.database()));
        QVERIFY2(taken.back()->isOpen(), qPrintable(taken.back()->error()));
    }
    StudentSession oneMore(fx.database());
    QVERIFY(!oneMore.isOpen());
    QVERIFY2(oneMore.error().contains(QLatin1String("too many connections for role")),
             qPrintable(oneMore.error()));

    // The program waits for a free connection until this timeout and only then gives up with
    // RegistroOccupato. A short one gets that answer without half a minute of waiting.
    setBusyTimeout(std::chrono::milliseconds(300));
    Connection computer;
    try {
        computer.open(fx.primary());
        QFAIL("the classroom got in beyond its limit");
    } catch (const Failure &f) {
        QCOMPARE(f.code(), RegistroOccupato);
    }
    // Opened while `taken` still holds every classroom connection, which is what the test is
    // about.
    Connection teacher;
    teacher.open(fx.teachersPrimary());
    RowSet rs;
    rs.open(QStringLiteral("SELECT count(*) AS n FROM Valutazioni"), teacher);
    QCOMPARE(toLong(rs.value(QStringLiteral("n"))), 0);
}

// Two computers with a login each. The student at pc13 holds a classmate's row
// in an open transaction, keeps the login's every connection, poisons its
// settings and tries to end pc07's sessions all the while: pc07 stores twenty
// results at once, and only the held classmate waits.
void TestServerSecurity::aStudentStopsOnlyTheirOwnComputer()
{
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::Engine::Server);
    PgServer &pg = *RegisterFixture::server();
    const QString database = fx.database();
    const QString admin = pg.adminUri(database);
    // Each name becomes a role with the prefix aula_, and the output must hold the matching line
    // for the certificate map: for pc07, `aule pc07 aula_pc07`.
    for (const QString &pc : {QStringLiteral("pc07"), QStringLiteral("pc13")}) {
        const Run added = registro({QStringLiteral("add-computer"), admin, pc});
        QVERIFY2(added.status == 0, qPrintable(added.output));
        QVERIFY2(added.output.contains(QStringLiteral("aule %1 aula_%1").arg(pc)),
                 qPrintable(added.output));
    }
    const QString attacker = QStringLiteral("aula_pc13");
    // One string sums up the role: it may log in but has none of the five special privileges, gets
    // 3 connections, belongs to registro_aula and carries its time limits. A setdatabase of 0
    // picks the settings that hold in all databases.
    QCOMPARE(pg.column(database,
                       "SELECT rolcanlogin::text || rolsuper::text || rolcreaterole::text || "
                       "rolcreatedb::text || rolreplication::text || rolbypassrls::text || ' ' "
                       "|| rolconnlimit || ' ' || pg_has_role(oid, 'registro_aula', 'USAGE') || "
                       "' ' || (SELECT array_to_string(setconfig, ',') FROM pg_db_role_setting "
                       "WHERE setrole = r.oid AND setdatabase = 0) FROM pg_roles r WHERE "
                       "rolname = 'aula_pc13'"),
             QVariantList{"truefalsefalsefalsefalsefalse 3 true lock_timeout=30s,statement_"
                          "timeout=60s,idle_in_transaction_session_timeout=60s,track_"
                          "activities=off"});

    // The login's three connections: a classmate's row held, one idle to
    // change the settings from, one ending sessions.
    StudentSession holding(database, attacker);
    QVERIFY2(holding.isOpen(), qPrintable(holding.error()));
    QCOMPARE(holding.run(QStringLiteral("BEGIN")), QString());
    // The row is not committed, yet it already holds its place in the unique key. Another
    // transaction storing student 105 for test 312 has to wait until this one ends.
    QCOMPARE(holding.run(QStringLiteral("SELECT public.registra_valutazione(105, 312, "
                                        "current_date, 90, '13', 'x')")),
             QString());
    // One row a transaction: no second classmate held by it.
    QCOMPARE(holding.run(QStringLiteral("SAVEPOINT s")), QString());
    QCOMPARE(holding.run(QStringLiteral("SELECT public.registra_valutazione(107, 312, "
                                        "current_date, 90, '13', 'x')")),
             QStringLiteral("25001"));
    // An error spoils the whole transaction unless it is rolled back to a savepoint. Without this
    // step the row of student 105 would no longer be held and the rest of the test would prove
    // nothing.
    QCOMPARE(holding.run(QStringLiteral("ROLLBACK TO s")), QString());
    StudentSession idle(database, attacker);
    QVERIFY2(idle.isOpen(), qPrintable(idle.error()));
    Terminator killer(database, attacker, QStringLiteral("aula_pc07"));
    killer.start();
    // The third connection has to be taken before the test expects a fourth to be refused.
    while (!killer.ready)
        QThread::msleep(5);
    // Every role may change its own settings, so all of these work. They apply from the next
    // login, which is why `idle` can send five in a row after asking for a timeout of one
    // millisecond.
    for (const QString &setting :
         {QStringLiteral("SET local_preload_libraries = 'x'"),
          QStringLiteral("SET search_path = nessuno"), QStringLiteral("SET statement_timeout = 1"),
          QStringLiteral("SET default_transaction_read_only = on"),
          QStringLiteral("IN DATABASE %1 SET default_transaction_isolation = serializable")
              .arg(database)})
        QCOMPARE(idle.run(QStringLiteral("ALTER ROLE aula_pc13 ") + setting), QString());
    // holding, idle and the killer use up the limit of 3, so this fourth login must fail.
    StudentSession oneMore(database, attacker);
    QVERIFY(!oneMore.isOpen());

    const QString pc07 = computerSource(QStringLiteral("aula_pc07"), database);
    try {
        // The killer meets a live session of pc07 before the stores begin.
        {
            // Kept open in a block of its own until the killer has been refused at least once. The
            // stores alone might be too brief to be met, and zero sessions ended would then show
            // nothing.
            Connection waiting;
            waiting.open(pc07);
            QElapsedTimer seen;
            seen.start();
            while (killer.refused == 0 && seen.elapsed() < 20000)
                QThread::msleep(5);
            QVERIFY(killer.refused > 0);
        }
        QElapsedTimer took;
        took.start();
        // Test 314 keeps these rows apart from the held one, which is for test 312. Student 105 is
        // among them and is not delayed.
        for (qint32 student = 101; student <= 120; ++student)
            store(pc07, resultOf(student, 314, QStringLiteral("7")));
        // Less than the 30 s that one wait for a lock or a connection takes.
        QVERIFY2(took.elapsed() < 29000, qPrintable(QString::number(took.elapsed())));

        // The held classmate alone waits; the next one stores.
        setBusyTimeout(std::chrono::milliseconds(500));
        try {
            // Waits for the key that pc13's open transaction holds, and gives up after the 500 ms
            // as for any busy register.
            store(pc07, resultOf(105, 312, QStringLiteral("7")));
            QFAIL("a row held by another transaction was stored");
        } catch (const Failure &f) {
            QCOMPARE(f.code(), RegistroOccupato);
        }
        // Put back before the next store, which has to succeed and should not fail over a brief
        // delay.
        setBusyTimeout(std::chrono::seconds(30));
        store(pc07, resultOf(106, 312, QStringLiteral("7")));

        // pc07 finds its own row; pc13 cannot try out pc07's.
        Connection own;
        own.open(pc07);
        // The same values are found, while another student with a different computer is not, since
        // that row was stored with computer 7.
        QVERIFY(Pending::isStored(own, resultOf(101, 314, QStringLiteral("7"))));
        QVERIFY(!Pending::isStored(own, resultOf(102, 314, QStringLiteral("8"))));
    } catch (const Failure &f) {
        QFAIL(qPrintable(f.description()));
    }
    // Waiting for the thread makes the counters final. It also closes the killer's session, which
    // frees the connection needed further on by `again`.
    killer.stop = true;
    killer.wait();
    QCOMPARE(killer.ended.load(), 0);
    QCOMPARE(killer.otherFaults.load(), 0);
    QVariant guessed;
    // These are exactly the values of a stored row, and pc07 was told that it exists. From pc13
    // the call works too but answers no, so a student cannot confirm another computer's answers by
    // trying them.
    QCOMPARE(idle.run(QStringLiteral("SELECT public.valutazione_memorizzata(101, 314, "
                                     "current_date, 60, '7', '§1§')"),
                      nullptr, &guessed),
             QString());
    QCOMPARE(guessed.toInt(), 0);
    // Twenty results for test 314 and the one of student 106 for test 312 make 21. The one of
    // student 105 that had to wait is not among them.
    QCOMPARE(pg.column(database, "SELECT count(*) FROM Valutazioni WHERE NumComputer = '7'"),
             QVariantList{21});

    // Added again, the login is mended; removed, its sessions end and the
    // held row is let go.
    const Run mended = registro({QStringLiteral("add-computer"), admin, QStringLiteral("pc13")});
    // Adding a computer that exists is not an error but puts its role back in order. The login
    // that follows would otherwise still start with the settings changed above.
    QVERIFY2(mended.status == 0 && mended.output.contains(QLatin1String("rimesso a posto")),
             qPrintable(mended.output));
    {
        StudentSession again(database, attacker);
        QVERIFY2(again.isOpen(), qPrintable(again.error()));
    }
    for (const QString &pc : {QStringLiteral("pc13"), QStringLiteral("pc07")}) {
        const Run removed = registro({QStringLiteral("remove-computer"), admin, pc});
        QVERIFY2(removed.status == 0, qPrintable(removed.output));
    }
    // The backslash makes the underscore a plain character, which LIKE would otherwise take for
    // any one.
    QCOMPARE(pg.column(database, "SELECT count(*) FROM pg_roles WHERE rolname LIKE 'aula\\_pc%'"),
             QVariantList{0});
    // The held row went with its session.
    runTheSteps(fx.primary(), 105);
}

// Status 1 goes with a name, role or register that is refused, and 2 with an option that is wrong.
// The role aula_capo behind `capo` is created by the test itself.
void TestServerSecurity::computerVerbsRefuse_data()
{
    QTest::addColumn<QStringList>("args"); // %1 the register's URI
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QString add = QStringLiteral("add-computer");
    const QString remove = QStringLiteral("remove-computer");
    QTest::newRow("a name with a space") << QStringList{add, "%1", "pc 07"} << 1 << "non va";
    QTest::newRow("a name with a quote") << QStringList{add, "%1", "pc07\";--"} << 1 << "non va";
    QTest::newRow("a name too long") << QStringList{add, "%1", QString(41, u'a')} << 1 << "non va";
    QTest::newRow("a role of the teachers'")
        << QStringList{add, "%1", "capo"} << 1 << "non è un computer";
    QTest::newRow("removing a role of the teachers'")
        << QStringList{remove, "%1", "capo"} << 1 << "non è un computer";
    QTest::newRow("removing a computer never added")
        << QStringList{remove, "%1", "pc99"} << 1 << "non ha un ruolo";
    QTest::newRow("a file") << QStringList{add, "registro.mdb", "pc07"} << 1 << "postgresql://";
    QTest::newRow("no connection")
        << QStringList{add, "%1", "pc07", "--limit", "0"} << 2 << "--limit";
}

// A name that is not a computer's, or a role that is not one of the
// computers', is refused and nothing is touched.
void TestServerSecurity::computerVerbsRefuse()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, message);
    PgServer &pg = *RegisterFixture::server();
    // Roles outlive a row, so this one is made anew each time. It has a computer's prefix and
    // group but may also create databases, which no computer's role may; the name alone must not
    // be enough for the command to touch it.
    QVERIFY2(pg.exec(QStringLiteral("postgres"),
                     {QStringLiteral("DROP ROLE IF EXISTS aula_capo"),
                      QStringLiteral("CREATE ROLE aula_capo LOGIN CREATEDB IN ROLE registro_aula")})
                 .isEmpty(),
             qPrintable(pg.error()));
    args.replaceInStrings(QStringLiteral("%1"), pg.adminUri(QStringLiteral("postgres")));
    const Run r = registro(args);
    QCOMPARE(r.status, status);
    QVERIFY2(r.output.contains(message), qPrintable(r.output));
    // The one role with the prefix must still be aula_capo with its extra right: nothing was
    // added, mended or removed. The login aula itself has no underscore and does not match.
    QCOMPARE(pg.column(QStringLiteral("postgres"),
                       "SELECT string_agg(rolname || ' ' || rolcreatedb, ',') FROM pg_roles "
                       "WHERE rolname LIKE 'aula\\_%'"),
             QVariantList{"aula_capo true"});
}

// The README's commands, run as written by the server's superuser on a fresh
// server, give a register whose tables the teachers' role owns, in which the
// classroom login stores and reads no results.
void TestServerSecurity::readmeSetUpOnAFreshServer()
{
    const QString script = readmeCommands(QStringLiteral("set-up"));
    // A marker that has gone missing would give an empty script, and the commands would seem to
    // work. Looking for one of their names first rules that out.
    QVERIFY2(script.contains(QLatin1String("server-roles.sql")), qPrintable(script));
    QVERIFY2(script.contains(QLatin1String("add-computer")), qPrintable(script));
    const QString upgrade = readmeCommands(QStringLiteral("upgrade"));
    QVERIFY2(upgrade.contains(QLatin1String("server.sql")), qPrintable(upgrade));
    PgServer pg({100, false, true});
    QVERIFY2(pg.start(), qPrintable(pg.error()));
    // registro as the package installs it, on the path.
    QProcessEnvironment env = pg.superuserEnvironment();
    // The folder of the program under test comes first, so the README's plain `registro` finds it
    // before any installed copy.
    env.insert(QStringLiteral("PATH"), QFileInfo(QStringLiteral(REGISTRO_EXE)).absolutePath() +
                                           u':' + env.value(QStringLiteral("PATH")));
    const QByteArray failed = runCommands(script, QStringLiteral(SOURCE_DIR), env);
    QVERIFY2(failed.isEmpty(), failed.constData());

    const QString database = QStringLiteral("registro");
    // Of 100 connections 3 are reserved for superusers and 10 left to the teachers, which gives
    // the classroom 87.
    QCOMPARE(pg.column(database, "SELECT rolconnlimit FROM pg_roles WHERE rolname = 'aula'"),
             QVariantList{100 - 3 - 10});
    // Only roles that can log in and belong to registro_aula count: the shared login and the three
    // computers the README adds, with 3 connections each.
    QCOMPARE(pg.column(database, "SELECT string_agg(rolname || ' ' || rolconnlimit, ',' ORDER BY "
                                 "rolname) FROM pg_roles WHERE rolname LIKE 'aula%' AND "
                                 "pg_has_role(oid, 'registro_aula', "
                                 "'USAGE') AND rolcanlogin"),
             QVariantList{"aula 87,aula_pc01 3,aula_pc02 3,aula_pc03 3"});
    // A single name after DISTINCT means that no table of the schema has another owner.
    QCOMPARE(pg.column(database, "SELECT string_agg(DISTINCT tableowner, ',') FROM pg_tables "
                                 "WHERE schemaname = 'public'"),
             QVariantList{"prof"});
    // All the functions belong to prof and run with that role's rights, which is how logins
    // without rights on the tables can store.
    QCOMPARE(pg.column(database,
                       "SELECT string_agg(DISTINCT pg_get_userbyid(proowner) || ' ' || prosecdef, "
                       "',') FROM pg_proc WHERE pronamespace = 'public'::regnamespace"),
             QVariantList{"prof true"});
    // The set-up leaves the class and the tests to the teachers, so the student and the test that
    // runSteps looks for are added here, as the teachers' role.
    QVERIFY2(pg.execAs(QStringLiteral("prof"), database,
                       {"INSERT INTO \"elencoALunni5°Attuale\" VALUES (104, 'Esposito Mattia')",
                        "INSERT INTO Verifiche VALUES (312, 'Catasto', 120, 4, FALSE)"})
                 .isEmpty(),
             qPrintable(pg.error()));

    const QString classroom = provider() + QStringLiteral("Data Source=") +
                              pg.socketUri(QStringLiteral("aula_pc01"), database);
    runTheSteps(classroom, 104);
    Connection cn;
    cn.open(classroom);
    RowSet rs;
    // The refusal must come as SolaLettura, the program's own code, and not just as any failure.
    try {
        rs.open(QStringLiteral("SELECT Soluzione FROM Valutazioni"), cn);
        QFAIL("the classroom reads the results");
    } catch (const Failure &f) {
        QCOMPARE(f.code(), SolaLettura);
    }
    // Closed here so that no classroom session of this test is open while the upgrade runs.
    cn.close();
    QCOMPARE(pg.column(database, "SELECT Punteggio FROM Valutazioni WHERE IdAlunno = 104"),
             QVariantList{75});

    // Upgraded as written: the results kept, the computers store on.
    const QByteArray notUpgraded = runCommands(upgrade, QStringLiteral(SOURCE_DIR), env);
    QVERIFY2(notUpgraded.isEmpty(), notUpgraded.constData());
    QVERIFY2(pg.execAs(QStringLiteral("prof"), database,
                       {"INSERT INTO \"elencoALunni5°Attuale\" VALUES (105, 'Fabbri Noemi')"})
                 .isEmpty(),
             qPrintable(pg.error()));
    // Another computer and another student: 104 already has a result, and the steps require that
    // there be none.
    runTheSteps(provider() + QStringLiteral("Data Source=") +
                    pg.socketUri(QStringLiteral("aula_pc02"), database),
                105);
    // The row from before the upgrade and the one from after it must both be there, with their
    // scores.
    QCOMPARE(pg.column(database, "SELECT string_agg(IdAlunno || ' ' || Punteggio, ',' ORDER BY "
                                 "IdAlunno) FROM Valutazioni"),
             QVariantList{"104 75,105 75"});
}

// The README's certificates, made as written: a computer logs in with its
// own as its own login, a password changed by a student changes nothing, and
// a computer removed no longer logs in.
void TestServerSecurity::clientCertificates()
{
    const QString script = readmeCommands(QStringLiteral("certificates"));
    QVERIFY2(script.contains(QLatin1String("pc07.crt")), qPrintable(script));
    QTemporaryDir keys;
    const QByteArray failed = runCommands(script, keys.path());
    QVERIFY2(failed.isEmpty(), failed.constData());
    // libpq refuses a private key that others can read, so the permissions are narrowed to the
    // owner's.
    QVERIFY(QFile::setPermissions(keys.filePath(QStringLiteral("pc07.key")),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    // A server of its own, because its configuration files are rewritten and the shared one should
    // not be affected.
    PgServer pg;
    QVERIFY2(pg.start(), qPrintable(pg.error()));
    const QString database = pg.createRegister(true);
    QVERIFY2(!database.isEmpty(), qPrintable(pg.error()));
    const QString admin = pg.adminUri(database);
    const Run added = registro({QStringLiteral("add-computer"), admin, QStringLiteral("pc07")});
    QVERIFY2(added.status == 0, qPrintable(added.output));
    for (const char *file : {"server.crt", "server.key", "registro-ca.crt"})
        QVERIFY(pg.install(keys.filePath(QLatin1String(file)), QLatin1String(file)));
    const QDir data(pg.dataDir());
    // These edits and those to the two access files take effect together at the reload, so it has
    // to come after the last of them.
    QVERIFY(addLines(data.filePath(QStringLiteral("postgresql.conf")),
                     "ssl = on\nssl_cert_file = 'server.crt'\nssl_key_file = 'server.key'\n"
                     "ssl_ca_file = 'registro-ca.crt'\n"));
    // The README's line, for this server's database and address.
    QVERIFY(addLines(data.filePath(QStringLiteral("pg_hba.conf")),
                     "hostssl all +registro_aula 127.0.0.1/32 cert map=aule\n", true));
    // Links the name in the certificate, pc07, to the login it may use. The first word is the map
    // that the access rule names; without this line the certificate would match no role.
    QVERIFY(addLines(data.filePath(QStringLiteral("pg_ident.conf")), "aule pc07 aula_pc07\n"));
    QVERIFY2(pg.reload(), qPrintable(pg.error()));

    // verify-ca: the server's certificate names aula-server, not 127.0.0.1.
    const QString computer =
        provider() +
        QStringLiteral("Data Source=postgresql://aula_pc07@127.0.0.1:%1/%2?sslmode=verify-ca&"
                       "sslrootcert=%3&sslcert=%4&sslkey=%5")
            .arg(pg.port())
            .arg(database, keys.filePath(QStringLiteral("registro-ca.crt")),
                 keys.filePath(QStringLiteral("pc07.crt")),
                 keys.filePath(QStringLiteral("pc07.key")));
    runTheSteps(computer, 104);
    {
        Connection cn;
        cn.open(computer);
        RowSet rs;
        rs.open(QStringLiteral("SELECT client_dn FROM pg_stat_ssl WHERE pid = pg_backend_pid()"),
                cn);
        // The server itself reports the name in the certificate, which shows that the login came
        // in with it and not through some other rule.
        QCOMPARE(toText(rs.value(QStringLiteral("client_dn"))), "/CN=pc07");
    }
    // A role may change its own password. The rule for this connection asks for a certificate and
    // never for a password, so the next run has to log in just as before.
    QVERIFY2(pg.execAs(QStringLiteral("aula_pc07"), database,
                       {QStringLiteral("ALTER ROLE aula_pc07 PASSWORD 'cambiata'")})
                 .isEmpty(),
             qPrintable(pg.error()));
    runTheSteps(computer, 105);
    // One result from before the password was changed and one from after it.
    QCOMPARE(pg.column(database, "SELECT count(*) FROM Valutazioni"), QVariantList{2});

    // Removed: the certificate still maps to the login, which is gone.
    const Run removed =
        registro({QStringLiteral("remove-computer"), admin, QStringLiteral("pc07")});
    QVERIFY2(removed.status == 0, qPrintable(removed.output));
    Connection revoked;
    // The files and the connection string are the same that worked above; the only difference is
    // that the role is gone.
    try {
        revoked.open(computer);
        QFAIL("a revoked computer logged in");
    } catch (const Failure &f) {
        // A login that does not exist is a general error and not a busy register, so the program
        // does not report it as something that waiting could cure.
        QCOMPARE(f.code(), ErroreGenerale);
    }
}

// The class with Q_OBJECT stands in this source file and not in a header, so the code moc
// generates for it is included at the end, once the class is defined.
VUVA_CORE_TEST_MAIN(TestServerSecurity)
#include "tst_serversecurity.moc"
