// The terminal console: the 80x25 cell screen drawn on a real terminal with ncursesw
// (CP437 shown as Unicode, DOS attributes as colours), and blocking key reads turned into key texts.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"

namespace tk {

// How one DOS attribute byte is shown on a terminal.
struct CellLook {
  int foreground = 7;      // curses colour number; 8-15 are the bright colours; -1 on a monochrome terminal
  int background = 0;      // curses colour number 0-7; -1 on a monochrome terminal
  bool bold = false;       // bright foreground where the terminal has no bright colours
  bool blink = false;
  bool reverse = false;    // light background on a monochrome terminal
  bool underline = false;  // the monochrome adapter's underline attribute (foreground 1 on black)
  bool operator==(const CellLook&) const = default;
};

// curses colour number of a DOS colour 0-7 (black, blue, green, cyan, red, magenta, brown, grey).
int CursesColourOf(int dosColour);
// Look of an attribute byte on a terminal with the given number of colours (below 8: monochrome).
CellLook LookOfAttribute(uint8_t attribute, int colours);
// Key text of one curses input: a typed character, or a curses key code when isKeyCode;
// empty for input that has no PC key (it is ignored). A character code page 437 lacks
// gives kCharacterNotInCodePage, which field input refuses with the bell.
std::string KeyTextOf(bool isKeyCode, uint32_t code);
// curs_set level of a scan-line cursor shape: 0 hidden, 1 for one scan line (thin), 2 for more.
int CursorVisibility(int startLine, int endLine);
// Lines of the notice shown while the terminal is smaller than 80x25, wrapped to its width.
std::vector<std::string> TooSmallMessage(int rows, int columns);

class TerminalConsole : public Console {
 public:
  // Takes over the terminal on the given descriptors; terminalType null means $TERM.
  // Throws ProgramEnd with a message when there is no usable terminal.
  explicit TerminalConsole(std::string programName, int inputFd = 0, int outputFd = 1,
                           const char* terminalType = nullptr);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // Shows the screen, then waits (without polling) for a key. Ends the program by throwing
  // ProgramEnd on Ctrl-C, SIGTERM, SIGHUP or when the terminal has gone away.
  std::string ReadKey() override;
  // As ReadKey, giving up (empty) after the milliseconds; a negative time has no limit.
  std::string ReadKeyWithin(int milliseconds) override;
  // As ReadKey, also waking when the device descriptor polls ready.
  bool WaitForKeyOr(int descriptor, std::string& key) override;
  void Beep() override;
  // Draws the cells that changed since the last refresh and puts the cursor in place.
  void Refresh() override;
  // Leaves curses mode and gives the terminal back as it was; a later Refresh resumes.
  void Restore() override;
  // True while the terminal is smaller than 80x25 (the notice is shown instead of the screen).
  bool TooSmall() const;

 private:
  struct Backend;
  std::unique_ptr<Backend> backend_;
  std::string programName_;
};

}  // namespace tk
