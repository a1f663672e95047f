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
  // Rows of the last screen printed on the terminal once it is given back (0: none), in
  // place of the message, for an end whose message was drawn on the screen: the rows keep
  // their columns and stay readable after the program.
  int firstKeptRow = 0;
  int lastKeptRow = 0;
};

// Kept rows of an end whose screen is its message.
constexpr int kFirstScreenRow = 1;
constexpr int kLastScreenRow = 25;

}  // namespace tk
