// The start-up the three programs share: the system date check, the screen constants, the
// file parameter table, the station and its devices, the shop identity and the receipt
// printer; each program then releases its own program file and loads the key tables.
#pragma once
#include <string>

namespace tk {

struct Context;

// Echo and auto-end on, the date check, the screen constants, "Ob1.Mas", "Ob2.Mas" and the
// station number, "ObB1.MAS" and the receipt printer, in that order; a failure shows its
// message and ends the program.
void CommonStartUp(Context& ctx);
// TodayText from the clock; false when the year is before 1986 or after 2079 (the last the
// two-digit years hold), TodayText then giving a year after 2079 whole (02/28/2100).
bool CheckSystemDate(Context& ctx);

}  // namespace tk
