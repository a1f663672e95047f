// Start-up of the counter program, step by step, and the closing of its files.
#include "shell/start_up.h"

#include <cstdio>

#include "data/configuration.h"
#include "data/customer_record.h"
#include "data/departments.h"
#include "data/index_layer.h"
#include "data/program_context.h"
#include "data/ticket_record.h"
#include "devices/printer_texts.h"
#include "devices/station.h"
#include "platform/program_end.h"
#include "ui/field_input.h"
#include "ui/screen.h"
#include "ui/text_justify.h"

namespace tk {

namespace {

constexpr int kFirstValidYear = 1986;

void SetScreenConstants(Context& ctx) {
  ctx.screen.bell = "\x07";
  ctx.screen.boldOn = "\x1b[1m";
  ctx.screen.boldReverse = "\x1b[1m\x1b[7m";
  ctx.screen.normal = "\x1b[m";
  ctx.screen.boxCodes.clear();
  for (int code = 185; code <= 188; ++code) ctx.screen.boxCodes += static_cast<char>(code);
  for (int code = 200; code <= 206; ++code) ctx.screen.boxCodes += static_cast<char>(code);
}

}  // namespace

bool CheckSystemDate(Context& ctx) {
  ClockReading now = ctx.os.clock->Now();
  char today[16];
  std::snprintf(today, sizeof today, "%02d/%02d/%02d", now.month % 100, now.day % 100, now.year % 100);
  ctx.shell.TodayText = today;
  // The full year is checked: two digits alone would refuse every date from 2000 on.
  return now.year >= kFirstValidYear;
}

void StartUp(Context& ctx) {
  // 1. Echo and auto-end on.
  ctx.screen.EchoOn = true;
  ctx.screen.AutoEnd = true;
  // 2. The system date.
  if (!CheckSystemDate(ctx)) {
    ClearToEnd(ctx, 1, 1);
    ShowAt(ctx, 10, 28, " Invalid System Date " + ctx.shell.TodayText, 2);
    PrintAt(ctx, 18, 1, " Reenter The Date ");
    SetColour(ctx, 1);
    throw ProgramEnd{2, "Invalid System Date " + ctx.shell.TodayText + " - Reenter The Date", "", "", kFirstScreenRow,
                     kLastScreenRow};
  }
  // 3. Screen constants.
  SetScreenConstants(ctx);
  // 4-6. File parameter table, stations and the shop identity.
  RequireFile(ctx, "Ob1.Mas");
  LoadFileParameterTable(ctx);
  RequireFile(ctx, "Ob2.Mas");
  LoadStationConfiguration(ctx);
  RequireFile(ctx, "ObB1.MAS");
  LoadShopIdentity(ctx);
  // 7. The receipt printer.
  SetupPrinter(ctx, ReceiptPrinterType(ctx));
  if (ctx.os.openPrinter) ctx.os.printer = ctx.os.openPrinter(ctx.config.StationNumber);
  // 8. The program file itself may still be claimed.
  ReleaseFile(ctx, "TKDESK.Exe");
  // 9. The time clock is offered when both of its programs are here.
  ctx.shell.ClockAvailable = ctx.os.files->Exists("RTCLOCK.EXE") && ctx.os.files->Exists("RTC.EXE");
  // 10. Key tables.
  LoadTables(ctx, "OB3.MAS", 19);
  // 11. Tables and shared files.
  OpenFilesAndLoadTables(ctx);
}

void OpenFilesAndLoadTables(Context& ctx) {
  LoadOperatorsAndStationSettings(ctx);
  // The department file stays open as file 13 for the whole run.
  LoadDepartments(ctx);
  // The journal mode of the host settings must be in force for every index, or nothing opens.
  CheckIndexJournals(ctx);
  OpenTicketMaster(ctx);
  OpenCustomerMaster(ctx);
}

void CloseFiles(Context& ctx) {
  // The indexes go first, then their data files.
  for (int fileNumber : {1, 2})
    if (DataFile(ctx, fileNumber)) FileCommand(ctx, "K", fileNumber);
  for (int fileNumber : {1, 2, 13}) CloseDataFile(ctx, fileNumber);
  for (int entry : {1, 2, 13}) {
    // A start-up that stopped before the file parameter table was read has nothing to
    // release, and its screen must stay as it is.
    if (Trim(ctx.config.FileParameterTable[entry][5]).empty()) continue;
    ResolveFileParameters(ctx, entry);
    ReleaseFile(ctx, ctx.config.DataPath);
  }
}

}  // namespace tk
