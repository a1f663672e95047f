// Picture formats: the fields of a picture found left to right and filled in turn.
#include "text/picture_format.h"

#include <algorithm>

#include "text/format_amount.h"

namespace tk {

namespace {

struct NumberField {
  size_t width = 0;    // characters the field takes
  int decimals = 0;    // "#" after the point
  int integers = 0;    // digit positions before the point
  bool point = false;  // the field shows a decimal point
  bool commas = false;
  bool dollar = false;
};

bool IsDigitPosition(std::string_view picture, size_t at) { return at < picture.size() && picture[at] == '#'; }

// Whether a number field starts at `at`: a "#", "$$", or a point before a "#".
bool StartsNumber(std::string_view picture, size_t at) {
  if (picture[at] == '#') return true;
  if (picture.compare(at, 2, "$$") == 0) return true;
  return picture[at] == '.' && IsDigitPosition(picture, at + 1);
}

// The number field starting at `at`; `at` moves past it.
NumberField ReadNumberField(std::string_view picture, size_t& at) {
  NumberField field;
  size_t start = at;
  if (picture.compare(at, 2, "$$") == 0) {
    field.dollar = true;
    at += 2;
  }
  while (at < picture.size()) {
    char c = picture[at];
    if (c == '#') {
      if (field.point) ++field.decimals;
      else ++field.integers;
    } else if (c == ',' && !field.point) {
      field.commas = true;
    } else if (c == '.' && !field.point && IsDigitPosition(picture, at + 1)) {
      field.point = true;
    } else {
      break;
    }
    ++at;
  }
  field.width = at - start;
  return field;
}

std::string WithCommas(const std::string& digits) {
  std::string out;
  int count = 0;
  for (size_t i = digits.size(); i-- > 0;) {
    if (count > 0 && count % 3 == 0) out.insert(out.begin(), ',');
    out.insert(out.begin(), digits[i]);
    ++count;
  }
  return out;
}

std::string FormatNumber(const NumberField& field, Decimal value) {
  std::string text;
  FormatAmount(text, 1, field.decimals, value);
  size_t first = text.find_first_not_of(' ');
  text.erase(0, first);
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.erase(0, 1);
  size_t point = text.find('.');
  std::string integerPart = text.substr(0, point);
  std::string rest = point == std::string::npos ? "" : text.substr(point);
  if (field.commas) integerPart = WithCommas(integerPart);
  // A field without digit positions before its point shows no leading zero.
  if (field.integers == 0 && !field.dollar && integerPart == "0" && !rest.empty()) integerPart.clear();
  text = (negative ? "-" : "") + std::string(field.dollar ? "$" : "") + integerPart + rest;
  if (text.size() < field.width) text.insert(0, field.width - text.size(), ' ');
  return text;
}

}  // namespace

std::string FormatPicture(std::string_view picture, const std::vector<PictureValue>& values) {
  std::string out;
  out.reserve(picture.size() + 8);
  size_t next = 0;
  size_t at = 0;
  while (at < picture.size()) {
    char c = picture[at];
    size_t close = c == '\\' ? picture.find('\\', at + 1) : std::string::npos;
    bool textField = c == '!' || close != std::string::npos;
    bool numberField = !textField && StartsNumber(picture, at);
    if (!textField && !numberField) {
      out += c;
      ++at;
      continue;
    }
    if (next >= values.size()) break;
    const PictureValue& value = values[next++];
    if (numberField) {
      NumberField field = ReadNumberField(picture, at);
      out += value.isNumber ? FormatNumber(field, value.number) : std::string(field.width, ' ');
      continue;
    }
    size_t width = c == '!' ? 1 : close - at + 1;
    at += width;
    // The text cut or padded to the field.
    const size_t shown = value.isNumber ? 0 : std::min(width, value.text.size());
    out.append(value.text, 0, shown);
    out.append(width - shown, ' ');
  }
  return out;
}

}  // namespace tk
