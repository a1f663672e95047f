// Tests of picture formats: number runs, text fields and the literal characters between.
#include "ui/picture_format.h"

#include <gtest/gtest.h>

namespace tk {
namespace {

TEST(PictureFormat, FieldsTakeTheirValuesInOrder) {
  struct Case {
    const char* picture;
    std::vector<std::string> values;
    const char* line;
  } cases[] = {
      {"####: \\    \\ end", {"7", "    42"}, "   7:     42 end"},
      {"###:", {"1234"}, "1234:"},
      {"(\\  \\)", {"ABCDEFG"}, "(ABCD)"},
      {"\\  \\|##", {}, "    |  "},
      {"no fields", {"x"}, "no fields"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    EXPECT_EQ(FormatPicture(c.picture, c.values), c.line);
  }
}

}  // namespace
}  // namespace tk
