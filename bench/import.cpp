// Class import: N students from a spreadsheet's CSV into an empty register,
// on the file and on a throwaway PostgreSQL server, as `registro import-class`
// does it: the file read and checked, the register's class read for codes it
// has, the students inserted. Each size is imported RUNS times into a fresh
// register; the table gives the median time per student and its ratio to the
// smallest size's, which stays near 1 while the import grows linearly.
//   bench_import [N ...]   (default 1000 100000)
#include "core/failure.h"
#include "register/make.h"
#include "teacher/classlist.h"
#include "teacher/csv.h"
#include "teacher/teacherregister.h"
#include "tests/register/pgserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// BENCH_RUNS sets another count.
const int Runs =
    qEnvironmentVariableIsSet("BENCH_RUNS") ? qEnvironmentVariableIntValue("BENCH_RUNS") : 3;

QByteArray classCsv(int n)
{
    QByteArray csv = "IdAlunno;NomeAlunno\r\n";
    csv.reserve(n * 32);
    for (int i = 1; i <= n; ++i)
        csv += QByteArray::number(100 + i) + ";Cognome" + QByteArray::number(i) + " Nome\r\n";
    return csv;
}

// Seconds for one import into `access`, or a negative number on a failure.
double importOnce(const TeacherRegister::Access &access, const QByteArray &csv)
{
    QElapsedTimer t;
    t.start();
    try {
        const ClassList::Parsed parsed =
            ClassList::parse(Csv::read(csv), ClassList::Codes::FromFile);
        if (!parsed.ok()) {
            std::fprintf(stderr, "riga %d: %s\n", parsed.badLine, qPrintable(parsed.problem));
            return -1;
        }
        TeacherRegister::importClass(access, parsed.students);
    } catch (const Failure &f) {
        std::fprintf(stderr, "%s\n", qPrintable(f.description()));
        return -1;
    } catch (const TeacherRegister::Refused &r) {
        std::fprintf(stderr, "%s\n", qPrintable(r.message));
        return -1;
    }
    return double(t.nsecsElapsed()) / 1e9;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<int> sizes;
    for (const QString &a : app.arguments().mid(1))
        sizes.push_back(a.toInt());
    if (sizes.empty())
        sizes = {1000, 100000};

    QTemporaryDir work;
    PgServer server(PgServer::Options{20, true});
    if (!server.start()) {
        std::fprintf(stderr, "server: %s\n", qPrintable(server.error()));
        return 1;
    }
    std::printf("Machine: %d logical CPUs; %s %s; median of %d runs\n\n",
                QThread::idealThreadCount(), qPrintable(QSysInfo::prettyProductName()),
                qPrintable(QSysInfo::kernelVersion()), Runs);
    std::printf("| register | students | median s | µs per student | per student / at %d |\n"
                "|---|---|---|---|---|\n",
                sizes.front());
    int made = 0;
    for (const bool onServer : {false, true}) {
        double base = 0;
        for (const int n : sizes) {
            const QByteArray csv = classCsv(n);
            std::vector<double> times;
            for (int run = 0; run < Runs; ++run) {
                TeacherRegister::Access access;
                if (onServer) {
                    const QString db = server.createRegister(false);
                    if (db.isEmpty()) {
                        std::fprintf(stderr, "server: %s\n", qPrintable(server.error()));
                        return 1;
                    }
                    access.source = server.socketUri(QStringLiteral("prof"), db);
                } else {
                    access.source = work.filePath(QStringLiteral("r%1.mdb").arg(++made));
                    if (const QString e = RegistroNuovo::create(access.source, false);
                        !e.isEmpty()) {
                        std::fprintf(stderr, "%s\n", qPrintable(e));
                        return 1;
                    }
                }
                const double s = importOnce(access, csv);
                if (s < 0)
                    return 1;
                times.push_back(s);
            }
            const double perStudent = median(times) / n;
            if (base == 0)
                base = perStudent;
            std::printf("| %s | %d | %.3f | %.2f | %.2f |\n", onServer ? "server" : "file", n,
                        median(times), perStudent * 1e6, perStudent / base);
            std::fflush(stdout);
        }
    }
    return 0;
}
