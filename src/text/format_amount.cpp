// FormatAmount: rounding, then the integer part justified and the decimals padded.
#include "text/format_amount.h"

#include <algorithm>

namespace tk {

void FormatAmount(std::string& text, int width, int decimals, Decimal& value) {
  decimals = std::max(decimals, 0);
  // Round the magnitude to decimals places, an exact half up (away from zero). Rounding the
  // decimal value itself is exact: adding 10^-decimals to a 14-digit text form could carry
  // beyond the 14th digit and round a second time. A value that rounds to zero has no sign.
  value = value.Round(decimals);
  // The decimal form of the rounded value, without a leading blank.
  std::string form = value.ToText();
  size_t point = form.find('.');
  std::string integerPart = form.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : form.substr(point + 1);
  // The integer part right-justified in width, widened when it is longer.
  size_t shown = std::max(static_cast<size_t>(std::max(width, 0)), integerPart.size());
  text = std::string(shown - integerPart.size(), ' ') + integerPart;
  // Exactly decimals digits after the point.
  if (decimals > 0) {
    fraction.resize(static_cast<size_t>(decimals), '0');
    text += "." + fraction;
  }
}

std::string FormattedAmount(Decimal value, int width, int decimals) {
  std::string text;
  FormatAmount(text, width, decimals, value);
  return text;
}

}  // namespace tk
