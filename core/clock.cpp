/*
 * Gives the current time from a replaceable source, or from the system clock when none is set.
 */
#include "core/clock.h"

namespace Clock {
namespace {
std::function<QDateTime()> &source()
{
    static std::function<QDateTime()> s;
    return s;
}
} // namespace

QDateTime now()
{
    QDateTime t = source() ? source()() : QDateTime::currentDateTime();
    const QTime time = t.time();
    // Milliseconds are dropped: 10:15:30.999 becomes 10:15:30.
    t.setTime(QTime(time.hour(), time.minute(), time.second()));
    return t;
}

void setSource(std::function<QDateTime()> s)
{
    source() = std::move(s);
}

void reset()
{
    source() = nullptr;
}

} // namespace Clock
