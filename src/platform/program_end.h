// How a program ends: a fatal message, a clean stop or a hand-over to the next program.
// Thrown from anywhere, caught only in main, which closes files and restores the terminal.
#pragma once
#include <string>

namespace tk {

struct ProgramEnd {
  int exitStatus = 0;          // process exit status when no program follows
  std::string message;         // printed on the restored terminal (may be empty)
  std::string nextProgram;     // program to hand over to (empty: just end)
  std::string commandLine;     // text handed to the next program as its command line
};

}  // namespace tk
