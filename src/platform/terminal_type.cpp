// Terminal type check through terminfo. Curses itself is not asked: a failed newterm leaves
// memory behind, a failed setupterm does not.
#include "platform/terminal_type.h"

#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>

namespace tk {

TerminalTypeFit CheckTerminalType(const char* type, int fd) {
  int error = 0;
  if (setupterm(type, fd, &error) != OK) return TerminalTypeFit::kUnknown;
  const char* cursorAddress = tigetstr("cup");
  bool moves = cursorAddress != nullptr && cursorAddress != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  return moves ? TerminalTypeFit::kUsable : TerminalTypeFit::kNoCursorMoves;
}

}  // namespace tk
