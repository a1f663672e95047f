// Shared state of the program's main part: who is signed on, what the counter is doing, and
// today's date, which the journal programs show and a new customer's record takes its month
// from; so it sits with the records, below the context that holds it.
#pragma once
#include <string>

namespace tk {

struct ShellState {
  int OperatorId = 0;
  std::string OperatorInitials;
  std::string ScreenTitle;
  int ActivityCode = 0;   // 0 none, 1 drop-in, 2 pick-up, 3 rack, 4 inquiry, 5 void, 6 prepay,
                          // 7 adjust, 8 cash drawer, 9 reprint, 10 mark-in tags
  bool ClockAvailable = false;
  std::string TodayText;  // MM/DD/YY
};

}  // namespace tk
