// Wiring a program's context to its seams.
#include "context/program_context.h"

#include "platform/seam_set.h"

namespace tk {

// Lends the context raw pointers to objects the seam set keeps owning; the openPrinter callback
// also holds the set by reference, so the set must outlive the context's use of them.
void AttachSeams(Context& ctx, SeamSet& seams) {
  ctx.os.console = seams.console.get();
  ctx.os.clock = seams.clock.get();
  ctx.os.files = seams.files.get();
  ctx.os.network = seams.network.get();
  ctx.os.kit = seams.kit.get();
  ctx.os.printer = seams.printer.get();
  ctx.os.openPrinter = [&seams](int station) { return seams.OpenPrinter(station); };
  ctx.os.serial = seams.serial.get();
  ctx.os.sort = seams.sort.get();
}

}  // namespace tk
