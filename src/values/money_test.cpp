// Tests of the decimal money type: parsing, text forms, arithmetic where binary floating
// point goes wrong, 14-digit rounding, rounding to decimals and comparisons.
#include "values/money.h"

#include <gtest/gtest.h>

#include <limits>

namespace tk {
namespace {

// Pins down how decimal values are read, printed, calculated, rounded and compared. Most tests
// walk a table: typed text becomes a value, one operation runs on it, and the result is compared
// as text, so a change to parsing or printing shows up in the arithmetic tests as well. This
// helper does the reading for operands expected to be valid; on a bad one it records a failure and
// goes on with zero. The tests share no state and may run in any order.
Decimal D(const std::string& text) {
  std::optional<Decimal> value = Decimal::Parse(text);
  // EXPECT is needed here because an ASSERT macro can only be used in a function returning void;
  // the fallback below then keeps an empty optional from being dereferenced.
  EXPECT_TRUE(value.has_value()) << "not a number: " << text;
  return value.value_or(Decimal());
}

TEST(Decimal, ParsesTypedNumbers) {
  struct Case {
    const char* typed;
    const char* text;
  };
  // Rounding must happen once, on all the digits typed. In the first long-tail case the digits
  // after 0.12345678901234 begin 4999, so it rounds down; rounding to 15 digits first would make
  // that tail a 5 and wrongly give ...35. For "123456789012345" the 15th digit is an exact half,
  // so the 14 kept digits go from ...34 to ...35 and a zero holds the last place.
  constexpr Case kCases[] = {
      {"0", "0"},           {"12.35", "12.35"},     {"-20", "-20"},         {".5", "0.5"},
      {"5.", "5"},          {"  7  ", "7"},         {"-0", "0"},            {"-0.000", "0"},
      {"000123.4500", "123.45"}, {"0.000001", "0.000001"}, {"-.25", "-0.25"}, {"1500", "1500"},
      {"99999999999999", "99999999999999"},
      // More than 14 significant digits: rounded, an exact half away from zero.
      {"123456789012345", "123456789012350"},
      {"-1.00000000000005", "-1.0000000000001"},
      {"1.00000000000004999", "1"},
      // A long tail beyond what is kept still decides the rounding.
      {"0.1234567890123449999999999999999999999999991", "0.12345678901234"},
      {"0.1234567890123450000000000000000000000000001", "0.12345678901235"},
  };
  for (const Case& c : kCases) {
    // The checks in the loop share the same source lines, so the trace is what names the failing
    // case.
    SCOPED_TRACE(c.typed);
    std::optional<Decimal> value = Decimal::Parse(c.typed);
    // This has to stop the test, since the next line dereferences the optional.
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->ToText(), c.text);
  }
}

TEST(Decimal, RefusesTextThatIsNotANumber) {
  // Parse takes the whole text or nothing. Spaces around a number are accepted, but not a tab, nor
  // a space after the sign, and a leading plus is refused although ValueOf reads "+4" as 4.
  constexpr const char* kRefused[] = {"",    " ",   "-",   ".",   "-.",  "1.2.3", "12a", "--1", "+1",
                                      "1-",  "1 2", "1,000", "1e5", "- 5", "$5",  "0x10", "\t1"};
  for (const char* text : kRefused) {
    SCOPED_TRACE(std::string("\"") + text + "\"");
    EXPECT_FALSE(Decimal::Parse(text).has_value());
  }
}

TEST(Decimal, ValueOfTakesTheLeadingNumber) {
  struct Case {
    const char* text;
    const char* value;
  };
  // ValueOf never refuses: it reads as far as the text still forms a number and ignores the rest,
  // so "1.2.3" stops at the second point and gives 1.2. Text with no leading number gives 0, which
  // can't be told from a typed zero.
  constexpr Case kCases[] = {
      {"12abc", "12"}, {"abc", "0"},     {" -3.5x", "-3.5"}, {"", "0"},        {"-", "0"},
      {"+4", "4"},     {"1.2.3", "1.2"}, {"  0.07", "0.07"}, {"1501    ", "1501"}, {".", "0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Decimal::ValueOf(c.text).ToText(), c.value);
  }
}

TEST(Decimal, TextFormsHaveNoExponent) {
  struct Case {
    Decimal value;
    const char* text;
    const char* numberText;
  };
  // FromParts takes a coefficient and a power of ten: -125 and -2 make -1.25. ToNumberText differs
  // from ToText only in putting a space where a minus sign would stand.
  const Case kCases[] = {
      {Decimal(), "0", " 0"},
      {Decimal::FromInteger(1501), "1501", " 1501"},
      {Decimal::FromInteger(-2), "-2", "-2"},
      {Decimal::FromParts(5, -7), "0.0000005", " 0.0000005"},
      {Decimal::FromParts(-12, 3), "-12000", "-12000"},
      {Decimal::FromParts(1, 20), "100000000000000000000", " 100000000000000000000"},
      {Decimal::FromParts(-125, -2), "-1.25", "-1.25"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value.ToText(), c.text);
    EXPECT_EQ(c.value.ToNumberText(), c.numberText);
    // The text form reads back as the same value.
    EXPECT_EQ(D(c.value.ToText()), c.value);
  }
}

TEST(Decimal, ArithmeticIsExactWhereBinaryFloatingPointIsNot) {
  struct Case {
    const char* a;
    char op;
    const char* b;
    const char* result;
  };
  // The last product needs more room than 64 bits: both coefficients are 11111111111111, whose
  // square has 27 digits, and only then is it cut to 14. Trailing zeros are not printed, so 25.00
  // times 0.1 gives "2.5".
  constexpr Case kCases[] = {
      {"0.1", '+', "0.2", "0.3"},
      {"1", '-', "0.9", "0.1"},
      {"3", '*', "19.99", "59.97"},
      {"25.00", '*', "0.1", "2.5"},
      {"1.005", '*', "1000", "1005"},
      {"0.07", '*', "100", "7"},
      {"4.35", '*', "100", "435"},
      {"-5", '+', "2.5", "-2.5"},
      {"2.5", '-', "2.5", "0"},
      {"-0.1", '-', "0.2", "-0.3"},
      {"19.99", '*', "-3", "-59.97"},
      {"0.0725", '*', "12.40", "0.899"},
      // Results are rounded to 14 significant digits, an exact half away from zero.
      {"99999999999999", '+', "1", "100000000000000"},
      {"12345678901234", '+', "0.5", "12345678901235"},
      {"-12345678901234", '-', "0.5", "-12345678901235"},
      {"12345678901234", '+', "0.49", "12345678901234"},
      {"1", '+', "0.00000000000001", "1"},
      {"1", '+', "0.00000000000005", "1.0000000000001"},
      {"100000000000000", '+', "5", "100000000000010"},
      {"1111111.1111111", '*', "1111111.1111111", "1234567901234.5"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.op + " " + c.b);
    Decimal a = D(c.a), b = D(c.b);
    Decimal r = c.op == '+' ? a + b : c.op == '-' ? a - b : a * b;
    EXPECT_EQ(r.ToText(), c.result);
  }
}

TEST(Decimal, AddsValuesFarApartInScale) {
  struct Case {
    Decimal a, b;
    const char* result;
  };
  // For 10^22 minus 50000000.1 the 14th digit is worth 10^8, so an exact half is 50000000. The
  // true sum ends just under the half and rounds down to 99999999999999 times 10^8. If the 0.1
  // were dropped without trace, the sum would look like an exact half and round up to 10^22, as
  // the last case rightly does.
  const Case kCases[] = {
      // The smaller part lies far below the 14th digit: the larger value stands.
      {Decimal::FromInteger(99999999999999), Decimal::FromParts(-1, -30), "99999999999999"},
      {Decimal::FromInteger(99999999999999), Decimal::FromParts(1, -30), "99999999999999"},
      {Decimal::FromParts(1, 13), Decimal::FromParts(-1, -40), "10000000000000"},
      {Decimal::FromParts(-1, 13), Decimal::FromParts(1, -40), "-10000000000000"},
      {Decimal::FromParts(1, 0), Decimal::FromParts(1, -23), "1"},
      // Within reach of the 14th digit, it counts, rounded half away from zero.
      {Decimal::FromParts(1, 13), Decimal::FromParts(-6, -1), "9999999999999.4"},
      {Decimal::FromParts(1, 13), Decimal::FromParts(-6, -2), "9999999999999.9"},
      {Decimal::FromParts(1, 13), Decimal::FromParts(-5, -2), "10000000000000"},
      {Decimal::FromParts(1, 22), Decimal::FromParts(99999999999999, -1), "10000000010000000000000"},
      {Decimal::FromParts(1, 22), Decimal::FromParts(-99999999999999, -1), "9999999990000000000000"},
      // The part cut off the smaller value keeps the sum from looking like an exact half.
      {Decimal::FromParts(1, 22), Decimal::FromParts(-500000001, -1), "9999999999999900000000"},
      {Decimal::FromParts(-1, 22), Decimal::FromParts(500000001, -1), "-9999999999999900000000"},
      {Decimal::FromParts(1, 22), Decimal::FromParts(-5, 7), "10000000000000000000000"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.a.ToText() + " + " + c.b.ToText());
    EXPECT_EQ((c.a + c.b).ToText(), c.result);
    // Swapping the operands shows that the result doesn't depend on which side holds the larger
    // value.
    EXPECT_EQ((c.b + c.a).ToText(), c.result);
  }
}

TEST(Decimal, DividesToFourteenDigits) {
  struct Case {
    const char* a;
    const char* b;
    const char* quotient;
  };
  // A zero divisor and a zero dividend both give 0, so a caller that must tell them apart has to
  // test the divisor first.
  constexpr Case kCases[] = {
      {"1", "3", "0.33333333333333"},
      {"2", "3", "0.66666666666667"},
      {"-2", "3", "-0.66666666666667"},
      {"10", "4", "2.5"},
      {"-7", "2", "-3.5"},
      {"7", "-2", "-3.5"},
      {"-7", "-2", "3.5"},
      {"59.97", "3", "19.99"},
      {"100", "7", "14.285714285714"},
      {"1", "8", "0.125"},
      {"0.001", "1000", "0.000001"},
      {"99999999999999", "0.00000000000001", "9999999999999900000000000000"},
      // Divisors of 14 digits still give 14 correct digits.
      {"12345678901234", "98765432109876", "0.12499999886093"},
      {"1", "7.7777777777777", "0.12857142857143"},
      {"2", "3.0000000000001", "0.66666666666664"},
      {"-99999999999999", "12345678901234", "-8.1000000729003"},
      {"0", "5", "0"},
      // A zero divisor gives 0 rather than a crash.
      {"1", "0", "0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ((D(c.a) / D(c.b)).ToText(), c.quotient);
  }
}

TEST(Decimal, RoundsToDecimalsHalfAwayFromZero) {
  struct Case {
    const char* value;
    int decimals;
    const char* rounded;
  };
  // Negative decimals round to the left of the point: 150 to -2 gives 200, while 149 gives 100.
  // Rounding only removes digits and never pads, so 12.35 to 4 stays "12.35", and a negative value
  // that rounds away prints "0" without a sign.
  constexpr Case kCases[] = {
      {"2.5", 0, "3"},       {"-2.5", 0, "-3"},      {"0.5", 0, "1"},       {"-0.5", 0, "-1"},
      {"2.4999", 0, "2"},    {"-2.4999", 0, "-2"},   {"-1.2371", 2, "-1.24"}, {"1.005", 2, "1.01"},
      {"-1.005", 2, "-1.01"}, {"1.0049", 2, "1"},    {"-0.004", 2, "0"},    {"12.345", 1, "12.3"},
      {"9.995", 2, "10"},    {"-9.995", 2, "-10"},   {"12.35", 4, "12.35"}, {"150", -2, "200"},
      {"149", -2, "100"},    {"-150", -2, "-200"},   {"0.0000001", 2, "0"}, {"0", 2, "0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.value) + " to " + std::to_string(c.decimals));
    Decimal r = D(c.value).Round(c.decimals);
    EXPECT_EQ(r.ToText(), c.rounded);
  }
}

TEST(Decimal, ConvertsToIntegerRounded) {
  struct Case {
    const char* value;
    int64_t integer;
  };
  // Values outside the int64_t range stop at its nearest limit instead of wrapping. Digit count
  // alone can't decide this: -9000000000000000000 and 9999999999999900000 both have 19 digits, but
  // only the first fits.
  constexpr Case kCases[] = {
      {"2.5", 3},        {"-2.5", -3},     {"2.4999", 2},   {"-0.4", 0},
      {"1500", 1500},    {"0.5", 1},       {"12345678901234", 12345678901234},
      {"-9000000000000000000", -9000000000000000000},
      {"9999999999999900000", std::numeric_limits<int64_t>::max()},
      {"-9999999999999900000", std::numeric_limits<int64_t>::min()},
      {"100000000000000000000", std::numeric_limits<int64_t>::max()},
      {"-100000000000000000000", std::numeric_limits<int64_t>::min()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(D(c.value).ToInteger(), c.integer);
  }
  EXPECT_EQ(Decimal::FromInteger(-32766).ToInteger(), -32766);
}

TEST(Decimal, ComparesByValue) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  // Neither the number of digits nor the typed scale decides the order: 1000 is above
  // 999.99999999999, and 1 equals 1.000. Below zero the larger magnitude is the smaller value.
  constexpr Case kCases[] = {
      {"-1", "0", -1},          {"0", "-1", 1},           {"0.1", "0.11", -1},     {"100", "99.999", 1},
      {"-100", "-99.999", -1},  {"1", "1.000", 0},        {"12.5", "12.50", 0},    {"0", "-0", 0},
      {"0.3", "0.30000000000001", -1}, {"99999999999999", "100000000000000", -1},
      {"-0.000001", "-0.0000011", 1},  {"1000", "999.99999999999", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    Decimal a = D(c.a), b = D(c.b);
    // Compare must return exactly -1, 0 or 1 here, not just a number of the right sign.
    EXPECT_EQ(Compare(a, b), c.order);
    EXPECT_EQ(Compare(b, a), -c.order);
    EXPECT_EQ(a == b, c.order == 0);
    EXPECT_EQ(a < b, c.order < 0);
    EXPECT_EQ(a >= b, c.order >= 0);
  }
  // A sum compares equal to the same value typed.
  EXPECT_EQ(D("0.1") + D("0.2"), D("0.3"));
}

TEST(Decimal, StaysWithinItsExponentRange) {
  Decimal huge = Decimal::FromParts(1, Decimal::kMaxExponent);
  Decimal tiny = Decimal::FromParts(1, Decimal::kMinExponent);
  // Beyond the largest power the value stops at the largest value held, keeping its sign.
  Decimal over = huge * Decimal::FromInteger(-1000);
  EXPECT_TRUE(over.IsNegative());
  EXPECT_EQ(over.Exponent(), Decimal::kMaxExponent);
  EXPECT_EQ(over.Coefficient(), -99999999999999);
  // Below the smallest power the value vanishes.
  EXPECT_TRUE((tiny * D("0.1")).IsZero());
  EXPECT_EQ((tiny * D("5")).Exponent(), Decimal::kMinExponent);
  // Rounding also applies at the smallest power: 0.4 of the smallest unit falls to zero, while 0.5
  // is an exact half and rounds away from zero to one whole unit.
  EXPECT_TRUE((tiny * D("0.4")).IsZero());
  EXPECT_EQ((tiny * D("0.5")), tiny);
}

}  // namespace
}  // namespace tk
