// Headless console for tests: keys come from a script, the screen is read back as text.
#pragma once
#include <deque>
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
  // Next scripted key; when the script is used up the program ends (status 99).
  std::string ReadKey() override;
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
  std::deque<std::string> keys_;
  int beeps_ = 0;
  int keysRead_ = 0;
};

}  // namespace tk
