/*
 * Runs the registro program as a child process, waits up to a minute for it to end, and hands back
 * its exit code and both output streams.
 */
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The built registro command (VUVA_REGISTRO), as a teacher runs it.
struct RegistroRun
{
    // Stays -1 when the program doesn't start, crashes or times out.
    int status = -1;
    QByteArray out;
    QString err;

    QString text() const { return QString::fromUtf8(out); }
};

inline RegistroRun registro(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(VUVA_REGISTRO), args);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            QString::fromUtf8(p.readAllStandardError())};
}
