// Dates of the shop tool's reports: days typed on the command line as YYYY-MM-DD, the
// shop's own MMDDYY dates and MMDDYYhhmm stamps read as days of the calendar, ISO dates and
// times written for a spreadsheet, and the days between two dates.
#pragma once
#include <string>

namespace tk {

struct ClockReading;

// A day of the calendar the shop's two-digit years can hold: 1980-01-01 to 2079-12-31.
struct CalendarDay {
  int year = 0, month = 0, day = 0;

  bool operator==(const CalendarDay&) const = default;
  // Days since 1970-01-01: days compare and subtract through it.
  long Serial() const;
};

// What a command says of a date it cannot take.
constexpr const char* kDateForm = "YYYY-MM-DD (a day from 1980-01-01 to 2079-12-31)";

// A day typed on the command line: YYYY-MM-DD, every digit in its place, a day of the
// calendar from 1980 to 2079; the older form MM/DD/YY is still taken. False for anything else.
bool ParseCommandDate(const std::string& text, CalendarDay& day);
// The day of a shop date MMDDYY (the first six characters of a stamp): 80-99 are
// 1980-1999, 00-79 2000-2079. False when the text is no day of the calendar.
bool DayOfShopDate(const std::string& mmddyy, CalendarDay& day);
// The day of a clock reading.
CalendarDay DayOfClock(const ClockReading& now);
// The day so many days after a day (before it when negative).
CalendarDay DaysAfter(const CalendarDay& day, long days);

// YYYY-MM-DD.
std::string IsoDate(const CalendarDay& day);
// MMDDYY, as the shop's files hold a date.
std::string ShopDate(const CalendarDay& day);
// A stamp MMDDYYhhmm as "YYYY-MM-DD HH:MM" (a due stamp MMDDYYhh as "YYYY-MM-DD HH:00");
// the date alone when the time is not digits; empty when the date is no day (a blank stamp).
std::string IsoStamp(const std::string& stamp);
// The date of a stamp as YYYY-MM-DD; empty when it is no day.
std::string IsoDateOfStamp(const std::string& stamp);

}  // namespace tk
