// One test's results read from a register of 10^3 and of 10^6 results, on the
// file and on a throwaway PostgreSQL server: the console's refresh (the sheet
// and its lines, in-process) and `registro results` (the built command). With
// the index on the test's code both cost the same whatever the other tests
// hold; the same reads with the index dropped show what it saves.
#include "register/make.h"
#include "register/registro.h"
#include "teacher/classresults.h"
#include "teacher/teacherregister.h"
#include "tests/register/pgserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sys/resource.h>

namespace {
// Sorts its own copy, so the caller's order stands. An even count gives the upper of the two
// middle values: {1, 2, 3, 4} gives 3.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Counts the calling thread alone: work done by a database server or a child process does not show
// here.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// User and system time of the children that have ended and been waited for. A child still running
// adds nothing, so a difference around one child is right only after its end.
double childrenCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// The register's rows: 30 students (the demo class and ten more), `rows`
// results of other tests, and the 30 of test 312 that are read, each with an
// answers string of a real run's length.
QStringList fillStatements(bool server, int rows)
{
    // Both forms yield the whole numbers from %1 to %2, ends included; SQLite's is a recursive
    // query in place of generate_series.
    const QString series =
        server ? QStringLiteral("SELECT i FROM generate_series(%1, %2) AS n(i)")
               : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n "
                                "WHERE i < %2) SELECT i FROM n");
    const QString answers =
        server ? QStringLiteral("repeat('x', 600)") : QStringLiteral("printf('%.600c', 'x')");
    // Students 121 to 130 go in first, so that the results for 101 to 130 refer to students
    // already there. With rows = 1000 the second statement runs i from 0 to 969: 970 results under
    // test codes 1000 to 1032, none of them 312. The third adds the 30 of test 312, which brings
    // the total to 1000. Each i gives a different pair of student and test.
    return {
        QStringLiteral("INSERT INTO \"elencoALunni5°Attuale\" (IdAlunno, NomeAlunno) "
                       "SELECT i, 'Alunno ' || i FROM (%1) AS s")
            .arg(series.arg(121).arg(130)),
        QStringLiteral("INSERT INTO Valutazioni (IdAlunno, IdVerifica, Data, Punteggio, "
                       "NumComputer, Soluzione) SELECT 101 + i % 30, 1000 + i / 30, "
                       "'2026-01-01', i % 101, CAST(1 + i % 14 AS TEXT), %1 FROM (%2) AS s")
            .arg(answers, series.arg(0).arg(rows - 30 - 1)),
        QStringLiteral("INSERT INTO Valutazioni (IdAlunno, IdVerifica, Data, Punteggio, "
                       "NumComputer, Soluzione) SELECT i, 312, '2026-01-01', 77, '7', %1 "
                       "FROM (%2) AS s")
            .arg(answers, series.arg(101).arg(130)),
    };
}

// Medians in milliseconds for one register. measure() fills the fields by position, so their order
// has to match its return statement.
struct Figures
{
    double refreshCpu = 0, refreshWall = 0, resultsCpu = 0, resultsWall = 0;
};

// Times both reads in each round, the refresh in this process and the command as a child. A wrong
// number of results aborts the program, so no figure can come from a register that was filled
// badly.
Figures measure(const QString &source, int runs)
{
    const TeacherRegister::Access access(source);
    std::vector<double> refreshCpu, refreshWall, resultsCpu, resultsWall;
    for (int i = 0; i < runs + 1; ++i) { // the first warms the caches
        QElapsedTimer wall;
        const double cpu = threadCpuMs();
        wall.start();
        const auto lines = ClassResults::lines(TeacherRegister::sheet(access, 312));
        // Read before the check below, which is therefore left out of the wall time.
        const double wallMs = wall.nsecsElapsed() / 1e6;
        if (ClassResults::handedIn(lines) != 30)
            qFatal("the refresh read %d results, not 30", ClassResults::handedIn(lines));
        if (i > 0) {
            refreshCpu.push_back(threadCpuMs() - cpu);
            refreshWall.push_back(wallMs);
        }

        QProcess registro;
        // Taken before the child starts; once waitForFinished() has collected it, the growth of
        // the children's total is this one command's CPU time.
        const double before = childrenCpuMs();
        wall.restart();
        registro.start(QStringLiteral(VUVA_REGISTRO),
                       {QStringLiteral("results"), source, QStringLiteral("312")});
        // Ten minutes at most. The output must hold 31 lines, one more than the 30 results.
        if (!registro.waitForFinished(600000) || registro.exitCode() != 0 ||
            registro.readAllStandardOutput().count('\n') != 31)
            qFatal("registro results: %s", registro.readAllStandardError().constData());
        if (i > 0) {
            resultsWall.push_back(wall.nsecsElapsed() / 1e6);
            resultsCpu.push_back(childrenCpuMs() - before);
        }
    }
    return {median(refreshCpu), median(refreshWall), median(resultsCpu), median(resultsWall)};
}

