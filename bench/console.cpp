// The classroom at once while the teacher's console watches: N computers
// store their result in the same moment, rounds without the console and
// rounds with the real registro-verifiche open on the same register, reading
// the results every second. The table compares the storage times and counts
// every row stored, refused or failed, on the register file and on a
// PostgreSQL register.
//   bench_console [COMPUTERS [ROUNDS]]     (default 30 computers, 10 rounds each way)
#include "bench/computers.h"
#include "register/make.h"
#include "register/registro.h"
#include "tests/register/pgserver.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
using Computers::Outcome;
using Computers::percentile;

void classroom(const QString &source, int computers, int firstId, Outcome &o)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    const qint64 start = QDateTime::currentMSecsSinceEpoch() + 1500 + 15 * computers;
    for (int i = 0; i < computers; ++i)
        // The classroom benchmark's own computer, so both time the same store.
        processes.push_back(
            Computers::start(QStringLiteral(VUVA_CLASSROOM), source, firstId + i, start));
    Computers::collect(processes, o);
}

// The real console, on the offscreen platform, reading every second; its
// log tells each reading and how long it kept the register.
class Console
{
public:
    Console(const QString &source, const QString &config)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("QT_LOGGING_RULES"),
                   QStringLiteral("vuva.console.refresh.debug=true"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral(VUVA_CONSOLE),
                        {QStringLiteral("--verifica"), QStringLiteral("312"),
                         QStringLiteral("--aggiornamento"), QStringLiteral("1"), source});
    }
    ~Console()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // Waits for `count` readings more than have been seen.
    bool waitForReadings(int count)
    {
        const int target = int(m_reads.size()) + count;
        QElapsedTimer t;
        t.start();
        while (int(m_reads.size()) < target && t.elapsed() < 20000) {
            m_process.waitForReadyRead(200);
            collect();
        }
        return int(m_reads.size()) >= target;
    }
    void collect()
    {
        m_log += QString::fromUtf8(m_process.readAllStandardError());
        static const QRegularExpression read(
            QStringLiteral("read (\\d+) results .* in ([0-9.]+) ms"));
        qsizetype newline;
        while ((newline = m_log.indexOf(u'\n')) >= 0) {
            const auto m = read.match(m_log.left(newline));
            if (m.hasMatch())
                m_reads.push_back(m.captured(2).toDouble());
            else if (m_log.left(newline).contains(QLatin1String("non raggiungibile")) ||
                     m_log.left(newline).contains(QLatin1String("warning"), Qt::CaseInsensitive))
                ++m_failedReads;
            m_log.remove(0, newline + 1);
        }
    }
    const std::vector<double> &reads() const { return m_reads; }
    int failedReads() const { return m_failedReads; }

private:
    QProcess m_process;
    QString m_log;
    std::vector<double> m_reads;
    int m_failedReads = 0;
};

// The first column of a query's first row on the register file; -1 when it fails.
int valueIn(const QString &file, const QString &query)
{
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("n"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(query, db);
            if (q.next())
                n = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("n"));
    return n;
}

// The students the computers store for, codes from 1000: the server takes a
// result only for a student of the class.
QString addStudents(int count)
{
    return QStringLiteral("INSERT INTO \"elencoALunni5°Attuale\" (IdAlunno, NomeAlunno) "
                          "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < %1) SELECT i, 'Studente ' || i FROM n")
        .arg(1000 + count - 1);
}

void row(const char *engine, const char *console, const Outcome &o)
{
    std::printf("| %s | %s | %d | %d | %d | %.0f | %.0f | %.0f | %.0f |\n", engine, console,
                o.stored, o.refused, o.failed, percentile(o.ms, 0.5), percentile(o.ms, 0.9),
                percentile(o.ms, 0.99),
                o.ms.empty() ? 0 : *std::max_element(o.ms.begin(), o.ms.end()));
    for (const QString &f : o.failures.mid(0, 3))
        std::fprintf(stderr, "  %s\n", qPrintable(f));
}

