#pragma once

#include <QDateTime>

#include <functional>

// The present date and time, to the second. Tests set their own clock.
namespace Clock {

QDateTime now();

void setSource(std::function<QDateTime()> source);
void reset();

} // namespace Clock
