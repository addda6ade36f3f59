// Start-up: the program to its idle login window against a bare Qt dialog
// built with the same flags, run by run in pairs on a real X display. Two
// figures each: the CPU time of all threads until the window is shown and the
// process has gone idle, and the wall time to the first drawing of the window
// as the X server reports it (a damage notification). The sample exercise,
// test 313 run from its pack in the register, is a third in each round.
//   bench_startup [RUNS]           (default 21)
#include "bench/probe.h"
#include "register/make.h"
#include "tests/e2e/xsession.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
struct Sample
{
    double wallMs = -1;
    double cpuMs = -1;
};

Sample startOnce(Probe::FirstPaint &x, const QString &program, const QString &title,
                 const QProcessEnvironment &env, const QString &workDir)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workDir);
    Sample s;
    s.wallMs = x.start(p, program, QRegularExpression(title));
    if (s.wallMs >= 0)
        s.cpuMs = Probe::cpuMsWhenIdle(p.processId());
    p.kill();
    p.waitForFinished();
    return s;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 21;
    XSession session;
    if (!session.isUp()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    Probe::FirstPaint x(session.display());
    if (!x.isUp()) {
        std::fprintf(stderr, "no X connection with the damage extension\n");
        return 1;
    }
    QTemporaryDir work;
    QProcessEnvironment env = session.environment();
    // The program starts on the demo register, as a fresh installation does.
    const QString share = work.filePath(QStringLiteral("share"));
    const QString made = RegistroNuovo::create(
        share + QStringLiteral("/SERVER/dati verifiche/RegistroElettronicoMorvento.mdb"), true);
    if (!made.isEmpty()) {
        std::fprintf(stderr, "register: %s\n", qPrintable(made));
        return 1;
    }
    env.insert(QStringLiteral("REGISTRO_MOUNT_ROOT"), share);
    // 313 unlocked, run by a link of its name.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("b"));
        db.setDatabaseName(
            share + QStringLiteral("/SERVER/dati verifiche/RegistroElettronicoMorvento.mdb"));
        if (!db.open() || !QSqlQuery(db).exec(QStringLiteral(
                              "UPDATE Verifiche SET bloccato = 0 WHERE IdVerifica = 313")))
            return 1;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("b"));
    const QString library = work.filePath(QStringLiteral("313ProgettazioneDB"));
    if (!QFile::link(QStringLiteral(VUVA_PROGRAM), library))
        return 1;
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), work.filePath(QStringLiteral("config")));
    const QString programTitle =
        qEnvironmentVariable("VUVA_FIRST_WINDOW", QStringLiteral("^312ProgettazioneDB$"));

    const QString programs[] = {QStringLiteral(VUVA_MINIMAL), QStringLiteral(VUVA_PROGRAM),
                                library};
    const QString titles[] = {QStringLiteral("^minimal$"), programTitle,
                              QStringLiteral("^313ProgettazioneDB$")};
    std::vector<double> wall[3], cpu[3], wallRatio[2], cpuRatio[2];
    for (int i = 0; i < runs; ++i) {
        Sample s[3];
        // Rounds in turning order, so that none always goes first.
        for (int k = 0; k < 3; ++k) {
            const int which = (i + k) % 3;
            s[which] = startOnce(x, programs[which], titles[which], env, work.path());
        }
        if (s[0].cpuMs < 0 || s[1].cpuMs < 0 || s[2].cpuMs < 0) {
            std::fprintf(stderr, "a window did not appear, or its process went\n");
            return 1;
        }
        for (int w = 0; w < 3; ++w) {
            wall[w].push_back(s[w].wallMs);
            cpu[w].push_back(s[w].cpuMs);
        }
        for (int r = 0; r < 2; ++r) {
            // 312 to the bare dialog, 313 to 312
            wallRatio[r].push_back(s[r + 1].wallMs / s[r].wallMs);
            cpuRatio[r].push_back(s[r + 1].cpuMs / s[r].cpuMs);
        }
    }
    std::printf("| %d rounds, medians | CPU time to the idle window | wall time to first paint |\n",
                runs);
    std::printf("|---|---|---|\n");
    std::printf("| bare Qt dialog | %.1f ms | %.1f ms |\n", median(cpu[0]), median(wall[0]));
    std::printf("| 312ProgettazioneDB | %.1f ms | %.1f ms |\n", median(cpu[1]), median(wall[1]));
    std::printf("| 313, its pack from the register | %.1f ms | %.1f ms |\n", median(cpu[2]),
                median(wall[2]));
    std::printf("| 312 to the dialog, round by round | %.2f | %.2f |\n", median(cpuRatio[0]),
                median(wallRatio[0]));
    std::printf("| 313 to 312, round by round | %.2f | %.2f |\n", median(cpuRatio[1]),
                median(wallRatio[1]));
    return 0;
}
