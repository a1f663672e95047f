// Screen output into the console's cell screen: colours, text, boxes, the fixed lines
// (title bar, message bar, notice line, prompt line) and saved rectangles.
#include "ui/screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "ui/ui_layer.h"
#include "ui/date_time.h"
#include "ui/field_input.h"

namespace tk {

namespace {

// Draws by writing character and attribute byte pairs straight into the console's video memory.
// SetColour leaves a current attribute in ctx.screen, which PrintAt then uses, so a colour stays
// in force until the next change. Callers count rows and columns from 1, while saved rectangles
// are kept counted from 0. The fixed lines are built from these primitives, and the waits set
// ExitKeys before handing over to InputField. Messages for the clerk pass through ReportToClerk,
// which queues them as long as a HoldMessages is holding.
constexpr uint8_t kColourAttributes[10] = {0x02, 0x0F, 0x70, 0x01, 0x09, 0x82, 0xF0, 0x81, 0x8A, 0x89};
constexpr uint8_t kBlankAttribute = 0x02;

// Box-character positions in the shared set.
enum BoxChar { kBottomLeft, kHorizontal, kTopLeft, kVertical, kTopRight, kBottomRight, kLeftTee, kRightTee };

VideoMemory& Video(UiLayer& ctx) { return ctx.os.console->Video(); }

// Cells off the screen are dropped here, so boxes and cleared windows are clipped at the edges,
// whereas PrintAt runs on into the next row.
void PutCell(UiLayer& ctx, int row, int column, uint8_t character, uint8_t attribute) {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) return;
  size_t offset = static_cast<size_t>(((row - 1) * kScreenColumns + (column - 1)) * 2);
  Video(ctx)[offset] = character;
  Video(ctx)[offset + 1] = attribute;
}

void BlankRectangle(UiLayer& ctx, int top, int left, int bottom, int right, uint8_t attribute) {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) PutCell(ctx, r, c, ' ', attribute);
}

// Pads to three characters, 7 becoming two blanks and "7", because SaveRegion reads its header
// back at fixed offsets.
std::string Number3(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%3d", value);
  return text;
}

}  // namespace

uint8_t ColourAttribute(int colourCode) {
  return colourCode >= 0 && colourCode <= 9 ? kColourAttributes[colourCode] : 0x00;
}

// A text of 80 characters or more starts at column 1 rather than on the row above.
int CentredColumn(int length) { return std::max((81 - length) / 2, 1); }

void SetColour(UiLayer& ctx, int colourCode) { ctx.screen.attribute = ColourAttribute(colourCode); }

void PrintAt(UiLayer& ctx, int row, int column, const std::string& text) {
  // Video memory is linear: text past column 80 runs on into the next row.
  constexpr int kCells = kScreenRows * kScreenColumns;
  // The start may lie before or past the screen when row or column is out of range, so the loops
  // below check each cell before writing.
  int start = (row - 1) * kScreenColumns + (column - 1);
  // Every cell the text covers is blanked first, so a bell leaves a blank at the end.
  for (int cell = start; cell < start + static_cast<int>(text.size()); ++cell) {
    if (cell < 0 || cell >= kCells) continue;
    Video(ctx)[static_cast<size_t>(cell) * 2] = ' ';
    Video(ctx)[static_cast<size_t>(cell) * 2 + 1] = ctx.screen.attribute;
  }
  int cell = start;
  for (unsigned char c : text) {
    // A bell sounds without advancing the cell: "A", bell, "B" blanks three cells, fills the first
    // two and leaves the third blank.
    if (c == 7) {
      ctx.os.console->Beep();
      continue;
    }
    if (cell >= 0 && cell < kCells) {
      Video(ctx)[static_cast<size_t>(cell) * 2] = c;
      Video(ctx)[static_cast<size_t>(cell) * 2 + 1] = ctx.screen.attribute;
    }
    ++cell;
  }
  // Text ending in the last cell gives cell 2000, which the clamp turns into 1999, so the cursor
  // stays at row 25, column 80.
  cell = std::clamp(cell, 0, kCells - 1);
  ctx.os.console->SetCursor(cell / kScreenColumns + 1, cell % kScreenColumns + 1);
}

