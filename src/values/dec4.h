// dec4: the 4-byte decimal real in which records store amounts and rates, encoded from
// and decoded to the decimal money type.
#pragma once
#include <string>

#include "values/money.h"

namespace tk {

// Byte 0: 0x80 for a negative value plus the decimal exponent biased by 64; bytes 1-3: six
// packed BCD digits d1..d6 (high nibble first), value = +-0.d1d2d3d4d5d6 x 10^exponent with
// d1 non-zero. Zero is four zero bytes. Exponents -64..63 are held.

// Width of a dec4 field in a record.
constexpr size_t kDec4Size = 4;

// The value rounded to six significant digits, an exact half away from zero.
Decimal RoundToDec4(const Decimal& value);
// Whether the value, rounded to six digits, stays below 10^63 in magnitude.
bool FitsDec4(const Decimal& value);
// The four bytes of the value rounded to six digits. Magnitudes below 0.1 x 10^-64 are stored
// as zero. A value that does not fit is refused: false, and fourBytes is left unchanged.
bool EncodeDec4(const Decimal& value, std::string& fourBytes);
// The value of four bytes (a shorter text is read as zero filled). Bytes that are not a dec4
// value (a nibble above 9) read as 0, and so does a mantissa of no digits but zeros.
Decimal DecodeDec4(const std::string& fourBytes);
// Whether four bytes are a dec4 value: every mantissa nibble a digit 0-9. Bytes that are
// not (0xFF 0xFF 0xFF 0xFF, say) are no amount at all: a reader that must not take them
// for 0 asks first.
bool IsDec4(const std::string& fourBytes);

}  // namespace tk
