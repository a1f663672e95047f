// Decimal money: the 14-significant-digit decimal number every amount and rate is held in.
// No binary floating point is involved anywhere; values are a signed integer coefficient
// and a power of ten, and every result is rounded to 14 digits half away from zero.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tk {

// Wide integer for exact intermediate results (products of two 14-digit coefficients).
__extension__ typedef __int128 WideInt;

class Decimal {
 public:
  // Significant digits kept by every value and every arithmetic result.
  static constexpr int kDigits = 14;
  // Powers of ten outside this range are not held: smaller results become 0, larger
  // ones stop at the largest value of the range (far beyond any amount of the shop).
  static constexpr int kMinExponent = -9999;
  static constexpr int kMaxExponent = 9999;

  // Zero.
  Decimal() = default;

  // The value of an integer (rounded to 14 digits when it has more).
  static Decimal FromInteger(int64_t value);
  // coefficient x 10^exponent, rounded to 14 digits.
  static Decimal FromParts(int64_t coefficient, int exponent);
  // Strict parse of a typed number: optional blanks, optional "-", digits with at most one
  // ".", at least one digit, optional blanks. Anything else is refused (nullopt). More than
  // 14 significant digits are rounded half away from zero.
  static std::optional<Decimal> Parse(const std::string& text);
  // The numeric value of a text as callers convert typed answers: the number at its start
  // (blanks skipped, optional sign, digits and one point), 0 when there is none.
  static Decimal ValueOf(const std::string& text);

  // Decimal form without a leading blank and without exponent: "0", "12.35", "-0.5", "1500".
  std::string ToText() const;
  // The number as written into a text field: a leading blank for values not below zero
  // (" 1501", " 0.5"), "-" for negative ones.
  std::string ToNumberText() const;

  // The value rounded to the given number of decimals, an exact half away from zero.
  Decimal Round(int decimals) const;
  // The value rounded to a whole number, an exact half away from zero; clamped to int64.
  int64_t ToInteger() const;

  // Whether the value is zero, or below zero.
  bool IsZero() const { return coefficient_ == 0; }
  bool IsNegative() const { return coefficient_ < 0; }
  // The magnitude, and the value with its sign turned.
  Decimal Abs() const;
  Decimal operator-() const;

  // Coefficient without trailing zeros (|c| < 10^14) and its power of ten; 0 has exponent 0.
  int64_t Coefficient() const { return coefficient_; }
  int Exponent() const { return exponent_; }

  // Sum, difference and product, exact before rounding to 14 digits.
  friend Decimal operator+(const Decimal& a, const Decimal& b);
  friend Decimal operator-(const Decimal& a, const Decimal& b);
  friend Decimal operator*(const Decimal& a, const Decimal& b);
  // Quotient rounded to 14 digits. Division by zero gives 0: callers check the divisor,
  // and a zero result cannot crash the counter.
  friend Decimal operator/(const Decimal& a, const Decimal& b);
  Decimal& operator+=(const Decimal& b) { return *this = *this + b; }
  Decimal& operator-=(const Decimal& b) { return *this = *this - b; }
  Decimal& operator*=(const Decimal& b) { return *this = *this * b; }
  Decimal& operator/=(const Decimal& b) { return *this = *this / b; }

  // -1, 0 or 1 as a is below, equal to or above b.
  friend int Compare(const Decimal& a, const Decimal& b);
  friend bool operator==(const Decimal& a, const Decimal& b) { return Compare(a, b) == 0; }
  friend bool operator!=(const Decimal& a, const Decimal& b) { return Compare(a, b) != 0; }
  friend bool operator<(const Decimal& a, const Decimal& b) { return Compare(a, b) < 0; }
  friend bool operator<=(const Decimal& a, const Decimal& b) { return Compare(a, b) <= 0; }
  friend bool operator>(const Decimal& a, const Decimal& b) { return Compare(a, b) > 0; }
  friend bool operator>=(const Decimal& a, const Decimal& b) { return Compare(a, b) >= 0; }

 private:
  // Rounds a wide coefficient x 10^exponent to 14 digits and strips trailing zeros.
  static Decimal Normalize(WideInt coefficient, int64_t exponent);

  int64_t coefficient_ = 0;
  int exponent_ = 0;
};

}  // namespace tk
