// Headless console for tests: keys come from a script, the screen is read back as text.
#pragma once
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/console.h"

namespace tk {

class HeadlessConsole : public Console {
 public:
  // Queues key texts as the backend would produce them ("27", "13", "072").
  void PushKeys(std::initializer_list<std::string> keys);
  // Queues the keys of typed text: each character as its decimal code.
  void Type(const std::string& text);
  // Queues the keys of text typed at a UTF-8 terminal: each character as the terminal
  // backend gives it (its CP437 code, or the key of a character the code page lacks).
  void TypeUtf8(const std::string& utf8);
  // Queues a wait that ends without a key, for a key read that gives up (ReadKeyWithin);
  // meanwhile runs (the test moves its clock on, say).
  void PushWaitWithoutKey(std::function<void()> meanwhile = {});
  // Forgets the keys and waits still queued.
  void DropKeys() { keys_.clear(); }
  // Next scripted key; when the script is used up the program ends (status 99). A blocking
  // read passes scripted waits by.
  std::string ReadKey() override;
  // Next scripted key, or empty for a scripted wait without a key.
  std::string ReadKeyWithin(int milliseconds) override;
  // Milliseconds the last read that could give up was to wait; -1 before any.
  int LastWait() const { return lastWait_; }
  // A device already ready goes before a scripted key; with no key left the device is
  // waited for (up to a generous limit, then the program ends as at the end of the script).
  bool WaitForKeyOr(int descriptor, std::string& key) override;
  void Beep() override { ++beeps_; }
  int Beeps() const { return beeps_; }
  int KeysLeft() const { return static_cast<int>(keys_.size()); }
  int KeysRead() const { return keysRead_; }
  // Text of a row (1-25), 80 bytes; or part of it from column for length.
  std::string Row(int row) const;
  std::string Text(int row, int column, int length) const;
  // Attribute byte of a cell.
  uint8_t Attribute(int row, int column) const;
  // The whole screen, 25 lines of 80 bytes joined by newlines.
  std::string Dump() const;
  int CursorStart() const { return cursorStart_; }

 private:
  struct Scripted {
    std::string key;                   // empty: a wait without a key
    std::function<void()> meanwhile;
  };
  std::string Next(bool mayGiveUp);
  std::deque<Scripted> keys_;
  int lastWait_ = -1;
  int beeps_ = 0;
  int keysRead_ = 0;
};

}  // namespace tk
