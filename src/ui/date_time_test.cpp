// Tests of stamps, display dates and clock texts from the clock seam.
#include "ui/date_time.h"

#include <gtest/gtest.h>

#include "context/program_context.h"
#include "platform/clock.h"

namespace tk {
namespace {

// Runs the date and time functions against a FixedClock placed in ctx.os.clock, so each expected
// text follows from a reading the test chose. The constructor links the clock to the context, and
// clock.Set moves the time for the calls after it, since every call reads the clock afresh. Stamps
// and display texts are then checked in ctx.date, where the functions leave them.
struct DateTime : testing::Test {
  FixedClock clock{ClockReading{2026, 12, 22, 9, 5, 7}};
  Context ctx;
  DateTime() { ctx.os.clock = &clock; }
};

TEST_F(DateTime, SystemTextsComeFromTheClockSeam) {
  EXPECT_EQ(SystemDateText(ctx), "12-22-2026");
  EXPECT_EQ(SystemTimeText(ctx), "09:05:07");
  clock.Set({2001, 3, 4, 23, 0, 59});
  EXPECT_EQ(SystemDateText(ctx), "03-04-2001");
  EXPECT_EQ(SystemTimeText(ctx), "23:00:59");
}

TEST_F(DateTime, MakeStampTakesMonthDayYearHourMinute) {
  MakeStamp(ctx, "12-31-1990", "13:45:10");
  EXPECT_EQ(ctx.date.Stamp, "1231901345");
  MakeStamp(ctx, "01-02-2026", "00:05:00");
  EXPECT_EQ(ctx.date.Stamp, "0102260005");
}

// Part pads each of the five pieces to two blanks, so even empty texts give 5 x 2 = 10 characters
// and later cuts by position still fit.
TEST_F(DateTime, MakeStampOfShortTextsStaysTenCharacters) {
  MakeStamp(ctx, "", "");
  EXPECT_EQ(ctx.date.Stamp.size(), 10u);
}

TEST_F(DateTime, NowSetsStampAndClockText) {
  struct Case {
    ClockReading reading;
    const char* stamp;
    const char* clockText;
  };
  // Hour 0 stays 0 in the clock text, not 12, while 12 is the first PM hour and 13 becomes 1.
  const Case cases[] = {
      {{2026, 12, 22, 9, 5, 7}, "1222260905", " 9:05 AM"},
      {{2026, 1, 2, 0, 5, 0}, "0102260005", " 0:05 AM"},
      {{2026, 6, 30, 11, 59, 59}, "0630261159", "11:59 AM"},
      {{2026, 6, 30, 12, 30, 0}, "0630261230", "12:30 PM"},
      {{2026, 6, 30, 13, 45, 0}, "0630261345", " 1:45 PM"},
      {{2000, 2, 29, 23, 59, 0}, "0229002359", "11:59 PM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    clock.Set(c.reading);
    Now(ctx);
    EXPECT_EQ(ctx.date.Stamp, c.stamp);
    EXPECT_EQ(ctx.date.ClockText, c.clockText);
  }
}

TEST_F(DateTime, ShowDateFormsSlashedDate) {
  struct Case {
    const char* date;
    const char* shown;
    const char* dateAfter;
  };
  // Only the first six characters decide whether a date is blank, so the blank date followed by
  // 1345 is replaced whole and loses its time.
  const Case cases[] = {
      {"      ", "00/00/00", "000000"},
      {"", "00/00/00", "000000"},
      {"      1345", "00/00/00", "000000"},
      {"123190", "12/31/90", "123190"},
      {"1231901345", "12/31/90", "1231901345"},
      {"000000", "00/00/00", "000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.date + "'");
    std::string date = c.date;
    ShowDate(ctx, date);
    EXPECT_EQ(ctx.date.DateShown, c.shown);
    EXPECT_EQ(date, c.dateAfter);
  }
}

}  // namespace
}  // namespace tk
