// The counter program's main cycle: sign-on, the "Daily Transactions" menu, the Helpers
// menu, the manager check, Exit and Punch the Clock.
#pragma once

namespace tk {

struct Context;

// Functions the manager check guards.
enum class GuardedFunction { kCashDrawer, kAdjust, kReprint, kVoid };

// Loops until the program hands over (ends by throwing ProgramEnd).
void RunMainCycle(Context& ctx);
// One pass of the cycle: reset, sign-on, menus and the chosen transaction.
void RunOneCycle(Context& ctx);
// Asks for an operator until one in the operator table signs on.
void SignOn(Context& ctx);
// Passes when the station waives the password or the typed password matches.
bool ManagerCheck(Context& ctx, GuardedFunction function);

}  // namespace tk
