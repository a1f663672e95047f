// Decimal money: exact integer arithmetic on coefficient and power of ten, each result
// rounded to 14 significant digits, an exact half away from zero.
#include "values/money.h"

#include <cstdint>
#include <limits>

namespace tk {

namespace {

__extension__ typedef unsigned __int128 WideUInt;

constexpr int kMaxPower = 38;  // 10^38 still fits a WideUInt

// 10^0 to 10^38, made once at compile time.
struct PowerTable {
  WideUInt value[kMaxPower + 1];
  constexpr PowerTable() : value() {
    WideUInt p = 1;
    for (int i = 0; i <= kMaxPower; ++i) {
      value[i] = p;
      p *= 10;
    }
  }
};
constexpr PowerTable kPowers;

// 10^n for 0 <= n <= 38.
WideUInt Power10(int64_t n) { return n <= 0 ? 1 : kPowers.value[n]; }

// Number of decimal digits of a magnitude (0 has none): the powers it reaches, counted
// without a division (a wide division is a call of its own).
int DigitCount(WideUInt m) {
  int n = 0;
  while (n <= kMaxPower && m >= kPowers.value[n]) ++n;
  return n;
}

// m / 10^drop rounded half away from zero (for a magnitude, that is half up).
WideUInt DropDigitsRounded(WideUInt m, int64_t drop) {
  if (drop <= 0) return m;
  if (drop > kMaxPower) return 0;  // m < 10^38 is below half of 10^39
  WideUInt unit = Power10(drop);
  WideUInt q = m / unit;
  WideUInt r = m % unit;
  if (r * 2 >= unit) ++q;
  return q;
}

WideUInt Magnitude(WideInt c) { return c < 0 ? static_cast<WideUInt>(-c) : static_cast<WideUInt>(c); }

}  // namespace

Decimal Decimal::Normalize(WideInt coefficient, int64_t exponent) {
  Decimal d;
  if (coefficient == 0) return d;
  bool negative = coefficient < 0;
  WideUInt m = Magnitude(coefficient);
  // Round to 14 significant digits (a carry to 10^14 loses its zeros below).
  int digits = DigitCount(m);
  if (digits > kDigits) {
    m = DropDigitsRounded(m, digits - kDigits);
    exponent += digits - kDigits;
  }
  // Below the smallest power held: round at that power (the value may vanish).
  if (exponent < kMinExponent) {
    m = DropDigitsRounded(m, kMinExponent - exponent);
    exponent = kMinExponent;
    if (m == 0) return d;
  }
  // Trailing zeros dropped; a magnitude of 64 bits (every 14-digit one) in 64-bit steps.
  if (m <= std::numeric_limits<uint64_t>::max()) {
    uint64_t narrow = static_cast<uint64_t>(m);
    while (narrow % 10 == 0) {
      narrow /= 10;
      ++exponent;
    }
    m = narrow;
  } else {
    while (m % 10 == 0) {
      m /= 10;
      ++exponent;
    }
  }
  if (exponent > kMaxExponent) {
    m = Power10(kDigits) - 1;
    exponent = kMaxExponent;
  }
  d.coefficient_ = negative ? -static_cast<int64_t>(m) : static_cast<int64_t>(m);
  d.exponent_ = static_cast<int>(exponent);
  return d;
}

Decimal Decimal::FromInteger(int64_t value) { return Normalize(value, 0); }

Decimal Decimal::FromParts(int64_t coefficient, int exponent) { return Normalize(coefficient, exponent); }

std::optional<Decimal> Decimal::Parse(const std::string& text) {
  size_t p = 0;
  while (p < text.size() && text[p] == ' ') ++p;
  bool negative = false;
  if (p < text.size() && text[p] == '-') {
    negative = true;
    ++p;
  }
  // Significant digits (leading zeros skipped) and the count of digits after the point.
  std::string digits;
  int64_t decimals = 0;
  bool point = false, anyDigit = false;
  for (; p < text.size(); ++p) {
    char c = text[p];
    if (c == '.') {
      if (point) return std::nullopt;
      point = true;
    } else if (c >= '0' && c <= '9') {
      anyDigit = true;
      if (point) ++decimals;
      if (!digits.empty() || c != '0') digits += c;
    } else {
      break;
    }
  }
  while (p < text.size() && text[p] == ' ') ++p;
  if (!anyDigit || p != text.size()) return std::nullopt;
  // Digits past the 30th are dropped: a magnitude cut there rounds to 14 digits, half up,
  // exactly as the whole one does, since the half lies on a digit that is kept.
  constexpr size_t kKept = 30;
  int64_t exponent = -decimals;
  if (digits.size() > kKept) {
    exponent += static_cast<int64_t>(digits.size() - kKept);
    digits.resize(kKept);
  }
  WideInt c = 0;
  for (char ch : digits) c = c * 10 + (ch - '0');
  return Normalize(negative ? -c : c, exponent);
}

Decimal Decimal::ValueOf(const std::string& text) {
  size_t p = 0;
  while (p < text.size() && text[p] == ' ') ++p;
  std::string number;
  if (p < text.size() && (text[p] == '-' || text[p] == '+')) {
    if (text[p] == '-') number += '-';
    ++p;
  }
  bool point = false;
  for (; p < text.size(); ++p) {
    char c = text[p];
    if (c == '.' && !point) {
      point = true;
    } else if (c < '0' || c > '9') {
      break;
    }
    number += c;
  }
  std::optional<Decimal> value = Parse(number);
  return value ? *value : Decimal();
}

std::string Decimal::ToText() const {
  if (coefficient_ == 0) return "0";
  // The digits of the magnitude, then the text made in one string.
  char digits[24];
  uint64_t m = coefficient_ < 0 ? 0 - static_cast<uint64_t>(coefficient_) : static_cast<uint64_t>(coefficient_);
  int count = 0;
  char* end = digits + sizeof digits;
  while (m != 0) {
    *--end = static_cast<char>('0' + m % 10);
    m /= 10;
    ++count;
  }
  std::string text;
  if (coefficient_ < 0) text += '-';
  if (exponent_ >= 0) {
    text.reserve(text.size() + static_cast<size_t>(count) + static_cast<size_t>(exponent_));
    text.append(end, static_cast<size_t>(count));
    text.append(static_cast<size_t>(exponent_), '0');
  } else {
    const int64_t whole = static_cast<int64_t>(count) + exponent_;  // digits before the point
    if (whole > 0) {
      text.append(end, static_cast<size_t>(whole));
      text += '.';
      text.append(end + whole, static_cast<size_t>(count - whole));
    } else {
      text += "0.";
      text.append(static_cast<size_t>(-whole), '0');
      text.append(end, static_cast<size_t>(count));
    }
  }
  return text;
}

std::string Decimal::ToNumberText() const { return IsNegative() ? ToText() : " " + ToText(); }

Decimal Decimal::Round(int decimals) const {
  int64_t target = -static_cast<int64_t>(decimals);
  if (coefficient_ == 0 || exponent_ >= target) return *this;
  WideUInt m = DropDigitsRounded(Magnitude(coefficient_), target - exponent_);
  WideInt c = static_cast<WideInt>(m);
  return Normalize(coefficient_ < 0 ? -c : c, target);
}

int64_t Decimal::ToInteger() const {
  Decimal whole = Round(0);
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  if (whole.coefficient_ == 0) return 0;
  if (whole.exponent_ > 18) return whole.coefficient_ < 0 ? kMin : kMax;
  WideInt value = static_cast<WideInt>(whole.coefficient_) * static_cast<WideInt>(Power10(whole.exponent_));
  if (value > kMax) return kMax;
  if (value < kMin) return kMin;
  return static_cast<int64_t>(value);
}

Decimal Decimal::Abs() const { return IsNegative() ? -*this : *this; }

Decimal Decimal::operator-() const {
  Decimal d = *this;
  d.coefficient_ = -d.coefficient_;
  return d;
}

Decimal operator+(const Decimal& a, const Decimal& b) {
  if (a.IsZero()) return b;
  if (b.IsZero()) return a;
  const Decimal& high = a.exponent_ >= b.exponent_ ? a : b;
  const Decimal& low = a.exponent_ >= b.exponent_ ? b : a;
  int64_t gap = static_cast<int64_t>(high.exponent_) - low.exponent_;
  // Up to 22 powers apart the sum is exact in a wide integer (10^14 x 10^22 < 10^38).
  constexpr int64_t kExactGap = 22;
  if (gap <= kExactGap) {
    WideInt sum = static_cast<WideInt>(high.coefficient_) * static_cast<WideInt>(Power10(gap)) + low.coefficient_;
    return Decimal::Normalize(sum, low.exponent_);
  }
  // Further apart, the smaller value lies more than 22 digits below the larger one's last
  // digit: it is cut to that position and a non-zero cut-off part kept as one extra digit 1,
  // far below the 14-digit rounding point. Without it a negative part, cut towards zero,
  // could leave the sum on an exact half that the true sum lies just below.
  int64_t exponent = static_cast<int64_t>(high.exponent_) - kExactGap;
  WideUInt lowMagnitude = Magnitude(low.coefficient_);
  int64_t cut = exponent - low.exponent_;
  WideUInt kept = cut > kMaxPower ? 0 : lowMagnitude / Power10(cut);
  bool rest = cut > kMaxPower ? true : lowMagnitude % Power10(cut) != 0;
  WideInt lowPart = static_cast<WideInt>(kept) * 10 + (rest ? 1 : 0);
  if (low.coefficient_ < 0) lowPart = -lowPart;
  WideInt sum = static_cast<WideInt>(high.coefficient_) * static_cast<WideInt>(Power10(kExactGap + 1)) + lowPart;
  return Decimal::Normalize(sum, exponent - 1);
}

Decimal operator-(const Decimal& a, const Decimal& b) { return a + (-b); }

Decimal operator*(const Decimal& a, const Decimal& b) {
  return Decimal::Normalize(static_cast<WideInt>(a.coefficient_) * b.coefficient_,
                            static_cast<int64_t>(a.exponent_) + b.exponent_);
}

Decimal operator/(const Decimal& a, const Decimal& b) {
  if (b.IsZero() || a.IsZero()) return Decimal();
  // Dividend widened to 30 digits so the quotient has at least 16. The quotient cut there
  // rounds to 14 digits, half up, as the exact one does: the half lies on a kept digit.
  WideUInt dividend = Magnitude(a.coefficient_);
  int64_t exponent = static_cast<int64_t>(a.exponent_) - b.exponent_;
  int widen = 30 - DigitCount(dividend);
  dividend *= Power10(widen);
  exponent -= widen;
  WideInt q = static_cast<WideInt>(dividend / Magnitude(b.coefficient_));
  return Decimal::Normalize(a.IsNegative() != b.IsNegative() ? -q : q, exponent);
}

int Compare(const Decimal& a, const Decimal& b) {
  int signA = a.coefficient_ < 0 ? -1 : (a.coefficient_ > 0 ? 1 : 0);
  int signB = b.coefficient_ < 0 ? -1 : (b.coefficient_ > 0 ? 1 : 0);
  if (signA != signB) return signA < signB ? -1 : 1;
  if (signA == 0) return 0;
  // Same sign: the magnitude whose leading digit stands higher is larger; at the same
  // height, compare the coefficients widened to 14 digits.
  WideUInt ma = Magnitude(a.coefficient_), mb = Magnitude(b.coefficient_);
  int da = DigitCount(ma), db = DigitCount(mb);
  int64_t topA = static_cast<int64_t>(a.exponent_) + da, topB = static_cast<int64_t>(b.exponent_) + db;
  int magnitudeOrder;
  if (topA != topB) {
    magnitudeOrder = topA < topB ? -1 : 1;
  } else {
    ma *= Power10(Decimal::kDigits - da);
    mb *= Power10(Decimal::kDigits - db);
    magnitudeOrder = ma < mb ? -1 : (ma > mb ? 1 : 0);
  }
  return signA > 0 ? magnitudeOrder : -magnitudeOrder;
}

}  // namespace tk