void ShowAt(UiLayer& ctx, int row, int column, const std::string& text, int colourCode) {
  SetColour(ctx, colourCode);
  PrintAt(ctx, row, column, text);
}

namespace {

constexpr uint8_t kOutputNormal = 0x07;
constexpr uint8_t kOutputBright = 0x08;

// The attribute after one select-graphic-rendition parameter: 0 normal, 1 bright, 7
// reverse (foreground and background change places; bright and blink stay).
uint8_t RenditionOf(uint8_t attribute, int parameter) {
  switch (parameter) {
    case 0: return kOutputNormal;
    case 1: return attribute | kOutputBright;
    // The mask 0x88 keeps blink and bright while the two colour fields swap: 0x07 becomes 0x70,
    // and 0x0F becomes 0x78.
    case 7: return static_cast<uint8_t>((attribute & 0x88) | ((attribute & 0x07) << 4) | ((attribute >> 4) & 0x07));
    default: return attribute;
  }
}

}  // namespace

// Prints text holding escape sequences. The output attribute lives in ctx.screen and carries over
// to the next call, while the current drawing attribute is put back at the end.
void OutputAt(UiLayer& ctx, int row, int column, const std::string& text) {
  const uint8_t saved = ctx.screen.attribute;
  std::string run;
  // Each run of plain characters goes out through PrintAt in the output attribute.
  auto flush = [&] {
    if (run.empty()) return;
    ctx.screen.attribute = ctx.screen.outputAttribute;
    PrintAt(ctx, row, column, run);
    // The next run continues where PrintAt left the cursor, which accounts for wrapped rows and
    // bells.
    row = ctx.os.console->CursorRow();
    column = ctx.os.console->CursorColumn();
    run.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\x1b' || i + 1 >= text.size() || text[i + 1] != '[') {
      run += text[i];
      continue;
    }
    // Text gathered so far must go out before the sequence changes the attribute, or it would
    // appear in the new one.
    flush();
    // ESC "[" parameters separated by ";" and a final letter; only "m" is acted on.
    size_t end = i + 2;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == ';')) ++end;
    // A sequence cut off by the end of the text is dropped; the text before it is already out.
    if (end >= text.size()) break;
    if (text[end] == 'm') {
      const std::string parameters = text.substr(i + 2, end - i - 2);
      // ESC "[m" has no parameters for the loop to visit, so the reset to normal is done here.
      // With "1;7" the loop goes from 0x07 to 0x0F and then to 0x78.
      if (parameters.empty()) ctx.screen.outputAttribute = kOutputNormal;
      size_t at = 0;
      while (at < parameters.size()) {
        size_t next = parameters.find(';', at);
        if (next == std::string::npos) next = parameters.size();
        const std::string p = parameters.substr(at, next - at);
        // A parameter too long to be one of the three is none of them.
        const int value = p.empty() ? 0 : p.size() > 2 ? 99 : std::stoi(p);
        ctx.screen.outputAttribute = RenditionOf(ctx.screen.outputAttribute, value);
        at = next + 1;
      }
    }
    i = end;
  }
  flush();
  // Empty text prints no run, so the cursor is placed here instead.
  if (text.empty()) ctx.os.console->SetCursor(row, column);
  ctx.screen.attribute = saved;
}

void ShowCentered(UiLayer& ctx, int row, const std::string& text, int colourCode) {
  ShowAt(ctx, row, CentredColumn(static_cast<int>(text.size())), text, colourCode);
}

void ClearWindow(UiLayer& ctx, int top, int left, int bottom, int right) {
  BlankRectangle(ctx, top, left, bottom, right, kBlankAttribute);
}

// The cleared area is a rectangle: with a column past 1, the cells left of it are kept on the
// lower rows too.
void ClearToEnd(UiLayer& ctx, int row, int column) { ClearWindow(ctx, row, column, kScreenRows, kScreenColumns); }

void SetCursorShape(UiLayer& ctx, int startLine, int endLine) { ctx.os.console->SetCursorShape(startLine, endLine); }

