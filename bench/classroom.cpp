// The classroom at once: N computers store their result in the same moment,
// into the register file and into a PostgreSQL register. Each computer is a
// process of its own that opens a connection, inserts its row and closes, as
// the result storage does; the table gives how many rows were stored, refused
// or failed, and the spread of the storage times. Each spread is set against
// the serial floor of the same run: the same N stores made one after another,
// each timed the same way, their times added up.
//   bench_classroom [--file] [N ...]   (default 30 100 300; --file: the file only)
//   bench_classroom --computer         (one computer: BENCH_SOURCE, BENCH_ID,
//                                       BENCH_START in ms since the epoch)
#include "bench/computers.h"
#include "register/make.h"
#include "register/registro.h"
#include "tests/register/pgserver.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

namespace {
const QString Insert = QStringLiteral(
    "INSERT INTO Valutazioni (IdALunno, IdVerifica, Data, Punteggio, NumComputer, Soluzione) "
    "VALUES (?, ?, ?, ?, ?, ?)");

// One computer: everything loaded first, then at the agreed moment the
// storage itself, timed from the opening of the connection to its closing.
int computer()
{
    const QString source = qEnvironmentVariable("BENCH_SOURCE");
    const int id = qEnvironmentVariableIntValue("BENCH_ID");
    const qint64 start = qEnvironmentVariable("BENCH_START").toLongLong();
    for (const char *driver : {"QSQLITE", "QPSQL"}) {
        QSqlDatabase::addDatabase(QLatin1String(driver), QStringLiteral("warm"));
        QSqlDatabase::removeDatabase(QStringLiteral("warm"));
    }
    const QString answers = QStringLiteral("§2§§7§§9§§4§§13§").repeated(20);
    const qint64 wait = start - QDateTime::currentMSecsSinceEpoch();
    if (wait > 0)
        QThread::msleep(static_cast<unsigned long>(wait));
    QElapsedTimer t;
    t.start();
    try {
        Registro::Connection cn;
        cn.open(source, {}, {});
        cn.execute(Insert,
                   {id, 312, QDate::currentDate(), 57, QString::number(id % 14 + 1), answers});
        cn.close();
        std::printf("OK %.3f\n", t.nsecsElapsed() / 1e6);
    } catch (const Failure &f) {
        std::printf("%s %.3f %08x %s\n", Registro::isKeyRefusal(f) ? "REFUSED" : "FAILED",
                    t.nsecsElapsed() / 1e6, f.code(), f.description().toUtf8().constData());
    }
    return 0;
}

using Computers::Outcome;
using Computers::percentile;

// Every computer at the same moment, or (serial) each once the one before
// has ended.
Outcome classroom(const QString &source, int computers, int firstId, bool serial = false)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    // Time enough to start them all before the moment comes.
    const qint64 start = QDateTime::currentMSecsSinceEpoch() + 1500 + 15 * computers;
    for (int i = 0; i < computers; ++i) {
        processes.push_back(Computers::start(QCoreApplication::applicationFilePath(), source,
                                             firstId + i, serial ? 0 : start));
        if (serial)
            processes.back()->waitForFinished(120000);
    }
    Outcome o;
    Computers::collect(processes, o);
    std::sort(o.ms.begin(), o.ms.end());
    return o;
}

QString firstLine(const QString &path, const QString &key)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key.toLatin1()))
            return QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed();
    return {};
}

void printMachine(const QString &folder)
{
    std::printf(
        "Machine: %s, %d logical CPUs, %s memory; %s %s\n",
        qPrintable(firstLine(QStringLiteral("/proc/cpuinfo"), QStringLiteral("model name"))),
        QThread::idealThreadCount(),
        qPrintable(firstLine(QStringLiteral("/proc/meminfo"), QStringLiteral("MemTotal"))),
        qPrintable(QSysInfo::prettyProductName()), qPrintable(QSysInfo::kernelVersion()));
    QProcess df;
    df.start(QStringLiteral("df"), {QStringLiteral("-T"), folder});
    df.waitForFinished();
    const QStringList lines =
        QString::fromUtf8(df.readAllStandardOutput()).split(QLatin1Char('\n'));
    std::printf("Register file and server data on: %s\n\n",
                qPrintable(lines.value(1).simplified().section(QLatin1Char(' '), 1, 1)));
}

int rowsInFile(const QString &file)
{
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("n"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(QStringLiteral("SELECT count(*) FROM Valutazioni"), db);
            if (q.next())
                n = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("n"));
    return n;
}

double total(const Outcome &o)
{
    return std::accumulate(o.ms.begin(), o.ms.end(), 0.0);
}

