// Tests of the Code 39 bar codes: the dot row against the published Code 39 element widths,
// the bytes of each command family, and the bar code sent to the station's printer.
#include "devices/bar_code.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace std::string_literals;

#include "flow/test_context.h"
#include "platform/printer_port.h"

namespace tk {
namespace {

// Code 39 as published: nine elements, bar first, n narrow and w wide.
const std::map<char, std::string> kCode39Elements = {
    {'0', "nnnwwnwnn"}, {'1', "wnnwnnnnw"}, {'2', "nnwwnnnnw"}, {'3', "wnwwnnnnn"}, {'4', "nnnwwnnnw"},
    {'5', "wnnwwnnnn"}, {'6', "nnwwwnnnn"}, {'7', "nnnwnnwnw"}, {'8', "wnnwnnwnn"}, {'9', "nnwwnnwnn"},
    {'A', "wnnnnwnnw"}, {'*', "nwnnwnwnn"}, {' ', "nwwnnnwnn"},
};

// The dot row a printer must get: each character's elements at the given widths, then a
// one-column gap, between start and stop characters.
std::string ExpectedRow(const std::string& text, int wide, char bar) {
  std::string row;
  for (char c : "*" + text + "*") {
    const std::string& elements = kCode39Elements.at(c);
    for (size_t i = 0; i < elements.size(); ++i)
      row.append(elements[i] == 'w' ? wide : 1, i % 2 == 0 ? bar : '\0');
    row += '\0';
  }
  return row;
}

TEST(BarCode, DotRowOfATicketOnAType8Printer) {
  // Wide elements 3 columns, narrow 1, bars all eight dots.
  std::string row = BarCodeDotRow("1234560A", 8);
  EXPECT_EQ(row, ExpectedRow("1234560A", 3, '\xff'));
  EXPECT_EQ(row.size(), 10u * (3 * 3 + 6 + 1));
}

TEST(BarCode, ElementWidthsAndBarBytesOfEveryType) {
  struct Case {
    int type, wide;
    char bar;
  };
  const Case cases[] = {
      {1, 2, '\xff'}, {2, 2, '\xff'}, {3, 2, '\x7f'}, {4, 3, '\x7f'}, {5, 2, '\x7f'},
      {6, 2, '\x7f'}, {7, 3, '\x7f'}, {8, 3, '\xff'}, {9, 2, '\xff'}, {10, 2, '\xff'},
      {11, 3, '\x7f'}, {12, 2, '\x7f'}, {14, 2, '\x7f'}, {0, 2, '\x7f'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    EXPECT_EQ(BarCodeDotRow("0123456789A", c.type), ExpectedRow("0123456789A", c.wide, c.bar));
  }
  // A character without a pattern of its own prints as the blank pattern.
  EXPECT_EQ(BarCodeDotRow("B-", 8), ExpectedRow("  ", 3, '\xff'));
}

TEST(BarCode, BytesOfEachCommandFamily) {
  const std::string margin = "  ";
  auto row = [](int type) { return BarCodeDotRow("A", type); };
  // Counted columns: three characters of 3 wide and 6 narrow elements and a gap each.
  const std::string count8 = "\x30\x00"s, count9 = "\x27\x00"s;
  auto twice = [](const std::string& line) { return line + line; };
  const std::string rasterRow = "\x1b*t75R\x1b*r1A\x1b*b" "6W" "\x8b\xba\xea\x2e\x8b\xba";
  std::string raster = margin;
  for (int r = 0; r < 30; ++r) raster += rasterRow;
  raster += "\x1b*rB\r\n";
  struct Case {
    int type;
    std::string bytes;
  };
  const Case cases[] = {
      {8, "\x1bn1" + twice(margin + "\x1bK" + count8 + row(8) + "\x1b" "1\r\n" "\x1b" "2")},
      {2, twice(margin + "\x1b" "A\x08\x1b" "2\x1bK" + count9 + row(2) + "\x1b" "1\r\n" "\x1b" "2")},
      // Struck twice: each band first with a carriage return alone.
      {9, twice(margin + "\x1bK" + count9 + row(9) + "\r\x1b" "2" + margin + "\x1bK" + count9 + row(9) +
                "\x1b" "1\r\n" "\x1b" "2")},
      {1, twice(margin + "\x1bK" + count9 + row(1) + "\r\x1b" "2" + margin + "\x1bK" + count9 + row(1) +
                "\x1b" "1\r\n" "\x1b" "2")},
      {7, raster},
      {11, raster},  // 30 rows whatever the height
      {6, twice(margin + "\x1bP" + row(6) + "\x0e\x02")},
      {4, twice(margin + "\x1bx,0,$\x03" + row(4) + "\x03\x0e\x03\x02")},
      {12, twice(margin + row(12))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    EXPECT_EQ(BarCodeBytes(PrinterTextsFor(c.type), c.type, "A", 2, 2), c.bytes);
  }
  // A row of more than 255 columns carries its count's high byte.
  std::string longer = BarCodeBytes(PrinterTextsFor(8), 8, "1234560A12345600", 0, 1);
  EXPECT_EQ(longer.substr(3, 4), "\x1bK\x20\x01");
}

TEST(BarCode, PrintedOnTheStationsReceiptPrinter) {
  TestContext t;
  PrinterPort printer({PrinterDestination::Kind::kFile, t.Path("spool/station01.prn")});
  t.ctx.os.printer = &printer;
  t.ctx.config.ConfigurationTable[8] = "100000000000";
  SetupPrinter(t.ctx, 10);
  PrintBarCode(t.ctx, "0012342A", 1, 7, 4);
  printer.EndJob();
  EXPECT_EQ(t.ReadFile("spool/station01.prn"), BarCodeBytes(PrinterTextsFor(10), 10, "0012342A", 7, 4));
  EXPECT_EQ(t.ReadFile("spool/station01.prn").substr(0, 9), "       \x1bK");
}

}  // namespace
}  // namespace tk
