// One counter station that picks tickets up, as a separate process for the multi-station
// tests: it starts as the counter does on a shop directory (station from TK_STATION), then
// takes one command per input line and answers with one line.
//
// Commands:
//   customer CODE     finds the customer of a code and takes its lock; "found" or "refused"
//   list              the customer's open tickets into the list; "listed N"
//   location LOC      the first 14 open tickets at a location into the list; "listed N"
//   commit MODE [T]   every row marked cash and closed by CommitPickUps(MODE), T tendered
//                     for their balances (0 when not given); "closed C skipped S", S the
//                     tickets reported as closed meanwhile, followed by " told " and the
//                     message of the money handed back when there was one
//   bylocation LOC    the location pick-up of the counter for LOC: every open ticket there
//                     of a customer on file picked up (cash or billed by the customer's
//                     type), unless its customer is served elsewhere; "done"
//   exit
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "context/program_context.h"
#include "counter/customer_look_up.h"
#include "counter/pick_up.h"
#include "counter/ticket_lists.h"
#include "data/ticket_record.h"
#include "platform/headless_console.h"
#include "platform/key_texts.h"
#include "platform/program_end.h"
#include "platform/seam_set.h"
#include "shell/start_up.h"
#include "station/data_files.h"
#include "stations/station_helper_main.h"
#include "text/text_justify.h"

namespace {

// Esc keys queued for the messages a commit may show; each message takes one, and what it
// said is kept.
constexpr int kReportKeys = 100;

std::string Commit(tk::Context& ctx, tk::HeadlessConsole& console, int mode, const tk::Decimal& tendered) {
  tk::TicketListState& l = ctx.ticketList;
  tk::Decimal due;
  for (int r = 1; r <= l.TicketCount; ++r) {
    l.TicketList[r][tk::ListMark] = tk::kCashMark;
    due += tk::Decimal::ValueOf(l.TicketList[r][tk::ListBalance]);
  }
  std::vector<std::string> shown;
  console.DropKeys();  // keys left by earlier commands
  for (int i = 0; i < kReportKeys; ++i) {
    console.PushWaitWithoutKey([&] { shown.push_back(tk::Trim(console.Row(22))); });
    console.PushKeys({tk::kEsc});
  }
  tk::TransactionState& x = ctx.transaction;
  x.AmountTendered = tendered;
  x.ChangeGiven = tendered.IsZero() ? tk::Decimal() : tendered - due;
  x.PayMethod = "1";
  x.PayReference.clear();
  l.ListCursor = 1;
  tk::CommitPickUps(ctx, mode);
  console.DropKeys();  // the keys no message took, and their waits
  int skipped = 0;
  std::string told;
  for (const std::string& message : shown) {
    if (message.find("Already Closed") != std::string::npos) ++skipped;
    if (message.find("Tickets Not Picked Up") != std::string::npos) told = message;
  }
  std::string reply = "closed " + std::to_string(l.TicketCount - skipped) + " skipped " + std::to_string(skipped);
  if (!told.empty()) reply += " told " + told;
  return reply;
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
    std::string tendered;
    in >> mode >> tendered;
    return Commit(ctx, console, mode, tk::Decimal::ValueOf(tendered));
  }
  if (command == "bylocation") {
    std::string location;
    in >> location;
    // The location, "Y" to the page, then Esc at every message and prompt until it ends.
    console.DropKeys();
    console.PushKeys({location, tk::kCr, "Y"});
    for (int i = 0; i < kReportKeys; ++i) console.PushKeys({tk::kEsc});
    tk::PickUpByLocation(ctx);
    console.DropKeys();
    return "done";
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