// The frame takes colour 0 if EchoOn is set, otherwise the current attribute. EchoOn is set again
// at the end, so clearing it affects one box only. A nonzero joined puts tees in the top corners,
// to meet a box above.
void DrawBox(UiLayer& ctx, int top, int left, int bottom, int right, int joined) {
  if (ctx.screen.EchoOn) SetColour(ctx, 0);
  BlankRectangle(ctx, top, left, bottom, right, kBlankAttribute);
  const auto& box = ctx.screen.boxChars;
  uint8_t a = ctx.screen.attribute;
  for (int c = left + 1; c < right; ++c) {
    PutCell(ctx, top, c, box[kHorizontal], a);
    PutCell(ctx, bottom, c, box[kHorizontal], a);
  }
  for (int r = top + 1; r < bottom; ++r) {
    PutCell(ctx, r, left, box[kVertical], a);
    PutCell(ctx, r, right, box[kVertical], a);
  }
  PutCell(ctx, top, left, joined ? box[kLeftTee] : box[kTopLeft], a);
  PutCell(ctx, top, right, joined ? box[kRightTee] : box[kTopRight], a);
  PutCell(ctx, bottom, left, box[kBottomLeft], a);
  PutCell(ctx, bottom, right, box[kBottomRight], a);
  ctx.screen.EchoOn = true;
}

void ShowHeader(UiLayer& ctx, const std::string& leftText, const std::string& title, const std::string& rightText) {
  ClearWindow(ctx, 1, 1, 1, kScreenColumns);
  ShowAt(ctx, 1, 1, std::string(kScreenColumns, ' '), 2);
  PrintAt(ctx, 1, 2, leftText);
  PrintAt(ctx, 1, 72, rightText);
  // The column is the title's own centring column, so the padded title sits on the
  // screen's centre.
  std::string padded = " " + title + " ";
  // The title matching this configuration entry keeps the bar's own colour; other titles stand out
  // in colour 1.
  int colour = title == ctx.config.ConfigurationTable[1] ? 2 : 1;
  ShowAt(ctx, 1, CentredColumn(static_cast<int>(title.size())), padded, colour);
  SetColour(ctx, 1);
}

namespace {

constexpr int kStatusRow = 25;
constexpr int kStatusColumn = 64;

std::string StatusText(UiLayer& ctx) { return "Stn:" + ctx.config.ConfigurationTable[7] + "  " + ctx.date.ClockText; }

// Whether the cells from (row, column) hold text in an attribute.
bool ScreenHolds(UiLayer& ctx, int row, int column, const std::string& text, uint8_t attribute) {
  if (column + static_cast<int>(text.size()) - 1 > kScreenColumns) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t at = static_cast<size_t>(((row - 1) * kScreenColumns + column - 1 + static_cast<int>(i)) * 2);
    if (Video(ctx)[at] != static_cast<uint8_t>(text[i]) || Video(ctx)[at + 1] != attribute) return false;
  }
  return true;
}

// Brings the status line's clock up to the clock, where the status line still shows.
void KeepStatusClock(UiLayer& ctx) {
  std::string& shown = ctx.screen.statusShown;
  const uint8_t attribute = ColourAttribute(0);
  // The status line counts as showing only if both characters and attribute still match what was
  // last written, so a window drawn over it is not damaged.
  if (shown.empty() || !ScreenHolds(ctx, kStatusRow, kStatusColumn, shown, attribute)) return;
  Now(ctx);
  const std::string text = StatusText(ctx);
  // A text of another length would leave old characters behind or touch cells that were not
  // checked.
  if (text.size() != shown.size()) return;
  // Writing the cells directly, not through PrintAt, leaves the cursor and the current attribute
  // as they were for the key wait.
  for (size_t i = 0; i < text.size(); ++i)
    Video(ctx)[static_cast<size_t>(((kStatusRow - 1) * kScreenColumns + kStatusColumn - 1 + static_cast<int>(i)) * 2)] =
        static_cast<uint8_t>(text[i]);
  shown = text;
}

}  // namespace

void ShowStatus(UiLayer& ctx) {
  Now(ctx);
  ClearWindow(ctx, 24, 71, 24, 80);
  // The text is remembered so that KeepStatusClock can later recognise it on the screen.
  ctx.screen.statusShown = StatusText(ctx);
  ShowAt(ctx, kStatusRow, kStatusColumn, ctx.screen.statusShown, 0);
}

