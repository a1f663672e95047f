// Tests of the record field helpers: fitting texts to a width and reading numbers at the
// start of a text.
#include "data/record_fields.h"

#include <gtest/gtest.h>

namespace tk {
namespace {

TEST(RecordFields, TextsFitTheirWidthLeftAsTheyAreRightTrimmed) {
  struct Case {
    const char* text;
    int width;
    Justify how;
    const char* fitted;
  } cases[] = {
      {"A12", 6, Justify::kLeft, "A12   "},
      {" A12", 6, Justify::kLeft, " A12  "},  // a left text keeps its leading blanks
      {"SMITHERSONS", 10, Justify::kLeft, "SMITHERSON"},
      {"12", 6, Justify::kRight, "    12"},
      {" 1501 ", 6, Justify::kRight, "  1501"},
      {"1234567", 6, Justify::kRight, "123456"},  // cut keeping the first characters
      {"", 2, Justify::kRight, "  "},
      {"X", 0, Justify::kLeft, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("[") + c.text + "] " + std::to_string(c.width));
    EXPECT_EQ(FitText(c.text, c.width, c.how), c.fitted);
  }
}

TEST(RecordFields, PositiveNumberIsTheNumberAtTheStartOfTheText) {
  struct Case {
    const char* text;
    bool positive;
  } cases[] = {{"0004441", true}, {"3426544", true}, {"12A", true},  {"  7", true}, {"0", false},
               {"0000000", false}, {"SMITH", false}, {"-5", false}, {"", false},   {"A12", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsPositiveNumber(c.text), c.positive);
  }
}

}  // namespace
}  // namespace tk
