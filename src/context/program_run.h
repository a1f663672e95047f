// Running one of the programs: its seams over the current (shop) directory, its context,
// its body, and its end (files closed, terminal given back, next program started).
#pragma once
#include <functional>
#include <string>

namespace tk {

struct Context;

// Runs body until the program ends; closeFiles runs before the terminal is given back.
// Returns the process exit status (when no next program replaces the process).
int RunProgram(const std::string& programName, const std::function<void(Context&)>& body,
               const std::function<void(Context&)>& closeFiles);

}  // namespace tk