// Waits for a key and refreshes the status clock each time the wait runs out. Without a clock it
// is a plain ReadKey.
std::string ReadKeyKeepingClock(UiLayer& ctx) {
  Console& console = *ctx.os.console;
  if (!ctx.os.clock) return console.ReadKey();
  for (;;) {
    // Up to the next minute, when the clock text changes.
    const int untilNextMinute = (60 - std::clamp(ctx.os.clock->Now().second, 0, 59)) * 1000;
    std::string key = console.ReadKeyWithin(untilNextMinute);
    if (!key.empty()) return key;
    KeepStatusClock(ctx);
  }
}

// The status shares row 25, so the row is cleared first and the status redrawn. The prompt is
// printed last, which leaves the cursor behind it; a prompt over 63 characters covers the status.
void ShowPrompt(UiLayer& ctx, const std::string& text) {
  ClearWindow(ctx, 25, 1, 25, kScreenColumns);
  ShowStatus(ctx);
  ShowAt(ctx, 25, 1, text, 1);
}

void ShowMessage(UiLayer& ctx, const std::string& text) {
  // This wipes rows 22 to 25, so a notice, prompt or status must be drawn after the message, not
  // before.
  ClearToEnd(ctx, 22, 1);
  ShowAt(ctx, 22, 1, std::string(kScreenColumns, ' '), 2);
  ShowCentered(ctx, 22, text, 2);
  SetColour(ctx, 1);
}

void ShowNotice(UiLayer& ctx, const std::string& text) {
  ShowAt(ctx, 23, 1, std::string(kScreenColumns, ' '), 3);
  ShowAt(ctx, 23, 1, text, 3);
  SetColour(ctx, 1);
}

void MessageWaitEsc(UiLayer& ctx, const std::string& text) {
  int length = static_cast<int>(text.size());
  ClearWindow(ctx, 25, 1, 25, kScreenColumns);
  ShowAt(ctx, 25, 1, " " + text + " ", 2);
  // The prompt starts on the text's trailing blank: a text of 3 characters fills columns 1 to 5,
  // and the first dot replaces column 5.
  ShowAt(ctx, 25, length + 2, "...Press <Esc>", 1);
  ctx.screen.ExitKeys = "1";
  InputField(ctx, length + 19, 25, "K", 1, 0);
  ClearWindow(ctx, 25, 1, 25, kScreenColumns);
}

void WaitEsc(UiLayer& ctx) {
  ClearWindow(ctx, 25, 1, 25, kScreenColumns);
  ShowAt(ctx, 25, 1, "Press", 1);
  ShowAt(ctx, 25, 7, " <Esc> ", 2);
  ctx.screen.ExitKeys = "1";
  InputField(ctx, 16, 25, "K", 1, 0);
  // Emptied so that a caller testing FieldResult does not take this wait's key for its own input.
  ctx.screen.FieldResult.clear();
  ClearWindow(ctx, 25, 1, 25, kScreenColumns);
}

// While messages are held, the text is only queued, with no drawing and no wait. Otherwise this
// blocks until the wait for Esc returns.
void ReportToClerk(UiLayer& ctx, const std::string& text) {
  if (MessagesHeld(ctx)) {
    ctx.screen.held.texts.push_back(text);
    return;
  }
  ShowMessage(ctx, text);
  WaitEsc(ctx);
}

bool MessagesHeld(const UiLayer& ctx) { return ctx.screen.held.holds > 0; }

// Holds are counted, so they nest: the messages appear when the last one is released.
HoldMessages::HoldMessages(UiLayer& ctx) : ctx_(ctx) { ++ctx_.screen.held.holds; }

HoldMessages::~HoldMessages() {
  if (!holding_) return;
  // During unwinding from an exception nothing is shown, since showing waits for a key. The last
  // hold then discards the queue.
  if (std::uncaught_exceptions() == 0) {
    Release();
    return;
  }
  holding_ = false;
  if (--ctx_.screen.held.holds == 0) ctx_.screen.held.texts.clear();
}

void HoldMessages::Release() {
  // The flag makes a second call harmless, so an explicit Release followed by the destructor
  // lowers the count once.
  if (!holding_) return;
  holding_ = false;
  if (--ctx_.screen.held.holds > 0) return;
  // The queue is moved out before showing, so a message held meanwhile goes into a fresh queue and
  // cannot disturb this loop.
  const std::vector<std::string> texts = std::move(ctx_.screen.held.texts);
  ctx_.screen.held.texts.clear();
  for (const std::string& text : texts) ReportToClerk(ctx_, text);
}

