// ncursesw backend of the console seam, and the signal handling that gives the terminal
// back on every way out (normal end, fatal end, Ctrl-C, SIGTERM, hang-up, crash).
#include "platform/terminal_console.h"

#define NCURSES_NOMACROS 1  // keep curses from defining clear(), move() and the like as macros
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/cp437.h"
#include "platform/key_texts.h"
#include "platform/program_end.h"
#include "platform/terminal_type.h"

namespace tk {

namespace {

constexpr int kDosToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                 COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Curses key codes and the PC scan codes they stand for; the shifted cursor keys act as
// the plain ones, as on the PC keypad.
struct ExtendedKey {
  int cursesKey;
  int scanCode;
};
constexpr ExtendedKey kExtendedKeys[] = {
    {KEY_HOME, 71},   {KEY_UP, 72},       {KEY_PPAGE, 73},     {KEY_LEFT, 75},  {KEY_B2, 76},
    {KEY_RIGHT, 77},  {KEY_END, 79},      {KEY_DOWN, 80},      {KEY_NPAGE, 81}, {KEY_IC, 82},
    {KEY_DC, 83},     {KEY_A1, 71},       {KEY_A3, 73},        {KEY_C1, 79},    {KEY_C3, 81},
    {KEY_BTAB, 15},   {KEY_SHOME, 71},    {KEY_SR, 72},        {KEY_SPREVIOUS, 73},
    {KEY_SLEFT, 75},  {KEY_SRIGHT, 77},   {KEY_SEND, 79},      {KEY_SF, 80},    {KEY_SNEXT, 81},
    {KEY_SIC, 82},    {KEY_SDC, 83},
};

// Function keys come in groups of twelve (plain, shift, control, control-shift, alt);
// the PC gives F1-F10 of a group consecutive scan codes and F11/F12 codes of their own.
struct FunctionKeyGroup {
  int firstOfTen;  // scan code of F1 in the group; 0 when the PC has no such group
  int eleventh;    // scan code of F11 (F12 follows)
};
constexpr FunctionKeyGroup kFunctionKeyGroups[] = {{59, 133}, {84, 135}, {94, 137}, {0, 0}, {104, 139}};

// Escape sequences of common terminals that a terminal description may lack.
struct ExtraSequence {
  const char* sequence;
  int cursesKey;
};
constexpr ExtraSequence kExtraSequences[] = {
    {"\033[A", KEY_UP},      {"\033[B", KEY_DOWN},    {"\033[C", KEY_RIGHT},   {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},      {"\033OB", KEY_DOWN},    {"\033OC", KEY_RIGHT},   {"\033OD", KEY_LEFT},
    {"\033[H", KEY_HOME},    {"\033[F", KEY_END},     {"\033OH", KEY_HOME},    {"\033OF", KEY_END},
    {"\033[1~", KEY_HOME},   {"\033[4~", KEY_END},    {"\033[7~", KEY_HOME},   {"\033[8~", KEY_END},
    {"\033[2~", KEY_IC},     {"\033[3~", KEY_DC},     {"\033[5~", KEY_PPAGE},  {"\033[6~", KEY_NPAGE},
    {"\033OP", KEY_F(1)},    {"\033OQ", KEY_F(2)},    {"\033OR", KEY_F(3)},    {"\033OS", KEY_F(4)},
    {"\033[11~", KEY_F(1)},  {"\033[12~", KEY_F(2)},  {"\033[13~", KEY_F(3)},  {"\033[14~", KEY_F(4)},
    {"\033[15~", KEY_F(5)},  {"\033[17~", KEY_F(6)},  {"\033[18~", KEY_F(7)},  {"\033[19~", KEY_F(8)},
    {"\033[20~", KEY_F(9)},  {"\033[21~", KEY_F(10)}, {"\033[23~", KEY_F(11)}, {"\033[24~", KEY_F(12)},
    {"\033[[A", KEY_F(1)},   {"\033[[B", KEY_F(2)},   {"\033[[C", KEY_F(3)},   {"\033[[D", KEY_F(4)},
    {"\033[[E", KEY_F(5)},   {"\033[Z", KEY_BTAB},
};

// Esc must reach the program at once; escape sequences of a terminal arrive together.
constexpr int kEscapeDelayMs = 25;

std::string ExtendedKeyText(int scanCode) { return "0" + std::to_string(scanCode); }

// ---- Process-wide signal state. Only one terminal console is active at a time. ----

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

volatile sig_atomic_t g_pendingEnd = 0;     // end signal waiting to be acted on at the next key read
volatile sig_atomic_t g_resizePending = 0;  // SIGWINCH seen
int g_wakePipe[2] = {-1, -1};               // signal handlers wake the key wait through it
int g_ttyInputFd = -1;                      // terminal modes are put back on it in an emergency
int g_ttyOutputFd = -1;
struct termios g_shellModes;
bool g_haveShellModes = false;
char g_resetText[512];  // terminal strings that leave curses' modes, for use in a signal handler
size_t g_resetLength = 0;
struct sigaction g_previousActions[NSIG];
bool g_active = false;
bool g_atExitRegistered = false;

// Puts the terminal back with async-signal-safe calls only.
void EmergencyRestore() {
  if (g_ttyOutputFd >= 0 && g_resetLength > 0) {
    ssize_t ignored = write(g_ttyOutputFd, g_resetText, g_resetLength);
    (void)ignored;
  }
  if (g_haveShellModes && g_ttyInputFd >= 0) tcsetattr(g_ttyInputFd, TCSANOW, &g_shellModes);
}

void Wake() {
  if (g_wakePipe[1] >= 0) {
    char byte = 1;
    ssize_t ignored = write(g_wakePipe[1], &byte, 1);
    (void)ignored;
  }
}

// First end signal: remembered and acted on at the next key read, so files are closed
// in order. A second one means the program is not reading keys: leave at once.
void OnEndSignal(int signalNumber) {
  int savedErrno = errno;
  if (g_pendingEnd != 0) {
    EmergencyRestore();
    _exit(128 + signalNumber);
  }
  g_pendingEnd = signalNumber;
  Wake();
  errno = savedErrno;
}

void OnResizeSignal(int) {
  int savedErrno = errno;
  g_resizePending = 1;
  Wake();
  errno = savedErrno;
}

// A crash: give the terminal back, then let the previous handler (or the default) act.
void OnFaultSignal(int signalNumber) {
  EmergencyRestore();
  sigaction(signalNumber, &g_previousActions[signalNumber], nullptr);
  raise(signalNumber);
}

void InstallHandler(int signalNumber, void (*handler)(int), int flags) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signalNumber, &action, &g_previousActions[signalNumber]);
}

