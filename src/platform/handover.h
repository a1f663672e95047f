// Program hand-over: once a program has closed its files it gives the terminal back and
// starts the next program in its own place, the way the DOS programs chained to each other.
#pragma once
#include <string>

#include "platform/host_settings.h"

namespace tk {

class Console;
struct ProgramEnd;

// Exit status when the next program cannot be found, and when it is there but cannot run.
constexpr int kProgramNotFound = 127;
constexpr int kProgramNotRunnable = 126;

// Directory programs are started from: host setting "programs", else the running executable's.
std::string ProgramDirectory(const HostSettings& settings);
// Path of the executable file for a program name, matched case-insensitively (an exact match
// first), also as name + ".sh"; looked for in programDirectory, then in each directory of
// pathList (a PATH value). Empty when there is none.
std::string FindProgram(const std::string& name, const std::string& programDirectory, const std::string& pathList);
// Replaces this process with the program, with commandLine as its single argument when it is
// not empty. Returns only when that failed, after saying why on stderr: the exit status to use.
int StartProgram(const std::string& caller, const std::string& name, const std::string& commandLine,
                 const std::string& programDirectory, const std::string& pathList);
// Ends a program after main has caught its ProgramEnd and closed the files: gives the terminal
// back, prints the message on stderr and starts the next program if one is named.
// Returns the exit status for main when this process is not replaced.
int FinishProgram(const std::string& caller, const ProgramEnd& end, Console* console, const HostSettings& settings);

}  // namespace tk
