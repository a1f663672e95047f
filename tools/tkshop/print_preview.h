// Print previews: the bytes a station sent to its receipt printer, read through the
// printer-text table of its printer type (the one the programs send from), laid out as the
// printer puts them on paper: text at its pitch, bold, underline and enlarged, pages at the
// form length and form feeds, and bit-image graphics at their dot geometry.
#pragma once
#include <climits>
#include <string>
#include <vector>

namespace tk {

// Lengths are in inches. The paper is a standard 8.5-inch form; the print head's first
// column is kLeftEdge from its left side, and a line of text is kLineHeight high.
constexpr double kPaperWidth = 8.5;
constexpr double kLeftEdge = 0.25;
constexpr double kLineHeight = 1.0 / 6;
// The baseline of a line of text below its top.
constexpr double kBaseline = 0.125;

// One printed character (a blank prints none): its cell from the top left corner of the page.
struct PaperGlyph {
  double x = 0, y = 0;
  double width = 0;    // the cell: one character at the pitch, twice as wide when enlarged
  double points = 0;   // type size
  char32_t character = 0;
  bool bold = false;
};

// A filled rectangle: dots of bit-image graphics, or underline.
struct PaperMark {
  double x = 0, y = 0, width = 0, height = 0;
};

struct PaperPage {
  double height = 0;
  std::vector<PaperGlyph> glyphs;
  std::vector<PaperMark> marks;
  double width = kPaperWidth;  // a form; a narrower piece of paper, such as a tag, less
};

struct Paper {
  std::vector<PaperPage> pages;  // at least one
};

// Lays out printer output as a printer of the type prints it. Control texts of the type are
// acted on; a CP437 character prints as itself; carriage return, line feed and form feed
// move the head and the paper; other control codes and unknown escape sequences print nothing.
// Only pages firstKept to lastKept (0-based) keep their glyphs and marks, so that a long
// file can be measured whole and drawn in part.
Paper LayOutPrinterOutput(const std::string& bytes, int printerType, int firstKept = 0, int lastKept = INT_MAX);

}  // namespace tk
