// One counter station that closes tickets, as a separate process for the multi-station
// tests: it starts as the counter does on a shop directory (station from TK_STATION), then
// takes one command per input line. Each command reads the ticket first, answers "read",
// and only then closes it, the way a clerk's station holds a ticket on screen before it
// saves; the closing answers with one more line.
//
// Commands:
//   void RECORD     the drop-in's void of the ticket at RECORD (VoidTicket, origin 1)
//   pickup RECORD   a pick-up of the ticket: under its record lock, while it is still
//                   open, status 2, the close stamp, its keys moved to status 2, posted "3"
//   exit
// A closing answers "voided", "picked" or "refused" (the ticket was no longer open).
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "context/program_context.h"
#include "counter/posting.h"
#include "counter/prepay_void.h"
#include "counter/ticket_lock.h"
#include "data/index_layer.h"
#include "data/ticket_record.h"
#include "data/transaction_record.h"
#include "platform/headless_console.h"
#include "platform/program_end.h"
#include "platform/seam_set.h"
#include "shell/start_up.h"
#include "station/data_files.h"
#include "station/station.h"
#include "stations/station_helper_main.h"
#include "ui/date_time.h"

namespace {

void PickUp(tk::Context& ctx, int record) {
  tk::TicketState& t = ctx.ticket;
  tk::ReadTicket(ctx, record);
  tk::Now(ctx);
  t.TicketStatus = tk::kTicketPickedUp;
  t.CloseStamp = ctx.date.Stamp;
  t.CloseOperator = ctx.shell.OperatorId;
  tk::WriteTicket(ctx, record);
  for (int key : {2, 1, 3}) {
    tk::BuildTicketKeys(ctx, key, tk::kTicketOpen, t.CustomerCode, t.TicketNumber, t.NameKey, t.DepartmentIndex);
    const std::string old = t.TicketKey;
    tk::BuildTicketKeys(ctx, key, tk::kTicketPickedUp, t.CustomerCode, t.TicketNumber, t.NameKey,
                        t.DepartmentIndex);
    tk::ReplaceKeyCommand(ctx, key, record, tk::kTicketMasterFile, old, t.TicketKey);
  }
  ctx.transaction.TransactionCode = tk::transaction_code::kCashPickUp;
  tk::PostTransaction(ctx);
}

// Closes the ticket; a refusal waits for Esc, which the empty key script ends.
std::string Close(tk::Context& ctx, const std::string& command, int record) {
  try {
    if (command == "void") {
      tk::VoidTicket(ctx, 1);
      return ctx.screen.FieldResult == "ESC" ? "refused" : "voided";
    }
    if (!tk::LockOpenTicket(ctx, record)) return "refused";
    PickUp(ctx, record);
    return "picked";
  } catch (const tk::ProgramEnd&) {
    return "refused";
  }
}

}  // namespace

int main(int argc, char** argv) {
  return tk::RunStationHelper(
      argc, argv, std::make_unique<tk::HeadlessConsole>(), [](tk::Context& ctx) { ctx.shell.OperatorId = 1; },
      [](tk::Context& ctx, const std::string& line, bool& done) -> std::string {
        std::istringstream in(line);
        std::string command;
        int record = 0;
        in >> command >> record;
        if (command == "exit") {
          done = true;
          return "bye";
        }
        if (command != "void" && command != "pickup") return "unknown " + command;
        tk::ReadTicket(ctx, record);
        ctx.ticket.CurrentTicketRecord = record;
        std::cout << "read" << std::endl;
        return Close(ctx, command, record);
      });
}