void InstallHandlers() {
  for (int s : kEndSignals) InstallHandler(s, OnEndSignal, 0);
  for (int s : kFaultSignals) InstallHandler(s, OnFaultSignal, 0);
  InstallHandler(SIGWINCH, OnResizeSignal, SA_RESTART);
}

void RemoveHandlers() {
  for (int s : kEndSignals) sigaction(s, &g_previousActions[s], nullptr);
  for (int s : kFaultSignals) sigaction(s, &g_previousActions[s], nullptr);
  sigaction(SIGWINCH, &g_previousActions[SIGWINCH], nullptr);
}

void AppendResetString(const char* capability) {
  const char* text = tigetstr(capability);
  if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return;
  size_t length = std::strlen(text);
  if (g_resetLength + length > sizeof g_resetText) return;
  std::memcpy(g_resetText + g_resetLength, text, length);
  g_resetLength += length;
}

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

std::string SignalMessage(const std::string& program, int signalNumber) {
  switch (signalNumber) {
    case SIGINT: return program + ": ended by Ctrl-C";
    case SIGTERM: return program + ": ended by a termination signal";
    case SIGQUIT: return program + ": ended by a quit signal";
    default: return "";  // hang-up: nobody is left to read a message
  }
}

}  // namespace

int CursesColourOf(int dosColour) { return kDosToCurses[dosColour & 7]; }

