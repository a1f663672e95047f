// One counter station that posts, as a separate process for the multi-station tests: it
// starts as the counter does on a shop directory (station from TK_STATION), then takes one
// command per input line and answers with one line. While a posting waits for another
// station it writes "waiting" the moment the "Stand By" message reaches the screen.
//
// Commands:
//   post CODE FIRST COUNT   posts COUNT drop-in tickets numbered from FIRST; answers
//                           "posted N waits W shown S": W postings waited, S the most
//                           times one posting showed the message
//   hold | release          enters or leaves the exclusive section without posting
//   exit
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "context/program_context.h"
#include "counter/posting.h"
#include "data/departments.h"
#include "data/ticket_record.h"
#include "platform/headless_console.h"
#include "platform/program_end.h"
#include "platform/seam_set.h"
#include "shell/start_up.h"
#include "station/data_files.h"
#include "station/station.h"
#include "stations/station_helper_main.h"

namespace {

// A headless console that tells the test when the waiting message is put on the screen.
class ReportingConsole : public tk::HeadlessConsole {
 public:
  void Refresh() override {
    if (Row(22).find(tk::kPostingLockedMessage) == std::string::npos) return;
    ++shown;
    std::cout << "waiting" << std::endl;
  }
  int shown = 0;
};

std::string Post(tk::Context& ctx, ReportingConsole& console, std::istringstream& in) {
  std::string code;
  int first = 0, count = 0;
  in >> code >> first >> count;
  int waits = 0, mostShown = 0, posted = 0;
  for (int i = 0; i < count; ++i) {
    tk::ClearTicket(ctx);
    tk::TicketState& t = ctx.ticket;
    t.TicketStatus = tk::kTicketOpen;
    t.TicketNumber = std::to_string(first + i);
    t.CustomerCode = "5550000ST";
    t.NameKey = "STATION   ";
    t.TicketTotal = tk::Decimal::FromInteger(10);
    ctx.transaction.TransactionCode = code;
    tk::Now(ctx);
    console.shown = 0;
    if (tk::PostTransaction(ctx)) ++posted;
    if (console.shown > 0) ++waits;
    if (console.shown > mostShown) mostShown = console.shown;
  }
  return "posted " + std::to_string(posted) + " waits " + std::to_string(waits) + " shown " +
         std::to_string(mostShown);
}

std::string Run(tk::Context& ctx, ReportingConsole& console, const std::string& line, bool& done) {
  std::istringstream in(line);
  std::string command;
  in >> command;
  if (command == "post") return Post(ctx, console, in);
  if (command == "hold") {
    tk::EnterExclusiveSection(ctx, tk::kTicketMasterFile, tk::kDepartmentFile);
    return "held";
  }
  if (command == "release") {
    tk::LeaveExclusiveSection(ctx, tk::kTicketMasterFile, tk::kDepartmentFile);
    return "released";
  }
  if (command == "exit") {
    done = true;
    return "bye";
  }
  return "unknown " + command;
}

}  // namespace

int main(int argc, char** argv) {
  auto owned = std::make_unique<ReportingConsole>();
  ReportingConsole& console = *owned;
  return tk::RunStationHelper(
      argc, argv, std::move(owned), [](tk::Context& ctx) { ctx.shell.OperatorId = 1; },
      [&console](tk::Context& ctx, const std::string& line, bool& done) { return Run(ctx, console, line, done); });
}
