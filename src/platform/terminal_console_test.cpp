// Tests of the terminal console: the pure mappings (attributes, keys, cursor, size notice)
// and the backend itself driven through a pseudo-terminal.
#include "platform/terminal_console.h"

#include <gtest/gtest.h>

// Keeps curses.h from defining its functions as macros too, whose plain lower-case names can clash
// with C++ members of the same name. It has to stand before the include to have any effect.
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/key_texts.h"
#include "platform/program_end.h"

namespace tk {
namespace {

TEST(TerminalLook, DosColoursMapToCursesColours) {
  // Indexed by DOS colour. The two numberings swap the red and blue bits, so DOS 1 (blue) is
  // curses 4, DOS 3 (cyan) is curses 6 and DOS 6 (brown) is curses 3; green, magenta, black and
  // white keep their numbers.
  const int expected[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                           COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  for (int dos = 0; dos < 8; ++dos) {
    SCOPED_TRACE(dos);
    EXPECT_EQ(CursesColourOf(dos), expected[dos]);
  }
}

// The low four bits of the byte are the foreground, bits 4 to 6 the background and bit 7 blink. So
// 0x4E is background 4 (red) and foreground 14, which is brown (6) plus the bright bit: curses 3 +
// 8 = 11. With only 8 colours the bright bit becomes bold and the foreground stays below 8.
TEST(TerminalLook, AttributeBytesOnColourTerminals) {
  struct Case { uint8_t attribute; int colours; CellLook look; };
  // foreground, background, bold, blink, reverse, underline
  const Case cases[] = {
      {0x02, 256, {COLOR_GREEN, COLOR_BLACK, false, false, false, false}},      // colour 0
      {0x0F, 256, {COLOR_WHITE + 8, COLOR_BLACK, false, false, false, false}},  // colour 1, bright
      {0x70, 256, {COLOR_BLACK, COLOR_WHITE, false, false, false, false}},      // colour 2, reverse bar
      {0x01, 256, {COLOR_BLUE, COLOR_BLACK, false, false, false, false}},       // colour 3
      {0x09, 256, {COLOR_BLUE + 8, COLOR_BLACK, false, false, false, false}},   // colour 4
      {0x82, 256, {COLOR_GREEN, COLOR_BLACK, false, true, false, false}},       // colour 5, blinking
      {0xF0, 256, {COLOR_BLACK, COLOR_WHITE, false, true, false, false}},       // colour 6
      {0x8A, 256, {COLOR_GREEN + 8, COLOR_BLACK, false, true, false, false}},   // colour 8
      {0x4E, 256, {COLOR_YELLOW + 8, COLOR_RED, false, false, false, false}},   // brown made bright: yellow
      {0x53, 256, {COLOR_CYAN, COLOR_MAGENTA, false, false, false, false}},
      {0x0F, 8, {COLOR_WHITE, COLOR_BLACK, true, false, false, false}},         // no bright colours: bold
      {0x8A, 8, {COLOR_GREEN, COLOR_BLACK, true, true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "attribute 0x" << std::hex << int(c.attribute) << " colours "
                                    << std::dec << c.colours);
    CellLook look = LookOfAttribute(c.attribute, c.colours);
    EXPECT_EQ(look.foreground, c.look.foreground);
    EXPECT_EQ(look.background, c.look.background);
    EXPECT_EQ(look.bold, c.look.bold);
    EXPECT_EQ(look.blink, c.look.blink);
    EXPECT_EQ(look.reverse, c.look.reverse);
    EXPECT_EQ(look.underline, c.look.underline);
  }
}

// Two colours is below the limit of 8, so no colour number is given and the byte is shown by
// attributes alone. 0x70 turns into reverse, foreground 1 into underline, and the bright and blink
// bits add to these: 0x89 is blinking, bold and underlined.
TEST(TerminalLook, AttributeBytesOnMonochromeTerminals) {
  struct Case { uint8_t attribute; bool bold, blink, reverse, underline; };
  const Case cases[] = {
      {0x02, false, false, false, false}, {0x0F, true, false, false, false}, {0x70, false, false, true, false},
      {0x01, false, false, false, true},  {0x09, true, false, false, true},  {0xF0, false, true, true, false},
      {0x89, true, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "attribute 0x" << std::hex << int(c.attribute));
    CellLook look = LookOfAttribute(c.attribute, 2);
    EXPECT_EQ(look.foreground, -1);
    EXPECT_EQ(look.background, -1);
    EXPECT_EQ(look.bold, c.bold);
    EXPECT_EQ(look.blink, c.blink);
    EXPECT_EQ(look.reverse, c.reverse);
    EXPECT_EQ(look.underline, c.underline);
  }
}

// A character's key text is its code page 437 number in decimal, so U+00E9 gives "130". A key
// without a character gives "0" followed by its PC code, so Up (72) gives "072"; the leading zero
// is what tells it from a typed "H", which is "72". Function keys run in blocks of twelve, of
// which the PC has codes for ten or twelve: F(1) is "059", F(13) is "084", F(25) is "094".
TEST(TerminalKeys, CursesInputBecomesTheKeyTexts) {
  struct Case { bool isKeyCode; uint32_t code; const char* text; };
  const Case cases[] = {
      {false, 27, "27"},  {false, 13, "13"},  {false, 8, "8"},   {false, 127, "8"},  {false, 9, "9"},
      {false, 32, "32"},  {false, 43, "43"},  {false, 45, "45"}, {false, 42, "42"},  {false, 'y', "121"},
      {false, 10, "10"},  {false, 1, "1"},    {false, 0, ""},    {false, 0xE9, "130"}, {false, 0xA3, "156"},
      {false, 0xFC, "129"}, {false, 0xDC, "154"}, {false, 0xF1, "164"}, {false, 0x2554, "201"},
      // No euro sign, Ł or snowman in the code page: refused with the bell by field input.
      {false, 0x20AC, kCharacterNotInCodePage}, {false, 0x141, kCharacterNotInCodePage},
      {false, 0x2603, kCharacterNotInCodePage},
      {true, KEY_UP, "072"},     {true, KEY_DOWN, "080"},  {true, KEY_LEFT, "075"},  {true, KEY_RIGHT, "077"},
      {true, KEY_PPAGE, "073"},  {true, KEY_NPAGE, "081"}, {true, KEY_HOME, "071"},  {true, KEY_END, "079"},
      {true, KEY_IC, "082"},     {true, KEY_DC, "083"},    {true, KEY_F(1), "059"},  {true, KEY_F(2), "060"},
      {true, KEY_F(10), "068"},  {true, KEY_F(11), "0133"}, {true, KEY_F(12), "0134"},
      {true, KEY_F(13), "084"},  {true, KEY_F(22), "093"}, {true, KEY_F(25), "094"}, {true, KEY_F(37), ""},
      {true, KEY_F(49), "0104"}, {true, KEY_ENTER, "13"},  {true, KEY_BACKSPACE, "8"}, {true, KEY_BTAB, "015"},
      {true, KEY_A1, "071"},     {true, KEY_C3, "081"},    {true, KEY_B2, "076"},    {true, KEY_SLEFT, "075"},
      {true, KEY_SDC, "083"},    {true, KEY_MOUSE, ""},    {true, KEY_F(61), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.isKeyCode ? "key code " : "character ") << c.code);
    EXPECT_EQ(KeyTextOf(c.isKeyCode, c.code), c.text);
  }
}

TEST(TerminalCursor, ScanLineShapesMapToVisibilityLevels) {
  struct Case { int start, end, level; };
  const Case cases[] = {{14, 14, 1}, {12, 13, 2}, {0, 13, 2}, {7, 7, 1}, {0x20, 0, 0}, {0x2C, 0x0D, 0}, {13, 12, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << "," << c.end);
    EXPECT_EQ(CursorVisibility(c.start, c.end), c.level);
  }
}

TEST(TerminalSizeNotice, NamesBothSizesAndFitsTheWidth) {
  struct Case { int rows, columns; };
  const Case cases[] = {{20, 70}, {25, 79}, {10, 30}, {5, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows);
    std::vector<std::string> lines = TooSmallMessage(c.rows, c.columns);
    // The wrapped lines are joined with spaces, so a size that had been split over two lines would
    // not be found by the searches below. The notice puts columns first, as in 70x20, although the
    // function takes rows first.
    std::string all;
    for (const std::string& line : lines) {
      EXPECT_LE(static_cast<int>(line.size()), c.columns) << line;
      all += line + " ";
    }
    EXPECT_NE(all.find(std::to_string(c.columns) + "x" + std::to_string(c.rows)), std::string::npos) << all;
    EXPECT_NE(all.find("80x25"), std::string::npos) << all;
  }
}

// A pseudo-terminal standing in for the clerk's terminal: the console runs on its slave
// side, the test types into and reads the screen output from the master side.
class PseudoTerminal {
 public:
  // On failure the constructor returns with slave_ still -1 and no reader running, so a test must
  // check Ok() before using the object. O_NOCTTY keeps the pair from becoming the test process's
  // controlling terminal, so the kernel sends the process no signals on its account.
  PseudoTerminal(int rows, int columns) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    SetSize(rows, columns);
    // Started last, when both descriptors are set. The steady reading also keeps the terminal's
    // buffer from filling up, which would block the console in the middle of a write.
    reader_ = std::thread([this] { ReadOutput(); });
  }
  // The reader is joined before the descriptors are closed because it polls and reads master_. Its
  // poll lasts at most 20 ms, so the stop flag is seen soon.
  ~PseudoTerminal() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  bool Ok() const { return slave_ >= 0; }
  int Slave() const { return slave_; }
  // Changes the size the kernel reports but brings no SIGWINCH here, as no process has this as its
  // controlling terminal. Tests raise the signal themselves after calling this.
  void SetSize(int rows, int columns) {
    struct winsize size = {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);
  }
  void Type(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  // Everything the console has written so far. A marker written to the terminal after it
  // comes out after all of it, so once the marker has been read nothing is still on the way.
  std::string SettledOutput() {
    // The running number makes each marker unique, so a search cannot match one from an earlier
    // call. The marker is written to the slave side, the same way the console's output goes, which
    // is what keeps it in order behind that output.
    const std::string marker = "\x01" "settled-" + std::to_string(++marks_) + "\x01";
    if (write(slave_, marker.data(), marker.size()) != static_cast<ssize_t>(marker.size())) return "";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      {
        // The lock is held just for the search and dropped before the sleep, since the reader
        // needs it to append the bytes being waited for.
        std::lock_guard<std::mutex> hold(mutex_);
        size_t at = output_.find(marker);
        if (at != std::string::npos) {
          // The marker is cut out so that callers see the console's own bytes alone and can test
          // for empty output. The text is not consumed: it keeps growing from call to call until
          // ClearOutput.
          output_.erase(at, marker.size());
          return output_;
        }
      }
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the terminal output did not come through";
        return "";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  void ClearOutput() {
    // Waits for the bytes still on the way first; without this, output from before the call could
    // arrive after the clear and be taken for the result of the next step.
    SettledOutput();
    std::lock_guard<std::mutex> hold(mutex_);
    output_.clear();
  }

 private:
  void ReadOutput() {
    char buffer[4096];
    while (!stop_) {
      struct pollfd wait = {master_, POLLIN, 0};
      // The short timeout is what lets the loop look at stop_ again when the console writes
      // nothing.
      if (poll(&wait, 1, 20) <= 0 || !(wait.revents & POLLIN)) continue;
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) continue;
      std::lock_guard<std::mutex> hold(mutex_);
      output_.append(buffer, static_cast<size_t>(n));
    }
  }
  int master_ = -1, slave_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string output_;
  int marks_ = 0;
};

void PutCell(Console& console, int row, int column, uint8_t character, uint8_t attribute) {
  // Rows and columns count from 1, and each cell takes two bytes, character then attribute. Row 5,
  // column 10 is at (4 * 80 + 9) * 2 = 658. This changes only the screen memory; the terminal
  // shows it at the next refresh.
  size_t at = static_cast<size_t>(((row - 1) * kScreenColumns + (column - 1)) * 2);
  console.Video()[at] = character;
  console.Video()[at + 1] = attribute;
}

TEST(TerminalConsole, TerminalSequencesArriveAsKeyTexts) {
  PseudoTerminal pty(25, 80);
  ASSERT_TRUE(pty.Ok());
  // Declared after the pseudo-terminal so that it is destroyed first, while the slave descriptor
  // it works on is still open. The other tests keep the same order.
  TerminalConsole console("tktest", pty.Slave(), pty.Slave(), "xterm");
  struct Case { const char* bytes; const char* key; };
  const Case cases[] = {
      {"\033OA", "072"}, {"\033[A", "072"}, {"\033OB", "080"}, {"\033[D", "075"}, {"\033[C", "077"},
      {"\033[5~", "073"}, {"\033[6~", "081"}, {"\033[H", "071"}, {"\033[1~", "071"}, {"\033[F", "079"},
      {"\033[2~", "082"}, {"\033[3~", "083"}, {"\033OP", "059"}, {"\033[21~", "068"}, {"\r", "13"},
      {"\x7f", "8"},      {"\t", "9"},       {" ", "32"},       {"+", "43"},       {"-", "45"},
      {"*", "42"},        {"7", "55"},       {"\xC3\xA9", "130"}, {"\xC2\xA3", "156"}, {"\033", "27"},
      {"\xC3\xBC", "129"}, {"\xC3\x9C", "154"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // One key is typed and read before the next is sent. Sent together, the lone Escape byte could
    // be taken as the start of a sequence with the bytes behind it.
    pty.Type(c.bytes);
    EXPECT_EQ(console.ReadKey(), c.key);
  }
  // A character the code page lacks still arrives, as the key field input refuses aloud;
  // the key after it comes after it. (A read that gives up ends the test should neither.)
  pty.Type("\xE2\x82\xAC" "7");
  // The three bytes before the 7 are the UTF-8 form of U+20AC, so they have to arrive as a single
  // key and not as three.
  EXPECT_EQ(console.ReadKeyWithin(30000), kCharacterNotInCodePage);
  EXPECT_EQ(console.ReadKeyWithin(30000), "55");
}

TEST(TerminalConsole, AKeyReadWithATimeGivesUpWithoutAKey) {
  PseudoTerminal pty(25, 80);
  ASSERT_TRUE(pty.Ok());
  TerminalConsole console("tktest", pty.Slave(), pty.Slave(), "xterm");
  EXPECT_EQ(console.ReadKeyWithin(20), "");
  // A time of zero still returns, with an empty text, when no key is there; only a negative time
  // waits without limit.
  EXPECT_EQ(console.ReadKeyWithin(0), "");
  pty.Type("7");
  EXPECT_EQ(console.ReadKeyWithin(60000), "55");  // a key that came is read at once
}

TEST(TerminalConsole, WaitForAKeyOrADeviceWakesForEither) {
  PseudoTerminal pty(25, 80);
  ASSERT_TRUE(pty.Ok());
  TerminalConsole console("tktest", pty.Slave(), pty.Slave(), "xterm");
  int device[2];
  ASSERT_EQ(pipe(device), 0);
  std::string key = "none";
  ASSERT_EQ(write(device[1], "x", 1), 1);
  EXPECT_FALSE(console.WaitForKeyOr(device[0], key));  // the device has bytes
  // When the device ends the wait, the caller's key text is left as it was.
  EXPECT_EQ(key, "none");
  char byte;
  // Takes the byte out of the pipe. While it stayed there the device would go on polling ready and
  // could end the next wait before the Escape key.
  ASSERT_EQ(read(device[0], &byte, 1), 1);
  pty.Type("\033");
  EXPECT_TRUE(console.WaitForKeyOr(device[0], key));
  EXPECT_EQ(key, "27");
  raise(SIGTERM);  // an end signal ends the wait as it ends a key read
  EXPECT_THROW(console.WaitForKeyOr(device[0], key), ProgramEnd);
  close(device[0]);
  close(device[1]);
}

TEST(TerminalConsole, EndSignalsEndTheKeyWaitWithAMessage) {
  struct Case { int signalNumber; int status; const char* message; };
  // The exit status is 128 plus the signal number: SIGINT is 2, SIGTERM 15 and SIGHUP 1. A hang-up
  // ends with an empty message.
  const Case cases[] = {{SIGINT, 130, "tktest: ended by Ctrl-C"},
                        {SIGTERM, 143, "tktest: ended by a termination signal"},
                        {SIGHUP, 129, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signalNumber);
    PseudoTerminal pty(25, 80);
    ASSERT_TRUE(pty.Ok());
    TerminalConsole console("tktest", pty.Slave(), pty.Slave(), "xterm");
    // The handler has run by the time raise returns, so the signal comes before the key read
    // starts. The read must notice a signal that is already remembered, not just one that
    // interrupts it.
    raise(c.signalNumber);
    try {
      console.ReadKey();
      ADD_FAILURE() << "the key read went on after the signal";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.exitStatus, c.status);
      EXPECT_EQ(end.message, c.message);
      EXPECT_TRUE(end.nextProgram.empty());
    }
  }
}

TEST(TerminalConsole, SignalHandledOnAnotherThreadWakesABlockedKeyRead) {
  PseudoTerminal pty(25, 80);
  ASSERT_TRUE(pty.Ok());
  TerminalConsole console("tktest", pty.Slave(), pty.Slave(), "xterm");
  // The reading thread blocks SIGTERM, so the signal is handled on the sender's thread and
  // cannot interrupt the wait itself: only the handler's wake-up can end it.
  sigset_t term, previous;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  // Set before the sender is created. A new thread inherits the mask, which is why the sender has
  // to unblock SIGTERM for itself.
  pthread_sigmask(SIG_BLOCK, &term, &previous);
  std::atomic<bool> done{false}, rescued{false};
  std::thread sender([&] {
    pthread_sigmask(SIG_UNBLOCK, &term, nullptr);
    // Gives the main thread time to get into the key read, so that the signal meets a wait that is
    // already blocked.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Sent to the process as a whole, not to one thread: the kernel picks a thread that does not
    // block the signal, which rules out the reading one.
    kill(getpid(), SIGTERM);
    // A wait that missed the wake-up is ended by a key after thirty seconds, failing the test.
    for (int i = 0; i < 3000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!done) {
      rescued = true;
      pty.Type("x");
    }
  });
  int status = 0;
  try {
    console.ReadKey();
  } catch (const ProgramEnd& end) {
    status = end.exitStatus;
  }
  // Set before the join so that the sender leaves its thirty-second loop at once.
  done = true;
  sender.join();
  // Puts the old mask back. Otherwise SIGTERM would stay blocked for later tests, and the children
  // they fork would inherit that and never handle the SIGTERM they raise.
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  EXPECT_FALSE(rescued) << "the signal did not wake the key wait";
  EXPECT_EQ(status, 143);
}

// Reads what a child wrote to its terminal until some output has come (the child has drawn
// its screen); false when nothing comes within a generous limit.
bool WaitForChildOutput(int master) {
  // The bytes read are thrown away; the caller learns only that something came. Each poll lasts at
  // most 100 ms, so the deadline is checked regularly even if the child is silent.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    struct pollfd wait = {master, POLLIN, 0};
    if (poll(&wait, 1, 100) <= 0 || !(wait.revents & POLLIN)) continue;
    char buffer[4096];
    if (read(master, buffer, sizeof buffer) > 0) return true;
  }
  return false;
}

// Runs body in a child process on a fresh pseudo-terminal whose master side the parent
// holds; act runs in the parent once the child is started. Gives the child's wait status,
// or -1 when the child had to be killed because it did not end within a minute.
template <typename Body, typename Act>
int RunOnTerminal(Body body, Act act, int& masterOut, int& slaveOut) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  // Gives -2 when no pseudo-terminal can be had; the two output descriptors are then left as the
  // caller set them.
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -2;
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  struct winsize size = {};
  size.ws_row = 25;
  size.ws_col = 80;
  ioctl(master, TIOCSWINSZ, &size);
  // Filled in before act runs, because act may close the master and set the caller's variable to
  // -1. The loop below reads masterOut afresh each time and then leaves the closed descriptor
  // alone.
  masterOut = master;
  slaveOut = slave;
  pid_t child = fork();
  if (child == 0) {
    // The child must not keep a copy of the master. The terminal counts as closed only when the
    // last descriptor of that side is gone, so the parent's close would otherwise go unnoticed.
    close(master);
    body(slave);
    // Status 3 means that body returned normally. _exit ends the child without the exit handlers
    // and buffered output it copied from the test process.
    _exit(3);
  }
  act(master, child);
  // 6000 rounds with a 10 ms sleep make the one-minute limit. The child's output is drained on the
  // way, since a child blocked on a full terminal buffer would never end.
  for (int waited = 0; waited < 6000; ++waited) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) return status;
    // Keep the child's screen output flowing while it runs.
    char buffer[4096];
    struct pollfd wait = {masterOut, POLLIN, 0};
    if (masterOut >= 0 && poll(&wait, 1, 0) > 0 && (wait.revents & POLLIN)) {
      if (read(masterOut, buffer, sizeof buffer) <= 0) {
      }
    }
    usleep(10000);
  }
  kill(child, SIGKILL);
  // Collects the killed child so that no zombie process is left.
  waitpid(child, nullptr, 0);
  return -1;
}

