// The common start-up of the programs, step by step.
#include "context/program_start.h"

#include <cstdio>

#include "context/program_context.h"
#include "data/configuration.h"
#include "devices/printer_texts.h"
#include "platform/program_end.h"
#include "ui/screen.h"

namespace tk {

namespace {

// Years the check takes: from 1986, as the date check always has, to the last year the
// two-digit years of dates and stamps stand for (80-99 for 1980-1999, 00-79 for 2000-2079).
constexpr int kFirstValidYear = 1986;
constexpr int kLastValidYear = 2079;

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
  if (now.year > kLastValidYear) {
    // Its two digits would read as a year the check takes (2100 as 00): the whole year is shown.
    std::snprintf(today, sizeof today, "%02d/%02d/%04d", now.month % 100, now.day % 100, now.year % 10000);
    ctx.shell.TodayText = today;
    return false;
  }
  return now.year >= kFirstValidYear;
}

void CommonStartUp(Context& ctx) {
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
}

}  // namespace tk
