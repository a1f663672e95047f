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

// Appends one field filled with a value: a number right-aligned, a text cut or padded; a
// value of the other kind leaves the field blank.
void AppendField(std::string& out, const PicturePiece& piece, const PictureValue& value) {
  if (piece.kind == PicturePiece::kNumber) {
    if (!value.isNumber) {
      out.append(piece.width, ' ');
      return;
    }
    NumberField field;
    field.width = piece.width;
    field.decimals = piece.decimals;
    field.integers = piece.integers;
    field.commas = piece.commas;
    field.dollar = piece.dollar;
    AppendNumber(out, field, value.number);
    return;
  }
  const size_t shown = value.isNumber ? 0 : std::min(piece.width, value.text.size());
  out.append(value.text, 0, shown);
  out.append(piece.width - shown, ' ');
}

// Fills the pieces in turn until a field has no value left.
template <typename Values>
void Fill(std::string& out, const PicturePlan& plan, const Values& values) {
  auto value = std::begin(values);
  const auto end = std::end(values);
  for (const PicturePiece& piece : plan.pieces) {
    if (piece.kind == PicturePiece::kLiteral) {
      out.append(plan.picture, piece.at, piece.width);
      continue;
    }
    if (value == end) return;
    AppendField(out, piece, *value++);
  }
}

}  // namespace

PicturePlan PlanPicture(std::string_view picture) {
  PicturePlan plan;
  plan.picture.assign(picture);
  size_t at = 0;
  while (at < picture.size()) {
    char c = picture[at];
    size_t close = c == '\\' ? picture.find('\\', at + 1) : std::string::npos;
    bool textField = c == '!' || close != std::string::npos;
    bool numberField = !textField && StartsNumber(picture, at);
    PicturePiece piece;
    if (!textField && !numberField) {
      // A literal run: joined to the one before it.
      if (!plan.pieces.empty() && plan.pieces.back().kind == PicturePiece::kLiteral) {
        ++plan.pieces.back().width;
      } else {
        piece.at = at;
        piece.width = 1;
        plan.pieces.push_back(piece);
      }
      ++at;
      continue;
    }
    if (numberField) {
      NumberField field = ReadNumberField(picture, at);
      piece.kind = PicturePiece::kNumber;
      piece.width = field.width;
      piece.decimals = field.decimals;
      piece.integers = field.integers;
      piece.commas = field.commas;
      piece.dollar = field.dollar;
    } else {
      piece.kind = PicturePiece::kText;
      piece.width = c == '!' ? 1 : close - at + 1;
      at += piece.width;
    }
    plan.pieces.push_back(piece);
  }
  return plan;
}

void AppendPicture(std::string& out, const PicturePlan& plan, std::initializer_list<PictureValue> values) {
  Fill(out, plan, values);
}

void AppendPicture(std::string& out, const PicturePlan& plan, const std::vector<PictureValue>& values) {
  Fill(out, plan, values);
}

std::string FormatPicture(std::string_view picture, const std::vector<PictureValue>& values) {
  std::string out;
  out.reserve(picture.size() + 8);
  Fill(out, PlanPicture(picture), values);
  return out;
}

}  // namespace tk
