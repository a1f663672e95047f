// Tests of the printer control texts: the families, the per-type changes and the
// ticket form length from the configured line count.
#include "devices/printer_texts.h"

#include <gtest/gtest.h>

#include "context/program_context.h"

namespace tk {
namespace {

const std::string ESC = "\x1b";

// Every field, so a test can say "all empty" or compare texts field by field.
std::vector<std::string> Fields(const PrinterTexts& t) {
  return {t.FormLengthTicket, t.FormLengthPage, t.PitchNormal,   t.PitchCompressed, t.PitchTwelve,
          t.PitchReset,       t.DoubleWideOn,   t.DoubleWideOff, t.BoldOn,          t.BoldOff,
          t.UnderlineOn,      t.UnderlineOff,   t.GraphicsStart, t.GraphicsLineEnd, t.GraphicsEnd};
}

TEST(PrinterTexts, TypesWithoutTextsLeaveEverythingEmpty) {
  for (int type : {-1, 0, 12, 13, 14, 15, 99}) {
    SCOPED_TRACE("type " + std::to_string(type));
    for (const std::string& text : Fields(PrinterTextsFor(type))) EXPECT_EQ(text, "");
  }
}

TEST(PrinterTexts, SetupOutsideOneToFourteenChangesNothing) {
  for (int type : {0, 15}) {
    SCOPED_TRACE("type " + std::to_string(type));
    Context ctx;
    ctx.printer.BoldOn = "kept";
    ctx.printer.FormLengthTicket = "kept too";
    SetupPrinter(ctx, type);
    EXPECT_EQ(ctx.printer.BoldOn, "kept");
    EXPECT_EQ(ctx.printer.FormLengthTicket, "kept too");
  }
}

TEST(PrinterTexts, SetupReplacesEarlierTexts) {
  Context ctx;
  SetupPrinter(ctx, 7);
  SetupPrinter(ctx, 6);
  EXPECT_EQ(ctx.printer.PitchCompressed, "");  // family C has none, not the PCL font
  EXPECT_EQ(ctx.printer.BoldOn, ESC + "7");
}

struct TextCase {
  int type;
  std::string PrinterTexts::*field;
  const char* fieldName;
  std::string bytes;
};

TEST(PrinterTexts, BytesByType) {
  const std::string pclNormal = ESC + "(8U" + ESC + "(s0p10h12v0s0b3T";
  const std::string pclCompressed = ESC + "(8U" + ESC + "(s0p16.66h8.5v0s0b0T";
  const std::string pclTwelve = ESC + "(8U" + ESC + "(s0p12h10v0s0b8T";
  const TextCase cases[] = {
      // Family A as types 8 and 9 have it.
      {8, &PrinterTexts::FormLengthTicket, "FormLengthTicket", ESC + "C" + char(22)},
      {8, &PrinterTexts::FormLengthPage, "FormLengthPage", ESC + "C" + char(66)},
      {9, &PrinterTexts::PitchCompressed, "PitchCompressed", "\x0f"},
      {9, &PrinterTexts::PitchTwelve, "PitchTwelve", ESC + ":"},
      {9, &PrinterTexts::PitchReset, "PitchReset", "\x12"},
      {8, &PrinterTexts::GraphicsLineEnd, "GraphicsLineEnd", ESC + "1\r\n"},
      {8, &PrinterTexts::UnderlineOn, "UnderlineOn", ESC + "-1"},
      // Types 1 and 2 change the twelve pitch, the reset and (2) the graphics start.
      {1, &PrinterTexts::PitchTwelve, "PitchTwelve", ESC + "M"},
      {1, &PrinterTexts::PitchReset, "PitchReset", ESC + "P"},
      {1, &PrinterTexts::GraphicsStart, "GraphicsStart", ESC + "K"},
      {2, &PrinterTexts::PitchTwelve, "PitchTwelve", "\x0f"},
      {2, &PrinterTexts::PitchReset, "PitchReset", ESC + "P"},
      {2, &PrinterTexts::GraphicsStart, "GraphicsStart", ESC + "A" + char(8) + ESC + "2" + ESC + "K"},
      // Type 10 prints compressed text with the twelve-pitch command.
      {10, &PrinterTexts::PitchCompressed, "PitchCompressed", ESC + ":"},
      {10, &PrinterTexts::PitchTwelve, "PitchTwelve", ESC + ":"},
      // Family B, and type 11 printing twelve pitch with the compressed font.
      {7, &PrinterTexts::FormLengthTicket, "FormLengthTicket", ESC + "&l22P"},
      {7, &PrinterTexts::PitchNormal, "PitchNormal", pclNormal},
      {7, &PrinterTexts::PitchReset, "PitchReset", pclNormal},
      {7, &PrinterTexts::PitchTwelve, "PitchTwelve", pclTwelve},
      {7, &PrinterTexts::DoubleWideOn, "DoubleWideOn", ""},
      {7, &PrinterTexts::GraphicsStart, "GraphicsStart", ESC + "*t75R" + ESC + "*r1A" + ESC + "*b"},
      {7, &PrinterTexts::GraphicsEnd, "GraphicsEnd", ESC + "*rB"},
      {11, &PrinterTexts::PitchCompressed, "PitchCompressed", pclCompressed},
      {11, &PrinterTexts::PitchTwelve, "PitchTwelve", pclCompressed},
      // Family C: types 3 and 6 have no compressed or twelve-pitch texts.
      {6, &PrinterTexts::FormLengthTicket, "FormLengthTicket", ESC + "2" + char(22)},
      {6, &PrinterTexts::DoubleWideOff, "DoubleWideOff", ESC + "Z"},
      {6, &PrinterTexts::GraphicsLineEnd, "GraphicsLineEnd", "\x0e"},
      {3, &PrinterTexts::PitchCompressed, "PitchCompressed", ""},
      {3, &PrinterTexts::PitchTwelve, "PitchTwelve", ""},
      {3, &PrinterTexts::PitchNormal, "PitchNormal", ESC + "6"},
      // Family D, and type 5 with compressed equal to twelve pitch.
      {4, &PrinterTexts::FormLengthTicket, "FormLengthTicket", ESC + "L,176,175,$"},
      {4, &PrinterTexts::FormLengthPage, "FormLengthPage", ESC + "L,528,527,$"},
      {4, &PrinterTexts::PitchCompressed, "PitchCompressed", "\x1f"},
      {4, &PrinterTexts::GraphicsStart, "GraphicsStart", ESC + "x,0,$" + char(3)},
      {4, &PrinterTexts::GraphicsEnd, "GraphicsEnd", std::string("\x03\x02")},
      {5, &PrinterTexts::PitchCompressed, "PitchCompressed", "\x1e"},
      {5, &PrinterTexts::PitchTwelve, "PitchTwelve", "\x1e"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " " + c.fieldName);
    Context ctx;
    SetupPrinter(ctx, c.type);
    EXPECT_EQ(ctx.printer.*c.field, c.bytes);
  }
}

struct FormCase {
  int type;
  int lines;
  std::string expected;  // "current" stands for the text passed in
};

TEST(PrinterTexts, TicketFormLengthByType) {
  const std::string current = "current";
  const FormCase cases[] = {
      {1, 30, ESC + "C" + char(30)},
      {2, 30, ESC + "C" + char(30)},
      {8, 44, ESC + "C" + char(44)},
      {9, 12, ESC + "C" + char(12)},
      {10, 1, ESC + "C" + char(1)},
      {3, 22, ESC + "2" + char(22)},
      {6, 33, ESC + "2" + char(33)},
      {4, 22, ESC + "L,176,175,$"},  // the same as the built-in text
      {5, 10, ESC + "L,80,79,$"},
      {4, 100, ESC + "L,800,799,$"},
      {8, 255, ESC + "C" + char(255)},
      // Types without a form-length command keep what the printer set-up left.
      {7, 30, current},
      {11, 30, current},
      {12, 30, current},
      {14, 30, current},
      {0, 30, current},
      {15, 30, current},
      // An unset or impossible length keeps the built-in length.
      {1, 0, current},
      {4, 0, current},
      {6, -5, current},
      {8, 256, current},
      {5, 1000, current},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " lines " + std::to_string(c.lines));
    EXPECT_EQ(TicketFormLength(c.type, c.lines, current), c.expected);
  }
}

}  // namespace
}  // namespace tk
