// A station process for the test of a station starting while the journal update begins:
// either the journal update, stopped at a chosen moment of its run, or the counter's
// start-up. The station number comes from TK_STATION; every message is answered with Esc.
//   journal_start_helper <shop> update <MMDDYY> <NAME>
//       the update of the cut-off date; at its first file operation on a file whose name
//       holds NAME it says "paused" and goes on at the next input line; "next PROGRAM" at
//       its end
//   journal_start_helper <shop> counter
//       the counter's start-up: "ended MESSAGE" when the program ends in it, otherwise
//       "master open N" with the keys of ticket index 1 counted, or "master not open: " and
//       the message bar
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "context/program_context.h"
#include "data/index_layer.h"
#include "data/ticket_record.h"
#include "journal/journal_update.h"
#include "platform/clock.h"
#include "platform/durable_files.h"
#include "platform/headless_console.h"
#include "platform/network_shell.h"
#include "platform/program_end.h"
#include "platform/seam_set.h"
#include "shell/start_up.h"
#include "station/data_files.h"
#include "text/text_justify.h"

namespace {

std::string pauseAt;
bool paused = false;

void PauseAtFirstOperationOn(const char*, const std::string& path) {
  if (paused || path.substr(path.find_last_of('/') + 1).find(pauseAt) == std::string::npos) return;
  paused = true;
  std::cout << "paused" << std::endl;
  std::string line;
  std::getline(std::cin, line);
}

std::unique_ptr<tk::SeamSet> Seams(const std::string& shop, std::unique_ptr<tk::HeadlessConsole> console) {
  for (int i = 0; i < 8; ++i) console->PushKeys({"27"});
  return tk::MakeSeams(shop, std::move(console),
                       std::make_unique<tk::FixedClock>(tk::ClockReading{2026, 12, 22, 9, 30, 0}),
                       tk::ConnectionNumberFromEnvironment());
}

int Update(const std::string& shop, const std::string& cutOff, const std::string& name) {
  auto console = std::make_unique<tk::HeadlessConsole>();
  console->Type(cutOff + "+");
  auto seams = Seams(shop, std::move(console));
  tk::Context ctx;
  tk::AttachSeams(ctx, *seams);
  pauseAt = name;
  tk::SetFileOperationHook(PauseAtFirstOperationOn);
  std::string next;
  try {
    tk::JournalUpdateStartUp(ctx);
    tk::RunJournalUpdate(ctx);
  } catch (const tk::ProgramEnd& end) {
    next = end.nextProgram.empty() ? "none (" + end.message + ")" : end.nextProgram;
  }
  tk::SetFileOperationHook(nullptr);
  tk::CloseJournalUpdateFiles(ctx);
  std::cout << "next " << next << std::endl;
  return 0;
}

int Counter(const std::string& shop) {
  auto console = std::make_unique<tk::HeadlessConsole>();
  tk::HeadlessConsole* screen = console.get();
  auto seams = Seams(shop, std::move(console));
  tk::Context ctx;
  tk::AttachSeams(ctx, *seams);
  try {
    tk::StartUp(ctx);
  } catch (const tk::ProgramEnd& end) {
    std::cout << "ended " << end.message << std::endl;
    return 1;
  }
  int keys = 0;
  if (tk::DataFile(ctx, tk::kTicketMasterFile)) {
    ctx.index.IndexKeyNumber = "1";
    for (tk::KeyedCommand(ctx, "G", tk::kTicketMasterFile, ""); ctx.index.IndexStatus == 0;
         tk::FileCommand(ctx, "N", tk::kTicketMasterFile))
      ++keys;
  }
  if (ctx.index.IndexStatus == tk::index_code::kGetMiss || ctx.index.IndexStatus == tk::index_code::kEndOfIndex)
    std::cout << "master open " << keys << std::endl;
  else
    std::cout << "master not open: " << tk::Trim(screen->Row(22)) << std::endl;
  tk::CloseFiles(ctx);
  tk::CloseAllDataFiles(ctx);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[2] : "";
  if (mode == "update" && argc == 5) return Update(argv[1], argv[3], argv[4]);
  if (mode == "counter" && argc == 3) return Counter(argv[1]);
  std::fprintf(stderr,
               "usage: %s <shop> update <MMDDYY> <NAME>\n"
               "       %s <shop> counter\n",
               argv[0], argv[0]);
  return 2;
}
