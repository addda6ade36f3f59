#include "register/registro.h"
#include "tests/register/pgserver.h"
#include "tests/register/registerfixture.h"
#include "tests/support/coretestmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace Registro;

namespace {
const QString Insert = QStringLiteral(
    "INSERT INTO Valutazioni (IdALunno, IdVerifica, Data, Punteggio, NumComputer, Soluzione) "
    "VALUES (?, ?, ?, ?, ?, ?)");

// A session as a student opens one with psql: the classroom login over TCP,
// the password from the student account's password file, and none of the
// program's settings.
class StudentSession
{
public:
    explicit StudentSession(const QString &database)
        : m_name(QStringLiteral("student-%1").arg(++counter()))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(RegisterFixture::server()->port());
        db.setDatabaseName(database);
        db.setUserName(QStringLiteral("aula"));
        db.setConnectOptions(QStringLiteral("sslmode=disable"));
        m_open = db.open();
        m_error = db.lastError().text();
    }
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
    QString run(const QString &statement, QStringList *columns = nullptr)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        if (!q.exec(statement))
            return q.lastError().nativeErrorCode();
        if (columns)
            for (int i = 0; i < q.record().count(); ++i)
                columns->append(q.record().fieldName(i));
        return {};
    }
    // The first value of a query that works.
    QVariant value(const QString &statement)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        return q.exec(statement) && q.next() ? q.value(0) : QVariant();
    }

private:
    static int &counter()
    {
        static int n = 0;
        return n;
    }
    QString m_name;
    bool m_open = false;
    QString m_error;
};

// The steps of a student's run against the register, as the program words
// them: the class list, the test, the previous attempt, the result.
void runSteps(const QString &connectionString, int student)
{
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
    QVERIFY(rs.eof());
    rs.close();
    cn.execute(Insert, {student, 312, QDate::currentDate(), 75, QStringLiteral("5"),
                        QStringLiteral("§4§")});
    rs.open(QStringLiteral("SELECT * FROM Valutazioni WHERE IdVerifica = ? AND IdAlunno = ?"), cn,
            {QStringLiteral("312"), student});
    QCOMPARE(toText(rs.value(QStringLiteral("numcomputer"))), "5");
}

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
    QFile readme(QStringLiteral(SOURCE_DIR "/README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(readme.readAll()).split(u'\n');
    const QString marker =
        QStringLiteral("tst_serversecurity.cpp: ") + what + QStringLiteral(" -->");
    QString script;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].endsWith(marker))
            continue;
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
    QProcess shell;
    shell.setProcessEnvironment(env);
    shell.setWorkingDirectory(folder);
    shell.setProcessChannelMode(QProcess::MergedChannels);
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
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const QByteArray was = f.readAll();
    f.resize(0);
    f.seek(0);
    return f.write(atTop ? text + was : was + text) > 0;
}
} // namespace

class TestServerSecurity : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { RegisterFixture::startServer(); }
    void cleanupTestCase()
    {
        m_shared.reset();
        RegisterFixture::stopServer();
    }
    void init() { setBusyTimeout(std::chrono::seconds(30)); }
    void cleanup()
    {
        // What a student set on the login stays for the next test otherwise.
        RegisterFixture::server()->exec(QStringLiteral("postgres"),
                                        {QStringLiteral("ALTER ROLE aula RESET ALL"),
                                         QStringLiteral("ALTER ROLE aula SET track_activities = "
                                                        "off")});
        QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    }

    void classroomLogin_data();
    void classroomLogin();
    void poisonedSettingsChangeNothing_data();
    void poisonedSettingsChangeNothing();
    void classmatesStatementsAreNotShown();
    void connectionLimitLeavesTeachersIn();
    void readmeSetUpOnAFreshServer();
    void clientCertificates();

private:
    std::unique_ptr<RegisterFixture> m_shared; // one register for a table's rows
};

