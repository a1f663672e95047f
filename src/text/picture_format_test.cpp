// Tests of picture formats: text fields cut and padded, first characters, numbers rounded
// and right-aligned with separators and a floating dollar sign, literals kept, and output
// ending where the values run out.
#include "text/picture_format.h"

#include <gtest/gtest.h>

namespace tk {
namespace {

Decimal D(const char* text) { return *Decimal::Parse(text); }

TEST(PictureFormat, FillsFieldsInTurn) {
  struct Case {
    const char* picture;
    std::vector<PictureValue> values;
    const char* expected;
  };
  const Case kCases[] = {
      // Text fields: as wide as the backslashes and the blanks between them.
      {"\\  \\|", {"SMITH"}, "SMIT|"},
      {"\\    \\|", {"AB"}, "AB    |"},
      {"\\\\", {"XYZ"}, "XY"},
      {"!", {"JONES"}, "J"},
      {"!", {""}, " "},
      // Numbers: rounded to the decimals shown, right-aligned, a leading zero kept.
      {"######.##", {D("17.5")}, "    17.50"},
      {"######.##", {D("-4.005")}, "    -4.01"},
      {"##.##", {D("0.5")}, " 0.50"},
      {"#######", {D("3")}, "      3"},
      {"##", {D("12345")}, "12345"},
      // Thousands separators and the floating dollar sign.
      {" #,###,###   !", {PictureValue::Of(1234567), "SMITJO"}, " 1,234,567   S"},
      {" #,###,###   !", {PictureValue::Of(5), "J"}, "         5   J"},
      {"$$###,###,###.##", {D("1234.5")}, "       $1,234.50"},
      {"$$#,###,###.##", {D("0")}, "         $0.00"},
      {"$$###,###,###.##", {D("-17.5")}, "         -$17.50"},
      // A point starts a number field only before a digit position.
      {"Total: .##", {D("0.25")}, "Total: .25"},
      {"Total: .##", {D("-0.25")}, "Total: -.25"},
      {"#,###", {D("1000")}, "1,000"},
      {"###,###.##", {D("-123456.784")}, "-123,456.78"},
      {"$$#,###,###.##", {D("999999.995")}, " $1,000,000.00"},
      {"End.", {}, "End."},
      // A number for a text field and a text for a number field leave blanks.
      {"\\  \\#.#", {D("1"), "x"}, "       "},
      // Output stops at the first field without a value.
      {"A \\ \\ B ## C", {"xy"}, "A xy  B "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.picture);
    EXPECT_EQ(FormatPicture(c.picture, c.values), c.expected);
    // The picture read once and filled twice after a text already in the line.
    const PicturePlan plan = PlanPicture(c.picture);
    std::string line = "|";
    AppendPicture(line, plan, c.values);
    AppendPicture(line, plan, c.values);
    EXPECT_EQ(line, "|" + std::string(c.expected) + c.expected);
  }
}

TEST(PictureFormat, JournalCustomerColumnIsItsRulerWide) {
  const std::string picture = "\\        \\ \\         \\ \\    \\ \\      \\ \\ \\######.## ";
  std::string line = FormatPicture(picture, {"SMITH", "DRY CLEANING", "  1234", "06/30/94", "MARY", D("10")});
  EXPECT_EQ(line, "SMITH      DRY CLEANIN   1234 06/30/94 MAR    10.00 ");
  EXPECT_EQ(line.size(), 52u);
}

}  // namespace
}  // namespace tk
