// Running an owner's command with data on its standard input: the command line comes from
// the host settings and goes to /bin/sh as it stands; what the command is given to work on
// goes only to its standard input, never onto a command line.
#pragma once
#include <string>

namespace tk {

// Runs commandLine with /bin/sh -c in directory, with input as its whole standard input
// (then its end), its output and errors on this program's own, and waits for it to end.
// True when it ended with status 0; otherwise false with how it ended in error ("ended
// with status 3", "was stopped by signal 9", "cannot be started: ..."). A command that
// stops reading its input early is not an error by itself: its status decides.
bool RunCommandWithInput(const std::string& commandLine, const std::string& directory, const std::string& input,
                         std::string& error);

}  // namespace tk
