// Tests of FormatAmount: justification of the integer part, exactly the asked decimals,
// rounding half away from zero, carries into a new integer digit, and the value given back.
#include "text/format_amount.h"

#include <gtest/gtest.h>

namespace tk {
namespace {

TEST(FormatAmount, RoundsAndJustifies) {
  struct Case {
    const char* value;
    int width;
    int decimals;
    const char* text;
    const char* rounded;  // value afterwards
  };
  constexpr Case kCases[] = {
      {"2.5", 6, 2, "     2.50", "2.5"},
      {"3", 5, 0, "    3", "3"},
      {"3", 5, 2, "    3.00", "3"},
      {"-1.2371", 3, 2, " -1.24", "-1.24"},
      {"1.2371", 3, 2, "  1.24", "1.24"},
      {"-1.2349", 3, 2, " -1.23", "-1.23"},
      // An exact half rounds away from zero.
      {"1.005", 4, 2, "   1.01", "1.01"},
      {"-1.005", 4, 2, "  -1.01", "-1.01"},
      {"2.5", 3, 0, "  3", "3"},
      {"-2.5", 3, 0, " -3", "-3"},
      // Rounding carries into a new integer digit.
      {"9.995", 1, 2, "10.00", "10"},
      {"-9.995", 2, 2, "-10.00", "-10"},
      {"99.5", 2, 0, "100", "100"},
      {"0.999", 1, 2, "1.00", "1"},
      // The integer part widens the width when it is longer.
      {"123456.789", 3, 2, "123456.79", "123456.79"},
      {"-1234", 2, 0, "-1234", "-1234"},
      // Below one the integer part is "0"; a value rounding to zero shows no sign.
      {"0.5", 4, 2, "   0.50", "0.5"},
      {"-0.5", 4, 2, "  -0.50", "-0.5"},
      {"-0.004", 4, 2, "   0.00", "0"},
      {"-0.4", 2, 0, " 0", "0"},
      {"0", 6, 2, "     0.00", "0"},
      {"0.0000001", 1, 2, "0.00", "0"},
      // More decimals than the value has are filled with zeros; a width of 0 adds nothing.
      {"12.35", 0, 4, "12.3500", "12.35"},
      {"59.97", 6, 2, "    59.97", "59.97"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.value) + " width " + std::to_string(c.width) + " decimals " +
                 std::to_string(c.decimals));
    Decimal value = Decimal::Parse(c.value).value();
    std::string text = "old";
    FormatAmount(text, c.width, c.decimals, value);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(value.ToText(), c.rounded);
  }
}

TEST(FormatAmount, FormatsSumsThatBinaryFloatingPointGetsWrong) {
  // 1.005 and 0.1 + 0.2 are not what they seem in binary; here they round as written.
  Decimal value = Decimal::Parse("0.1").value() + Decimal::Parse("0.2").value() +
                  Decimal::Parse("0.005").value();
  std::string text;
  FormatAmount(text, 1, 2, value);
  EXPECT_EQ(text, "0.31");
  value = Decimal::FromInteger(3) * Decimal::Parse("19.99").value() * Decimal::Parse("1.0725").value();
  FormatAmount(text, 6, 2, value);  // 64.317825
  EXPECT_EQ(text, "    64.32");
  EXPECT_EQ(value, Decimal::Parse("64.32").value());
}

}  // namespace
}  // namespace tk
