// Shared by the benchmarks that run a program's part in process: the real terminal console
// drawing on a pseudo-terminal (bench/pseudo_terminal.h), its keys from a script.
#pragma once
#include <deque>
#include <string>

#include "platform/program_end.h"
#include "platform/terminal_console.h"

namespace bench {

class ScriptedTerminal : public tk::TerminalConsole {
 public:
  ScriptedTerminal(const char* program, int fd, const std::string& typed)
      : TerminalConsole(program, fd, fd, "xterm-256color") {
    for (unsigned char c : typed) keys_.push_back(std::to_string(c));
  }
  std::string ReadKey() override {
    Refresh();
    if (keys_.empty()) throw tk::ProgramEnd{99, "key script used up", "", ""};
    std::string key = keys_.front();
    keys_.pop_front();
    return key;
  }
  std::string ReadKeyWithin(int) override { return ReadKey(); }
  void Refresh() override {
    ++refreshes;
    TerminalConsole::Refresh();
  }
  int refreshes = 0;

 private:
  std::deque<std::string> keys_;
};

}  // namespace bench
