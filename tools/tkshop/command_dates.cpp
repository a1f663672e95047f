// Calendar days of the shop tool: parsing and writing them, the shop's two-digit years
// read as the counter reads them, and day arithmetic through the standard calendar.
#include "command_dates.h"

#include <chrono>
#include <cstdio>

#include "platform/clock.h"

namespace tk {

namespace {

// The window is exactly one hundred years long, so a two-digit year names one year in it, and a
// day within it written by ShopDate is read back by DayOfShopDate unchanged.
constexpr int kFirstYear = 1980, kLastYear = 2079;
// Two-digit years from this one on are of the 1900s.
constexpr int kFirstYearOf1900s = 80;

// Empty text is refused too, because the callers hand what passes to std::stoi, which throws when
// it finds no digits.
bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::chrono::year_month_day AsDate(const CalendarDay& day) {
  return std::chrono::year{day.year} / std::chrono::month{static_cast<unsigned>(day.month)} /
         std::chrono::day{static_cast<unsigned>(day.day)};
}

// A day when its parts name a day of the calendar within the years the shop can hold.
bool MakeDay(int year, int month, int date, CalendarDay& day) {
  // The ranges are checked before AsDate casts the parts to unsigned; the calendar then refuses
  // what they let through, such as 2026-04-31.
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || date < 1 || date > 31) return false;
  CalendarDay candidate{year, month, date};
  if (!AsDate(candidate).ok()) return false;
  // Written only on success: a refused date leaves the caller's day as it was.
  day = candidate;
  return true;
}

std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

}  // namespace

long CalendarDay::Serial() const {
  // The month must be a real one: for the zeros of a default CalendarDay the calendar specifies no
  // count.
  return static_cast<long>(std::chrono::sys_days{AsDate(*this)}.time_since_epoch().count());
}

bool ParseCommandDate(const std::string& text, CalendarDay& day) {
  // The length is exact and nothing is trimmed, so "2026-1-05" or a trailing blank is refused.
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    const std::string y = text.substr(0, 4), m = text.substr(5, 2), d = text.substr(8, 2);
    if (!AllDigits(y) || !AllDigits(m) || !AllDigits(d)) return false;
    return MakeDay(std::stoi(y), std::stoi(m), std::stoi(d), day);
  }
  // Without its slashes "12/22/26" is the shop date "122226", so digits and century are judged by
  // the same rule as the shop's files.
  if (text.size() == 8 && text[2] == '/' && text[5] == '/')
    return DayOfShopDate(text.substr(0, 2) + text.substr(3, 2) + text.substr(6, 2), day);
  return false;
}

bool DayOfShopDate(const std::string& mmddyy, CalendarDay& day) {
  if (mmddyy.size() < 6 || !AllDigits(mmddyy.substr(0, 6))) return false;
  const int year = std::stoi(mmddyy.substr(4, 2));
  return MakeDay(year >= kFirstYearOf1900s ? 1900 + year : 2000 + year, std::stoi(mmddyy.substr(0, 2)),
                 std::stoi(mmddyy.substr(2, 2)), day);
}

CalendarDay DayOfClock(const ClockReading& now) { return CalendarDay{now.year, now.month, now.day}; }

CalendarDay DaysAfter(const CalendarDay& day, long days) {
  // Adding to a count of days carries over month and year ends: 2026-12-22 plus 10 gives
  // 2027-01-01. The result is not held to the shop's years.
  const std::chrono::year_month_day date{std::chrono::sys_days{AsDate(day)} + std::chrono::days{days}};
  return CalendarDay{static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                     static_cast<int>(static_cast<unsigned>(date.day()))};
}

std::string IsoDate(const CalendarDay& day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year, day.month, day.day);
  return text;
}

std::string ShopDate(const CalendarDay& day) { return TwoDigits(day.month) + TwoDigits(day.day) + TwoDigits(day.year); }

std::string IsoStamp(const std::string& stamp) {
  CalendarDay day;
  if (!DayOfShopDate(stamp, day)) return "";
  // DayOfShopDate has made sure of six characters, so substr cannot throw; a stamp of just those
  // six gives an empty hour and so the date alone.
  const std::string hour = stamp.substr(6, 2);
  if (hour.size() != 2 || !AllDigits(hour)) return IsoDate(day);
  const std::string minute = stamp.size() >= 10 ? stamp.substr(8, 2) : "00";
  return IsoDate(day) + " " + hour + ":" + (AllDigits(minute) ? minute : "00");
}

std::string IsoDateOfStamp(const std::string& stamp) {
  CalendarDay day;
  return DayOfShopDate(stamp, day) ? IsoDate(day) : "";
}

}  // namespace tk
