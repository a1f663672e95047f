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
  const std::string form = value.ToText();
  const size_t point = form.find('.');
  const size_t integers = point == std::string::npos ? form.size() : point;
  // The integer part right-justified in width, widened when it is longer.
  const size_t shown = std::max(static_cast<size_t>(std::max(width, 0)), integers);
  text.assign(shown - integers, ' ');
  text.append(form, 0, integers);
  // Exactly decimals digits after the point.
  if (decimals > 0) {
    const size_t fraction = point == std::string::npos ? 0 : form.size() - point - 1;
    const size_t taken = std::min(fraction, static_cast<size_t>(decimals));
    text += '.';
    if (taken > 0) text.append(form, point + 1, taken);
    text.append(static_cast<size_t>(decimals) - taken, '0');
  }
}

std::string FormattedAmount(Decimal value, int width, int decimals) {
  std::string text;
  FormatAmount(text, width, decimals, value);
  return text;
}

}  // namespace tk
