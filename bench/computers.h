#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

// The classroom's computers as child processes (bench_classroom --computer),
// for the benchmarks that make a classroom store at once.
namespace Computers {

// What the computers of a run printed.
struct Outcome
{
    int stored = 0;
    int refused = 0;
    int failed = 0;
    std::vector<double> ms;
    QStringList failures;
};

// The p-th of the values (0 to 1), nearest rank.
inline double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5))];
}

// Starts `program --computer`, storing as student `id` at the moment `start`
// (ms since the epoch; 0: at once).
inline std::unique_ptr<QProcess> start(const QString &program, const QString &source, int id,
                                       qint64 start)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BENCH_SOURCE"), source);
    env.insert(QStringLiteral("BENCH_ID"), QString::number(id));
    env.insert(QStringLiteral("BENCH_START"), QString::number(start));
    p->setProcessEnvironment(env);
    p->start(program, {QStringLiteral("--computer")});
    return p;
}

// Waits for every computer and adds what each printed to `o`.
inline void collect(std::vector<std::unique_ptr<QProcess>> &processes, Outcome &o)
{
    for (auto &p : processes) {
        p->waitForFinished(120000);
        const QString line = QString::fromUtf8(p->readAllStandardOutput()).trimmed();
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() >= 2)
            o.ms.push_back(parts[1].toDouble());
        if (parts.value(0) == QLatin1String("OK"))
            ++o.stored;
        else if (parts.value(0) == QLatin1String("REFUSED"))
            ++o.refused;
        else {
            ++o.failed;
            o.failures << (line.isEmpty() ? QString::fromUtf8(p->readAllStandardError()) : line);
        }
    }
}

} // namespace Computers
