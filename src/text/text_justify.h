// Text justification routines: left, right and centred in a width.
#pragma once
#include <string>

namespace tk {

// kind 1: text trimmed and left-justified to width; kind 2: as 1, a numeric 0 becomes "0"
// first (kind changes to 1); other kinds: the decimal form of number.
void LeftJustify(int& kind, int width, long number, std::string& text);
void RightJustify(int& kind, int width, long number, std::string& text);
void CenterText(int width, std::string& text);

// Convenience forms that leave the caller's kind alone.
std::string LeftJustified(const std::string& text, int width);
std::string RightJustified(const std::string& text, int width);
// Text without leading and trailing blanks.
std::string Trim(const std::string& text);
// Text upper-cased in code page 437: a-z, and the accented letters whose capitals the code
// page holds (ü to Ü, é to É); a letter without a capital there stays as it is (â, ß).
std::string UpperCase(std::string text);

}  // namespace tk
