// Screen output: text at a row and column in a colour code, the fixed screen lines
// (title bar, message bar, notice line, prompt line with station and clock), boxes,
// and saving and restoring rectangles of the cell screen.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tk {

struct UiLayer;

// Key/string tables loaded from the table file; entries sorted by their key right-justified in 3.
struct KeyTables {
  std::vector<std::vector<std::pair<std::string, std::string>>> tables;  // tables[i-1] = table i
};

// Shared screen and input variables.
// Messages for the clerk held back while this station holds what other stations wait for.
struct HeldMessages {
  int holds = 0;
  std::vector<std::string> texts;
};

struct ScreenState {
  uint8_t attribute = 0x02;                  // current attribute, set only by SetColour
  std::array<uint8_t, 11> boxChars{};        // box-character set, filled by SelectBoxStyle
  std::string FieldResult;                   // result of the last InputField
  std::string ExitKeys;                      // key tables that may end the next field
  bool AutoEnd = true;                       // field ends when full
  bool EchoOn = true;                        // typed characters shown
  std::vector<std::string> ScreenSlots = std::vector<std::string>(12);
  KeyTables keyTables;
  HeldMessages held;                         // see HoldMessages
  // Screen constants set at start-up.
  std::string bell;
  std::string boldOn, boldReverse, normal;
  std::string boxCodes;                      // double-line box characters 185-188 and 200-206
  std::string statusShown;                   // what ShowStatus last wrote at row 25, column 64
  uint8_t outputAttribute = 0x07;            // attribute of character output, set by its escape sequences
};

// Attribute byte of a colour code 0-9; any other code gives 00h.
uint8_t ColourAttribute(int colourCode);

void SetColour(UiLayer& ctx, int colourCode);
// Writes text at (row, column) in the current attribute; bell characters sound instead.
void PrintAt(UiLayer& ctx, int row, int column, const std::string& text);
void ShowAt(UiLayer& ctx, int row, int column, const std::string& text, int colourCode);
// Character output at (row, column): the text in outputAttribute, where the escape sequences
// ESC "[m" (normal), ESC "[1m" (bright) and ESC "[7m" (reverse) change that attribute instead
// of being shown; other ESC "[" ... sequences are dropped. The attribute stays for the next output.
void OutputAt(UiLayer& ctx, int row, int column, const std::string& text);
void ShowCentered(UiLayer& ctx, int row, const std::string& text, int colourCode);
void ClearWindow(UiLayer& ctx, int top, int left, int bottom, int right);
void ClearToEnd(UiLayer& ctx, int row, int column);
void SetCursorShape(UiLayer& ctx, int startLine, int endLine);
void DrawBox(UiLayer& ctx, int top, int left, int bottom, int right, int joined);
void ShowHeader(UiLayer& ctx, const std::string& leftText, const std::string& title, const std::string& rightText);
void ShowPrompt(UiLayer& ctx, const std::string& text);
void ShowStatus(UiLayer& ctx);
// The next key. While none comes, the clock of the status line is kept to the minute where
// the status line still shows as ShowStatus wrote it (one wake-up a minute at most); the
// cursor and the current colour stay as they are.
std::string ReadKeyKeepingClock(UiLayer& ctx);
void ShowMessage(UiLayer& ctx, const std::string& text);
void ShowNotice(UiLayer& ctx, const std::string& text);
void MessageWaitEsc(UiLayer& ctx, const std::string& text);
void WaitEsc(UiLayer& ctx);
// A message the clerk reads and ends with Esc (ShowMessage, then WaitEsc). While a
// HoldMessages lives it is kept, and shown when the last hold lets go.
void ReportToClerk(UiLayer& ctx, const std::string& text);
// Whether ReportToClerk holds its messages back now.
bool MessagesHeld(const UiLayer& ctx);
// Holds back the messages of ReportToClerk over a stretch in which this station holds a
// lock or section that other stations wait for, so that none of them waits on this clerk's
// Esc: the outermost hold shows them in turn when it lets go (Release, called once the
// locks are let go, or its end). Ended by a program end, it drops them.
class HoldMessages {
 public:
  explicit HoldMessages(UiLayer& ctx);
  ~HoldMessages();
  HoldMessages(const HoldMessages&) = delete;
  HoldMessages& operator=(const HoldMessages&) = delete;
  void Release();

 private:
  UiLayer& ctx_;
  bool holding_ = true;
};
// Waits at a column of the prompt line until <-> (true) or Esc (false); other keys are ignored.
bool WaitHyphenOrEsc(UiLayer& ctx, int column);
// Sounds the bell without writing anything on the screen.
void SoundBell(UiLayer& ctx);
// Saves the rectangle (corners decremented in place); all four 0 restores from buffer.
void SaveRegion(UiLayer& ctx, int& top, int& left, int& bottom, int& right, std::string& buffer);
void SaveScreen(UiLayer& ctx, int slot, int top, int left, int bottom, int right);
void RestoreScreen(UiLayer& ctx, int slot);
// First character of letter becomes the current drive's letter.
void GetDrive(UiLayer& ctx, std::string& letter);
// Column at which a text is centred on the 80-column screen: 40 - length/2, halves rounded
// up, and never left of column 1.
int CentredColumn(int length);

}  // namespace tk
