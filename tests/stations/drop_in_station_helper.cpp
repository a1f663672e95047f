// One counter station that saves drop-in tickets, as a separate process for the multi-station
// tests and benchmarks: it starts as the counter does on a shop directory (station from
// TK_STATION), then takes one command per input line and answers with one line.
//
// Commands:
//   save COUNT DEPARTMENT   saves COUNT one-line tickets in a department through SaveTicket;
//                           answers "saved N failed F waits W" (W saves that waited for the
//                           counter lock with the "Stand By" message)
//   loop DEPARTMENT         saves tickets until the process is killed, writing "saved N"
//                           after each one
//   die-after MICROSECONDS  kills this process with SIGKILL that long after the next command
//                           starts: a crash at an unforeseen point of a save
//   exit
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "context/program_context.h"
#include "counter/ticket_save.h"
#include "data/customer_record.h"
#include "data/ticket_record.h"
#include "platform/headless_console.h"
#include "platform/network_shell.h"
#include "platform/program_end.h"
#include "platform/seam_set.h"
#include "shell/start_up.h"
#include "station/data_files.h"
#include "stations/station_helper_main.h"

namespace {

// A headless console that counts the times the counter-lock message reaches the screen.
class CountingConsole : public tk::HeadlessConsole {
 public:
  void Refresh() override {
    if (Row(22).find(tk::kCounterLockedMessage) != std::string::npos) ++shown;
  }
  int shown = 0;
};

// The current ticket as a clerk leaves it before the save: one pair of pants.
void PrepareTicket(tk::Context& ctx, int department) {
  tk::ClearTicket(ctx);
  tk::TicketState& t = ctx.ticket;
  auto& line = t.ItemTable[1];
  line[tk::ItemQuantity] = 1;
  line[tk::CategoryNumber] = 2;
  line[tk::ItemNumber] = 1;
  line[tk::ItemPieces] = 1;
  line[tk::ItemDepartment] = department;
  t.ItemPrice[1] = *tk::Decimal::Parse("5.95");
  t.DiscountRate = tk::Decimal::FromInteger(1);
  t.DueStamp = "12242618";
  ctx.dropIn.Department = department;
}

// Saves one ticket; true when it was saved.
bool SaveOne(tk::Context& ctx, CountingConsole& console, int department, bool& waited) {
  PrepareTicket(ctx, department);
  console.shown = 0;
  tk::SaveTicket(ctx);
  waited = console.shown > 0;
  return ctx.screen.FieldResult != "ESC";
}

std::string Save(tk::Context& ctx, CountingConsole& console, std::istringstream& in) {
  int count = 0, department = 1;
  in >> count >> department;
  int saved = 0, failed = 0, waits = 0;
  for (int i = 0; i < count; ++i) {
    bool waited = false;
    if (SaveOne(ctx, console, department, waited)) ++saved;
    else ++failed;
    if (waited) ++waits;
  }
  return "saved " + std::to_string(saved) + " failed " + std::to_string(failed) + " waits " + std::to_string(waits);
}

[[noreturn]] void Loop(tk::Context& ctx, CountingConsole& console, std::istringstream& in) {
  int department = 1;
  in >> department;
  for (long saved = 1;; ++saved) {
    bool waited = false;
    if (!SaveOne(ctx, console, department, waited)) std::cout << "failed" << std::endl;
    std::cout << "saved " << saved << std::endl;
  }
}

void DieAfter(std::istringstream& in) {
  long microseconds = 0;
  in >> microseconds;
  std::thread([microseconds] {
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
    ::kill(::getpid(), SIGKILL);
  }).detach();
}

std::string Run(tk::Context& ctx, CountingConsole& console, const std::string& line, bool& done) {
  std::istringstream in(line);
  std::string command;
  in >> command;
  if (command == "save") return Save(ctx, console, in);
  if (command == "loop") Loop(ctx, console, in);
  if (command == "die-after") {
    DieAfter(in);
    return "armed";
  }
  if (command == "exit") {
    done = true;
    return "bye";
  }
  return "unknown " + command;
}

}  // namespace

int main(int argc, char** argv) {
  auto owned = std::make_unique<CountingConsole>();
  CountingConsole& console = *owned;
  return tk::RunStationHelper(
      argc, argv, std::move(owned),
      [](tk::Context& ctx) {
        const int connection = tk::ConnectionNumberFromEnvironment();
        ctx.shell.OperatorId = 1;
        tk::ClearCustomer(ctx);
        ctx.customer.CustomerCode = "555000" + std::to_string(connection % 10) + "ST";
        ctx.customer.LastName = "STATION";
        ctx.customer.FirstName = std::to_string(connection);
      },
      [&console](tk::Context& ctx, const std::string& line, bool& done) { return Run(ctx, console, line, done); });
}
