/*
 * Parent and child fill the same name table during static initialisation, so only a name crosses
 * the command line and the child looks its routine up there.
 */
#include "tests/support/child.h"

#include <QCoreApplication>
#include <QHash>
#include <QProcess>

#include <cstdio>

namespace Child {
namespace {
QHash<QString, std::function<int()>> &routines()
{
    // Built on first use, so static initialisers in other source files can register whatever their
    // order.
    static QHash<QString, std::function<int()>> r;
    return r;
}
} // namespace

bool add(const QString &name, std::function<int()> routine)
{
    routines().insert(name, std::move(routine));
    return true;
}

int run(const QString &name)
{
    const auto routine = routines().value(name);
    // An unknown name yields an empty function, and calling that would throw.
    if (!routine) {
        std::fprintf(stderr, "no child routine %s\n", qPrintable(name));
        return 99;
    }
    return routine();
}

Result start(const QString &name, const QProcessEnvironment &env, const QString &workingDirectory,
             int timeoutMs)
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (!workingDirectory.isEmpty())
        p.setWorkingDirectory(workingDirectory);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), name});
    Result r;
    r.started = p.waitForStarted();
    if (!r.started)
        return r;
    if (!p.waitForFinished(timeoutMs)) {
        // A child killed on timeout is reported as crashed; the second wait lets its exit status
        // settle before it is read.
        p.kill();
        p.waitForFinished();
    }
    r.crashed = p.exitStatus() == QProcess::CrashExit;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace Child
