// Whether a terminal type has a usable description, checked before curses takes the terminal
// (kept apart from the console because the terminfo header defines many short macro names).
#pragma once

namespace tk {

// True when the description of the type (null: $TERM) loads for the terminal on fd.
bool TerminalTypeKnown(const char* type, int fd);

}  // namespace tk
