// --help and --version for the programs, which otherwise start without arguments.
#include "context/program_info.h"

#include <cstdio>
#include <cstring>

namespace tk {

// Decides from argv[1] alone whether the program starts: with no argument it returns false, and
// with one it prints to standard output and returns true, leaving the exit status for the caller
// in exitStatus.
bool HandleInfoArguments(int argc, char** argv, const std::string& program, const std::string& summary,
                         int& exitStatus) {
  exitStatus = 0;
  if (argc < 2) return false;
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s %s\n", program.c_str(), TK_VERSION);
    return true;
  }
  std::printf(
      "%s - %s\n\n"
      "Usage: %s          (no arguments: start in the current directory, the shop directory)\n"
      "       %s --help   show this text\n"
      "       %s --version\n\n"
      "Environment:\n"
      "  TK_STATION  this terminal's connection number (decimal; default 1), used when Ob5.Mas exists\n"
      "  TK_NOW      fixed date and time \"YYYY-MM-DD HH:MM\" instead of the system clock (years 1986-2079)\n"
      "Host settings: tkhost.cfg in the shop directory (see docs/host-settings.md).\n",
      program.c_str(), summary.c_str(), program.c_str(), program.c_str(), program.c_str());
  // The help text is already printed by now, whatever the argument was; "--help" keeps the 0 set
  // on entry, while a mistyped "--hlep" gives 2.
  if (std::strcmp(argv[1], "--help") != 0) exitStatus = 2;
  return true;
}

}  // namespace tk
