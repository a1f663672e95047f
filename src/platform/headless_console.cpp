// Headless console: scripted keys and a readable screen for flow tests.
#include "platform/headless_console.h"

#include <poll.h>

#include <cerrno>

#include "platform/cp437.h"
#include "platform/key_texts.h"
#include "platform/program_end.h"

namespace tk {

namespace {

// How long a test's device may stay silent once the key script is used up.
constexpr int kDeviceWaitLimitMs = 60000;

// Any poll result above 0 counts as ready, including a hang-up or error on the descriptor. A
// negative descriptor means no device and returns at once without waiting.
bool DeviceReady(int descriptor, int waitMs) {
  if (descriptor < 0) return false;
  struct pollfd device = {descriptor, POLLIN, 0};
  int ready;
  do {
    ready = poll(&device, 1, waitMs);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

}  // namespace

void HeadlessConsole::PushKeys(std::initializer_list<std::string> keys) {
  for (const auto& key : keys) keys_.push_back({key, {}});
}

void HeadlessConsole::Type(const std::string& text) {
  // Taken as unsigned so that bytes above 127 give positive codes: 'A' queues "65", byte 0x81
  // queues "129".
  for (unsigned char c : text) keys_.push_back({std::to_string(c), {}});
}

void HeadlessConsole::TypeUtf8(const std::string& utf8) {
  for (size_t at = 0; at < utf8.size();) {
    char32_t character = 0;
    size_t length = 1;
    // A byte that is not UTF-8 counts as a character the code page lacks.
    keys_.push_back({DecodeUtf8(utf8, at, character, length) ? CharacterKeyText(character) : kCharacterNotInCodePage, {}});
    at += length;
  }
}

void HeadlessConsole::PushWaitWithoutKey(std::function<void()> meanwhile) {
  // The empty key is what tells Next that this entry is a wait.
  keys_.push_back({"", std::move(meanwhile)});
}

std::string HeadlessConsole::Next(bool mayGiveUp) {
  for (;;) {
    if (keys_.empty()) throw ProgramEnd{99, "key script used up", "", ""};
    // Taken off the queue before meanwhile runs, so that the callback can itself queue or drop
    // keys without disturbing this entry.
    Scripted next = std::move(keys_.front());
    keys_.pop_front();
    if (!next.key.empty()) {
      ++keysRead_;
      return next.key;
    }
    if (next.meanwhile) next.meanwhile();
    // A blocking read instead loops on to the next entry, after running the wait's callback.
    if (mayGiveUp) return "";
  }
}

std::string HeadlessConsole::ReadKey() { return Next(false); }

std::string HeadlessConsole::ReadKeyWithin(int milliseconds) {
  // Only recorded for LastWait; no real time passes, so tests of timeouts run at once.
  lastWait_ = milliseconds;
  return Next(true);
}

bool HeadlessConsole::WaitForKeyOr(int descriptor, std::string& key) {
  if (DeviceReady(descriptor, 0)) return false;
  if (!keys_.empty()) {
    // If only waits are queued, ReadKey runs them all and then ends the program as for a used-up
    // script.
    key = ReadKey();
    return true;
  }
  if (DeviceReady(descriptor, kDeviceWaitLimitMs)) return false;
  throw ProgramEnd{99, "key script used up while waiting for a device", "", ""};
}

std::string HeadlessConsole::Text(int row, int column, int length) const {
  std::string text;
  // Stops at the right edge, so the text can be shorter than length. Cells are two bytes,
  // character then attribute, and rows and columns count from 1: with 80 columns, row 2 column 3
  // starts at (80 + 2) * 2 = 164. The bytes are returned as stored, without conversion to UTF-8.
  for (int c = column; c < column + length && c <= kScreenColumns; ++c)
    text += static_cast<char>(video_[((row - 1) * kScreenColumns + (c - 1)) * 2]);
  return text;
}

std::string HeadlessConsole::Row(int row) const { return Text(row, 1, kScreenColumns); }

uint8_t HeadlessConsole::Attribute(int row, int column) const {
  // The attribute follows its character: 165 for row 2 column 3.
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
