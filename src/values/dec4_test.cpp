// Tests of the dec4 codec: byte vectors worked out by hand, six-digit rounding, the limits
// of the range and bytes that are not a dec4 value.
#include "values/dec4.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace tk {
namespace {

using Bytes = std::array<uint8_t, 4>;

std::string Raw(const Bytes& b) { return std::string(b.begin(), b.end()); }

std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

Decimal D(const std::string& text) { return Decimal::Parse(text).value_or(Decimal()); }

TEST(Dec4, EncodesByteForByte) {
  // Byte 0 = 0x80 when negative + (exponent + 64); value = 0.d1...d6 x 10^exponent.
  struct Case {
    const char* value;
    Bytes bytes;
    const char* stored;  // the value read back
  };
  constexpr Case kCases[] = {
      {"0", {0x00, 0x00, 0x00, 0x00}, "0"},
      {"1", {0x41, 0x10, 0x00, 0x00}, "1"},                    // 0.1 x 10^1
      {"-1", {0xC1, 0x10, 0x00, 0x00}, "-1"},                  // sign bit + 0x41
      {"0.1", {0x40, 0x10, 0x00, 0x00}, "0.1"},                // 0.1 x 10^0
      {"12.35", {0x42, 0x12, 0x35, 0x00}, "12.35"},            // 0.1235 x 10^2
      {"-20", {0xC2, 0x20, 0x00, 0x00}, "-20"},                // 0.2 x 10^2
      {"999999", {0x46, 0x99, 0x99, 0x99}, "999999"},          // 0.999999 x 10^6
      {"1234567", {0x47, 0x12, 0x34, 0x57}, "1234570"},        // 0.1234567 rounds to 0.123457
      {"-1234565", {0xC7, 0x12, 0x34, 0x57}, "-1234570"},      // an exact half, away from zero
      {"1234564.99", {0x47, 0x12, 0x34, 0x56}, "1234560"},
      {"9999995", {0x48, 0x10, 0x00, 0x00}, "10000000"},       // the carry adds a digit
      {"0.000001", {0x3B, 0x10, 0x00, 0x00}, "0.000001"},      // 0.1 x 10^-5, 64 - 5 = 0x3B
      {"-0.0725", {0xBF, 0x72, 0x50, 0x00}, "-0.0725"},        // 0.725 x 10^-1: 0x80 + 0x3F
      {"59.97", {0x42, 0x59, 0x97, 0x00}, "59.97"},
      {"1500", {0x44, 0x15, 0x00, 0x00}, "1500"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    std::string bytes = "old";
    ASSERT_TRUE(EncodeDec4(D(c.value), bytes));
    EXPECT_EQ(Hex(bytes), Hex(Raw(c.bytes)));
    EXPECT_EQ(DecodeDec4(Raw(c.bytes)).ToText(), c.stored);
    EXPECT_EQ(RoundToDec4(D(c.value)).ToText(), c.stored);
  }
}

TEST(Dec4, RoundTripsEverySixDigitAmount) {
  // Amounts a shop handles: every cent up to 10.00, and six-digit mantissas at many scales.
  for (int cents = -1000; cents <= 1000; ++cents) {
    Decimal value = Decimal::FromParts(cents, -2);
    std::string bytes;
    ASSERT_TRUE(EncodeDec4(value, bytes));
    ASSERT_EQ(DecodeDec4(bytes), value) << value.ToText();
  }
  for (int exponent = -70; exponent <= 57; exponent += 3) {
    for (int64_t mantissa : {100000, 123456, 987654, 999999, 100001}) {
      Decimal value = Decimal::FromParts(-mantissa, exponent);
      std::string bytes;
      ASSERT_TRUE(EncodeDec4(value, bytes));
      ASSERT_EQ(DecodeDec4(bytes), value) << value.ToText();
    }
  }
}

TEST(Dec4, RefusesValuesTooLargeAndZeroesValuesTooSmall) {
  struct Case {
    Decimal value;
    bool fits;
    const char* bytes;  // hex, when it fits
  };
  const Case kCases[] = {
      {Decimal::FromParts(999999, 57), true, "7F 99 99 99"},       // the largest: 0.999999 x 10^63
      {Decimal::FromParts(-999999, 57), true, "FF 99 99 99"},
      {Decimal::FromParts(1, 63), false, ""},                      // 10^63 = 0.1 x 10^64
      {Decimal::FromParts(9999995, 56), false, ""},                // rounds up to 10^63
      {Decimal::FromParts(9999994, 56), true, "7F 99 99 99"},
      {Decimal::FromParts(1, -65), true, "00 10 00 00"},           // the smallest: 0.1 x 10^-64
      {Decimal::FromParts(-1, -65), true, "80 10 00 00"},
      {Decimal::FromParts(1, -66), true, "00 00 00 00"},           // below it: stored as zero
      {Decimal::FromParts(-5, -70), true, "00 00 00 00"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value.ToText());
    EXPECT_EQ(FitsDec4(c.value), c.fits);
    std::string bytes = "keep";
    EXPECT_EQ(EncodeDec4(c.value, bytes), c.fits);
    EXPECT_EQ(Hex(bytes), c.fits ? std::string(c.bytes) : Hex("keep"));
  }
}

TEST(Dec4, BytesThatAreNotAValueReadAsZero) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* value;
    bool isDec4;  // an amount at all, which a reader can ask before it takes the 0
  };
  const Case kCases[] = {
      {"nibble above 9", std::string("\x41\x1A\x00\x00", 4), "0", false},
      {"high nibble above 9", std::string("\x41\xF0\x00\x00", 4), "0", false},
      {"last nibble above 9", std::string("\x41\x10\x00\x0F", 4), "0", false},
      {"all bits set", std::string("\xFF\xFF\xFF\xFF", 4), "0", false},
      {"exponent without digits", std::string("\x41\x00\x00\x00", 4), "0", true},
      {"short text, zero filled", std::string("\x42\x12", 2), "12", true},
      {"empty", "", "0", true},
      {"leading zero digit still read", std::string("\x42\x01\x20\x00", 4), "1.2", true},
      {"only the first four bytes", std::string("\x41\x10\x00\x00\x99", 5), "1", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeDec4(c.bytes).ToText(), c.value);
    EXPECT_EQ(IsDec4(c.bytes), c.isDec4);
  }
}

}  // namespace
}  // namespace tk
