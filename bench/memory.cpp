// Peak resident memory over a whole run of the built program, driven on a real
// X display with real clicks, keys and drags, against a bare Qt dialog shown
// for a second; all sampled every 10 ms from start to end, round by round.
// Test 313, the sample exercise run from its pack, is the third of a round.
//   bench_memory [RUNS]            (default 5)
#include "bench/probe.h"
#include "register/make.h"
#include "tests/e2e/student.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {
long minimalPeak(const XSession &x)
{
    QProcess p;
    p.setProcessEnvironment(x.environment());
    p.start(QStringLiteral(VUVA_MINIMAL), {});
    if (!p.waitForStarted())
        return 0;
    Probe::PeakSampler sampler;
    sampler.start(p.processId());
    const bool shown = x.waitForWindow(QStringLiteral("^minimal$"), 20000);
    QThread::msleep(1000);
    p.kill();
    p.waitForFinished();
    const long peak = sampler.stop();
    return shown ? peak : 0;
}

// Login, the five questions answered rightly, the result stored, the panel
// closed: the highest reading from the start to the end.
long wholeRunPeak(const XSession &x, bool library)
{
    QTemporaryDir folder;
    const Computer computer(folder.path());
    if (!RegistroNuovo::create(computer.primaryFile(), true).isEmpty())
        return 0;
    const QString program = library ? Student::openSample(computer) : QString();
    if (library && program.isEmpty())
        return 0;
    Running run(x, computer, {}, program);
    if (!run.started())
        return 0;
    Probe::PeakSampler sampler;
    sampler.start(run.pid());
    if (!Student::signIn(x, QStringLiteral("Bianchi"), QStringLiteral("7"),
                         library ? Student::SampleLoginTitle : Student::LoginTitle))
        return 0;
    for (int n = 1; n <= 5; ++n) {
        const qulonglong q = x.waitForWindow(Student::questionTitle(n));
        if (!q)
            return 0;
        if (library)
            Student::fillRightLibrary(x, n, q);
        else
            Student::fillRight(x, n, q);
        if (!Student::confirm(x, n, q))
            return 0;
    }
    for (int i = 0; i < 200 && computer.localFile().size() < 100; ++i)
        QThread::msleep(50);
    QThread::msleep(2000); // the count-up runs on
    Student::closeAway(x, x.waitForWindow(Student::ProgramTitle));
    const bool ended = run.exitStatus() == 0;
    const long peak = sampler.stop();
    return ended ? peak : 0;
}

template <class T> T median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    XSession x;
    if (!x.isUp()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    std::vector<long> program, library, minimal;
    std::vector<double> ratio, libraryRatio;
    for (int i = 0; i < runs; ++i) {
        minimal.push_back(minimalPeak(x));
        program.push_back(wholeRunPeak(x, false));
        library.push_back(wholeRunPeak(x, true));
        if (!minimal.back() || !program.back() || !library.back()) {
            std::fprintf(stderr, "a run did not go through\n");
            return 1;
        }
        ratio.push_back(double(program.back()) / minimal.back());
        libraryRatio.push_back(double(library.back()) / program.back());
    }
    std::printf("| peak resident memory, sampled every 10 ms (%d pairs, medians) | peak |\n"
                "|---|---|\n",
                runs);
    std::printf("| bare Qt dialog, shown for a second | %ld KiB |\n", median(minimal));
    std::printf("| 312ProgettazioneDB, whole run to the closed panel | %ld KiB |\n",
                median(program));
    std::printf("| 313, its pack from the register, whole run | %ld KiB |\n", median(library));
    std::printf("| 312 to the dialog, round by round | %.2f |\n", median(ratio));
    std::printf("| 313 to 312, round by round | %.2f |\n", median(libraryRatio));
    return 0;
}
