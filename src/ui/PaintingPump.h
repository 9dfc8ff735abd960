#pragma once

#include "io/Pump.h"

namespace vexal::ui {

// The pump for work done without a progress window: it lets the windows repaint and the timers
// tick (the splash, the clock) but lets no user input through, so that no other command can
// start while the address book is being read or written.
io::Pump paintingPump();

} // namespace vexal::ui
