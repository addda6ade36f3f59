/*
 * Measures another process from outside: CPU time and resident memory from /proc, and the moment
 * its first matching window is drawn from the X server. PeakSampler polls residentKiB() on a
 * thread of its own, cpuMsWhenIdle() polls cpuTimeNs() on the caller's. FirstPaint holds one X
 * connection for its lifetime; start() sets a damage watch on each window it sees created, then
 * checks the title of each one that reports damage. It needs isUp() to be true beforehand, as it
 * reads its events from that connection.
 */
#include "bench/probe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace Probe {

qint64 cpuTimeNs(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    if (!tasks.exists())
        return -1;
    qint64 total = 0;
    // A thread that ends between the listing and the open is skipped, so it adds nothing to the
    // sum.
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (f.open(QIODevice::ReadOnly)) // its first field: time on the CPU, ns
            total += f.readAll().split(' ').value(0).toLongLong();
    }
    return total;
}

long residentKiB(qint64 pid)
{
    QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The second field of statm counts resident pages: with 4096-byte pages, 2560 of them give
    // 2560 * 4 = 10240 KiB.
    const long pages = statm.readAll().split(' ').value(1).toLong();
    return pages * (sysconf(_SC_PAGESIZE) / 1024);
}

void PeakSampler::start(qint64 pid)
{
    // Assigning to a std::thread that is still joinable ends the program, so an earlier sampling
    // is joined first.
    stop();
    m_peak = 0;
    // Set before the thread exists, or its loop could find false and end without a reading.
    m_running = true;
    m_thread = std::thread([this, pid] {
        while (m_running) {
            const long now = residentKiB(pid);
            if (now > m_peak)
                m_peak = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
}

long PeakSampler::stop()
{
    // The join waits out the sampler's current sleep, about 10 ms, and after it nothing writes
    // m_peak. A further call, such as the destructor's, finds nothing to join.
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
    return m_peak;
}

FirstPaint::FirstPaint(const QString &display)
{
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(display.toLocal8Bit().constData(), &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damage || !damage->present) {
        xcb_disconnect(c);
        return;
    }
    // The extension wants its version negotiated before other damage requests; the reply itself is
    // not needed.
    free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    m_damageEvent = damage->first_event;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    m_root = it.data->root;
    // On the root window this mask reports the creation of its direct children, the top-level
    // windows.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    // Stored last, so that every early return above leaves isUp() false.
    m_connection = c;
}

FirstPaint::~FirstPaint()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

QString FirstPaint::titleOf(uint32_t window) const
{
    xcb_intern_atom_reply_t *utf8 = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, 11, "UTF8_STRING"), nullptr);
    xcb_intern_atom_reply_t *netName = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, 12, "_NET_WM_NAME"), nullptr);
    QString title;
    if (utf8 && netName) {
        xcb_get_property_reply_t *p = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, netName->atom, utf8->atom, 0, 1024), nullptr);
        // No reply, as for a window already destroyed, leaves the title empty.
        if (p) {
            title = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(p)),
                                      xcb_get_property_value_length(p));
            free(p);
        }
    }
    free(utf8);
    free(netName);
    return title;
}

double FirstPaint::start(QProcess &process, const QString &program, const QRegularExpression &title,
                         int timeoutMs)
{
    // Events left from an earlier run go first.
    while (xcb_generic_event_t *e = xcb_poll_for_event(m_connection))
        free(e);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    process.start(program, {});
    const int fd = xcb_get_file_descriptor(m_connection);
    while (t.elapsed() < timeoutMs) {
        xcb_generic_event_t *e = xcb_poll_for_event(m_connection);
        // Sleeps only once xcb's own queue is empty, since titleOf() may have queued events while
        // awaiting its replies. The 50 ms limit lets the loop check the deadline again.
        if (!e) {
            if (xcb_connection_has_error(m_connection))
                return -1;
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 50);
            continue;
        }
        // Taken before titleOf(), whose round trips to the server would otherwise be counted.
        const double ms = t.nsecsElapsed() / 1e6;
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            // Every new top-level window reports its first drawing.
            const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(e);
            xcb_damage_create(m_connection, xcb_generate_id(m_connection), created->window,
                              XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            xcb_flush(m_connection);
        } else if (type == m_damageEvent + XCB_DAMAGE_NOTIFY) {
            const auto *damaged = reinterpret_cast<xcb_damage_notify_event_t *>(e);
            if (title.match(titleOf(damaged->drawable)).hasMatch()) {
                free(e);
                return ms;
            }
        }
        free(e);
    }
    return -1;
}

double cpuMsWhenIdle(qint64 pid, int timeoutMs)
{
    constexpr qint64 QuietNs = 300000;
    constexpr int QuietMs = 150, StepMs = 5;
    std::vector<qint64> readings; // one every StepMs
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        const qint64 now = cpuTimeNs(pid);
        if (now < 0)
            return -1;
        readings.push_back(now);
        const size_t window = QuietMs / StepMs;
        // The window is 150 / 5 = 30 steps, so a verdict needs 31 readings. With 42.1 ms then and
        // 42.3 ms now, the growth of 0.2 ms is under 0.3 and 42.1 is returned. A process that
        // stays busy until the timeout gives -1.
        if (readings.size() > window) {
            const qint64 then = readings[readings.size() - 1 - window];
            if (now - then < QuietNs)
                return then / 1e6;
        }
        QThread::msleep(StepMs);
    }
    return -1;
}

} // namespace Probe
