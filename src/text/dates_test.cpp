// Tests of clock texts, adding days, weekdays, sortable and full-number dates and the
// calendar check.
#include "text/dates.h"

#include <gtest/gtest.h>

namespace tk {
namespace {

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

TEST(AddDays, MovesDateForward) {
  struct Case {
    int days;
    const char* date;
    const char* result;
  };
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
    sawLeapDay2000 = sawLeapDay2000 || date == "022900";
    std::string next;
    Weekday(date, next);
    const char expected = weekday == "7" ? '1' : static_cast<char>(weekday[0] + 1);
    ASSERT_EQ(next, std::string(1, expected)) << "at " << date;
    weekday = next;
    ASSERT_LT(days, 40000);
  }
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
  const Case cases[] = {{"800101", 19800101}, {"991231", 19991231}, {"000101", 20000101},
                        {"261222", 20261222}, {"791231", 20791231}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yymmdd);
    EXPECT_EQ(FullDateNumber(c.yymmdd), c.number);
  }
  // The year 2000 and later come after the 1990s, as the calendar has them.
  EXPECT_LT(FullDateNumber("940630"), FullDateNumber("940701"));
  EXPECT_LT(FullDateNumber("991231"), FullDateNumber("000101"));
  EXPECT_LT(FullDateNumber("800101"), FullDateNumber("261222"));
}

TEST(IsCalendarDate, DaysOfTheCalendarOnly) {
  struct Case {
    const char* mmddyy;
    bool real;
  };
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
