// dec4 codec: six-digit rounding, biased exponent and packed BCD mantissa.
#include "values/dec4.h"

#include <cstdint>

namespace tk {

namespace {

constexpr int kMantissaDigits = 6;
constexpr int kExponentBias = 64;
constexpr int kMinDec4Exponent = -64;
constexpr int kMaxDec4Exponent = 63;
constexpr uint8_t kNegativeBit = 0x80;
constexpr uint8_t kExponentMask = 0x7F;

// Significant digits of a value: its mantissa digits and the exponent of 0.d1d2...
struct Mantissa {
  std::string digits;  // d1 first, d1 non-zero, no trailing zeros
  int exponent = 0;
};

// The coefficient carries no trailing zeros, so neither do the digits: 12.35 is 1235 x 10^-2 and
// gives "1235" with exponent -2 + 4 = 2. Zero would come out as "0" with exponent 1, so callers
// test for it first.
Mantissa MantissaOf(const Decimal& value) {
  int64_t c = value.Coefficient();
  Mantissa m;
  m.digits = std::to_string(c < 0 ? -c : c);
  m.exponent = value.Exponent() + static_cast<int>(m.digits.size());
  return m;
}

}  // namespace

Decimal RoundToDec4(const Decimal& value) {
  if (value.IsZero()) return value;
  // Rounding to six significant digits is rounding to the decimals that leave six digits.
  Mantissa m = MantissaOf(value);
  // For 1234567 the exponent is 7, so it rounds to -1 decimals, giving 1234570.
  return value.Round(kMantissaDigits - m.exponent);
}

bool FitsDec4(const Decimal& value) {
  Decimal rounded = RoundToDec4(value);
  // The exponent is taken after rounding because a carry can raise it: 9999995 x 10^56 goes from
  // 63 to 64 and no longer fits.
  return rounded.IsZero() || MantissaOf(rounded).exponent <= kMaxDec4Exponent;
}

bool EncodeDec4(const Decimal& value, std::string& fourBytes) {
  Decimal rounded = RoundToDec4(value);
  std::string bytes(kDec4Size, '\0');
  if (!rounded.IsZero()) {
    Mantissa m = MantissaOf(rounded);
    if (m.exponent > kMaxDec4Exponent) return false;
    // Below the range the bytes simply stay zero and the call still succeeds.
    if (m.exponent >= kMinDec4Exponent) {
      // Only pads, since rounding left at most six digits: "1235" becomes "123500", packed as 12
      // 35 00.
      m.digits.resize(kMantissaDigits, '0');
      uint8_t head = static_cast<uint8_t>(m.exponent + kExponentBias);
      if (rounded.IsNegative()) head |= kNegativeBit;
      bytes[0] = static_cast<char>(head);
      for (int i = 0; i < kMantissaDigits / 2; ++i) {
        int high = m.digits[2 * i] - '0', low = m.digits[2 * i + 1] - '0';
        bytes[1 + i] = static_cast<char>(high << 4 | low);
      }
    }
  }
  fourBytes = bytes;
  return true;
}

bool IsDec4(const std::string& fourBytes) {
  std::string bytes = fourBytes.substr(0, kDec4Size);
  bytes.resize(kDec4Size, '\0');
  // Byte 0 is skipped: every value of it is a valid sign and exponent.
  for (size_t i = 1; i < kDec4Size; ++i) {
    uint8_t b = static_cast<uint8_t>(bytes[i]);
    if ((b >> 4) > 9 || (b & 0x0F) > 9) return false;
  }
  return true;
}

Decimal DecodeDec4(const std::string& fourBytes) {
  std::string bytes = fourBytes.substr(0, kDec4Size);
  bytes.resize(kDec4Size, '\0');
  int64_t mantissa = 0;
  for (size_t i = 1; i < kDec4Size; ++i) {
    uint8_t b = static_cast<uint8_t>(bytes[i]);
    int high = b >> 4, low = b & 0x0F;
    if (high > 9 || low > 9) return Decimal();
    mantissa = mantissa * 100 + high * 10 + low;
  }
  if (mantissa == 0) return Decimal();
  uint8_t head = static_cast<uint8_t>(bytes[0]);
  int exponent = (head & kExponentMask) - kExponentBias;
  if (head & kNegativeBit) mantissa = -mantissa;
  // The six digits were read as a whole number, not as a fraction, hence the 6 taken off: 123500 x
  // 10^(2 - 6) is 12.35.
  return Decimal::FromParts(mantissa, exponent - kMantissaDigits);
}

}  // namespace tk
