// The --help and --version texts of the three programs.
#pragma once
#include <string>

namespace tk {

// Prints help or version and returns true when the single argument asks for it;
// an unknown argument prints the help text and sets exitStatus 2.
bool HandleInfoArguments(int argc, char** argv, const std::string& program, const std::string& summary,
                         int& exitStatus);

}  // namespace tk
