// Picture formats for numbers and texts on screen and paper, as reports lay out their
// lines: "#" a digit position, "." the decimal point, "," thousands separators, "$$" a
// floating dollar sign, "!" the first character of a text, "\ ... \" a text field as wide
// as the two backslashes and the blanks between them; anything else is copied as it is.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "values/money.h"

namespace tk {

// One value for a field of a picture: a text or a number.
struct PictureValue {
  bool isNumber = false;
  std::string text;
  Decimal number;

  PictureValue(const char* t) : text(t) {}
  PictureValue(std::string t) : text(std::move(t)) {}
  PictureValue(const Decimal& n) : isNumber(true), number(n) {}
  static PictureValue Of(long n) { return PictureValue(Decimal::FromInteger(n)); }
};

// The picture with its fields filled by the values in order. Numbers are right-aligned in
// their field and rounded (half away from zero) to the decimals it shows; a number wider
// than its field is written whole. Texts are left-aligned, cut or padded to the field. A
// text given for a number field, or a number for a text field, fills it as blanks. Output
// stops at the first field that has no value left, as a report line that runs out of data.
std::string FormatPicture(std::string_view picture, const std::vector<PictureValue>& values);

// A picture read once into its pieces (the literal runs and the fields), for a report that
// fills the same picture line after line.
struct PicturePiece {
  enum Kind : char { kLiteral, kText, kNumber } kind = kLiteral;
  size_t at = 0, width = 0;  // a literal's place in the picture; the characters it takes
  int decimals = 0;          // a number field's "#" after the point
  int integers = 0;          // and its digit positions before the point
  bool commas = false, dollar = false;
};
struct PicturePlan {
  std::string picture;
  std::vector<PicturePiece> pieces;
};
PicturePlan PlanPicture(std::string_view picture);
// Appends the planned picture filled as FormatPicture fills it.
void AppendPicture(std::string& out, const PicturePlan& plan, std::initializer_list<PictureValue> values);
void AppendPicture(std::string& out, const PicturePlan& plan, const std::vector<PictureValue>& values);

}  // namespace tk