CellLook LookOfAttribute(uint8_t attribute, int colours) {
  int foreground = attribute & 0x07;
  bool bright = (attribute & 0x08) != 0;
  int background = (attribute >> 4) & 0x07;
  CellLook look;
  look.blink = (attribute & 0x80) != 0;
  if (colours < 8) {
    // As on the monochrome adapter: a light background is reverse video, foreground 1 on
    // black is underlined.
    look.foreground = -1;
    look.background = -1;
    look.bold = bright;
    look.reverse = background != 0;
    look.underline = background == 0 && foreground == 1;
    return look;
  }
  look.foreground = CursesColourOf(foreground);
  look.background = CursesColourOf(background);
  if (bright) {
    if (colours >= 16)
      look.foreground += 8;
    else
      look.bold = true;
  }
  return look;
}

std::string KeyTextOf(bool isKeyCode, uint32_t code) {
  if (!isKeyCode) {
    if (code == 0) return "";           // Ctrl-Space: no character
    if (code == 127) return "8";        // most terminals send DEL for Backspace
    return CharacterKeyText(static_cast<char32_t>(code));
  }
  int key = static_cast<int>(code);
  if (key == KEY_ENTER) return "13";
  if (key == KEY_BACKSPACE) return "8";
  for (const ExtendedKey& k : kExtendedKeys)
    if (k.cursesKey == key) return ExtendedKeyText(k.scanCode);
  if (key > KEY_F0 && key <= KEY_F(60)) {
    int n = key - KEY_F0 - 1;
    const FunctionKeyGroup& group = kFunctionKeyGroups[n / 12];
    int inGroup = n % 12;
    if (group.firstOfTen == 0) return "";
    return ExtendedKeyText(inGroup < 10 ? group.firstOfTen + inGroup : group.eleventh + inGroup - 10);
  }
  return "";
}

int CursorVisibility(int startLine, int endLine) {
  // Bit 5 of the start line is the adapter's "cursor off"; a start below the end draws nothing.
  if ((startLine & 0x20) != 0 || startLine > endLine) return 0;
  return startLine == endLine ? 1 : 2;
}

