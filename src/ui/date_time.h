// Date and time: stamps from the clock, dates and clock texts for display, adding days
// to a date and the weekday of a date. Dates are texts MMDDYY, stamps MMDDYYhhmm.
#pragma once
#include <string>

namespace tk {

struct Context;

struct DateState {
  std::string Stamp;      // MMDDYYhhmm
  std::string DateShown;  // MM/DD/YY
  std::string ClockText;  // right-justified in 8, e.g. " 9:05 AM"
};

// Stamp from a date text MM-DD-YYYY and a time text hh:mm:ss.
void MakeStamp(Context& ctx, const std::string& dateText, const std::string& timeText);
// Stamp and ClockText from the clock.
void Now(Context& ctx);
// DateShown from a date; an empty or blank date becomes "000000".
void ShowDate(Context& ctx, std::string& date);
// Moves a date forward by days; days of 0 or less only cut it to 6 characters.
void AddDays(int days, std::string& date);
// Weekday of a date, "1" Monday to "7" Sunday.
void Weekday(const std::string& date, std::string& weekday);
// YYMMDD of a date.
void SortableDate(const std::string& date, std::string& result);
// A date YYMMDD as the number YYYYMMDD of its real day, so that dates compare and sort in
// calendar order across 2000: two-digit years 80-99 are 1980-1999, 00-79 are 2000-2079.
// Characters that are not digits count as 0.
long FullDateNumber(const std::string& yymmdd);
// True when a date MMDDYY names a day of the calendar: six digits, month 1-12 and a day
// of that month (February 29 in leap years only, 00 being 2000).
bool IsCalendarDate(const std::string& mmddyy);
// Today's date as that number, from the clock's full year.
long TodayDateNumber(Context& ctx);
// Clock text of a stamp.
std::string ClockTextOf(const std::string& stamp);
// The system date as MM-DD-YYYY and time as hh:mm:ss, as the clock seam gives them.
std::string SystemDateText(Context& ctx);
std::string SystemTimeText(Context& ctx);

}  // namespace tk
