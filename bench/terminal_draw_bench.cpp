// Benchmark of the terminal console's refresh on a pseudo-terminal: a typical update (one
// typed field, a few cells) against a baseline measured in the same run, a backend that hands
// curses every cell of the screen at each refresh and lets curses find the changes.
//   terminal_draw_bench [refreshes]   (default 3000)
#include <fcntl.h>
#include <unistd.h>

#define NCURSES_NOMACROS 1
#include <curses.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/cp437.h"
#include "platform/terminal_console.h"
#include "pseudo_terminal.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kTargetRatio = 0.5;  // a field update must cost at most half the naive refresh
constexpr int kBlock = 100;           // the two ways alternate in blocks, so drift hits both

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A screen as the counter shows it: title bar, a box, text in several colours.
void FillScreen(tk::VideoMemory& video) {
  for (int cell = 0; cell < tk::kScreenRows * tk::kScreenColumns; ++cell) {
    int row = cell / tk::kScreenColumns;
    video[cell * 2] = static_cast<uint8_t>(row == 0 || row == 21 ? ' ' : 'A' + (cell % 26));
    video[cell * 2 + 1] = static_cast<uint8_t>(row == 0 || row == 21 ? 0x70 : (row % 3 == 0 ? 0x0F : 0x02));
  }
}

// Types one character into an 8-cell field on row 25 (the typed digit changes each time).
void TypeIntoField(tk::VideoMemory& video, int step) {
  for (int i = 0; i < 8; ++i) {
    size_t at = static_cast<size_t>(((24 * tk::kScreenColumns) + 13 + i) * 2);
    video[at] = static_cast<uint8_t>(i <= step % 8 ? '0' + (step + i) % 10 : '_');
    video[at + 1] = 0x0F;
  }
}

// The naive backend: every cell handed to curses at every refresh.
void NaiveRefresh(const tk::VideoMemory& video) {
  for (int row = 0; row < tk::kScreenRows; ++row) {
    for (int column = 0; column < tk::kScreenColumns; ++column) {
      size_t at = static_cast<size_t>((row * tk::kScreenColumns + column) * 2);
      tk::CellLook look = tk::LookOfAttribute(video[at + 1], COLORS);
      attr_t attributes = (look.bold ? A_BOLD : 0) | (look.blink ? A_BLINK : 0);
      wchar_t text[2] = {static_cast<wchar_t>(tk::Cp437ToUnicode(video[at])), 0};
      cchar_t cell;
      setcchar(&cell, text, attributes, 0, nullptr);
      mvwadd_wch(stdscr, row, column, &cell);
    }
  }
  wnoutrefresh(stdscr);
  doupdate();
}

}  // namespace

int main(int argc, char** argv) {
  int refreshes = argc > 1 ? std::atoi(argv[1]) : 3000;
  bench::Terminal terminal;
  if (terminal.slave < 0) {
    std::fprintf(stderr, "terminal_draw_bench: no pseudo-terminal\n");
    return 1;
  }
  Clock::duration console = {}, naive = {}, full = {};
  int step = 0;
  {
    tk::TerminalConsole screen("terminal_draw_bench", terminal.slave, terminal.slave, "xterm-256color");
    FillScreen(screen.Video());
    screen.Refresh();
    tk::VideoMemory naiveVideo = screen.Video();
    NaiveRefresh(naiveVideo);
    for (int done = 0; done < refreshes; done += kBlock) {
      auto start = Clock::now();
      for (int i = 0; i < kBlock; ++i) {
        TypeIntoField(screen.Video(), ++step);
        screen.Refresh();
      }
      console += Clock::now() - start;
      start = Clock::now();
      for (int i = 0; i < kBlock; ++i) {
        TypeIntoField(naiveVideo, ++step);
        NaiveRefresh(naiveVideo);
      }
      naive += Clock::now() - start;
    }
    // For reference: every cell changing at every refresh (a new screen each time).
    auto start = Clock::now();
    for (int i = 0; i < refreshes / 10; ++i) {
      for (size_t at = 0; at < screen.Video().size(); at += 2) screen.Video()[at] = static_cast<uint8_t>('a' + (i + at) % 26);
      screen.Refresh();
    }
    full = Clock::now() - start;
  }
  double perConsole = Ms(console) / refreshes, perNaive = Ms(naive) / refreshes;
  double ratio = perConsole / perNaive;
  std::printf("field update, changed cells only: %.4f ms per refresh\n", perConsole);
  std::printf("field update, every cell to curses (baseline): %.4f ms per refresh\n", perNaive);
  std::printf("whole screen changing: %.4f ms per refresh\n", Ms(full) / (refreshes / 10));
  std::printf("ratio changed-cells / baseline: %.3f (target at most %.2f) %s\n", ratio, kTargetRatio,
              ratio <= kTargetRatio ? "OK" : "SLOWER THAN TARGET");
  return ratio <= kTargetRatio ? 0 : 1;
}
