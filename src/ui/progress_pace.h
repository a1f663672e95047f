// Progress of a long step (a pass over the ticket master, a print) put on the terminal as the
// step goes, at most a few times a second: a slow printer or file server shows where the
// step is, and the drawing never slows the step down.
#pragma once

namespace tk {

struct UiLayer;

// Least time between two showings of progress.
constexpr long long kProgressIntervalMs = 250;

class ProgressPace {
 public:
  explicit ProgressPace(UiLayer& ctx) : ctx_(ctx) {}
  // Whether progress is to be shown now: the first time asked, then once the interval has
  // passed since it last was. The caller draws it and calls Show.
  bool Due();
  // Puts the screen on the terminal now.
  void Show();

 private:
  UiLayer& ctx_;
  bool shown_ = false;
  long long lastShown_ = 0;
};

}  // namespace tk
