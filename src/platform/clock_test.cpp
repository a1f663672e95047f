// Tests of the clock seam: the moments TK_NOW may name, strictly of their form and on days
// that exist, and the end of a program given any other TK_NOW.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/program_end.h"

namespace tk {
namespace {

// Checks the reading of TK_NOW at two levels: a table of texts goes straight to ParseClockText,
// then MakeClockFromEnvironment is run with the variable set, empty and malformed. The second test
// changes the environment of the whole process, so it saves the old value first and puts it back
// at the end.
TEST(ParseClockText, TakesOnlyMomentsThatExistInTheirForm) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"2026-12-22 09:30", true},     {"2026-12-22 09:30:15", true}, {"2024-02-29 00:00", true},
      {"2000-02-29 23:59:59", true},  {"1985-12-31 10:00", true},    {"2026-02-30 10:00", false},
      {"2026-02-29 10:00", false},    {"1900-02-29 10:00", false},   {"2026-04-31 10:00", false},
      {"2026-13-01 10:00", false},    {"2026-00-10 10:00", false},   {"2026-12-00 10:00", false},
      {"2026-12-22 24:00", false},    {"2026-12-22 09:60", false},   {"2026-12-22 09:30:60", false},
      {"2026-12-22 09:30x", false},   {"2026-12-22 9:30", false},    {"2026-12-22T09:30", false},
      {" 2026-12-22 09:30", false},   {"2026-12-22", false},         {"yesterday", false},
      {"", false},                    {"2026-12-22 09:30:1", false}, {"+026-12-22 09:30", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The year 1 marks an untouched reading; a parser that wrote fields before its last check
    // would leave another year here.
    ClockReading reading{1, 1, 1, 1, 1, 1};
    EXPECT_EQ(ParseClockText(c.text, reading), c.valid);
    if (!c.valid) {
      EXPECT_EQ(reading.year, 1) << "a refused text must leave the reading alone";
    }
  }
  // The table checks acceptance alone, so this part proves that each number lands in its own
  // field, with six different values to reveal a swap.
  ClockReading reading;
  ASSERT_TRUE(ParseClockText("2026-12-22 09:30:15", reading));
  EXPECT_EQ(reading.year, 2026);
  EXPECT_EQ(reading.month, 12);
  EXPECT_EQ(reading.day, 22);
  EXPECT_EQ(reading.hour, 9);
  EXPECT_EQ(reading.minute, 30);
  EXPECT_EQ(reading.second, 15);
}

TEST(MakeClockFromEnvironment, FixedBySetTkNowAndRefusingABadOne) {
  const char* saved = std::getenv("TK_NOW");
  // The text is copied because setenv may make the pointer from getenv invalid.
  const std::string keep = saved ? saved : "";
  setenv("TK_NOW", "2026-12-22 09:30", 1);
  EXPECT_EQ(MakeClockFromEnvironment()->Now().minute, 30);
  setenv("TK_NOW", "", 1);
  // The temporary pointer lives until the end of the full expression, so the cast looks at a live
  // clock.
  EXPECT_NE(dynamic_cast<SystemClock*>(MakeClockFromEnvironment().get()), nullptr);
  for (const char* bad : {"2026-02-30 10:00", "tomorrow"}) {
    SCOPED_TRACE(bad);
    setenv("TK_NOW", bad, 1);
    try {
      MakeClockFromEnvironment();
      ADD_FAILURE() << "the system clock was taken instead";
    } catch (const ProgramEnd& end) {
      EXPECT_NE(end.exitStatus, 0);
      const std::string expected = std::string("TK_NOW \"") + bad + "\" is not a moment of the form YYYY-MM-DD HH:MM";
      // Finding the text at position 0 makes this a prefix check, leaving the rest of the message
      // free to change.
      EXPECT_EQ(end.message.rfind(expected, 0), 0u) << end.message;
    }
  }
  // An unset variable is removed again, not left as an empty one.
  if (saved) setenv("TK_NOW", keep.c_str(), 1);
  else unsetenv("TK_NOW");
}

}  // namespace
}  // namespace tk
