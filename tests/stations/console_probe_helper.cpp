// console_probe_helper: a small program on the terminal console for the real-terminal tests.
// It draws boxes, colours and CP437 glyphs, shows the key text of every key pressed, and ends
// in each of the ways a program can: "q" normally, "F" with a fatal message, "H" by handing
// over to RTCORB with the time clock's command-line text, or on a signal.
#include <algorithm>
#include <memory>
#include <string>

#include "platform/handover.h"
#include "platform/host_settings.h"
#include "platform/program_end.h"
#include "platform/terminal_console.h"

namespace {

void Put(tk::Console& console, int row, int column, const std::string& text, uint8_t attribute) {
  for (size_t i = 0; i < text.size() && column + static_cast<int>(i) <= tk::kScreenColumns; ++i) {
    size_t at = static_cast<size_t>(((row - 1) * tk::kScreenColumns + column - 1 + static_cast<int>(i)) * 2);
    console.Video()[at] = static_cast<uint8_t>(text[i]);
    console.Video()[at + 1] = attribute;
  }
}

void DrawScreen(tk::Console& console) {
  Put(console, 1, 1, std::string(80, ' '), 0x70);
  Put(console, 1, 2, "Console probe", 0x70);
  Put(console, 3, 2, "\xC9" + std::string(20, '\xCD') + "\xBB", 0x02);
  Put(console, 4, 2, "\xBA Price \x9C" "5  Stra\xE1" "e   \xBA", 0x0F);
  Put(console, 5, 2, "\xC8" + std::string(20, '\xCD') + "\xBC", 0x02);
  Put(console, 7, 2, "\xDA\xC4\xC2\xC4\xBF \xB3 \xB0\xB1\xB2\xDB \x01\x02\x03", 0x1E);
  Put(console, 9, 2, "Last key: [    ]", 0x02);
  Put(console, 25, 1, "q ends, F fatal end, H hands over", 0x0F);
  console.SetCursor(9, 13);
}

void Run(tk::Console& console) {
  DrawScreen(console);
  std::string history;
  for (;;) {
    std::string key = console.ReadKey();
    Put(console, 9, 2, "Last key: [" + key + "]" + std::string(4 - std::min<size_t>(4, key.size()), ' ') + " ", 0x02);
    history = (history + " " + key);
    if (history.size() > 78) history = history.substr(history.size() - 78);
    Put(console, 11, 2, history + std::string(78 - history.size(), ' '), 0x02);
    if (key == "113") return;
    if (key == "70") throw tk::ProgramEnd{3, "console_probe: fatal end asked for", "", ""};
    if (key == "72") throw tk::ProgramEnd{0, "", "RTCORB", "RTCLOCK TKDESK  "};
  }
}

}  // namespace

int main() {
  tk::HostSettings settings = tk::LoadHostSettings(".");
  std::unique_ptr<tk::TerminalConsole> console;
  try {
    console = std::make_unique<tk::TerminalConsole>("console_probe");
    Run(*console);
    console->Restore();
    return 0;
  } catch (const tk::ProgramEnd& end) {
    return tk::FinishProgram("console_probe", end, console.get(), settings);
  }
}
