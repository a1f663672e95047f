// Money formatting for screen and paper: an amount rounded to a number of decimals, its
// integer part right-justified in a minimum width.
#pragma once
#include <string>

#include "values/money.h"

namespace tk {

// text = value rounded to decimals places (an exact half away from zero), the integer part
// right-justified in at least width characters, then "." and exactly decimals digits when
// decimals is above 0. value is replaced by the rounded value.
void FormatAmount(std::string& text, int width, int decimals, Decimal& value);
// The text FormatAmount gives for a value, leaving the caller's value as it is.
std::string FormattedAmount(Decimal value, int width, int decimals);

}  // namespace tk
