// One counter station of the random-kill test, as a separate process: it starts as the
// counter does on a shop directory (station from TK_STATION), then on "run SEED" serves
// its customer (555000nST, n = 1 + (station - 1) % 4, so two stations share each customer)
// with drop-ins, pick-ups, prepayments, voids, racking by hand at the customer's location
// (Ln) and location pick-ups there (which take no customer lock) chosen at random from
// the seed, one after another, writing "done N KIND" after each one: "run SEED COUNT" does COUNT of them and
// answers "finished", "run SEED" goes on until the process is killed.
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "context/program_context.h"
#include "counter/customer_look_up.h"
#include "counter/pick_up.h"
#include "counter/prepay_void.h"
#include "counter/rack.h"
#include "counter/ticket_lists.h"
#include "counter/ticket_save.h"
#include "data/customer_record.h"
#include "data/ticket_record.h"
#include "platform/headless_console.h"
#include "platform/key_texts.h"
#include "platform/network_shell.h"
#include "platform/program_end.h"
#include "station/data_files.h"
#include "station/station.h"
#include "stations/station_helper_main.h"
#include "text/text_justify.h"

namespace {

// Esc keys queued after each transaction's own keys, for the messages it may show.
constexpr int kMessageKeys = 20;

std::string CustomerDigit() { return std::to_string(1 + (tk::ConnectionNumberFromEnvironment() - 1) % 4); }
std::string CustomerCode() { return "555000" + CustomerDigit() + "ST"; }

// The station's customer found by its code, locked and read; false when it is in use.
bool Serve(tk::Context& ctx, tk::HeadlessConsole& console) {
  console.DropKeys();
  console.PushKeys({tk::kEsc});  // for the message of a customer in use
  bool found = false;
  tk::FindCustomer(ctx, CustomerCode(), false, found, true);
  if (!found) return false;
  tk::ReadCustomer(ctx, ctx.customerLookUp.CurrentCustomerRecord);
  return true;
}

void QueueMessageKeys(tk::HeadlessConsole& console) {
  for (int i = 0; i < kMessageKeys; ++i) console.PushKeys({tk::kEsc});
}

// One pair of pants at 5.95 saved as a drop-in; its record kept when it was saved.
std::string DropIn(tk::Context& ctx, tk::HeadlessConsole& console, std::vector<int>& mine,
                   std::vector<int>& unpaid) {
  if (!Serve(ctx, console)) return "drop-in refused";
  tk::ClearTicket(ctx);
  tk::TicketState& t = ctx.ticket;
  t.ItemTable[1] = {1, 0, 0, 2, 1, 1, 1};
  t.ItemPrice[1] = *tk::Decimal::Parse("5.95");
  t.DiscountRate = tk::Decimal::FromInteger(1);
  t.DueStamp = "12242617";
  ctx.dropIn.Department = 1;
  QueueMessageKeys(console);
  tk::SaveTicket(ctx);
  if (ctx.screen.FieldResult == "ESC") return "drop-in failed";
  mine.push_back(t.CurrentTicketRecord);
  unpaid.push_back(t.CurrentTicketRecord);
  return "drop-in";
}

// Every open ticket of the customer picked up, cash, the exact amount.
std::string PickUp(tk::Context& ctx, tk::HeadlessConsole& console) {
  if (!Serve(ctx, console)) return "pick-up refused";
  tk::CollectCustomerTickets(ctx, tk::kOpenTicketStatus);
  tk::TicketListState& l = ctx.ticketList;
  if (l.TicketCount == 0) return "pick-up none";
  tk::Decimal due;
  for (int r = 1; r <= l.TicketCount; ++r) {
    l.TicketList[r][tk::ListMark] = tk::kCashMark;
    due += tk::Decimal::ValueOf(l.TicketList[r][tk::ListBalance]);
  }
  tk::TransactionState& x = ctx.transaction;
  x.AmountTendered = due;
  x.ChangeGiven = tk::Decimal();
  x.PayMethod = "1";
  x.PayReference.clear();
  l.ListCursor = 1;
  console.DropKeys();
  QueueMessageKeys(console);
  tk::CommitPickUps(ctx, 1);
  return "pick-up " + std::to_string(l.TicketCount);
}

// 1.00 prepaid on the latest ticket this station dropped in and has not prepaid yet (the
// drop-in's prepayment is the ticket's first one: it sets what the ticket holds prepaid).
std::string Prepay(tk::Context& ctx, tk::HeadlessConsole& console, std::vector<int>& unpaid) {
  if (unpaid.empty()) return "prepay none";
  if (!Serve(ctx, console)) return "prepay refused";
  ctx.dropIn.DropInList = {"", std::to_string(unpaid.back())};
  unpaid.pop_back();
  console.DropKeys();
  console.Type("1");
  console.PushKeys({tk::kCr});
  console.Type("1");
  console.PushKeys({tk::kCr, tk::kCr, tk::kPlus});
  QueueMessageKeys(console);
  tk::PrepayTickets(ctx, 1, 1);
  return "prepay";
}

// The drop-in's void of a ticket this station dropped in.
std::string Void(tk::Context& ctx, tk::HeadlessConsole& console, std::vector<int>& mine, std::mt19937& random) {
  if (mine.empty()) return "void none";
  if (!Serve(ctx, console)) return "void refused";
  const size_t at = std::uniform_int_distribution<size_t>(0, mine.size() - 1)(random);
  const int record = mine[at];
  mine.erase(mine.begin() + static_cast<long>(at));
  tk::ReadTicket(ctx, record);
  ctx.ticket.CurrentTicketRecord = record;
  console.DropKeys();
  QueueMessageKeys(console);
  tk::VoidTicket(ctx, 1);
  return ctx.screen.FieldResult == "ESC" ? "void refused" : "void";
}

// A ticket this station dropped in racked by hand at the customer's location.
std::string Rack(tk::Context& ctx, tk::HeadlessConsole& console, const std::vector<int>& mine, std::mt19937& random) {
  if (mine.empty()) return "rack none";
  const int record = mine[std::uniform_int_distribution<size_t>(0, mine.size() - 1)(random)];
  tk::ReadTicket(ctx, record);
  const std::string number = tk::Trim(ctx.ticket.TicketNumber);
  console.DropKeys();
  console.Type(number);
  console.PushKeys({tk::kCr});
  console.Type("L" + CustomerDigit());
  console.PushKeys({tk::kCr, tk::kEsc});
  QueueMessageKeys(console);
  tk::RackTickets(ctx);
  tk::ReadTicket(ctx, record);
  return tk::Trim(ctx.ticket.Location) == "L" + CustomerDigit() ? "rack" : "rack not recorded";
}

// The open tickets at the customer's location picked up, each its total tendered.
std::string LocationPickUp(tk::Context& ctx, tk::HeadlessConsole& console) {
  tk::TicketListState& l = ctx.ticketList;
  l.TicketList.assign(16, tk::TicketListRow{});
  l.TicketCount = 0;
  std::string start = "1";
  tk::ListTicketRange(ctx, tk::kOpenTicketStatus, 2, "L" + CustomerDigit(), start);
  if (l.TicketCount == 0) return "location none";
  for (int r = 1; r <= l.TicketCount; ++r) l.TicketList[r][tk::ListMark] = tk::kCashMark;
  l.ListCursor = 1;
  console.DropKeys();
  QueueMessageKeys(console);
  tk::CommitPickUps(ctx, 2);
  return "location " + std::to_string(l.TicketCount);
}

void Run(tk::Context& ctx, tk::HeadlessConsole& console, unsigned seed, long count) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> pick(0, 10);
  std::vector<int> mine, unpaid;  // tickets dropped in here; those not prepaid yet
  for (long n = 1; count == 0 || n <= count; ++n) {
    const int choice = pick(random);
    std::string kind;
    try {
      if (choice < 4) kind = DropIn(ctx, console, mine, unpaid);
      else if (choice < 5) kind = PickUp(ctx, console);
      else if (choice < 7) kind = Prepay(ctx, console, unpaid);
      else if (choice < 8) kind = Void(ctx, console, mine, random);
      else if (choice < 10) kind = Rack(ctx, console, mine, random);
      else kind = LocationPickUp(ctx, console);
    } catch (const tk::ProgramEnd& end) {
      kind = "ended " + end.message;
    }
    // The clerk is done with the customer: its lock and the ticket's are let go.
    tk::ClearSet(ctx);
    std::cout << "done " << n << " " << kind << std::endl;
  }
}

}  // namespace

int main(int argc, char** argv) {
  auto owned = std::make_unique<tk::HeadlessConsole>();
  tk::HeadlessConsole& console = *owned;
  console.PushKeys({tk::kEsc, tk::kEsc, tk::kEsc});  // for what the start may have to say
  return tk::RunStationHelper(
      argc, argv, std::move(owned),
      [](tk::Context& ctx) {
        ctx.shell.OperatorId = 1;
        ctx.shell.ScreenTitle = "DROP-IN TICKETS";
        ctx.shell.ActivityCode = 1;
        ctx.config.StationFlags[tk::kWandStationFlag] = 0;  // racking by hand
        ctx.config.ConfigurationTable[8] = "010021000000";
      },
      [&console](tk::Context& ctx, const std::string& line, bool& done) -> std::string {
        std::istringstream in(line);
        std::string command;
        unsigned seed = 0;
        long count = 0;
        in >> command >> seed >> count;
        if (command == "run") {
          Run(ctx, console, seed, count);
          return "finished";
        }
        if (command == "exit") {
          done = true;
          return "bye";
        }
        return "unknown " + command;
      });
}
