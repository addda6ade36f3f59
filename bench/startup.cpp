// Start-up time and peak memory: from process start to the first window shown
// on a real X display, the program against a minimal Qt program.
#include "bench/peakmemory.h"
#include "register/make.h"
#include "tests/e2e/xsession.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {
struct Sample
{
    double ms;
    long peakKiB;
};

Sample startOnce(const XSession &x, const QString &program, const QString &title,
                 const QProcessEnvironment &env, const QString &workDir)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workDir);
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    p.waitForStarted();
    const qulonglong window = x.waitForWindow(title, 20000);
    const double ms = t.nsecsElapsed() / 1e6;
    QThread::msleep(300); // let it settle, then read its peak memory
    const long peak = peakResidentKiB(p.processId());
    p.kill();
    p.waitForFinished();
    return {window ? ms : -1, peak};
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
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    XSession x;
    if (!x.isUp()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    QTemporaryDir work;
    QProcessEnvironment env = x.environment();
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

    std::vector<double> program, minimal;
    long programPeak = 0, minimalPeak = 0;
    for (int i = 0; i < runs; ++i) { // alternate, so both see the same machine
        const Sample m = startOnce(x, QStringLiteral(VUVA_MINIMAL), QStringLiteral("^minimal$"),
                                   env, work.path());
        const Sample p = startOnce(x, QStringLiteral(VUVA_PROGRAM), programTitle, env, work.path());
        if (m.ms < 0 || p.ms < 0) {
            std::fprintf(stderr, "a window did not appear\n");
            return 1;
        }
        minimal.push_back(m.ms);
        program.push_back(p.ms);
        minimalPeak = std::max(minimalPeak, m.peakKiB);
        programPeak = std::max(programPeak, p.peakKiB);
    }
    const double pm = median(program), mm = median(minimal);
    std::printf("| what (%d runs) | median to first window | peak resident memory |\n", runs);
    std::printf("|---|---|---|\n");
    std::printf("| minimal Qt dialog | %.1f ms | %ld KiB |\n", mm, minimalPeak);
    std::printf("| 312ProgettazioneDB | %.1f ms | %ld KiB |\n", pm, programPeak);
    std::printf("| ratio | %.2f | %.2f |\n", pm / mm, double(programPeak) / minimalPeak);
    return 0;
}
