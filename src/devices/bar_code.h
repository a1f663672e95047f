// Code 39 bar codes on the receipt printer: the dot row of a text, and the bit-image bytes
// each printer type takes it in (column graphics with a count, raster rows, or plain rows).
#pragma once
#include <cstdint>
#include <string>

#include "devices/printer_texts.h"

namespace tk {

struct DeviceLayer;

// How a printer type takes bit-image data.
enum class BitImage {
  kCountedColumns,  // GraphicsStart, the column count as two bytes low first, the columns
  kRasterRows,      // GraphicsStart, the byte count in decimal, "W", the row packed in bits
  kPlainColumns,    // GraphicsStart, the columns, up to GraphicsLineEnd
};

// The bar-code layout of a printer type.
struct BarCodeStyle {
  BitImage image;
  int wideColumns;     // columns of a wide element (a narrow one is one column)
  uint8_t barByte;     // the byte of a bar column (a space column is 0)
  bool struckTwice;    // each band is printed twice before the paper moves
  bool graphicsMode;   // kType8GraphicsMode is sent first
};

// Sent once before a bar code on a type 8 printer.
constexpr const char* kType8GraphicsMode = "\x1b" "n1";
// Raster rows of a bar code on the raster printers (the height argument is not used there).
constexpr int kBarCodeRasterRows = 30;

// The bar-code layout of a printer type (types outside 1-14 as types 12-14).
BarCodeStyle BarCodeStyleOf(int printerType);
// Code 39 pattern of a character as 9 bits, bar first from bit 8 down, a set bit wide;
// a character without a pattern gets the blank pattern.
int Code39Pattern(char character);
// The dot row of a text: start pattern, each character, stop pattern, each followed by a
// space column; one byte per column, the bar byte or 0.
std::string BarCodeDotRow(const std::string& text, int printerType);
// The printer bytes of a bar code: the lines of a printer type, each after leftMargin blanks;
// height is the number of printed bands.
std::string BarCodeBytes(const PrinterTexts& texts, int printerType, const std::string& text, int leftMargin,
                         int height);
// Prints text as a Code 39 bar code on the station's receipt printer (the second argument
// is not used), leftMargin blanks from the left, height bands high.
void PrintBarCode(DeviceLayer& ctx, const std::string& text, int unused, int leftMargin, int height);

}  // namespace tk