void row(const char *engine, int computers, const Outcome &o, const Outcome &serial)
{
    const double p99 = percentile(o.ms, 0.99);
    std::printf("| %s | %d | %d | %d | %d | %.0f | %.0f | %.0f | %.0f | %.0f | %.0f (%.2f each) | "
                "%.2f | %.2f |\n",
                engine, computers, o.stored, o.refused, o.failed, percentile(o.ms, 0),
                percentile(o.ms, 0.5), percentile(o.ms, 0.9), p99, o.ms.empty() ? 0 : o.ms.back(),
                total(serial), total(serial) / std::max<size_t>(1, serial.ms.size()),
                percentile(o.ms, 0.5) / total(serial), p99 / total(serial));
    std::fflush(stdout);
    for (const QString &f : o.failures.mid(0, 3))
        std::fprintf(stderr, "  %s\n", qPrintable(f));
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--computer") == 0)
        return computer();
    std::vector<int> sizes;
    bool fileOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--file") == 0)
            fileOnly = true;
        else
            sizes.push_back(std::max(1, atoi(argv[i])));
    }
    if (sizes.empty())
        sizes = {30, 100, 300};

    QTemporaryDir work;
    // Servers as Debian sets one up, every commit on disk: with its 100
    // connections, and with room for every computer of the school at once.
    // The server's listen queue is twice its connections: beyond it a
    // computer's connection request is dropped and sent again a second later.
    const int connections[] = {100, 400};
    std::vector<std::unique_ptr<PgServer>> servers;
    for (const int c : connections) {
        if (fileOnly)
            break;
        servers.push_back(std::make_unique<PgServer>(PgServer::Options{c, true}));
        if (!servers.back()->start()) {
            std::fprintf(stderr, "server: %s\n", qPrintable(servers.back()->error()));
            return 1;
        }
    }
    printMachine(work.path());
    std::printf("| register | computers | stored | refused | failed | min ms | median ms | p90 ms "
                "| p99 ms | max ms | serial ms | median / serial | p99 / serial |\n"
                "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    int exitCode = 0;
    int run = 0;
    for (const int n : sizes) {
        ++run;
        // The serial floor on a register of its own, fresh as the other.
        Outcome floor;
        QString file;
        for (const char *name : {"s", "r"}) {
            file = work.filePath(QStringLiteral("%1%2/R.mdb").arg(QLatin1String(name)).arg(run));
            if (const QString e = RegistroNuovo::create(file, true); !e.isEmpty()) {
                std::fprintf(stderr, "file: %s\n", qPrintable(e));
                return 1;
            }
            if (qstrcmp(name, "s") == 0)
                floor = classroom(Registro::provider() + QStringLiteral("Data Source=") + file, n,
                                  1000, true);
        }
        const Outcome f =
            classroom(Registro::provider() + QStringLiteral("Data Source=") + file, n, 1000);
        row("SQLite file", n, f, floor);
        if (rowsInFile(file) != f.stored || f.stored != n) {
            std::fprintf(stderr, "file holds %d rows, %d reported stored\n", rowsInFile(file),
                         f.stored);
            exitCode = 1;
        }
        for (size_t i = 0; i < servers.size(); ++i) {
            PgServer &server = *servers[i];
            QString database;
            Outcome serverFloor;
            for (const bool serial : {true, false}) {
                database = server.createRegister(true);
                // The server stores a result only for a student of the class.
                if (database.isEmpty() ||
                    !server
                         .exec(database,
                               {QStringLiteral("INSERT INTO \"elencoALunni5°Attuale\" "
                                               "(IdAlunno, NomeAlunno) SELECT g, 'Alunno ' || g "
                                               "FROM generate_series(1000, %1) AS g")
                                    .arg(1000 + n - 1)})
                         .isEmpty()) {
                    std::fprintf(stderr, "server: %s\n", qPrintable(server.error()));
                    return 1;
                }
                if (serial)
                    serverFloor = classroom(Registro::provider() + QStringLiteral("Data Source=") +
                                                server.classroomUri(database),
                                            n, 1000, true);
            }
            const Outcome s = classroom(Registro::provider() + QStringLiteral("Data Source=") +
                                            server.classroomUri(database),
                                        n, 1000);
            const QByteArray engine =
                QStringLiteral("PostgreSQL, max_connections %1").arg(connections[i]).toUtf8();
            row(engine.constData(), n, s, serverFloor);
            // Every row the computers were told was stored is there, and no other.
            const QVariantList rows =
                server.column(database, QStringLiteral("SELECT count(*) FROM Valutazioni"));
            if (rows.value(0).toInt() != s.stored) {
                std::fprintf(stderr, "server holds %d rows, %d reported stored\n",
                             rows.value(0).toInt(), s.stored);
                exitCode = 1;
            }
        }
    }
    return exitCode;
}
