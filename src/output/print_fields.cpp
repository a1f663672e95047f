// Printed fields, built from the screen's money formatting so paper and screen round alike.
#include "output/print_fields.h"

#include "data/record_fields.h"
#include "text/format_amount.h"

namespace tk {

namespace {
constexpr int kAmountIntegerWidth = 7;
constexpr int kDollarWidth = 12;

// Blanks in front up to width; a longer text is kept whole, as a number must be.
std::string Widened(const std::string& text, int width) {
  return text.size() < static_cast<size_t>(width) ? std::string(width - text.size(), ' ') + text : text;
}
}  // namespace

std::string TextField(const std::string& text, int width) { return FitText(text, width, Justify::kLeft); }

std::string CountField(long value, int width) { return Widened(std::to_string(value), width); }

std::string AmountField(const Decimal& value) { return FormattedAmount(value, kAmountIntegerWidth, 2); }

std::string DollarField(const Decimal& value) {
  const std::string digits = FormattedAmount(value.Abs(), 1, 2);
  const bool negative = FormattedAmount(value, 1, 2).front() == '-';
  return Widened((negative ? "-$" : "$") + digits, kDollarWidth);
}

}  // namespace tk