TEST(TerminalConsole, ClosedTerminalEndsTheProgramInsteadOfSpinning) {
  int master = -1, slave = -1;
  int status = RunOnTerminal(
      [](int tty) {
        try {
          TerminalConsole console("tktest", tty, tty, "xterm");
          // The terminal is not the child's controlling one, so closing it sends no SIGHUP. The
          // console has to find out from the descriptor itself, and it reports the same status as
          // for a hang-up, 128 + 1 = 129.
          for (;;) console.ReadKey();
        } catch (const ProgramEnd& end) {
          _exit(end.exitStatus);
        }
      },
      [&master](int m, pid_t) {
        EXPECT_TRUE(WaitForChildOutput(m)) << "the program did not draw its screen";
        close(m);  // the terminal window is closed
        // Reaches RunOnTerminal through masterOut and stops it from polling a descriptor that is
        // closed.
        master = -1;
      },
      master, slave);
  if (slave >= 0) close(slave);
  ASSERT_NE(status, -1) << "the program kept running after its terminal was closed";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 129);
}

TEST(TerminalConsole, ResizeDuringAKeyWaitRedrawsAndGoesOnWaiting) {
  int master = -1, slave = -1;
  int status = RunOnTerminal(
      [](int tty) {
        try {
          TerminalConsole console("tktest", tty, tty, "xterm");
          std::string key = console.ReadKey();
          // "97" is the letter a typed after the resize. Status 4 marks a wrong key or a size
          // still taken as too small, apart from the statuses that ProgramEnd brings.
          _exit(key == "97" && !console.TooSmall() ? 0 : 4);
        } catch (const ProgramEnd& end) {
          _exit(end.exitStatus);
        }
      },
      [](int m, pid_t child) {
        ASSERT_TRUE(WaitForChildOutput(m)) << "the program did not draw its screen";
        struct winsize size = {};
        size.ws_row = 30;
        size.ws_col = 100;
        ioctl(m, TIOCSWINSZ, &size);
        // Sent by hand, after the new size is set, because the kernel does not signal a process
        // whose controlling terminal is another one.
        kill(child, SIGWINCH);
        ASSERT_TRUE(WaitForChildOutput(m)) << "the screen was not drawn again after the resize";
        ASSERT_EQ(write(m, "a", 1), 1);
      },
      master, slave);
  if (slave >= 0) close(slave);
  if (master >= 0) close(master);
  ASSERT_NE(status, -1) << "the key wait did not come back after a resize";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Compares the four flag words and the control characters; line speeds are left out.
bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

TEST(TerminalConsole, RestoreGivesBackTheTerminalModesAndScreen) {
  PseudoTerminal pty(25, 80);
  ASSERT_TRUE(pty.Ok());
  termios before{};
  ASSERT_EQ(tcgetattr(pty.Slave(), &before), 0);
  TerminalConsole console("tktest", pty.Slave(), pty.Slave(), "xterm");
  termios during{};
  tcgetattr(pty.Slave(), &during);
  EXPECT_FALSE(SameModes(before, during)) << "curses did not take the terminal over";
  // Drops the output from taking the terminal over, so that what is searched below was written by
  // Restore. The sequence looked for is xterm's switch back from the alternate screen.
  pty.ClearOutput();
  console.Restore();
  termios after{};
  tcgetattr(pty.Slave(), &after);
  EXPECT_TRUE(SameModes(before, after));
  EXPECT_NE(pty.SettledOutput().find("\033[?1049l"), std::string::npos) << "alternate screen not left";
  console.Restore();  // a second restore is harmless
  tcgetattr(pty.Slave(), &after);
  EXPECT_TRUE(SameModes(before, after));
}

TEST(TerminalConsole, SecondSignalOrCrashStillRestoresTheTerminal) {
  // An exitStatus of 0 means that the way the child ends is left open: a crash may end it by the
  // signal itself. Such a case checks only that the body did not run to its end (status 3) and
  // that the modes came back.
  struct Case { const char* name; void (*body)(int); int exitStatus; };
  const Case cases[] = {
      {"two SIGTERMs while busy",
       [](int tty) {
         TerminalConsole console("tktest", tty, tty, "xterm");
         raise(SIGTERM);  // remembered for the next key read
         raise(SIGTERM);  // the program is not reading keys: leave at once
       },
       143},
      {"crash",
       [](int tty) {
         TerminalConsole console("tktest", tty, tty, "xterm");
         raise(SIGSEGV);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int master = -1, slave = -1;
    int status = RunOnTerminal(c.body, [](int, pid_t) {}, master, slave);
    ASSERT_GE(slave, 0);
    ASSERT_NE(status, -1);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "the child went on after the signal";
    if (c.exitStatus != 0) {
      EXPECT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), c.exitStatus);
    }
    // The terminal keeps whatever modes the child left it in.
    termios after{};
    // Works after the child has ended because the parent still holds the slave open. A console in
    // use has line mode and echo off, so finding both on shows that they were put back.
    tcgetattr(slave, &after);
    EXPECT_TRUE(after.c_lflag & ICANON) << "line mode not restored";
    EXPECT_TRUE(after.c_lflag & ECHO) << "echo not restored";
    close(slave);
    close(master);
  }
}

TEST(TerminalConsole, DrawsOnlyTheCellsThatChanged) {
  PseudoTerminal pty(25, 80);
  ASSERT_TRUE(pty.Ok());
  TerminalConsole console("tktest", pty.Slave(), pty.Slave(), "xterm-256color");
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column) PutCell(console, row, column, 'X', 0x07);
  console.Refresh();
  std::string full = pty.SettledOutput();
  // All 2000 cells hold an X; asking for half of them leaves room for how curses chooses to send
  // them.
  EXPECT_GE(std::count(full.begin(), full.end(), 'X'), 1000);
  pty.ClearOutput();

  PutCell(console, 5, 10, 0xC9, 0x1E);  // yellow on blue
  console.Refresh();
  std::string change = pty.SettledOutput();
  EXPECT_NE(change.find("\xE2\x95\x94"), std::string::npos) << "the box corner is not shown as U+2554";
  EXPECT_EQ(change.find('X'), std::string::npos) << "unchanged cells were drawn again";
  // A single cell takes a cursor move, the colours and three bytes of UTF-8. Drawing even one
  // whole row of 80 cells again would break this limit.
  EXPECT_LT(change.size(), 80u);
  EXPECT_NE(change.find("93"), std::string::npos) << "bright yellow foreground missing";
  EXPECT_NE(change.find("44"), std::string::npos) << "blue background missing";
  pty.ClearOutput();

  console.Refresh();
  EXPECT_TRUE(pty.SettledOutput().empty()) << "a refresh without changes wrote to the terminal";
}

