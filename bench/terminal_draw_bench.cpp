// Benchmark of a keystroke at the counter on a pseudo-terminal: the key typed into the
// terminal, read by the terminal console, taken by field input into an 8-character field
// and drawn (the path every keystroke of tkdesk takes), against a baseline measured in the
// same run, a minimal ncurses program on the same terminal that reads the key and updates
// only the field's cell. The two sides alternate in blocks of keystrokes; each run gives a
// ratio, and min / median / max of the runs are shown beside the target.
//   terminal_draw_bench [keystrokes]   (default 3000 a run, 5 runs)
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#define NCURSES_NOMACROS 1
#include <curses.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "context/program_context.h"
#include "measure.h"
#include "platform/clock.h"
#include "platform/terminal_console.h"
#include "pseudo_terminal.h"
#include "ui/field_input.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kTargetRatio = 1.3;  // a keystroke at the counter against the minimal program
constexpr int kRuns = 5;
constexpr int kBlock = 100;  // keystrokes of one side before the other's turn (even: type, rub out)

double Us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// A screen as the counter shows it: title bar, text in several colours, a message bar.
void FillScreen(tk::VideoMemory& video) {
  for (int cell = 0; cell < tk::kScreenRows * tk::kScreenColumns; ++cell) {
    int row = cell / tk::kScreenColumns;
    video[cell * 2] = static_cast<uint8_t>(row == 0 || row == 21 ? ' ' : 'A' + (cell % 26));
    video[cell * 2 + 1] = static_cast<uint8_t>(row == 0 || row == 21 ? 0x70 : (row % 3 == 0 ? 0x0F : 0x02));
  }
}

// Keys typed into the terminal: a digit and Backspace (DEL) in turn, then what ends.
void Type(int master, int keys, const char* end) {
  std::string typed;
  for (int i = 0; i < keys; ++i) typed += i % 2 == 0 ? static_cast<char>('0' + (i / 2) % 10) : '\x7f';
  typed += end;
  for (size_t done = 0; done < typed.size();) {
    ssize_t n = ::write(master, typed.data() + done, typed.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// The counter's side: one field read through field input, the keys ended by Enter.
void CounterKeys(tk::Context& ctx, int master) {
  Type(master, kBlock, "\r");
  tk::InputField(ctx, 14, 25, "A", 8, 0);
}

// The minimal program: each key read, the field's cell on row 24 written, the screen
// brought up to date.
void MinimalKeys(int master, int slave) {
  Type(master, kBlock, "");
  int at = 0;
  for (int i = 0; i < kBlock; ++i) {
    wint_t key = 0;
    while (wget_wch(stdscr, &key) == ERR) {
      struct pollfd wait = {slave, POLLIN, 0};
      poll(&wait, 1, -1);
    }
    if (key == 127 || key == KEY_BACKSPACE) {
      if (at > 0) --at;
      mvwaddch(stdscr, 23, 13 + at, '_');
    } else {
      mvwaddch(stdscr, 23, 13 + at, static_cast<chtype>(key));
      ++at;
    }
    wrefresh(stdscr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int keystrokes = argc > 1 ? std::atoi(argv[1]) : 3000;
  if (keystrokes < kBlock) keystrokes = 3000;
  keystrokes -= keystrokes % kBlock;
  bench::Terminal terminal;
  if (terminal.slave < 0) {
    std::fprintf(stderr, "terminal_draw_bench: no pseudo-terminal\n");
    return 1;
  }
  std::vector<double> counterUs, minimalUs, ratios;
  bool ok = true;
  {
    tk::TerminalConsole screen("terminal_draw_bench", terminal.slave, terminal.slave, "xterm-256color");
    tk::FixedClock clock(tk::ClockReading{2026, 12, 22, 9, 30, 0});
    tk::Context ctx;
    ctx.os.console = &screen;
    ctx.os.clock = &clock;
    FillScreen(screen.Video());
    screen.Refresh();
    for (int run = 0; run < kRuns; ++run) {
      Clock::duration sides[2] = {};
      for (int done = 0, block = 0; done < keystrokes; done += kBlock, ++block) {
        for (int turn = 0; turn < 2; ++turn) {
          const int side = (turn + block + run) % 2;
          auto start = Clock::now();
          if (side == 0) CounterKeys(ctx, terminal.master);
          else MinimalKeys(terminal.master, terminal.slave);
          sides[side] += Clock::now() - start;
          // Each block of the counter ends with the field as typed: one digit, rubbed out.
          if (side == 0) ok = ok && ctx.screen.FieldResult.empty();
        }
      }
      counterUs.push_back(Us(sides[0]) / keystrokes);
      minimalUs.push_back(Us(sides[1]) / keystrokes);
      ratios.push_back(counterUs.back() / minimalUs.back());
    }
  }
  const bench::Spread c = bench::SpreadOf(counterUs), m = bench::SpreadOf(minimalUs), r = bench::SpreadOf(ratios);
  std::printf("keystroke, counter field input on a terminal: min %7.2f us, median %7.2f us, max %7.2f us\n", c.min,
              c.median, c.max);
  std::printf("keystroke, minimal ncurses program (baseline): min %7.2f us, median %7.2f us, max %7.2f us\n", m.min,
              m.median, m.max);
  std::printf("ratio counter / minimal: min %.2f  median %.2f  max %.2f (target at most %.1f at the median) %s%s\n",
              r.min, r.median, r.max, kTargetRatio, r.median <= kTargetRatio ? "met" : "NOT met",
              ok ? "" : "; a field did not read back as typed");
  return ok && r.median <= kTargetRatio ? 0 : 1;
}
