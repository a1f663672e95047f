// The console seam: the 80x25 cell screen ("video memory") and the keyboard.
// The terminal backend draws it with ncursesw; the headless console serves tests.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace tk {

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
constexpr int kVideoBytes = kScreenRows * kScreenColumns * 2;

// Character and attribute bytes, row after row, 160 bytes a row, as PC video memory.
using VideoMemory = std::array<uint8_t, kVideoBytes>;

class Console {
 public:
  virtual ~Console() = default;
  // The cell screen the screen library writes into.
  VideoMemory& Video() { return video_; }
  // Cursor position, 1-based; shown where the next key is awaited.
  void SetCursor(int row, int column) { cursorRow_ = row; cursorColumn_ = column; }
  int CursorRow() const { return cursorRow_; }
  int CursorColumn() const { return cursorColumn_; }
  // Scan-line cursor shape; 14,14 is the thin menu cursor, 12,13 the normal one.
  virtual void SetCursorShape(int startLine, int endLine) { cursorStart_ = startLine; cursorEnd_ = endLine; }
  // Blocks until a key arrives, after showing the screen. Ordinary keys give their
  // decimal code ("27", "13"); extended keys "0" + scan code ("072" up arrow).
  virtual std::string ReadKey() = 0;
  // As ReadKey, but gives up after about the given milliseconds: empty when no key came.
  // (A console without a clock of its own waits for the key.)
  virtual std::string ReadKeyWithin(int milliseconds) {
    (void)milliseconds;
    return ReadKey();
  }
  // Waits until a key arrives or a device descriptor polls ready (bytes or hang-up), after
  // showing the screen: true with the key text when a key came, false when the device is
  // ready. A console that cannot watch a descriptor waits for a key alone.
  virtual bool WaitForKeyOr(int descriptor, std::string& key) {
    (void)descriptor;
    key = ReadKey();
    return true;
  }
  // Sounds the bell.
  virtual void Beep() = 0;
  // Shows the screen now (the terminal backend also does it before every key read).
  virtual void Refresh() {}
  // Gives the terminal back (before a hand-over or at the end).
  virtual void Restore() {}

 protected:
  Console() { video_.fill(0); for (size_t i = 0; i < video_.size(); i += 2) video_[i] = ' '; }
  VideoMemory video_;
  int cursorRow_ = 1, cursorColumn_ = 1;
  int cursorStart_ = 12, cursorEnd_ = 13;
};

}  // namespace tk
