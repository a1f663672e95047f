// Clock seam: local time from the system, or the fixed TK_NOW moment.
#include "platform/clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace tk {

ClockReading SystemClock::Now() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

bool ParseClockText(const std::string& text, ClockReading& out) {
  ClockReading r;
  char tail = 0;
  int n = std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &r.year, &r.month, &r.day, &r.hour, &r.minute,
                      &r.second, &tail);
  if (n != 5 && n != 6) return false;
  if (r.month < 1 || r.month > 12 || r.day < 1 || r.day > 31 || r.hour < 0 || r.hour > 23 || r.minute < 0 ||
      r.minute > 59 || r.second < 0 || r.second > 59)
    return false;
  out = r;
  return true;
}

std::unique_ptr<Clock> MakeClockFromEnvironment() {
  const char* fixed = std::getenv("TK_NOW");
  ClockReading reading;
  if (fixed && ParseClockText(fixed, reading)) return std::make_unique<FixedClock>(reading);
  return std::make_unique<SystemClock>();
}

}  // namespace tk