TEST(TerminalConsole, SmallTerminalShowsTheNoticeUntilItIsLargeEnough) {
  PseudoTerminal pty(20, 70);
  ASSERT_TRUE(pty.Ok());
  TerminalConsole console("tktest", pty.Slave(), pty.Slave(), "xterm");
  EXPECT_TRUE(console.TooSmall());
  // The notice is there before any Refresh or key read, so the constructor itself has drawn it.
  EXPECT_NE(pty.SettledOutput().find("70x20"), std::string::npos) << "no notice at start";

  pty.SetSize(25, 80);
  raise(SIGWINCH);
  PutCell(console, 1, 1, 'Q', 0x07);
  // Discards the first notice, so that a Q found afterwards can only come from the refresh below.
  pty.ClearOutput();
  console.Refresh();
  EXPECT_FALSE(console.TooSmall());
  EXPECT_NE(pty.SettledOutput().find('Q'), std::string::npos) << "the screen was not drawn after the resize";

  // One column short is enough for the notice to come back, even with all 25 rows there.
  pty.SetSize(25, 79);
  raise(SIGWINCH);
  pty.ClearOutput();
  console.Refresh();
  EXPECT_TRUE(console.TooSmall());
  EXPECT_NE(pty.SettledOutput().find("79x25"), std::string::npos) << "no notice after shrinking";
}

