// Clock seam: local time from the system, or the fixed TK_NOW moment.
#include "platform/clock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/cp437.h"
#include "platform/program_end.h"

namespace tk {

// Both clocks inherit this, so time still advances here under a FixedClock whose Now() stands
// still. Only the difference between two calls means anything, since the steady clock's starting
// point is arbitrary.
long long Clock::SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

ClockReading SystemClock::Now() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The C library counts years from 1900 and months from 0, so 126 and 11 become 2026 and 12.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

bool ParseClockText(const std::string& text, ClockReading& out) {
  // Positions of the separators in "YYYY-MM-DD HH:MM:SS"; every other position a digit.
  constexpr const char* kForm = "dddd-dd-dd dd:dd:dd";
  // Lengths 16 and 19 are the form without and with seconds; this check also keeps kForm[i] inside
  // the pattern.
  if (text.size() != 16 && text.size() != 19) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    bool digit = text[i] >= '0' && text[i] <= '9';
    if (kForm[i] == 'd' ? !digit : text[i] != kForm[i]) return false;
  }
  // The loop above has left only digits at these positions, so stoi always finds a number.
  auto number = [&](size_t at, size_t digits) { return std::stoi(text.substr(at, digits)); };
  ClockReading r;
  r.year = number(0, 4);
  r.month = number(5, 2);
  r.day = number(8, 2);
  r.hour = number(11, 2);
  r.minute = number(14, 2);
  r.second = text.size() == 19 ? number(17, 2) : 0;
  const bool leap = (r.year % 4 == 0 && r.year % 100 != 0) || r.year % 400 == 0;
  constexpr int kDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Must come before the month is used as an index into kDays.
  if (r.month < 1 || r.month > 12) return false;
  // February has 29 days in 2024 and 2000, but 28 in 2026 and 1900.
  const int lastDay = kDays[r.month] + (r.month == 2 && leap ? 1 : 0);
  if (r.day < 1 || r.day > lastDay || r.hour > 23 || r.minute > 59 || r.second > 59) return false;
  // Written only on success, so a refused text leaves the caller's reading as it was.
  out = r;
  return true;
}

std::unique_ptr<Clock> MakeClockFromEnvironment() {
  const char* fixed = std::getenv("TK_NOW");
  if (!fixed || !*fixed) return std::make_unique<SystemClock>();
  ClockReading reading;
  if (!ParseClockText(fixed, reading))
    throw ProgramEnd{2,
                     "TK_NOW \"" + HostTextForMessage(fixed, 30) +
                         "\" is not a moment of the form YYYY-MM-DD HH:MM (such as 2026-12-22 09:30) on a day "
                         "that exists",
                     "", ""};
  return std::make_unique<FixedClock>(reading);
}

}  // namespace tk