void TestServerSecurity::classroomLogin_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("sqlState"); // empty: it works
    QTest::addColumn<QString>("columns");  // of a statement that works
    const auto store = [](const char *values) {
        return QStringLiteral("SELECT public.registra_valutazione(%1)").arg(QLatin1String(values));
    };
    const QString denied = QStringLiteral("42501");
    QTest::newRow("store one's own result") << store("102, 312, current_date, 80, '3', '§4§'") << ""
                                            << "registra_valutazione";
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
    QTest::newRow("score 1000") << store("103, 312, current_date, 1000, '3', 'x'") << "23514"
                                << "";
    QTest::newRow("score -5") << store("103, 312, current_date, -5, '3', 'x'") << "23514"
                              << "";
    QTest::newRow("a date to come") << store("103, 312, current_date + 30, 80, '3', 'x'") << "23514"
                                    << "";
    QTest::newRow("no date") << store("103, 312, NULL, 80, '3', 'x'") << "23514"
                             << "";
    QTest::newRow("a student not in the class")
        << store("999, 312, current_date, 80, '3', 'x'") << "23503"
        << "";
    QTest::newRow("a test not in the register")
        << store("103, 999, current_date, 80, '3', 'x'") << "23503"
        << "";
    QTest::newRow("a second result") << store("101, 312, current_date, 100, '3', 'x'") << "23505"
                                     << "";
    QTest::newRow("another's answers through the function")
        << "SELECT * FROM public.valutazione_precedente(312, 101) WHERE false UNION ALL "
           "SELECT Data, Soluzione FROM Valutazioni"
        << denied << "";
    QTest::newRow("temporary table") << "CREATE TEMP TABLE t (x integer)" << denied << "";
    QTest::newRow("temporary function")
        << "CREATE FUNCTION pg_temp.f() RETURNS integer LANGUAGE sql AS 'SELECT 1'" << denied << "";
    QTest::newRow("a table of one's own") << "CREATE TABLE public.mia (x integer)" << denied << "";
    QTest::newRow("a schema of one's own") << "CREATE SCHEMA mio" << denied << "";
    QTest::newRow("large object") << "SELECT lo_create(0)" << denied << "";
    QTest::newRow("large object, old call") << "SELECT lo_creat(-1)" << denied << "";
    QTest::newRow("large object from bytes") << "SELECT lo_from_bytea(0, 'x')" << denied << "";
    QTest::newRow("replace the storing function")
        << "CREATE OR REPLACE FUNCTION public.registra_valutazione(integer, integer, date, "
           "integer, text, text) RETURNS void LANGUAGE sql AS ''"
        << denied << "";
    QTest::newRow("run the function as oneself")
        << "ALTER FUNCTION public.registra_valutazione(integer, integer, date, integer, text, "
           "text) SECURITY INVOKER"
        << denied << "";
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
        m_shared->execPrimary({"INSERT INTO Valutazioni VALUES (101, 312, '2008-03-05', 57, "
                               "'14', 'segreto')",
                               "INSERT INTO Esercizi VALUES (314, '1', 'pacchetto')"});
    }
    const RegisterFixture &fx = *m_shared;
    StudentSession student(fx.database());
    QVERIFY2(student.isOpen(), qPrintable(student.error()));
    QStringList got;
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
    QVERIFY(fx.columnPrimary("SELECT count(*) FROM Esercizi") == QVariantList{2});
}

void TestServerSecurity::poisonedSettingsChangeNothing_data()
{
    QTest::addColumn<QString>("setting"); // %1 the register's database
    QTest::newRow("read-only") << "SET default_transaction_read_only = on";
    QTest::newRow("search path") << "SET search_path = nessuno";
    QTest::newRow("search path in this database")
        << "IN DATABASE %1 SET search_path = pg_catalog, nessuno";
    QTest::newRow("statement timeout") << "SET statement_timeout = 1";
    QTest::newRow("idle timeout") << "SET idle_session_timeout = 1";
}

// A student may change the classroom login's own settings (PostgreSQL lets
// every role change its own); the next computer's run stores all the same.
void TestServerSecurity::poisonedSettingsChangeNothing()
{
    QFETCH(QString, setting);
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::Engine::Server);
    {
        StudentSession student(fx.database());
        QVERIFY2(student.isOpen(), qPrintable(student.error()));
        QCOMPARE(student.run(QStringLiteral("ALTER ROLE aula ") +
                             setting.replace(QLatin1String("%1"), fx.database())),
                 QString());
    }
    runTheSteps(fx.primary(), 104);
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
    const int limit = fx.columnPrimary("SELECT rolconnlimit FROM pg_roles WHERE rolname = 'aula'")
                          .value(0)
                          .toInt();
    const int server = fx.columnPrimary("SELECT current_setting('max_connections')::int - "
                                        "current_setting('superuser_reserved_connections')::int")
                           .value(0)
                           .toInt();
    QVERIFY2(limit > 0 && limit <= server - 10, qPrintable(QString::number(limit)));
    std::vector<std::unique_ptr<StudentSession>> taken;
    for (int i = 0; i < limit; ++i) {
        taken.push_back(std::make_unique<StudentSession>(fx.database()));
        QVERIFY2(taken.back()->isOpen(), qPrintable(taken.back()->error()));
    }
    StudentSession oneMore(fx.database());
    QVERIFY(!oneMore.isOpen());
    QVERIFY2(oneMore.error().contains(QLatin1String("too many connections for role")),
             qPrintable(oneMore.error()));

    setBusyTimeout(std::chrono::milliseconds(300));
    Connection computer;
    try {
        computer.open(fx.primary());
        QFAIL("the classroom got in beyond its limit");
    } catch (const Failure &f) {
        QCOMPARE(f.code(), RegistroOccupato);
    }
    Connection teacher;
    teacher.open(fx.teachersPrimary());
    RowSet rs;
    rs.open(QStringLiteral("SELECT count(*) AS n FROM Valutazioni"), teacher);
    QCOMPARE(toLong(rs.value(QStringLiteral("n"))), 0);
}