// Rounds without and with the console, alternating so that drift falls on
// both alike. False when a row was lost, refused or failed.
bool compare(const char *engine, const QString &source, const QString &consoleSource, int computers,
             int rounds, const std::function<int()> &rowsStored)
{
    QTemporaryDir config;
    Outcome without, with;
    std::vector<double> reads;
    int failedReads = 0;
    int firstId = 1000;
    for (int r = 0; r < rounds; ++r) {
        // Without first in even rounds, with first in odd ones.
        for (const bool watched : {r % 2 == 1, r % 2 == 0}) {
            if (!watched) {
                classroom(source, computers, firstId, without);
                firstId += computers;
                continue;
            }
            Console console(consoleSource, config.path());
            if (!console.waitForReadings(2)) {
                std::fprintf(stderr, "%s: the console did not read the register\n", engine);
                return false;
            }
            classroom(source, computers, firstId, with);
            firstId += computers;
            console.waitForReadings(1);
            reads.insert(reads.end(), console.reads().begin(), console.reads().end());
            failedReads += console.failedReads();
        }
    }
    row(engine, "no", without);
    row(engine, "every 1 s", with);
    const double ratio = percentile(with.ms, 0.99) / std::max(0.001, percentile(without.ms, 0.99));
    const int expected = 2 * rounds * computers;
    const int held = rowsStored();
    std::printf(
        "| %s | p99 with / without | %.2f | console readings %zu, failed %d, each "
        "(a wait for a writer included) median %.1f ms, max %.1f ms | rows in the register %d of "
        "%d |||||\n",
        engine, ratio, reads.size(), failedReads, percentile(reads, 0.5),
        reads.empty() ? 0 : *std::max_element(reads.begin(), reads.end()), held, expected);
    std::fflush(stdout);
    return without.stored + with.stored == expected && held == expected && ratio <= 1.2;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int computers = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 10;

    QTemporaryDir work;
    const QString file = work.filePath(QStringLiteral("R.mdb"));
    if (const QString e = RegistroNuovo::create(file, true); !e.isEmpty()) {
        std::fprintf(stderr, "file: %s\n", qPrintable(e));
        return 1;
    }
    PgServer server(PgServer::Options{100, true});
    if (!server.start()) {
        std::fprintf(stderr, "server: %s\n", qPrintable(server.error()));
        return 1;
    }
    const QString database = server.createRegister(true);
    if (database.isEmpty()) {
        std::fprintf(stderr, "server: %s\n", qPrintable(server.error()));
        return 1;
    }
    std::printf("%d computers at once, %d rounds without and %d with the console\n\n", computers,
                rounds, rounds);
    std::printf("| register | console | stored | refused | failed | median ms | p90 ms | p99 ms "
                "| max ms |\n|---|---|---|---|---|---|---|---|---|\n");
    const int students = 2 * rounds * computers;
    if (valueIn(file, addStudents(students) + QStringLiteral(" RETURNING 1")) < 0 ||
        !server.exec(database, {addStudents(students)}).isEmpty()) {
        std::fprintf(stderr, "the class could not be made\n");
        return 1;
    }
    const QString prefix = Registro::provider() + QStringLiteral("Data Source=");
    bool ok = compare("SQLite file", prefix + file, file, computers, rounds, [&] {
        return valueIn(file, QStringLiteral("SELECT count(*) FROM Valutazioni"));
    });
    ok = compare("PostgreSQL", prefix + server.classroomUri(database), server.adminUri(database),
                 computers, rounds,
                 [&] {
                     return server
                         .column(database, QStringLiteral("SELECT count(*) FROM "
                                                          "Valutazioni"))
                         .value(0)
                         .toInt();
                 }) &&
         ok;
    std::printf("\n%s\n", ok ? "every row stored, none refused; p99 within 1.2x"
                             : "NOT WITHIN: a row lost or refused, or p99 beyond 1.2x");
    return ok ? 0 : 1;
}
