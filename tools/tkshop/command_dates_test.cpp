// Tests of the reports' dates: days typed on the command line, the shop's two-digit years,
// ISO dates and stamps written, and days counted across months, years and 2000.
#include "command_dates.h"

#include <gtest/gtest.h>

namespace tk {
namespace {

TEST(CommandDates, DaysTypedOnTheCommandLine) {
  struct Case {
    const char* text;
    bool taken;
    CalendarDay day;
  } cases[] = {
      {"2026-12-22", true, {2026, 12, 22}},
      {"2024-02-29", true, {2024, 2, 29}},   // a leap day
      {"2000-02-29", true, {2000, 2, 29}},
      {"1980-01-01", true, {1980, 1, 1}},    // the first day two-digit years hold
      {"2079-12-31", true, {2079, 12, 31}},  // and the last
      {"12/22/26", true, {2026, 12, 22}},    // the older form is still taken
      {"01/01/80", true, {1980, 1, 1}},
      {"2026-02-29", false, {}},
      {"2026-13-01", false, {}},
      {"2026-04-31", false, {}},
      {"1979-12-31", false, {}},
      {"2080-01-01", false, {}},
      {"2026-1-05", false, {}},
      {"2026/12/22", false, {}},
      {"26-12-22", false, {}},
      {"2026-12-22 ", false, {}},
      {"13/01/26", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CalendarDay day;
    EXPECT_EQ(ParseCommandDate(c.text, day), c.taken);
    if (c.taken) EXPECT_EQ(day, c.day);
  }
}

TEST(CommandDates, ShopDatesAndStampsAsIsoDates) {
  struct Case {
    const char* stamp;
    const char* iso;
    const char* date;
  } cases[] = {
      {"1222260930", "2026-12-22 09:30", "2026-12-22"},
      {"0101801200", "1980-01-01 12:00", "1980-01-01"},   // 80-99 are the 1900s
      {"1231792359", "2079-12-31 23:59", "2079-12-31"},   // 00-79 the 2000s
      {"12232617", "2026-12-23 17:00", "2026-12-23"},     // a due stamp: date and hour
      {"122226", "2026-12-22", "2026-12-22"},             // a date alone
      {"          ", "", ""},                             // a stamp never set
      {"1332260930", "", ""},                             // no day of the calendar
      {"0229251000", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    EXPECT_EQ(IsoStamp(c.stamp), c.iso);
    EXPECT_EQ(IsoDateOfStamp(c.stamp), c.date);
  }
  EXPECT_EQ(ShopDate({2026, 1, 5}), "010526");
  EXPECT_EQ(ShopDate({1999, 12, 31}), "123199");
}

TEST(CommandDates, DaysCountedAcrossMonthsYearsAnd2000) {
  EXPECT_EQ(CalendarDay({2026, 12, 22}).Serial() - CalendarDay({2026, 11, 22}).Serial(), 30);
  EXPECT_EQ(CalendarDay({2000, 3, 1}).Serial() - CalendarDay({1999, 12, 31}).Serial(), 61);  // 2000 is leap
  EXPECT_EQ(DaysAfter({2026, 12, 22}, 10), (CalendarDay{2027, 1, 1}));
  EXPECT_EQ(DaysAfter({2024, 3, 1}, -1), (CalendarDay{2024, 2, 29}));
  EXPECT_EQ(IsoDate(DaysAfter({1999, 12, 31}, 1)), "2000-01-01");
}

}  // namespace
}  // namespace tk
