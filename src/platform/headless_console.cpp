// Headless console: scripted keys and a readable screen for flow tests.
#include "platform/headless_console.h"

#include "platform/program_end.h"

namespace tk {

void HeadlessConsole::PushKeys(std::initializer_list<std::string> keys) {
  for (const auto& key : keys) keys_.push_back({key, {}});
}

void HeadlessConsole::Type(const std::string& text) {
  for (unsigned char c : text) keys_.push_back({std::to_string(c), {}});
}

void HeadlessConsole::PushWaitWithoutKey(std::function<void()> meanwhile) {
  keys_.push_back({"", std::move(meanwhile)});
}

std::string HeadlessConsole::Next(bool mayGiveUp) {
  for (;;) {
    if (keys_.empty()) throw ProgramEnd{99, "key script used up", "", ""};
    Scripted next = std::move(keys_.front());
    keys_.pop_front();
    if (!next.key.empty()) {
      ++keysRead_;
      return next.key;
    }
    if (next.meanwhile) next.meanwhile();
    if (mayGiveUp) return "";
  }
}

std::string HeadlessConsole::ReadKey() { return Next(false); }

std::string HeadlessConsole::ReadKeyWithin(int milliseconds) {
  lastWait_ = milliseconds;
  return Next(true);
}

std::string HeadlessConsole::Text(int row, int column, int length) const {
  std::string text;
  for (int c = column; c < column + length && c <= kScreenColumns; ++c)
    text += static_cast<char>(video_[((row - 1) * kScreenColumns + (c - 1)) * 2]);
  return text;
}

std::string HeadlessConsole::Row(int row) const { return Text(row, 1, kScreenColumns); }

uint8_t HeadlessConsole::Attribute(int row, int column) const {
  return video_[((row - 1) * kScreenColumns + (column - 1)) * 2 + 1];
}

std::string HeadlessConsole::Dump() const {
  std::string all;
  for (int r = 1; r <= kScreenRows; ++r) {
    all += Row(r);
    if (r < kScreenRows) all += '\n';
  }
  return all;
}

}  // namespace tk
