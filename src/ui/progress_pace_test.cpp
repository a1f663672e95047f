// Tests of progress pacing: shown at once the first time, then again only once the interval
// has passed on the steady clock since it last was.
#include "ui/progress_pace.h"

#include <gtest/gtest.h>

#include "flow/test_context.h"

namespace tk {
namespace {

// A steady clock that moves only when the test moves it.
class SteadyAt : public FixedClock {
 public:
  SteadyAt() : FixedClock(ClockReading{2026, 12, 22, 9, 30, 0}) {}
  long long SteadyMilliseconds() override { return ms; }
  long long ms = 5000;
};

// Counts the times the screen is put on the terminal.
class CountingConsole : public HeadlessConsole {
 public:
  void Refresh() override { ++refreshes; }
  int refreshes = 0;
};

TEST(ProgressPace, IsDueAtOnceThenOncePerInterval) {
  TestContext shop;
  SteadyAt clock;
  CountingConsole terminal;
  shop.ctx.os.clock = &clock;
  shop.ctx.os.console = &terminal;
  ProgressPace pace(shop.ctx);
  struct Step {
    long long advance;  // ms moved before asking
    bool due;
  };
  const Step kSteps[] = {
      {0, true},                        // the first time
      {0, false},                       // at once again
      {kProgressIntervalMs - 1, false},  // not quite the interval
      {1, true},                        // the interval since it was shown
      {kProgressIntervalMs * 10, true},  // long after
  };
  int shown = 0;
  for (const Step& s : kSteps) {
    clock.ms += s.advance;
    SCOPED_TRACE(clock.ms);
    EXPECT_EQ(pace.Due(), s.due);
    if (s.due) {
      pace.Show();
      ++shown;
    }
  }
  EXPECT_EQ(terminal.refreshes, shown);
}

}  // namespace
}  // namespace tk
