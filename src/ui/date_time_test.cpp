// Tests of stamps, display dates, clock texts, adding days and weekdays.
#include "ui/date_time.h"

#include <gtest/gtest.h>

#include "data/program_context.h"
#include "platform/clock.h"

namespace tk {
namespace {

// The clock is declared before the context that points at it, so it is destroyed after the
// context. Tests that need another time call Set on this clock, and the next read through the
// context sees it.
struct DateTime : testing::Test {
  FixedClock clock{ClockReading{2026, 12, 22, 9, 5, 7}};
  Context ctx;
  DateTime() { ctx.os.clock = &clock; }
};

// The second reading follows a Set on the same fixture, so the texts must be read afresh each time
// and not kept from the first call. Single-digit months, days, hours and minutes keep their
// leading zero, which matters because MakeStamp cuts these texts by position.
TEST_F(DateTime, SystemTextsComeFromTheClockSeam) {
  EXPECT_EQ(SystemDateText(ctx), "12-22-2026");
  EXPECT_EQ(SystemTimeText(ctx), "09:05:07");
  clock.Set({2001, 3, 4, 23, 0, 59});
  EXPECT_EQ(SystemDateText(ctx), "03-04-2001");
  EXPECT_EQ(SystemTimeText(ctx), "23:00:59");
}

// The year is the last two characters of the date text, so 1990 gives 90, and the seconds are
// dropped: 12-31-1990 with 13:45:10 becomes 1231901345.
TEST_F(DateTime, MakeStampTakesMonthDayYearHourMinute) {
  MakeStamp(ctx, "12-31-1990", "13:45:10");
  EXPECT_EQ(ctx.date.Stamp, "1231901345");
  MakeStamp(ctx, "01-02-2026", "00:05:00");
  EXPECT_EQ(ctx.date.Stamp, "0102260005");
}

// Missing characters are filled with blanks, so code that cuts a stamp by position still finds ten
// characters.
TEST_F(DateTime, MakeStampOfShortTextsStaysTenCharacters) {
  MakeStamp(ctx, "", "");
  EXPECT_EQ(ctx.date.Stamp.size(), 10u);
}

// The cases sit on both sides of noon and midnight. The hour after midnight shows as 0, not 12,
// while hour 12 keeps its number and turns to PM; from 13 on, 12 is subtracted.
TEST_F(DateTime, NowSetsStampAndClockText) {
  struct Case {
    ClockReading reading;
    const char* stamp;
    const char* clockText;
  };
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

// A stamp of eight characters ends with its hour, so the minutes must come out as 00 and not as
// whatever the padding would give.
TEST(ClockText, OfStamps) {
  struct Case {
    const char* stamp;
    const char* text;
  };
  const Case cases[] = {
      {"1231901345", " 1:45 PM"},
      {"0101900005", " 0:05 AM"},
      {"0101901200", "12:00 PM"},
      {"0101901000", "10:00 AM"},
      {"12319013", " 1:00 PM"},  // a due stamp has no minutes
      {"12319008", " 8:00 AM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    EXPECT_EQ(ClockTextOf(c.stamp), c.text);
  }
}

// The date passed in is changed only when its first six characters are blank, and then any time
// digits behind them go too. A filled date keeps its full length; just the shown text is cut.
TEST_F(DateTime, ShowDateFormsSlashedDate) {
  struct Case {
    const char* date;
    const char* shown;
    const char* dateAfter;
  };
  const Case cases[] = {
      {"      ", "00/00/00", "000000"},
      {"", "00/00/00", "000000"},
      {"      1345", "00/00/00", "000000"},
      {"123190", "12/31/90", "123190"},
      {"1231901345", "12/31/90", "1231901345"},
      {"000000", "00/00/00", "000000"},
  };
  for (const Case& c : cases) {
    // The quotes let a failure message tell the empty date from the blank one.
    SCOPED_TRACE(std::string("'") + c.date + "'");
    std::string date = c.date;
    ShowDate(ctx, date);
    EXPECT_EQ(ctx.date.DateShown, c.shown);
    EXPECT_EQ(date, c.dateAfter);
  }
}

TEST(AddDays, MovesDateForward) {
  struct Case {
    int days;
    const char* date;
    const char* result;
  };
  // The pairs around February 28 and 29 check leap and common years, and 123199 to 010100 checks
  // that the year wraps from 99 to 00. 365 days cross the common year 2026 exactly, while the leap
  // year 2028 needs 366.
  const Case cases[] = {
      {1, "022896", "022996"},
      {1, "022897", "030197"},
      {3, "123098", "010299"},
      {1, "022996", "030196"},
      {1, "022800", "022900"},  // 2000 is a leap year
      {1, "022900", "030100"},
      {1, "022826", "030126"},
      {1, "022828", "022928"},
      {1, "043026", "050126"},
      {1, "042926", "043026"},
      {1, "013126", "020126"},
      {1, "123199", "010100"},
      {1, "123126", "010127"},
      {7, "122226", "122926"},
      {365, "010126", "010127"},
      {366, "010128", "010129"},
      {1, "1231991345", "010100"},
      {1, "013526", "020126"},  // a day past the month's end still reaches the next month
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.days) + " days to " + c.date);
    std::string date = c.date;
    AddDays(c.days, date);
    EXPECT_EQ(date, c.result);
  }
}

// The stepping loop does not run for these counts, so dates cannot be moved backwards this way;
// the time digits are still removed.
TEST(AddDays, ZeroOrFewerDaysOnlyCutsToSixCharacters) {
  for (int days : {0, -1, -30}) {
    SCOPED_TRACE(days);
    std::string date = "0228961345";
    AddDays(days, date);
    EXPECT_EQ(date, "022896");
  }
}

TEST(Weekday, OfDates) {
  struct Case {
    const char* date;
    const char* weekday;
  };
  // 010183 is day 1 of the count and a Saturday. 123182 stands for 2082, not 1982, because years
  // below 83 belong to the 2000s, so it is the last day of the span.
  const Case cases[] = {
      {"010183", "6"}, {"010283", "7"}, {"010383", "1"}, {"010783", "5"}, {"022984", "3"},
      {"123199", "5"}, {"010100", "6"}, {"022900", "2"}, {"030100", "3"}, {"010126", "4"},
      {"122226", "2"}, {"123182", "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    std::string weekday;
    Weekday(c.date, weekday);
    EXPECT_EQ(weekday, c.weekday);
  }
}

// Walking the whole span of two-digit years one day at a time, AddDays and Weekday must
// agree: each next day is the next weekday, and the walk ends on the expected date.
TEST(Weekday, AgreesWithAddDaysAcrossTheWholeSpan) {
  std::string date = "010183";
  std::string weekday;
  Weekday(date, weekday);
  int days = 0;
  bool sawLeapDay2000 = false;
  while (date != "123182") {
    AddDays(1, date);
    ++days;
    // The flag proves that the walk really passed through February 29, 2000; the day total alone
    // would not show where the leap days fell.
    sawLeapDay2000 = sawLeapDay2000 || date == "022900";
    std::string next;
    Weekday(date, next);
    // Sunday, 7, wraps to Monday, 1; any other digit goes up by one.
    const char expected = weekday == "7" ? '1' : static_cast<char>(weekday[0] + 1);
    // An ASSERT stops at the first wrong date instead of reporting each later day as well.
    ASSERT_EQ(next, std::string(1, expected)) << "at " << date;
    weekday = next;
    // If AddDays stepped over the end date the loop would never finish; this bound ends it.
    ASSERT_LT(days, 40000);
  }
  // The span has 100 years of 365 days plus 25 leap days, 36525 days in all, and walking from the
  // first to the last takes one step fewer.
  EXPECT_EQ(days, 36524);  // 1 January 1983 to 31 December 2082
  EXPECT_TRUE(sawLeapDay2000);
}

TEST(SortableDate, PutsYearFirst) {
  struct Case {
    const char* date;
    const char* result;
  };
  const Case cases[] = {{"123190", "901231"}, {"0101261345", "260101"}, {"022900", "000229"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    std::string result;
    SortableDate(c.date, result);
    EXPECT_EQ(result, c.result);
  }
}

TEST(FullDateNumber, OrdersDatesAcrossTheCentury) {
  struct Case {
    const char* yymmdd;
    long number;
  };
  // The first and last dates are the limits of the two-digit years: 80 is 1980 and 79 is 2079.
  // This split differs from the one Weekday uses, which starts at 83.
  const Case cases[] = {{"800101", 19800101}, {"991231", 19991231}, {"000101", 20000101},
                        {"261222", 20261222}, {"791231", 20791231}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yymmdd);
    EXPECT_EQ(FullDateNumber(c.yymmdd), c.number);
  }
  // The year 2000 and later come after the 1990s, as the calendar has them.
  EXPECT_LT(FullDateNumber("940630"), FullDateNumber("940701"));
  // Compared as plain text these two would come out the other way round.
  EXPECT_LT(FullDateNumber("991231"), FullDateNumber("000101"));
  EXPECT_LT(FullDateNumber("800101"), FullDateNumber("261222"));
}

TEST(IsCalendarDate, DaysOfTheCalendarOnly) {
  struct Case {
    const char* mmddyy;
    bool real;
  };
  // Besides wrong months and days, the cases cover length and content: five or seven characters, a
  // letter or an empty text are refused, not padded or cut as in the other date functions.
  const Case cases[] = {{"010180", true},  {"123199", true},  {"022900", true},  {"022996", true},
                        {"022997", false}, {"023096", false}, {"043026", true},  {"043126", false},
                        {"130126", false}, {"000126", false}, {"120026", false}, {"123226", false},
                        {"12312", false},  {"12a126", false}, {"1231267", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mmddyy);
    EXPECT_EQ(IsCalendarDate(c.mmddyy), c.real);
  }
}

}  // namespace
}  // namespace tk
