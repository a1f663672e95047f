// The fields of printed tickets and summaries: texts in the exact width of a field, amounts
// with two decimals right-justified in ten, and counts right-justified in their digits.
#pragma once
#include <string>

#include "values/money.h"

namespace tk {

// A text cut or padded with blanks to exactly width characters.
std::string TextField(const std::string& text, int width);
// A count right-justified in width characters (widened when it has more digits).
std::string CountField(long value, int width);
// An amount rounded to cents, right-justified in ten characters, its sign before the digits.
std::string AmountField(const Decimal& value);
// An amount rounded to cents with a dollar sign right before it, right-justified in twelve.
std::string DollarField(const Decimal& value);

}  // namespace tk
