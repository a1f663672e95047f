// Dates as texts MMDDYY and stamps MMDDYYhhmm, computed without the clock: days added to a
// date, its weekday, its sortable and full-number forms, the calendar check, clock texts.
#pragma once
#include <string>

namespace tk {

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
// Clock text of a stamp.
std::string ClockTextOf(const std::string& stamp);

}  // namespace tk
