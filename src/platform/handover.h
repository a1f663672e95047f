// Program hand-over: once a program has closed its files it gives the terminal back and
// starts the next program in its own place, the way the DOS programs chained to each other.
#pragma once
#include <string>

#include "platform/console.h"
#include "platform/host_settings.h"

namespace tk {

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
// Ends a program after main has caught its ProgramEnd and closed the files: draws the last
// screen (so a message put on it just before, such as "Please Stand By..." at a hand-over,
// reaches the terminal), gives the terminal back, prints the end's kept rows of that screen
// or else its message on stderr, and starts the next program if one is named.
// Returns the exit status for main when this process is not replaced.
int FinishProgram(const std::string& caller, const ProgramEnd& end, Console* console, const HostSettings& settings);
// Rows first to last (1-25) of a cell screen as lines of UTF-8 text, each ending in a line
// end, trailing blanks cut and blank rows at either end left out: the leading blanks keep
// each text in its column.
std::string ScreenLines(const VideoMemory& video, int firstRow, int lastRow);

}  // namespace tk