// Asks again until the field ends in "ESC" or "HYPHEN", setting ExitKeys afresh for each round.
bool WaitHyphenOrEsc(UiLayer& ctx, int column) {
  for (;;) {
    ctx.screen.ExitKeys = "10005";
    InputField(ctx, column, 25, "K", 1, 0);
    if (ctx.screen.FieldResult == "ESC") return false;
    if (ctx.screen.FieldResult == "HYPHEN") return true;
  }
}

void SoundBell(UiLayer& ctx) { ctx.os.console->Beep(); }

// Works both ways: four zero coordinates restore the rectangle described in the buffer, others
// save one into it. The buffer holds a 12-character header of four three-character numbers, then
// the cell bytes row by row.
void SaveRegion(UiLayer& ctx, int& top, int& left, int& bottom, int& right, std::string& buffer) {
  if (top == 0 && left == 0 && bottom == 0 && right == 0) {
    // A buffer too short for the header, such as an unused slot, restores nothing.
    if (buffer.size() < 12) return;
    int t = std::atoi(buffer.substr(0, 3).c_str()), l = std::atoi(buffer.substr(3, 3).c_str());
    int b = std::atoi(buffer.substr(6, 3).c_str()), r = std::atoi(buffer.substr(9, 3).c_str());
    size_t rowBytes = static_cast<size_t>((r - l) * 2 + 2);
    size_t from = 12;
    for (int row = t; row <= b; ++row) {
      size_t offset = static_cast<size_t>(row * 160 + l * 2);
      // The copy stops at the end of the buffer or of video memory, whichever comes first.
      for (size_t i = 0; i < rowBytes && from < buffer.size() && offset + i < Video(ctx).size(); ++i, ++from)
        Video(ctx)[offset + i] = static_cast<uint8_t>(buffer[from]);
    }
    return;
  }
  // The coordinates are references, so a saving caller's variables come back one lower. The whole
  // screen, 1, 1, 25, 80, becomes 0, 0, 24, 79, with 160 bytes a row and 4000 in all after the
  // header.
  --top, --left, --bottom, --right;
  size_t rowBytes = static_cast<size_t>((right - left) * 2 + 2);
  std::string bytes;
  for (int row = top; row <= bottom; ++row) {
    size_t offset = static_cast<size_t>(row * 160 + left * 2);
    for (size_t i = 0; i < rowBytes && offset + i < Video(ctx).size(); ++i)
      bytes += static_cast<char>(Video(ctx)[offset + i]);
  }
  buffer = Number3(top) + Number3(left) + Number3(bottom) + Number3(right) + bytes;
}

void SaveScreen(UiLayer& ctx, int slot, int top, int left, int bottom, int right) {
  auto& slots = ctx.screen.ScreenSlots;
  if (slot < 0) return;
  // Slots added on the way to a higher number stay empty, and restoring one of them does nothing.
  if (static_cast<size_t>(slot) >= slots.size()) slots.resize(slot + 1);
  slots[slot] = std::string(4000, ' ');
  SaveRegion(ctx, top, left, bottom, right, slots[slot]);
}

void RestoreScreen(UiLayer& ctx, int slot) {
  if (slot < 0 || static_cast<size_t>(slot) >= ctx.screen.ScreenSlots.size()) return;
  // Zero coordinates select restoring; they are variables because SaveRegion takes references. The
  // slot keeps its contents and can be restored again.
  int zero1 = 0, zero2 = 0, zero3 = 0, zero4 = 0;
  SaveRegion(ctx, zero1, zero2, zero3, zero4, ctx.screen.ScreenSlots[slot]);
}

// An empty letter receives the whole drive text; otherwise only its first character is replaced,
// so "B:" with drive "A" becomes "A:".
void GetDrive(UiLayer& ctx, std::string& letter) {
  std::string drive = ctx.os.files ? ctx.os.files->CurrentDrive() : "A";
  if (letter.empty()) letter = drive;
  else letter[0] = drive[0];
}

}  // namespace tk
