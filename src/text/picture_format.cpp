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

// Appends a number field's text: the amount rounded to the field's decimals, commas in its
// integer part when the field has them, the dollar sign, right-justified in the field.
void AppendNumber(std::string& out, const NumberField& field, Decimal value) {
  std::string text;
  FormatAmount(text, 1, field.decimals, value);
  size_t at = text.find_first_not_of(' ');
  if (at == std::string::npos) at = text.size();
  const bool negative = at < text.size() && text[at] == '-';
  if (negative) ++at;
  size_t point = text.find('.', at);
  if (point == std::string::npos) point = text.size();
  size_t integers = point - at;
  // A field without digit positions before its point shows no leading zero.
  const bool dropZero = field.integers == 0 && !field.dollar && integers == 1 && text[at] == '0' && point < text.size();
  if (dropZero) integers = 0;
  const size_t commas = field.commas && integers > 0 ? (integers - 1) / 3 : 0;
  const size_t shown = (negative ? 1 : 0) + (field.dollar ? 1 : 0) + integers + commas + (text.size() - point);
  if (shown < field.width) out.append(field.width - shown, ' ');
  if (negative) out += '-';
  if (field.dollar) out += '$';
  const size_t first = dropZero ? point : at;
  for (size_t i = 0; i < integers; ++i) {
    if (i > 0 && commas > 0 && (integers - i) % 3 == 0) out += ',';
    out += text[first + i];
  }
  out.append(text, point, std::string::npos);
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
      if (value.isNumber) AppendNumber(out, field, value.number);
      else out.append(field.width, ' ');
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