// The README's commands, run as written by the server's superuser on a fresh
// server, give a register whose tables the teachers' role owns, in which the
// classroom login stores and reads no results.
void TestServerSecurity::readmeSetUpOnAFreshServer()
{
    const QString script = readmeCommands(QStringLiteral("set-up"));
    QVERIFY2(script.contains(QLatin1String("server-roles.sql")), qPrintable(script));
    PgServer pg({100, false, true});
    QVERIFY2(pg.start(), qPrintable(pg.error()));
    const QByteArray failed =
        runCommands(script, QStringLiteral(SOURCE_DIR), pg.superuserEnvironment());
    QVERIFY2(failed.isEmpty(), failed.constData());

    const QString database = QStringLiteral("registro");
    QCOMPARE(pg.column(database, "SELECT rolconnlimit FROM pg_roles WHERE rolname = 'aula'"),
             QVariantList{100 - 3 - 10});
    QCOMPARE(pg.column(database, "SELECT string_agg(DISTINCT tableowner, ',') FROM pg_tables "
                                 "WHERE schemaname = 'public'"),
             QVariantList{"prof"});
    QCOMPARE(pg.column(database,
                       "SELECT string_agg(DISTINCT pg_get_userbyid(proowner) || ' ' || prosecdef, "
                       "',') FROM pg_proc WHERE pronamespace = 'public'::regnamespace"),
             QVariantList{"prof true"});
    QVERIFY2(pg.execAs(QStringLiteral("prof"), database,
                       {"INSERT INTO \"elencoALunni5°Attuale\" VALUES (104, 'Esposito Mattia')",
                        "INSERT INTO Verifiche VALUES (312, 'Catasto', 120, 4, FALSE)"})
                 .isEmpty(),
             qPrintable(pg.error()));

    const QString classroom = provider() + QStringLiteral("Data Source=") +
                              pg.socketUri(QStringLiteral("aula"), database);
    runTheSteps(classroom, 104);
    Connection cn;
    cn.open(classroom);
    RowSet rs;
    try {
        rs.open(QStringLiteral("SELECT Soluzione FROM Valutazioni"), cn);
        QFAIL("the classroom reads the results");
    } catch (const Failure &f) {
        QCOMPARE(f.code(), SolaLettura);
    }
    cn.close();
    QCOMPARE(pg.column(database, "SELECT Punteggio FROM Valutazioni WHERE IdAlunno = 104"),
             QVariantList{75});
}

// The README's certificates, made as written: a computer logs in with its
// own, a password changed by a student changes nothing, and a computer taken
// out of pg_ident.conf no longer logs in.
void TestServerSecurity::clientCertificates()
{
    const QString script = readmeCommands(QStringLiteral("certificates"));
    QVERIFY2(script.contains(QLatin1String("pc07.crt")), qPrintable(script));
    QTemporaryDir keys;
    const QByteArray failed = runCommands(script, keys.path());
    QVERIFY2(failed.isEmpty(), failed.constData());
    QVERIFY(QFile::setPermissions(keys.filePath(QStringLiteral("pc07.key")),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    PgServer pg;
    QVERIFY2(pg.start(), qPrintable(pg.error()));
    const QString database = pg.createRegister(true);
    QVERIFY2(!database.isEmpty(), qPrintable(pg.error()));
    for (const char *file : {"server.crt", "server.key", "registro-ca.crt"})
        QVERIFY(pg.install(keys.filePath(QLatin1String(file)), QLatin1String(file)));
    const QDir data(pg.dataDir());
    QVERIFY(addLines(data.filePath(QStringLiteral("postgresql.conf")),
                     "ssl = on\nssl_cert_file = 'server.crt'\nssl_key_file = 'server.key'\n"
                     "ssl_ca_file = 'registro-ca.crt'\n"));
    // The README's line, for this server's database and address.
    QVERIFY(addLines(data.filePath(QStringLiteral("pg_hba.conf")),
                     "hostssl all aula 127.0.0.1/32 cert map=aule\n", true));
    QVERIFY(addLines(data.filePath(QStringLiteral("pg_ident.conf")), "aule pc07 aula\n"));
    QVERIFY2(pg.reload(), qPrintable(pg.error()));

    // verify-ca: the server's certificate names aula-server, not 127.0.0.1.
    const QString computer =
        provider() +
        QStringLiteral("Data Source=postgresql://aula@127.0.0.1:%1/%2?sslmode=verify-ca&"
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
        QCOMPARE(toText(rs.value(QStringLiteral("client_dn"))), "/CN=pc07");
    }
    QVERIFY2(pg.execAs(QStringLiteral("aula"), database,
                       {QStringLiteral("ALTER ROLE aula PASSWORD 'cambiata'")})
                 .isEmpty(),
             qPrintable(pg.error()));
    runTheSteps(computer, 105);
    QCOMPARE(pg.column(database, "SELECT count(*) FROM Valutazioni"), QVariantList{2});

    // Revoked: the line gone, the server reloaded.
    QFile ident(data.filePath(QStringLiteral("pg_ident.conf")));
    QVERIFY(ident.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ident.close();
    QVERIFY2(pg.reload(), qPrintable(pg.error()));
    Connection revoked;
    try {
        revoked.open(computer);
        QFAIL("a revoked computer logged in");
    } catch (const Failure &f) {
        QCOMPARE(f.code(), ErroreGenerale);
    }
}

VUVA_CORE_TEST_MAIN(TestServerSecurity)
#include "tst_serversecurity.moc"
