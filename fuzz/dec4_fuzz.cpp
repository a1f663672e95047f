// Fuzz target of dec4, the 4-byte decimal of the records: any four bytes decoded, and the
// value encoded and decoded back; any decimal value encoded when it fits, and read back
// as its rounding to six digits.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_shop.h"
#include "values/dec4.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size < 4 ? size : 4);
  const tk::Decimal decoded = tk::DecodeDec4(bytes);
  if (!tk::IsDec4(std::string(bytes).append(4 - bytes.size(), '\0')))
    TK_FUZZ_CHECK(decoded.IsZero(), "bytes that are no dec4 read as 0");
  std::string encoded;
  TK_FUZZ_CHECK(tk::EncodeDec4(decoded, encoded), "a decoded value encodes");
  TK_FUZZ_CHECK(encoded.size() == tk::kDec4Size && tk::IsDec4(encoded), "an encoded value is a dec4");
  // A mantissa written without its leading digit can hold less than 0.1 x 10^-64, which
  // is stored as zero.
  const tk::Decimal least = tk::Decimal::FromParts(1, -65);
  TK_FUZZ_CHECK(tk::DecodeDec4(encoded) == decoded || (decoded.Abs() < least && tk::DecodeDec4(encoded).IsZero()),
                "a decoded value encodes as itself");

  FuzzedDataProvider provider(data, size);
  const tk::Decimal value = tk::Decimal::FromParts(provider.ConsumeIntegral<int64_t>(),
                                                   provider.ConsumeIntegralInRange(-200, 200));
  std::string four = "keep";
  const bool fits = tk::FitsDec4(value);
  TK_FUZZ_CHECK(tk::EncodeDec4(value, four) == fits, "a value encodes when it fits");
  if (!fits) {
    TK_FUZZ_CHECK(four == "keep", "a value that does not fit leaves the bytes");
    return 0;
  }
  const tk::Decimal rounded = tk::RoundToDec4(value), back = tk::DecodeDec4(four);
  const bool tiny = rounded.Abs() < least;
  TK_FUZZ_CHECK(back == rounded || (tiny && back.IsZero()), "a value reads back as its six digits");
  return 0;
}
