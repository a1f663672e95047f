// Tests of the justification routines: trimmed texts left- and right-justified in a width
// by kind, the zero rule of kind 2, and centring.
#include "text/text_justify.h"

#include <gtest/gtest.h>

namespace tk {
namespace {

struct JustifyCase {
  int kind;
  int width;
  long number;
  std::string text;
  std::string left, right;  // results of LeftJustify and RightJustify
  int kindAfter;
};

TEST(Justify, KindsWidthsAndTheZeroRule) {
  const JustifyCase cases[] = {
      {1, 5, 0, "ab", "ab   ", "   ab", 1},
      {1, 5, 0, "  ab  ", "ab   ", "   ab", 1},    // blanks trimmed on both sides first
      {1, 4, 0, "abcdefg", "abcd", "defg", 1},    // too long: the first / the last width characters
      {1, 3, 0, "abc", "abc", "abc", 1},
      {1, 3, 0, "", "   ", "   ", 1},
      {1, 0, 0, "abc", "", "", 1},
      {1, 5, 0, "0", "0    ", "    0", 1},
      {2, 5, 0, "0.00", "0    ", "    0", 1},      // numeric value 0 becomes "0"
      {2, 5, 0, "-0", "0    ", "    0", 1},
      {2, 5, 0, "", "0    ", "    0", 1},
      {2, 5, 0, "   ", "0    ", "    0", 1},
      {2, 5, 0, "abc", "0    ", "    0", 1},      // no number in it: value 0
      {2, 5, 0, "007", "007  ", "  007", 1},      // not 0: kept as typed
      {2, 5, 0, "-1.5", "-1.5 ", " -1.5", 1},
      {2, 5, 0, "0.01", "0.01 ", " 0.01", 1},
      {2, 5, 0, "12abc", "12abc", "12abc", 1},
      {3, 6, 42, "ignored", "42    ", "    42", 3},  // other kinds justify the number
      {0, 6, -7, "", "-7    ", "    -7", 0},
      {3, 2, 12345, "", "12", "45", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " width " + std::to_string(c.width) + " '" + c.text + "'");
    int kind = c.kind;
    std::string text = c.text;
    LeftJustify(kind, c.width, c.number, text);
    EXPECT_EQ(text, c.left);
    EXPECT_EQ(kind, c.kindAfter);
    kind = c.kind;
    text = c.text;
    RightJustify(kind, c.width, c.number, text);
    EXPECT_EQ(text, c.right);
    EXPECT_EQ(kind, c.kindAfter);
  }
}

TEST(Justify, ConvenienceFormsTrimAndPad) {
  EXPECT_EQ(LeftJustified("  x ", 3), "x  ");
  EXPECT_EQ(RightJustified("  x ", 3), "  x");
  EXPECT_EQ(RightJustified("27", 3), " 27");
  EXPECT_EQ(RightJustified("072", 3), "072");
  EXPECT_EQ(LeftJustified("abc", -1), "");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim(" a b "), "a b");
  EXPECT_EQ(UpperCase("Mary o'Neil 12"), "MARY O'NEIL 12");
}

TEST(CenterText, HalfTheSpareWidthOnEachSide) {
  const struct {
    int width;
    std::string text, expected;
  } cases[] = {
      {10, "AB", "    AB    "},
      {10, "ABC", "   ABC    "},          // odd spare: the extra blank on the right
      {5, "ABCD", "ABCD "},               // spare 1: no blank in front
      {4, "ABCD", "ABCD"},                // exactly the width: unchanged
      {3, "ABCDEF", "ABCDEF"},            // longer than the width: unchanged
      {0, "AB", "AB"},
      {-2, "AB", "AB"},
      {6, "", "      "},
      {7, " A ", "   A   "},              // blanks are part of the text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("width " + std::to_string(c.width) + " '" + c.text + "'");
    std::string text = c.text;
    CenterText(c.width, text);
    EXPECT_EQ(text, c.expected);
  }
}

}  // namespace
}  // namespace tk
