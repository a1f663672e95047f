// One counter station that prints mark-in tags, as a separate process for the multi-station
// tests: it starts as the counter does on a shop directory (station from TK_STATION), with
// the tag printer on its COM1, then takes one command per input line and answers one line.
//
// Commands:
//   tags PIECES TICKET   prints the tags of a ticket of PIECES pieces; answers "printed"
//   hold | release       takes or lets go the tag printer's lock without printing
//   exit
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "context/program_context.h"
#include "counter/mark_in_tags.h"
#include "data/customer_record.h"
#include "data/ticket_record.h"
#include "platform/headless_console.h"
#include "platform/program_end.h"
#include "platform/seam_set.h"
#include "shell/start_up.h"
#include "station/data_files.h"
#include "station/station.h"
#include "stations/station_helper_main.h"

namespace {

std::string Run(tk::Context& ctx, const std::string& line, bool& done) {
  std::istringstream in(line);
  std::string command;
  in >> command;
  int status = 0;
  if (command == "tags") {
    int pieces = 0;
    std::string ticket;
    in >> pieces >> ticket;
    tk::ClearTicket(ctx);
    ctx.ticket.TicketNumber = ticket;
    ctx.ticket.DueStamp = "12242618";
    ctx.ticket.Location = "12";
    ctx.ticket.ItemTable[1][tk::ItemNumber] = 1;
    ctx.ticket.ItemTable[1][tk::ItemDepartment] = 1;
    ctx.ticket.ItemTable[1][tk::ItemPieces] = pieces;
    ctx.customer.LastName = "STATION";
    ctx.customer.FirstName = ticket;
    tk::PrintMarkInTags(ctx, 2);
    return "printed";
  }
  if (command == "hold") {
    tk::LogRecord(ctx, status, tk::kCustomerMasterFile, tk::kTagPrinterLockRecord);
    tk::LockSet(ctx, status, 0);
    return status == 0 ? "held" : "busy";
  }
  if (command == "release") {
    tk::ClearRecord(ctx, status, tk::kCustomerMasterFile, tk::kTagPrinterLockRecord);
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
  return tk::RunStationHelper(
      argc, argv, std::make_unique<tk::HeadlessConsole>(),
      [](tk::Context& ctx) {
        ctx.config.ConfigurationTable[8] = "011200000000";
        ctx.config.StationValues[tk::kTagConfirmValue] = "9999";
      },
      Run);
}
