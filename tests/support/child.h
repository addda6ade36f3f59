#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

// Paths that end the program run in a child process: the test executable
// starts itself again with "--child NAME", and NAME's routine runs there.
namespace Child {

struct Result
{
    bool started = false;
    bool crashed = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Registers a routine under a name; use at namespace scope through VUVA_CHILD.
bool add(const QString &name, std::function<int()> routine);

// Runs the routine NAME in this process (the child's side).
int run(const QString &name);

// Starts this executable as a child running NAME and waits for it to end.
Result start(const QString &name,
             const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
             const QString &workingDirectory = {}, int timeoutMs = 60000);

} // namespace Child

#define VUVA_CHILD(name)                                                                           \
    static int child_##name();                                                                     \
    static const bool registered_##name = Child::add(QStringLiteral(#name), child_##name);         \
    static int child_##name()
