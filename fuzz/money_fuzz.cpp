// Fuzz target of money texts: any text parsed as a typed number and taken by its numeric
// value; a parsed value written as text (both forms) and parsed back to the same value,
// and the identities of its arithmetic.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_shop.h"
#include "values/money.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const tk::Decimal prefix = tk::Decimal::ValueOf(text);
  TK_FUZZ_CHECK(tk::Decimal::ValueOf(prefix.ToText()) == prefix, "a numeric value's text has that value");
  const size_t half = text.find('|');
  const std::optional<tk::Decimal> parsed = tk::Decimal::Parse(text.substr(0, half));
  if (!parsed) return 0;
  const tk::Decimal& a = *parsed;
  TK_FUZZ_CHECK(tk::Decimal::ValueOf(text.substr(0, half)) == a, "a typed number's value is the number");
  for (const std::string& written : {a.ToText(), a.ToNumberText()}) {
    const std::optional<tk::Decimal> back = tk::Decimal::Parse(written);
    TK_FUZZ_CHECK(back && *back == a, "a value's text parses back to the value");
    TK_FUZZ_CHECK(written.find_first_of("eE") == std::string::npos, "a value is written without exponent");
  }
  TK_FUZZ_CHECK(-(-a) == a && a + tk::Decimal() == a && a * tk::Decimal::FromInteger(1) == a &&
                    a / tk::Decimal::FromInteger(1) == a && (a - a).IsZero(),
                "the identities of arithmetic");
  TK_FUZZ_CHECK(a.Abs() >= tk::Decimal() && (a.IsNegative() == (a < tk::Decimal())), "sign and magnitude");
  for (int decimals = 0; decimals <= 4; ++decimals) {
    const tk::Decimal r = a.Round(decimals);
    TK_FUZZ_CHECK(r.Round(decimals) == r, "a rounded value stays rounded");
  }
  a.ToInteger();
  if (half == std::string::npos) return 0;
  const std::optional<tk::Decimal> other = tk::Decimal::Parse(text.substr(half + 1));
  if (!other) return 0;
  const tk::Decimal& b = *other;
  TK_FUZZ_CHECK(Compare(a, b) == -Compare(b, a), "comparison is antisymmetric");
  TK_FUZZ_CHECK(a + b == b + a && a * b == b * a, "sum and product commute");
  a / b;
  return 0;
}
