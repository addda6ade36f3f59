#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The peak resident memory of a running process so far (VmHWM), in KiB; 0
// once it has gone.
inline long peakResidentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}
