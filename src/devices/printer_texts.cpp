// Printer control texts of the fourteen printer types: four command families and the
// per-type changes to them, and the ticket form length from the configured line count.
#include "devices/printer_texts.h"

#include <string_view>

#include "devices/device_layer.h"
#include "platform/sequential_file.h"

namespace tk {

namespace {

// One family's texts, in the order of the PrinterTexts fields.
struct FamilyTexts {
  std::string_view formLengthTicket, formLengthPage;
  std::string_view pitchNormal, pitchCompressed, pitchTwelve, pitchReset;
  std::string_view doubleWideOn, doubleWideOff;
  std::string_view boldOn, boldOff;
  std::string_view underlineOn, underlineOff;
  std::string_view graphicsStart, graphicsLineEnd, graphicsEnd;
};

// ESC is written as \x1b followed by a separate literal, so that a following letter or
// digit is never read as part of the escape.
constexpr FamilyTexts kFamilyA{
    "\x1b" "C" "\x16", "\x1b" "C" "\x42",
    "\x12", "\x0f", "\x1b" ":", "\x12",
    "\x1b" "W1", "\x1b" "W0",
    "\x1b" "E", "\x1b" "F",
    "\x1b" "-1", "\x1b" "-0",
    "\x1b" "K", "\x1b" "1" "\r\n", "\x1b" "2"};

// The page description language: page length in lines, Roman-8 font selections,
// 75 dpi raster graphics.
constexpr FamilyTexts kFamilyB{
    "\x1b" "&l22P", "\x1b" "&l66P",
    "\x1b" "(8U" "\x1b" "(s0p10h12v0s0b3T",
    "\x1b" "(8U" "\x1b" "(s0p16.66h8.5v0s0b0T",
    "\x1b" "(8U" "\x1b" "(s0p12h10v0s0b8T",
    "\x1b" "(8U" "\x1b" "(s0p10h12v0s0b3T",
    "", "",
    "\x1b" "(s1B", "\x1b" "(s0B",
    "\x1b" "&dD", "\x1b" "&d@",
    "\x1b" "*t75R" "\x1b" "*r1A" "\x1b" "*b", "", "\x1b" "*rB"};

constexpr FamilyTexts kFamilyC{
    "\x1b" "2" "\x16", "\x1b" "2" "\x42",
    "\x1b" "6", "", "", "\x1b" "6",
    "\x1b" "C", "\x1b" "Z",
    "\x1b" "7", "\x1b" "9",
    "\x1b" "U", "\x1b" "V",
    "\x1b" "P", "\x0e", "\x02"};

constexpr FamilyTexts kFamilyD{
    "\x1b" "L,176,175,$", "\x1b" "L,528,527,$",
    "\x02", "\x1f", "\x1e", "\x1d",
    "\x01", "\x02",
    "\x1b" "b", "\x1b" "c",
    "\x1b" "f,1,$", "\x1b" "f,0,$",
    "\x1b" "x,0,$" "\x03", "\x03" "\x0e", "\x03" "\x02"};

// How a type departs from its family.
enum class Change {
  kNone,
  kEpsonTwelve,         // type 1: PitchTwelve ESC "M", PitchReset ESC "P"
  kEpsonTwelveGraphics, // type 2: type 1 with PitchTwelve 15 and its own graphics start
  kCompressedIsTwelve,  // PitchCompressed := PitchTwelve
  kTwelveIsCompressed,  // PitchTwelve := PitchCompressed
};

struct PrinterType {
  const FamilyTexts* family;  // null: no texts
  Change change;
};

// Printer types 0-14; type 0 is not a printer and types 12-14 have no texts.
constexpr PrinterType kPrinterTypes[15] = {
    {nullptr, Change::kNone},                  // 0
    {&kFamilyA, Change::kEpsonTwelve},         // 1
    {&kFamilyA, Change::kEpsonTwelveGraphics}, // 2
    {&kFamilyC, Change::kCompressedIsTwelve},  // 3
    {&kFamilyD, Change::kNone},                // 4
    {&kFamilyD, Change::kCompressedIsTwelve},  // 5
    {&kFamilyC, Change::kNone},                // 6
    {&kFamilyB, Change::kNone},                // 7
    {&kFamilyA, Change::kNone},                // 8
    {&kFamilyA, Change::kNone},                // 9
    {&kFamilyA, Change::kCompressedIsTwelve},  // 10
    {&kFamilyB, Change::kTwelveIsCompressed},  // 11
    {nullptr, Change::kNone},                  // 12
    {nullptr, Change::kNone},                  // 13
    {nullptr, Change::kNone},                  // 14
};

constexpr int kLowestType = 1;
constexpr int kHighestType = 14;
constexpr int kLongestForm = 255;

PrinterTexts FromFamily(const FamilyTexts& f) {
  PrinterTexts t;
  t.FormLengthTicket = f.formLengthTicket;
  t.FormLengthPage = f.formLengthPage;
  t.PitchNormal = f.pitchNormal;
  t.PitchCompressed = f.pitchCompressed;
  t.PitchTwelve = f.pitchTwelve;
  t.PitchReset = f.pitchReset;
  t.DoubleWideOn = f.doubleWideOn;
  t.DoubleWideOff = f.doubleWideOff;
  t.BoldOn = f.boldOn;
  t.BoldOff = f.boldOff;
  t.UnderlineOn = f.underlineOn;
  t.UnderlineOff = f.underlineOff;
  t.GraphicsStart = f.graphicsStart;
  t.GraphicsLineEnd = f.graphicsLineEnd;
  t.GraphicsEnd = f.graphicsEnd;
  return t;
}

void ApplyChange(Change change, PrinterTexts& t) {
  switch (change) {
    case Change::kNone:
      break;
    case Change::kEpsonTwelve:
      t.PitchTwelve = "\x1b" "M";
      t.PitchReset = "\x1b" "P";
      break;
    case Change::kEpsonTwelveGraphics:
      t.PitchTwelve = "\x0f";
      t.PitchReset = "\x1b" "P";
      t.GraphicsStart = "\x1b" "A" "\x08" "\x1b" "2" "\x1b" "K";
      break;
    case Change::kCompressedIsTwelve:
      t.PitchCompressed = t.PitchTwelve;
      break;
    case Change::kTwelveIsCompressed:
      t.PitchTwelve = t.PitchCompressed;
      break;
  }
}

// Which form-length command a type takes its configured ticket length in.
enum class FormCommand { kKeep, kEscC, kEsc2, kLines8 };

constexpr FormCommand kFormCommands[15] = {
    FormCommand::kKeep,   FormCommand::kEscC, FormCommand::kEscC, FormCommand::kEsc2,
    FormCommand::kLines8, FormCommand::kLines8, FormCommand::kEsc2, FormCommand::kKeep,
    FormCommand::kEscC,   FormCommand::kEscC, FormCommand::kEscC, FormCommand::kKeep,
    FormCommand::kKeep,   FormCommand::kKeep, FormCommand::kKeep};

}  // namespace

PrinterTexts PrinterTextsFor(int printerType) {
  if (printerType < kLowestType || printerType > kHighestType) return {};
  const PrinterType& type = kPrinterTypes[printerType];
  if (!type.family) return {};
  PrinterTexts texts = FromFamily(*type.family);
  ApplyChange(type.change, texts);
  return texts;
}

PrinterTexts FamilyTextsOf(int printerType) {
  if (printerType < kLowestType || printerType > kHighestType) return {};
  const PrinterType& type = kPrinterTypes[printerType];
  return type.family ? FromFamily(*type.family) : PrinterTexts{};
}

void SetupPrinter(DeviceLayer& ctx, int printerType) {
  if (printerType < kLowestType || printerType > kHighestType) return;
  ctx.printer = PrinterTextsFor(printerType);
}

int ReceiptPrinterType(const DeviceLayer& ctx) {
  return static_cast<int>(IntegerValueOf(ctx.config.ConfigurationTable[8].substr(0, 2)));
}

std::string TicketFormLength(int printerType, int lines, const std::string& current) {
  if (printerType < kLowestType || printerType > kHighestType) return current;
  // A length below one line is an unset station value: keep the built-in length rather
  // than send a command whose count byte the printer would misread. The one-byte
  // commands cannot carry more than 255 lines; no ticket form is longer.
  if (lines < 1 || lines > kLongestForm) return current;
  switch (kFormCommands[printerType]) {
    case FormCommand::kKeep:
      return current;
    case FormCommand::kEscC:
      return std::string("\x1b" "C") + static_cast<char>(lines);
    case FormCommand::kEsc2:
      return std::string("\x1b" "2") + static_cast<char>(lines);
    case FormCommand::kLines8:
      return "\x1b" "L," + std::to_string(8 * lines) + "," + std::to_string(8 * lines - 1) + ",$";
  }
  return current;
}

}  // namespace tk
