/*
 * Starts the teacher's console in a test computer's environment and folder, and kills it if it
 * still runs at destruction.
 */
#include "tests/e2e/teacherconsole.h"

#include <QRegularExpression>

TeacherConsole::TeacherConsole(const XSession &x, const Computer &computer, const QStringList &args,
                               const QProcessEnvironment &extra)
{
    QProcessEnvironment env = computer.environment(x);
    // Inserted last, so `extra` wins over the computer's own values.
    env.insert(extra);
    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(computer.folder());
    m_process.start(QStringLiteral(VUVA_CONSOLE), args);
}

TeacherConsole::~TeacherConsole()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString TeacherConsole::title(int test, int handedIn, int classSize)
{
    // Matches the whole title, so waiting for it also waits for that count.
    return QStringLiteral("^Registro delle verifiche - verifica %1: %2 di %3 consegnate$")
        .arg(test)
        .arg(handedIn)
        .arg(classSize);
}
