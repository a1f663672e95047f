// Tests of the host settings file: "key = value" lines, comments, case-insensitive keys.
#include "platform/host_settings.h"

#include <gtest/gtest.h>

#include "flow/test_context.h"

namespace tk {
namespace {

// Parses one text that mixes good, repeated and malformed lines, then loads from a directory
// before and after the file is written.
TEST(HostSettings, ParsesKeyValueLinesAndIgnoresTheRest) {
  HostSettings s = ParseHostSettings(
      "# Host settings\n"
      "Drive.F = data\r\n"
      "  printer.1=file:spool/one.prn   # station 1\n"
      "\n"
      "no equals sign here\n"
      "= no key\n"
      "programs =\n"
      "pipe = lp -d counter -o raw\n"
      "drive.f = later wins\n");
  // The "printer.1" line is cut at "#" and its blanks trimmed, leaving "file:spool/one.prn";
  // "Drive.F" and "drive.f" fold to one key, so the last line's value stays.
  const struct {
    std::string key, value;
  } cases[] = {
      {"drive.f", "later wins"},
      {"DRIVE.F", "later wins"},
      {"printer.1", "file:spool/one.prn"},
      {"pipe", "lp -d counter -o raw"},
      {"programs", "fallback"},  // an empty value is not set
      {"no equals sign here", "fallback"},
      {"", "fallback"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // A non-empty fallback tells a key that is not set from one found.
    EXPECT_EQ(s.Get(c.key, "fallback"), c.value);
  }
  EXPECT_EQ(s.Get("missing"), "");
}

TEST(HostSettings, LoadedFromTheShopDirectory) {
  TestContext t;
  EXPECT_TRUE(LoadHostSettings(t.dir).values.empty());
  t.WriteFile(kHostSettingsFile, "current_drive = F\n");
  EXPECT_EQ(LoadHostSettings(t.dir).Get("current_drive"), "F");
}

}  // namespace
}  // namespace tk
