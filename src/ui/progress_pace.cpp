// Progress pacing over the clock seam's steady milliseconds.
#include "ui/progress_pace.h"

#include "ui/ui_layer.h"

namespace tk {

bool ProgressPace::Due() {
  if (!shown_) return true;
  return !ctx_.os.clock || ctx_.os.clock->SteadyMilliseconds() - lastShown_ >= kProgressIntervalMs;
}

void ProgressPace::Show() {
  if (ctx_.os.console) ctx_.os.console->Refresh();
  shown_ = true;
  if (ctx_.os.clock) lastShown_ = ctx_.os.clock->SteadyMilliseconds();
}

}  // namespace tk
