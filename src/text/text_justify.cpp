// Text justification: trimmed texts left- or right-justified in a width, or centred.
#include "text/text_justify.h"

#include "platform/cp437.h"
#include "platform/sequential_file.h"

namespace tk {

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  // An all-blank text has to leave here, since first would be npos and substr would throw.
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string UpperCase(std::string text) {
  // The cast to unsigned char keeps bytes above 127 from arriving as negative values where char is
  // signed.
  for (char& c : text) c = static_cast<char>(Cp437UpperCase(static_cast<unsigned char>(c)));
  return text;
}

std::string LeftJustified(const std::string& text, int width) {
  // A negative width would turn into a huge length in the std::string constructor below.
  if (width <= 0) return "";
  return (Trim(text) + std::string(width, ' ')).substr(0, width);
}

std::string RightJustified(const std::string& text, int width) {
  if (width <= 0) return "";
  std::string padded = std::string(width, ' ') + Trim(text);
  // Keeps the last width characters, so 12345 in width 2 gives "45".
  return padded.substr(padded.size() - width);
}

namespace {
// Kind 2 turns a text whose numeric value is 0 into "0"; other kinds justify the number.
void PrepareJustify(int& kind, long number, std::string& text) {
  if (kind == 2) {
    std::string prefix = NumericPrefix(text);
    // A prefix of only signs, zeros and points counts as 0: "-0" and "0.00" do, "0.01" does not.
    bool zero = prefix.empty() || prefix.find_first_not_of("+-0.") == std::string::npos;
    if (zero) text = "0";
    kind = 1;
  } else if (kind != 1) {
    text = std::to_string(number);
  }
}
}  // namespace

void LeftJustify(int& kind, int width, long number, std::string& text) {
  PrepareJustify(kind, number, text);
  text = LeftJustified(text, width);
}

void RightJustify(int& kind, int width, long number, std::string& text) {
  PrepareJustify(kind, number, text);
  text = RightJustified(text, width);
}

void CenterText(int width, std::string& text) {
  int spare = width - static_cast<int>(text.size());
  if (spare <= 0) return;
  std::string half(spare / 2, ' ');
  // For "ABC" in 10, spare is 7 and half 3; the added blanks make 11 characters, cut to 10.
  text = (half + text + half + "  ").substr(0, width);
}

}  // namespace tk
