// Peak resident memory (VmHWM) over a whole run of the built program, driven
// on a real X display with real clicks, keys and drags, against a minimal Qt
// program that only opens one dialog.
#include "bench/peakmemory.h"
#include "register/make.h"
#include "tests/e2e/student.h"

#include <QCoreApplication>
#include <QFile>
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
    long peak = 0;
    if (x.waitForWindow(QStringLiteral("^minimal$"), 20000)) {
        QThread::msleep(1000);
        peak = peakResidentKiB(p.processId());
    }
    p.kill();
    p.waitForFinished();
    return peak;
}

// Login, the five questions answered rightly, the result stored; the peak is
// read at the panel, before the student closes it.
long wholeRunPeak(const XSession &x)
{
    QTemporaryDir folder;
    const Computer computer(folder.path());
    if (!RegistroNuovo::create(computer.primaryFile(), true).isEmpty())
        return 0;
    Running run(x, computer);
    if (!run.started() || !Student::signIn(x, QStringLiteral("Bianchi"), QStringLiteral("7")) ||
        !Student::answerRight(x))
        return 0;
    for (int i = 0; i < 200 && computer.localFile().size() < 100; ++i)
        QThread::msleep(50);
    QThread::msleep(2000); // the count-up runs on
    const long peak = peakResidentKiB(run.pid());
    Student::closeAway(x, x.waitForWindow(Student::ProgramTitle));
    return run.exitStatus() == 0 ? peak : 0;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    XSession x;
    if (!x.isUp()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    std::vector<long> program, minimal;
    for (int i = 0; i < runs; ++i) {
        minimal.push_back(minimalPeak(x));
        program.push_back(wholeRunPeak(x));
        if (!minimal.back() || !program.back()) {
            std::fprintf(stderr, "a run did not go through\n");
            return 1;
        }
    }
    std::sort(program.begin(), program.end());
    std::sort(minimal.begin(), minimal.end());
    const long pm = program[program.size() / 2], mm = minimal[minimal.size() / 2];
    std::printf("| peak resident memory (median of %d runs) | VmHWM |\n|---|---|\n", runs);
    std::printf("| minimal Qt dialog, shown | %ld KiB |\n", mm);
    std::printf("| 312ProgettazioneDB, whole run to the result | %ld KiB |\n", pm);
    std::printf("| ratio | %.2f |\n", double(pm) / mm);
    return 0;
}
