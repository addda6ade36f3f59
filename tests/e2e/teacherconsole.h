#pragma once

#include "tests/e2e/student.h"

#include <QProcess>
#include <QStringList>

// The teacher's console running on a computer of the classroom, with that
// computer's settings and register; killed if a test leaves it running.
class TeacherConsole
{
public:
    // `extra` adds to the computer's environment (a screen reader's, the
    // accessibility bus).
    TeacherConsole(const XSession &x, const Computer &computer, const QStringList &args = {},
                   const QProcessEnvironment &extra = {});
    ~TeacherConsole();
    bool started() { return m_process.waitForStarted(10000); }
    qint64 pid() const { return m_process.processId(); }
    QString output() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }
    // Whether it ended, with status 0, within `timeoutMs`.
    bool endsWell(int timeoutMs)
    {
        return m_process.waitForFinished(timeoutMs) &&
               m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    // The title its window has while it shows `test`: "... verifica 312: N di M consegnate".
    static QString title(int test, int handedIn, int classSize);

private:
    QProcess m_process;
};
