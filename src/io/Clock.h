#pragma once

#include <QDateTime>

namespace vexal::io {

// The one source of "now" for time stamps, backup names and the status bar clock, so that a
// test can set the time.
class Clock {
public:
    static QDateTime now();
    // An invalid value returns to the system clock.
    static void setFixed(const QDateTime &fixed);
};

} // namespace vexal::io