TEST(TerminalConsole, RefusesWhatIsNotATerminal) {
  int files[2];
  ASSERT_EQ(pipe(files), 0);
  try {
    TerminalConsole console("tktest", files[0], files[1], "xterm");
    ADD_FAILURE() << "a pipe was taken for a terminal";
  } catch (const ProgramEnd& end) {
    EXPECT_NE(end.exitStatus, 0);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the program name.
    EXPECT_EQ(end.message.rfind("tktest: ", 0), 0u) << end.message;
  }
  close(files[0]);
  close(files[1]);
  PseudoTerminal pty(25, 80);
  try {
    TerminalConsole console("tktest", pty.Slave(), pty.Slave(), "no-such-terminal-type");
    ADD_FAILURE() << "an unknown terminal type was accepted";
  } catch (const ProgramEnd& end) {
    EXPECT_NE(end.message.find("no-such-terminal-type"), std::string::npos) << end.message;
  }
  // A type that cannot place the cursor could show no screen at all.
  try {
    TerminalConsole console("tktest", pty.Slave(), pty.Slave(), "dumb");
    ADD_FAILURE() << "a terminal that cannot place the cursor was accepted";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.message.rfind("tktest: terminal type \"dumb\" cannot place the cursor", 0), 0u) << end.message;
  }
  // The failed attempts left nothing behind: a console can be opened again.
  TerminalConsole console("tktest", pty.Slave(), pty.Slave(), "xterm");
  EXPECT_FALSE(console.TooSmall());
}

}  // namespace
}  // namespace tk
