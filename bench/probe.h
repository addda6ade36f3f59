#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>

#include <atomic>
#include <cstdint>
#include <thread>

struct xcb_connection_t;

// What a benchmark reads of a process it started.
namespace Probe {

// CPU time of every live thread of a process so far, in nanoseconds
// (/proc/PID/task/*/schedstat); -1 once it has gone.
qint64 cpuTimeNs(qint64 pid);

// Resident memory of a process now, in KiB; 0 once it has gone.
long residentKiB(qint64 pid);

// Samples a process's resident memory every 10 ms from start() until stop(),
// keeping the highest reading.
class PeakSampler
{
public:
    ~PeakSampler() { stop(); }
    void start(qint64 pid);
    long stop(); // the peak, KiB

private:
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<long> m_peak{0};
};

// A client of the X display that sees a program's first painted window: it
// watches the top-level windows as they are made and reports the first
// damage (the first drawing) to one whose title matches.
class FirstPaint
{
public:
    explicit FirstPaint(const QString &display);
    ~FirstPaint();
    FirstPaint(const FirstPaint &) = delete;
    FirstPaint &operator=(const FirstPaint &) = delete;

    bool isUp() const { return m_connection != nullptr; }

    // Starts `program` and waits for its first painted window whose title
    // matches `title`: milliseconds from the start to that damage, -1 on
    // timeout. The process keeps running.
    double start(QProcess &process, const QString &program, const QRegularExpression &title,
                 int timeoutMs = 20000);

private:
    QString titleOf(uint32_t window) const;

    xcb_connection_t *m_connection = nullptr;
    uint32_t m_root = 0;
    uint8_t m_damageEvent = 0;
};

// CPU time of a process once it has gone idle: sampled every 5 ms until it
// has grown by less than 0.3 ms over 150 ms; the reading at the start of that
// quiet stretch, in ms. -1 when the process went away.
double cpuMsWhenIdle(qint64 pid, int timeoutMs = 5000);

} // namespace Probe
