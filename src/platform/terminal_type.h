// Whether a terminal type has a usable description, checked before curses takes the terminal
// (kept apart from the console because the terminfo header defines many short macro names).
#pragma once

namespace tk {

enum class TerminalTypeFit {
  kUsable,
  kUnknown,        // no description of the type loads
  kNoCursorMoves,  // the type cannot place the cursor (such as "dumb"): no screen can be drawn
};

// How the description of the type (null: $TERM) fits a screen program on the terminal on fd.
TerminalTypeFit CheckTerminalType(const char* type, int fd);

}  // namespace tk
