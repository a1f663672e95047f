// A program's run: real seams, the body, and the hand-over at its end.
#include "context/program_run.h"

#include <cstdio>
#include <memory>

#include "context/program_context.h"
#include "platform/handover.h"
#include "platform/program_end.h"
#include "platform/seam_set.h"
#include "platform/terminal_console.h"

namespace tk {

int RunProgram(const std::string& programName, const std::function<void(Context&)>& body,
               const std::function<void(Context&)>& closeFiles) {
  std::string shop = CurrentDirectory();
  std::unique_ptr<SeamSet> seams;
  try {
    // This terminal session's settings are checked before the terminal is taken, so a
    // wrong one is a line on the shell's screen.
    const int connection = ConnectionNumberFromEnvironment();
    std::unique_ptr<Clock> clock = MakeClockFromEnvironment();
    seams = MakeSeams(shop, std::make_unique<TerminalConsole>(programName), std::move(clock), connection);
  } catch (ProgramEnd& end) {
    if (end.message.rfind(programName + ": ", 0) != 0) end.message = programName + ": " + end.message;
    return FinishProgram(programName, end, nullptr, LoadHostSettings(shop));
  }
  Context ctx;
  AttachSeams(ctx, *seams);
  ProgramEnd end{0, "", "", ""};
  try {
    body(ctx);
  } catch (const ProgramEnd& thrown) {
    end = thrown;
  }
  try {
    closeFiles(ctx);
  } catch (const ProgramEnd&) {
    // Closing never stops the hand-over.
  }
  CloseAllDataFiles(ctx);
  seams->kit->CloseAll();
  return FinishProgram(programName, end, seams->console.get(), seams->settings);
}

}  // namespace tk