// The same read as the refresh's on a connection of the register's own, so
// that no teacher's opening makes the index again.
double rawReadMs(const QString &source, int runs, bool dropIndexFirst = false)
{
    Registro::Connection connection;
    connection.open(Registro::provider() + QStringLiteral("Data Source=") + source);
    // Runs once, ahead of the timed rounds, and the index stays dropped after the function
    // returns: an indexed read has to come before this one.
    if (dropIndexFirst)
        connection.execute(QStringLiteral("DROP INDEX ValutazioniVerifica"));
    std::vector<double> ms;
    for (int i = 0; i < runs + 1; ++i) {
        QElapsedTimer t;
        t.start();
        // A new row set each round, so the query is run again every time.
        Registro::RowSet rows;
        rows.open(QStringLiteral("SELECT IdAlunno, Data, Punteggio, NumComputer, Soluzione FROM "
                                 "Valutazioni WHERE IdVerifica = ?"),
                  connection, {312});
        int n = 0;
        // Walking to the end puts the fetching of every row inside the measured time.
        for (; !rows.eof(); rows.moveNext())
            ++n;
        if (n != 30)
            qFatal("the read found %d results, not 30", n);
        if (i > 0)
            ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(ms);
}

// One line of the table whose header main() prints; the columns must keep that order. Flushed at
// once, since the next register can take long to fill.
void row(const char *engine, int rows, const Figures &f, double indexed, double unindexed)
{
    std::printf("| %s | %d | %.2f | %.2f | %.1f | %.1f | %.2f | %.1f |\n", engine, rows,
                f.refreshCpu, f.refreshWall, f.resultsCpu, f.resultsWall, indexed, unindexed);
    std::fflush(stdout);
}

// Cost in the large register over cost in the small one: 2.10 ms against 2.00 ms prints 1.05, and
// a value near 1 means the other tests' results add little. The two raw reads have no ratio, so
// their cells stay empty.
void ratios(const char *engine, const Figures &small, const Figures &large)
{
    std::printf("| %s | 10^6 / 10^3 | %.2f | %.2f | %.2f | %.2f | | |\n", engine,
                large.refreshCpu / small.refreshCpu, large.refreshWall / small.refreshWall,
                large.resultsCpu / small.resultsCpu, large.resultsWall / small.resultsWall);
    std::fflush(stdout);
}

// Stops at the first statement that fails and prints its error. No transaction is opened here, so
// each INSERT commits by itself, with all its rows at once.
bool run(QSqlDatabase db, const QStringList &statements)
{
    for (const QString &s : statements) {
        QSqlQuery q(db);
        if (!q.exec(s)) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            return false;
        }
    }
    return true;
}

// Fills, measures with the index, then without it (dropped, read raw).
bool onFile(const QString &folder, int rows, int runs, Figures &figures)
{
    const QString file = folder + QStringLiteral("/R%1.mdb").arg(rows);
    if (const QString e = RegistroNuovo::create(file, true); !e.isEmpty()) {
        std::fprintf(stderr, "file: %s\n", qPrintable(e));
        return false;
    }
    {
        // The handle lives in a block of its own because removeDatabase() wants no QSqlDatabase
        // object still using the connection. Removing it frees the name "f" for the next size.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("f"));
        db.setDatabaseName(file);
        if (!db.open() || !run(db, fillStatements(false, rows)))
            return false;
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("f"));
    // The reads that need the index come first, as the last one drops it.
    figures = measure(file, runs);
    const double indexed = rawReadMs(file, runs);
    const double unindexed = rawReadMs(file, runs, true);
    // Deleted as soon as it is measured, so the small and the large register don't take up disk
    // space together.
    QFile::remove(file);
    row("SQLite file", rows, figures, indexed, unindexed);
    return true;
}

bool onServer(PgServer &server, int rows, int runs, Figures &figures)
{
    const QString database = server.createRegister(true);
    if (database.isEmpty()) {
        std::fprintf(stderr, "server: %s\n", qPrintable(server.error()));
        return false;
    }
    // An empty string means that every statement went through. ANALYZE comes last, so that the
    // planner's statistics describe the filled tables.
    const QString fill =
        server.exec(database, fillStatements(true, rows) + QStringList{QStringLiteral("ANALYZE")});
    if (!fill.isEmpty()) {
        std::fprintf(stderr, "server: %s\n", qPrintable(server.error()));
        return false;
    }
    const QString source = server.adminUri(database);
    figures = measure(source, runs);
    const double indexed = rawReadMs(source, runs);
    // Dropped only after measure(), whose teacher's opening would make the index again;
    // rawReadMs() opens the register without doing so. ANALYZE renews the statistics before the
    // read without the index.
    server.exec(database,
                {QStringLiteral("DROP INDEX ValutazioniVerifica"), QStringLiteral("ANALYZE")});
    const double unindexed = rawReadMs(source, runs);
    row("PostgreSQL", rows, figures, indexed, unindexed);
    return true;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // An argument that is not a number reads as 0 and is raised to 1 run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    QTemporaryDir work; // up to 0.7 GB for the largest register
    PgServer server;
    if (!server.start()) {
        std::fprintf(stderr, "server: %s\n", qPrintable(server.error()));
        return 1;
    }
    std::printf(
        "| engine | results in the register | refresh CPU ms | refresh wall ms | "
        "registro results CPU ms | registro results wall ms | the read alone, "
        "indexed, ms | the read alone, no index, ms |\n|---|---|---|---|---|---|---|---|\n");
    Figures small, large;
    // The small register comes before the large one, and the first failure ends the program. The
    // server's figures later overwrite these, so the file's ratios are printed before that.
    if (!onFile(work.path(), 1000, runs, small) || !onFile(work.path(), 1000000, runs, large))
        return 1;
    ratios("SQLite file", small, large);
    if (!onServer(server, 1000, runs, small) || !onServer(server, 1000000, runs, large))
        return 1;
    ratios("PostgreSQL", small, large);
    std::printf("(median of %d runs each)\n", runs);
    return 0;
}
