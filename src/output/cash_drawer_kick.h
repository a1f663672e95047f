// The cash drawer kick: a pulse of the request-to-send line of the serial port the drawer
// hangs on (device "20" of configuration entry 8).
#pragma once
#include <chrono>

namespace tk {

struct Context;

// How long request-to-send is held raised. Drawer solenoids open reliably on pulses of
// 50-200 ms; 100 ms is well inside that and too short to heat the solenoid.
constexpr std::chrono::milliseconds kDrawerPulse{100};

// Opens the cash drawer unless StationFlags 11 is on. A drawer not assigned to a port, or
// on a port this host names no device for, is silently not opened; a port that cannot be
// used or has no modem lines is reported to the clerk, and the program goes on.
void OpenCashDrawer(Context& ctx);

}  // namespace tk