std::vector<std::string> TooSmallMessage(int rows, int columns) {
  std::ostringstream text;
  text << "This terminal is " << columns << "x" << rows << ". The program needs at least " << kScreenColumns
       << "x" << kScreenRows << ". Please enlarge the window. (Ctrl-C ends the program.)";
  std::vector<std::string> lines;
  std::istringstream words(text.str());
  std::string word, line;
  size_t width = columns > 0 ? static_cast<size_t>(columns) : 1;
  while (words >> word) {
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word.substr(0, width);
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// ---- The curses side. ----

struct TerminalConsole::Backend {
  SCREEN* screen = nullptr;
  FILE* input = nullptr;
  FILE* output = nullptr;
  int inputFd = -1;
  int outputFd = -1;
  std::string savedLocale;
  int colours = 0;
  short pairs[16][8] = {};
  int nextPair = 1;
  VideoMemory shown{};
  bool shownValid = false;   // false: every cell is drawn at the next refresh
  bool tooSmall = false;
  bool noticeShown = false;
  int cursorLevel = -1;
  bool restored = false;

  short PairFor(const CellLook& look);
  void DrawCell(int row, int column, uint8_t character, uint8_t attribute);
  void ApplyResize();
  void ShowNotice();
  void Draw(const VideoMemory& video, int cursorRow, int cursorColumn, int cursorStart, int cursorEnd);
  void TakeEndSignal(const std::string& program);
  int TakeKey(std::string& key);
  // What ended a wait for input.
  enum class Wake { kInput, kDevice, kTimeUp };
  Wake WaitForInput(int device = -1, int timeoutMs = -1);
  void Release();
};

TerminalConsole::TerminalConsole(std::string programName, int inputFd, int outputFd, const char* terminalType)
    : backend_(std::make_unique<Backend>()), programName_(std::move(programName)) {
  Backend& b = *backend_;
  if (g_active) throw ProgramEnd{70, programName_ + ": the terminal is already in use by this program", "", ""};
  if (!isatty(inputFd) || !isatty(outputFd))
    throw ProgramEnd{1, programName_ + ": needs a terminal (standard input and output must be one)", "", ""};
  if (terminalType == nullptr && std::getenv("TERM") == nullptr)
    throw ProgramEnd{1, programName_ + ": TERM is not set; cannot drive the terminal", "", ""};

  const char* locale = std::setlocale(LC_CTYPE, nullptr);
  b.savedLocale = locale ? locale : "C";
  if (!LocaleIsUtf8()) std::setlocale(LC_CTYPE, "");
  if (!LocaleIsUtf8()) std::setlocale(LC_CTYPE, "C.UTF-8");

  b.inputFd = dup(inputFd);
  b.outputFd = dup(outputFd);
  b.input = b.inputFd >= 0 ? fdopen(b.inputFd, "r") : nullptr;
  b.output = b.outputFd >= 0 ? fdopen(b.outputFd, "w") : nullptr;
  g_haveShellModes = tcgetattr(b.inputFd, &g_shellModes) == 0;
  g_ttyInputFd = b.inputFd;
  g_ttyOutputFd = b.outputFd;
  if (pipe2(g_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) g_wakePipe[0] = g_wakePipe[1] = -1;
  g_pendingEnd = 0;
  g_resizePending = 0;
  // Installed before curses starts, so that curses leaves these signals to us.
  InstallHandlers();
  g_active = true;

  const TerminalTypeFit fit =
      b.input && b.output ? CheckTerminalType(terminalType, b.outputFd) : TerminalTypeFit::kUnknown;
  if (fit == TerminalTypeFit::kUsable) b.screen = newterm(terminalType, b.output, b.input);
  if (b.screen == nullptr) {
    const char* type = terminalType ? terminalType : std::getenv("TERM");
    std::string message = programName_ + ": " +
                          (fit == TerminalTypeFit::kNoCursorMoves
                               ? "terminal type \"" + std::string(type ? type : "") +
                                     "\" cannot place the cursor; set TERM to the terminal's own type, such as "
                                     "xterm or linux"
                               : "cannot drive terminal type \"" + std::string(type ? type : "") + "\"");
    b.Release();  // the destructor is not run for a throwing constructor
    throw ProgramEnd{1, message, "", ""};
  }
  set_term(b.screen);
  set_escdelay(kEscapeDelayMs);
  cbreak();  // Ctrl-C stays a signal
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  for (const ExtraSequence& extra : kExtraSequences)
    if (key_defined(extra.sequence) == 0) define_key(extra.sequence, extra.cursesKey);
  if (has_colors() && start_color() == OK) b.colours = COLORS;
  g_resetLength = 0;
  AppendResetString("sgr0");
  AppendResetString("cnorm");
  AppendResetString("rmkx");
  AppendResetString("rmcup");
  if (!g_atExitRegistered) {
    std::atexit([] {
      if (g_active && !isendwin()) endwin();
    });
    g_atExitRegistered = true;
  }
  b.tooSmall = LINES < kScreenRows || COLS < kScreenColumns;
  b.Draw(video_, cursorRow_, cursorColumn_, cursorStart_, cursorEnd_);
}

TerminalConsole::~TerminalConsole() {
  Restore();
  if (backend_->screen) delscreen(backend_->screen);
  backend_->screen = nullptr;
  backend_->Release();
}

// Gives back what the constructor took: signal handlers, descriptors, the locale.
void TerminalConsole::Backend::Release() {
  RemoveHandlers();
  for (int& fd : g_wakePipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  g_pendingEnd = 0;
  g_resizePending = 0;
  g_ttyInputFd = g_ttyOutputFd = -1;
  g_haveShellModes = false;
  g_resetLength = 0;
  g_active = false;
  if (input) std::fclose(input);
  else if (inputFd >= 0) close(inputFd);
  if (output) std::fclose(output);
  else if (outputFd >= 0) close(outputFd);
  input = output = nullptr;
  inputFd = outputFd = -1;
  std::setlocale(LC_CTYPE, savedLocale.c_str());
}

short TerminalConsole::Backend::PairFor(const CellLook& look) {
  if (colours < 8 || look.foreground < 0) return 0;
  short& pair = pairs[look.foreground][look.background];
  if (pair == 0 && nextPair < COLOR_PAIRS && nextPair <= 0x7FFF) {
    if (init_pair(static_cast<short>(nextPair), static_cast<short>(look.foreground),
                  static_cast<short>(look.background)) == OK)
      pair = static_cast<short>(nextPair++);
  }
  return pair;  // 0 (the terminal's white on black) when the pairs have run out
}

void TerminalConsole::Backend::DrawCell(int row, int column, uint8_t character, uint8_t attribute) {
  CellLook look = LookOfAttribute(attribute, colours);
  attr_t attributes = A_NORMAL;
  if (look.bold) attributes |= A_BOLD;
  if (look.blink) attributes |= A_BLINK;
  if (look.reverse) attributes |= A_REVERSE;
  if (look.underline) attributes |= A_UNDERLINE;
  wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(character)), 0};
  cchar_t cell;
  setcchar(&cell, text, attributes, PairFor(look), nullptr);
  mvwadd_wch(stdscr, row, column, &cell);  // ERR at the very last cell is expected and harmless
}

void TerminalConsole::Backend::ApplyResize() {
  g_resizePending = 0;
  struct winsize size;
  if (ioctl(outputFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resizeterm(size.ws_row, size.ws_col);
  clearok(curscr, TRUE);
  werase(stdscr);
  shownValid = false;
  noticeShown = false;
  tooSmall = LINES < kScreenRows || COLS < kScreenColumns;
}

void TerminalConsole::Backend::ShowNotice() {
  werase(stdscr);
  wattrset(stdscr, A_NORMAL);
  std::vector<std::string> lines = TooSmallMessage(LINES, COLS);
  for (size_t i = 0; i < lines.size() && static_cast<int>(i) < LINES; ++i)
    mvwaddnstr(stdscr, static_cast<int>(i), 0, lines[i].c_str(), COLS);
  wmove(stdscr, 0, 0);
  noticeShown = true;
  shownValid = false;
}

void TerminalConsole::Backend::Draw(const VideoMemory& video, int cursorRow, int cursorColumn, int cursorStart,
                                    int cursorEnd) {
  restored = false;
  if (g_resizePending) ApplyResize();
  if (tooSmall) {
    if (!noticeShown) ShowNotice();
    wnoutrefresh(stdscr);
    doupdate();
    return;
  }
  // A row that is as shown is passed over whole; in a changed row only its changed cells
  // go to curses.
  constexpr size_t kRowBytes = static_cast<size_t>(kScreenColumns) * 2;
  for (int row = 0; row < kScreenRows; ++row) {
    const size_t first = static_cast<size_t>(row) * kRowBytes;
    if (shownValid && std::memcmp(video.data() + first, shown.data() + first, kRowBytes) == 0) continue;
    for (int column = 0; column < kScreenColumns; ++column) {
      size_t at = first + static_cast<size_t>(column) * 2;
      if (shownValid && video[at] == shown[at] && video[at + 1] == shown[at + 1]) continue;
      DrawCell(row, column, video[at], video[at + 1]);
    }
    std::memcpy(shown.data() + first, video.data() + first, kRowBytes);
  }
  shownValid = true;
  int level = CursorVisibility(cursorStart, cursorEnd);
  if (level != cursorLevel && curs_set(level) != ERR) cursorLevel = level;
  int row = std::clamp(cursorRow, 1, kScreenRows) - 1;
  int column = std::clamp(cursorColumn, 1, kScreenColumns) - 1;
  wmove(stdscr, row, column);
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalConsole::Backend::TakeEndSignal(const std::string& program) {
  int signalNumber = g_pendingEnd;
  if (signalNumber != 0) throw ProgramEnd{128 + signalNumber, SignalMessage(program, signalNumber), "", ""};
}

// Sleeps until the terminal has input, a signal arrives, the device (when there is one)
// polls ready, or timeoutMs have passed (-1: no limit). A terminal that has gone away
// (hang-up, end of input) ends the program instead of waking the loop for ever.
TerminalConsole::Backend::Wake TerminalConsole::Backend::WaitForInput(int device, int timeoutMs) {
  struct pollfd waits[3] = {{inputFd, POLLIN, 0}};
  nfds_t count = 1;
  int wake = -1, dev = -1;
  if (g_wakePipe[0] >= 0) {
    wake = static_cast<int>(count);
    waits[count++] = {g_wakePipe[0], POLLIN, 0};
  }
  if (device >= 0) {
    dev = static_cast<int>(count);
    waits[count++] = {device, POLLIN, 0};
  }
  int ready = poll(waits, count, timeoutMs);
  if (ready == 0) return Wake::kTimeUp;
  if (ready < 0) {
    if (errno == EINTR) return Wake::kInput;
    throw ProgramEnd{128 + SIGHUP, "", "", ""};
  }
  if (wake >= 0 && (waits[wake].revents & POLLIN)) {
    char drain[64];
    while (read(g_wakePipe[0], drain, sizeof drain) > 0) {
    }
  }
  if (waits[0].revents & (POLLHUP | POLLERR | POLLNVAL)) throw ProgramEnd{128 + SIGHUP, "", "", ""};
  if (waits[0].revents & POLLIN) {
    int waiting = 0;
    if (ioctl(inputFd, FIONREAD, &waiting) == 0 && waiting == 0) throw ProgramEnd{128 + SIGHUP, "", "", ""};
  }
  return dev >= 0 && waits[dev].revents != 0 ? Wake::kDevice : Wake::kInput;
}

// One look at the keyboard: 1 with a key, 0 when nothing is typed, -1 for input that
// gives no key (look again).
int TerminalConsole::Backend::TakeKey(std::string& key) {
  wint_t character = 0;
  int status = wget_wch(stdscr, &character);
  if (status == ERR) return 0;
  bool isKeyCode = status == KEY_CODE_YES;
  if (isKeyCode && character == KEY_RESIZE) return -1;  // curses' echo of a resize already applied
  if (tooSmall) return -1;  // nothing can be typed sensibly on a screen that is not shown
  key = KeyTextOf(isKeyCode, static_cast<uint32_t>(character));
  return key.empty() ? -1 : 1;
}

std::string TerminalConsole::ReadKey() { return ReadKeyWithin(-1); }

std::string TerminalConsole::ReadKeyWithin(int milliseconds) {
  Backend& b = *backend_;
  using Steady = std::chrono::steady_clock;
  const Steady::time_point deadline = Steady::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
  for (;;) {
    b.TakeEndSignal(programName_);
    b.Draw(video_, cursorRow_, cursorColumn_, cursorStart_, cursorEnd_);
    std::string key;
    int got = b.TakeKey(key);
    if (got > 0) return key;
    if (got < 0) continue;
    int left = -1;
    if (milliseconds >= 0) {
      auto rest = std::chrono::ceil<std::chrono::milliseconds>(deadline - Steady::now()).count();
      if (rest <= 0) return "";
      left = static_cast<int>(rest);
    }
    if (b.WaitForInput(-1, left) == Backend::Wake::kTimeUp) return "";
  }
}

bool TerminalConsole::WaitForKeyOr(int descriptor, std::string& key) {
  Backend& b = *backend_;
  for (;;) {
    b.TakeEndSignal(programName_);
    b.Draw(video_, cursorRow_, cursorColumn_, cursorStart_, cursorEnd_);
    int got = b.TakeKey(key);
    if (got > 0) return true;
    if (got == 0 && b.WaitForInput(descriptor) == Backend::Wake::kDevice) return false;
  }
}

void TerminalConsole::Beep() { beep(); }

void TerminalConsole::Refresh() {
  backend_->Draw(video_, cursorRow_, cursorColumn_, cursorStart_, cursorEnd_);
}

void TerminalConsole::Restore() {
  Backend& b = *backend_;
  if (b.restored || b.screen == nullptr) return;
  if (!isendwin()) endwin();
  std::fflush(b.output);
  b.restored = true;
  b.cursorLevel = -1;  // endwin shows the normal cursor; set it again on resuming
}

bool TerminalConsole::TooSmall() const { return backend_->tooSmall; }

}  // namespace tk
