// One counter station that picks tickets up, as a separate process for the multi-station
// tests: it starts as the counter does on a shop directory (station from TK_STATION), then
// takes one command per input line and answers with one line.
//
// Commands:
//   customer CODE     finds the customer of a code and takes its lock; "found" or "refused"
//   list              the customer's open tickets into the list; "listed N"
//   location LOC      the first 14 open tickets at a location into the list; "listed N"
//   commit MODE       every row marked cash and closed by CommitPickUps(MODE); "closed C
//                     skipped S", S the tickets reported as closed meanwhile
//   exit
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "counter/customer_look_up.h"
#include "counter/pick_up.h"
#include "counter/ticket_lists.h"
#include "data/data_files.h"
#include "data/program_context.h"
#include "data/ticket_record.h"
#include "platform/headless_console.h"
#include "platform/key_texts.h"
#include "platform/program_end.h"
#include "platform/seam_set.h"
#include "shell/start_up.h"
#include "stations/station_helper_main.h"

namespace {

// Esc keys queued for the reports a commit may show; each report takes one.
constexpr int kReportKeys = 100;

std::string Commit(tk::Context& ctx, tk::HeadlessConsole& console, int mode) {
  tk::TicketListState& l = ctx.ticketList;
  for (int r = 1; r <= l.TicketCount; ++r) l.TicketList[r][tk::ListMark] = tk::kCashMark;
  const int before = console.KeysLeft();
  for (int i = 0; i < kReportKeys; ++i) console.PushKeys({tk::kEsc});
  tk::TransactionState& x = ctx.transaction;
  x.AmountTendered = tk::Decimal();
  x.ChangeGiven = tk::Decimal();
  x.PayMethod = "1";
  x.PayReference.clear();
  l.ListCursor = 1;
  tk::CommitPickUps(ctx, mode);
  const int skipped = kReportKeys - (console.KeysLeft() - before);
  return "closed " + std::to_string(l.TicketCount - skipped) + " skipped " + std::to_string(skipped);
}

std::string Run(tk::Context& ctx, tk::HeadlessConsole& console, const std::string& line, bool& done) {
  std::istringstream in(line);
  std::string command;
  in >> command;
  if (command == "customer") {
    std::string code;
    in >> code;
    console.PushKeys({tk::kEsc});  // for the refusal's message
    bool found = false;
    tk::FindCustomer(ctx, code, false, found, true);
    return found ? "found" : "refused";
  }
  if (command == "list") {
    tk::ReadCustomer(ctx, ctx.customerLookUp.CurrentCustomerRecord);
    tk::CollectCustomerTickets(ctx, tk::kOpenTicketStatus);
    return "listed " + std::to_string(ctx.ticketList.TicketCount);
  }
  if (command == "location") {
    std::string location, start = "1";
    in >> location;
    ctx.ticketList.TicketList.assign(16, tk::TicketListRow{});
    tk::ListTicketRange(ctx, tk::kOpenTicketStatus, 2, location, start);
    return "listed " + std::to_string(ctx.ticketList.TicketCount);
  }
  if (command == "commit") {
    int mode = 1;
    in >> mode;
    return Commit(ctx, console, mode);
  }
  if (command == "exit") {
    done = true;
    return "bye";
  }
  return "unknown " + command;
}

}  // namespace

int main(int argc, char** argv) {
  auto owned = std::make_unique<tk::HeadlessConsole>();
  tk::HeadlessConsole& console = *owned;
  return tk::RunStationHelper(
      argc, argv, std::move(owned),
      [](tk::Context& ctx) {
        ctx.shell.OperatorId = 1;
        ctx.shell.ScreenTitle = "PICK-UP TICKETS";
        ctx.shell.ActivityCode = 2;
      },
      [&console](tk::Context& ctx, const std::string& line, bool& done) { return Run(ctx, console, line, done); });
}
