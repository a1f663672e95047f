// Date and time from the clock: stamps, the date shown and the status line's clock text.
// Dates are texts MMDDYY, stamps MMDDYYhhmm; the computing of dates is in text/dates.h.
#pragma once
#include <string>

namespace tk {

struct UiLayer;

struct DateState {
  std::string Stamp;      // MMDDYYhhmm
  std::string DateShown;  // MM/DD/YY
  std::string ClockText;  // right-justified in 8, e.g. " 9:05 AM"
};

// Stamp from a date text MM-DD-YYYY and a time text hh:mm:ss.
void MakeStamp(UiLayer& ctx, const std::string& dateText, const std::string& timeText);
// Stamp and ClockText from the clock.
void Now(UiLayer& ctx);
// DateShown from a date; an empty or blank date becomes "000000".
void ShowDate(UiLayer& ctx, std::string& date);
// Today's date as that number, from the clock's full year.
long TodayDateNumber(UiLayer& ctx);
// The system date as MM-DD-YYYY and time as hh:mm:ss, as the clock seam gives them.
std::string SystemDateText(UiLayer& ctx);
std::string SystemTimeText(UiLayer& ctx);

}  // namespace tk
