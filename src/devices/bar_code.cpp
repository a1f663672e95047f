// Code 39 patterns and their bit-image forms for the fourteen printer types.
#include "devices/bar_code.h"

#include "devices/device_layer.h"
#include "devices/printer_output.h"

namespace tk {

namespace {

// Turns text into a Code 39 dot row and wraps it in the graphics commands a printer type accepts.
// BarCodeDotRow builds the row, one byte per column, from the patterns below. BarCodeBytes then
// frames it as counted columns, packed raster rows or plain columns, taking the layout from the
// style table and the control texts from its caller. Both must belong to the same printer type, or
// the framing would not match the command sent. PrintBarCode supplies them from the station's
// context and passes the bytes to PrinterSend.
struct Code39Character {
  char character;
  int pattern;
};

// Each pattern here, like the blank one, has three set bits, so a character with its gap takes 3 *
// wideColumns + 7 columns: 13 at width 2, 16 at width 3.
constexpr Code39Character kCode39[] = {
    {'0', 52},  {'1', 289}, {'2', 97},  {'3', 352}, {'4', 49},  {'5', 304},
    {'6', 112}, {'7', 37},  {'8', 292}, {'9', 100}, {'A', 265}, {'*', 148},
};
constexpr int kBlankPattern = 196;
constexpr char kStartStop = '*';
constexpr int kPatternElements = 9;

// Types 1-14 (index 0 and types without graphics: plain columns, as 12-14).
constexpr BarCodeStyle kStyles[15] = {
    {BitImage::kPlainColumns, 2, 127, false, false},    // 0
    {BitImage::kCountedColumns, 2, 255, true, false},   // 1
    {BitImage::kCountedColumns, 2, 255, false, false},  // 2
    {BitImage::kPlainColumns, 2, 127, false, false},    // 3
    {BitImage::kPlainColumns, 3, 127, false, false},    // 4
    {BitImage::kPlainColumns, 2, 127, false, false},    // 5
    {BitImage::kPlainColumns, 2, 127, false, false},    // 6
    {BitImage::kRasterRows, 3, 127, false, false},      // 7
    {BitImage::kCountedColumns, 3, 255, false, true},   // 8
    {BitImage::kCountedColumns, 2, 255, true, false},   // 9
    {BitImage::kCountedColumns, 2, 255, true, false},   // 10
    {BitImage::kRasterRows, 3, 127, false, false},      // 11
    {BitImage::kPlainColumns, 2, 127, false, false},    // 12
    {BitImage::kPlainColumns, 2, 127, false, false},    // 13
    {BitImage::kPlainColumns, 2, 127, false, false},    // 14
};

// Bit 8 comes first and even bits are bars: 52 is 000110100, so '0' starts with three narrow
// elements, then two wide ones.
void AppendPattern(std::string& row, int pattern, const BarCodeStyle& style) {
  for (int bit = kPatternElements - 1; bit >= 0; --bit) {
    bool bar = bit % 2 == 0;
    bool wide = (pattern >> bit) & 1;
    row.append(wide ? style.wideColumns : 1, bar ? static_cast<char>(style.barByte) : '\0');
  }
  // A pattern starts and ends with a bar, so without this space column two neighbouring characters
  // would merge their bars.
  row += '\0';  // the gap between characters
}

// The row as raster bits, a bar column a set bit, first column the highest bit.
std::string PackedBits(const std::string& row) {
  // Rounds up to whole bytes; bits left over in the last byte stay 0, which is space.
  std::string packed((row.size() + 7) / 8, '\0');
  for (size_t i = 0; i < row.size(); ++i)
    if (row[i] != '\0') packed[i / 8] = static_cast<char>(packed[i / 8] | (0x80 >> (i % 8)));
  return packed;
}

// A negative count would convert to a huge string length, so it yields no blanks instead.
std::string Blanks(int count) { return std::string(count > 0 ? count : 0, ' '); }

}  // namespace

BarCodeStyle BarCodeStyleOf(int printerType) {
  return printerType >= 1 && printerType <= 14 ? kStyles[printerType] : kStyles[0];
}

int Code39Pattern(char character) {
  for (const Code39Character& c : kCode39)
    if (c.character == character) return c.pattern;
  return kBlankPattern;
}

std::string BarCodeDotRow(const std::string& text, int printerType) {
  BarCodeStyle style = BarCodeStyleOf(printerType);
  std::string row;
  AppendPattern(row, Code39Pattern(kStartStop), style);
  for (char c : text) AppendPattern(row, Code39Pattern(c), style);
  AppendPattern(row, Code39Pattern(kStartStop), style);
  return row;
}

std::string BarCodeBytes(const PrinterTexts& texts, int printerType, const std::string& text, int leftMargin,
                         int height) {
  BarCodeStyle style = BarCodeStyleOf(printerType);
  std::string row = BarCodeDotRow(text, printerType);
  std::string margin = Blanks(leftMargin);
  std::string out;
  switch (style.image) {
    case BitImage::kCountedColumns: {
      // The count covers the row alone, so the margin has to go out before the command. Eighteen
      // characters of 16 columns make 288, sent as 0x20 then 0x01.
      std::string prefix = texts.GraphicsStart + static_cast<char>(row.size() & 0xFF) +
                           static_cast<char>((row.size() >> 8) & 0xFF);
      if (style.graphicsMode) out += kType8GraphicsMode;
      if (style.struckTwice) {
        // Odd lines return the carriage alone, so the band is struck again before the feed.
        for (int line = 1; line <= 2 * height; ++line)
          out += margin + prefix + row + (line % 2 == 1 ? std::string("\r") : texts.GraphicsLineEnd) +
                 texts.GraphicsEnd;
      } else {
        for (int line = 1; line <= height; ++line)
          out += margin + prefix + row + texts.GraphicsLineEnd + texts.GraphicsEnd;
      }
      break;
    }
    case BitImage::kRasterRows: {
      std::string packed = PackedBits(row);
      std::string prefix = texts.GraphicsStart + std::to_string(packed.size()) + "W";
      out += margin;
      for (int r = 0; r < kBarCodeRasterRows; ++r) out += prefix + packed;
      out += texts.GraphicsEnd + "\r\n";
      break;
    }
    // No count is sent here; types whose texts are empty get just the margin and the row.
    case BitImage::kPlainColumns:
      for (int line = 1; line <= height; ++line)
        out += margin + texts.GraphicsStart + row + texts.GraphicsLineEnd + texts.GraphicsEnd;
      break;
  }
  return out;
}

// The type comes from the configuration on each call, but ctx.printer keeps what SetupPrinter last
// stored, so SetupPrinter must have run for that same type.
void PrintBarCode(DeviceLayer& ctx, const std::string& text, int, int leftMargin, int height) {
  PrinterSend(ctx, BarCodeBytes(ctx.printer, ReceiptPrinterType(ctx), text, leftMargin, height));
}

}  // namespace tk
