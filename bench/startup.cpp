// Start-up: the program to its idle login window against a bare Qt dialog
// built with the same flags, run by run in pairs on a real X display. Two
// figures each: the CPU time of all threads until the window is shown and the
// process has gone idle, and the wall time to the first drawing of the window
// as the X server reports it (a damage notification).
//   bench_startup [RUNS]           (default 21)
#include "bench/probe.h"
#include "register/make.h"
#include "tests/e2e/xsession.h"

#include <QCoreApplication>
#include <QProcess>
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
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), work.filePath(QStringLiteral("config")));
    const QString programTitle =
        qEnvironmentVariable("VUVA_FIRST_WINDOW", QStringLiteral("^312ProgettazioneDB$"));

    std::vector<double> wall[2], cpu[2], wallRatio, cpuRatio;
    for (int i = 0; i < runs; ++i) {
        Sample s[2];
        // Pairs in alternating order, so that neither always goes first.
        for (int k = 0; k < 2; ++k) {
            const int which = (i + k) % 2;
            s[which] = which == 0 ? startOnce(x, QStringLiteral(VUVA_MINIMAL),
                                              QStringLiteral("^minimal$"), env, work.path())
                                  : startOnce(x, QStringLiteral(VUVA_PROGRAM), programTitle, env,
                                              work.path());
        }
        if (s[0].cpuMs < 0 || s[1].cpuMs < 0) {
            std::fprintf(stderr, "a window did not appear, or its process went\n");
            return 1;
        }
        for (int w = 0; w < 2; ++w) {
            wall[w].push_back(s[w].wallMs);
            cpu[w].push_back(s[w].cpuMs);
        }
        wallRatio.push_back(s[1].wallMs / s[0].wallMs);
        cpuRatio.push_back(s[1].cpuMs / s[0].cpuMs);
    }
    std::printf("| %d pairs, medians | CPU time to the idle window | wall time to first paint |\n",
                runs);
    std::printf("|---|---|---|\n");
    std::printf("| bare Qt dialog | %.1f ms | %.1f ms |\n", median(cpu[0]), median(wall[0]));
    std::printf("| 312ProgettazioneDB | %.1f ms | %.1f ms |\n", median(cpu[1]), median(wall[1]));
    std::printf("| ratio, pair by pair | %.2f | %.2f |\n", median(cpuRatio), median(wallRatio));
    return 0;
}
