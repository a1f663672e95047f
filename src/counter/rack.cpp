// Rack location recording, read top-down: the method menu, manual entry, and scanning with
// its format and location options, the transmission, the results menu, print and save.
#include "counter/rack.h"

#include <algorithm>
#include <string>
#include <vector>

#include "context/program_context.h"
#include "counter/posting.h"
#include "counter/ticket_detail.h"
#include "data/index_layer.h"
#include "data/intent_log.h"
#include "data/ticket_record.h"
#include "data/transaction_record.h"
#include "devices/printer_output.h"
#include "devices/serial_devices.h"
#include "platform/network_shell.h"
#include "station/station.h"
#include "text/picture_format.h"
#include "text/text_justify.h"
#include "ui/field_input.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace tk {

namespace {

constexpr int kLocationWidth = 6;
constexpr int kTicketShown = 6;       // ticket number characters of a scan's ticket text
constexpr int kTicketKeyPart = 7;     // ticket number and department digit
constexpr int kDepartmentDigit = 6;   // position of the department digit in a ticket text
constexpr int kLinesPerScreen = 15;
constexpr int kLinesPerPage = 30;

constexpr const char* kDisplayHeader = "       Loctn    Ticket   Department     Error Scans ";
constexpr const char* kDisplayLine = "####: \\    \\    \\    \\   \\         \\    \\          \\ ";
constexpr const char* kPrintHeader = "      Loctn   Ticket   Department   Error Scans";
constexpr const char* kPrintLine = "###: \\    \\   \\    \\   \\        \\   \\           \\";
constexpr const char* kNotFoundHeader = "  Loctn    Ticket    Department ";
constexpr const char* kNotFoundLine = " \\    \\   (\\    \\    \\         \\) * Not On File * ";
constexpr const char* kNamePreset = "NAME";

// How the results menu was left.
enum class Results { kSaved, kTransmitAgain };

// The chosen scan format and location option.
struct ScanPlan {
  int format = 1;
  bool preset = false;    // format 2: every line's bin text is the preset location
  bool byName = false;    // format 2: the location is the ticket's name key
  std::string location;   // the preset location, or "NAME"
};

std::string Number(long n) { return std::to_string(n); }

// A yes/no question on the prompt line, asked until the answer is Y or N; true for Y.
bool AskYesNo(Context& ctx, const std::string& message, const std::string& prompt, int column) {
  for (;;) {
    ShowMessage(ctx, message);
    ShowPrompt(ctx, prompt);
    InputField(ctx, column, 25, "L", 1, 0);
    const std::string answer = UpperCase(ctx.screen.FieldResult);
    if (answer == "Y") return true;
    if (answer == "N") return false;
  }
}

// One key at a column of the prompt line with the given exit keys; the key's name.
std::string OneKey(Context& ctx, const std::string& exitKeys, int column) {
  ctx.screen.ExitKeys = exitKeys;
  InputField(ctx, column, 25, "K", 1, 0);
  return ctx.screen.FieldResult;
}


// The department name of a scan's ticket text (its digit is the department index).
std::string DepartmentOfScan(Context& ctx, const std::string& ticketText) {
  if (ticketText.size() <= static_cast<size_t>(kDepartmentDigit)) return "";
  const char digit = ticketText[kDepartmentDigit];
  if (digit < '0' || digit > '9') return "";
  return ctx.departments.DepartmentName[digit - '0' + 1];
}

// The five values of a result line: number, bin, ticket, department (good lines), error.
std::vector<PictureValue> ResultValues(Context& ctx, int line) {
  const WandState& w = ctx.wand;
  const std::string& ticket = w.TicketText[line];
  return {PictureValue::Of(line), w.BinText[line], ticket.substr(0, kTicketShown),
          w.ErrorText[line].empty() ? DepartmentOfScan(ctx, ticket) : "", w.ErrorText[line]};
}

int CountErrors(const WandState& w, int count) {
  int errors = 0;
  for (int i = 1; i <= count; ++i)
    if (!w.ErrorText[i].empty()) ++errors;
  return errors;
}

// What the clerk is told of a rack that could not be saved: nothing of it was kept.
constexpr const char* kRackDiskError = " * Disk Error - Rack Not Saved * ";
// The rack's name in the intent log and the messages of its recovery.
constexpr const char* kRackIntent = "Rack";
// How long a batch waits for a ticket's lock while it holds others: 5 seconds.
constexpr int kHeldLockTicks = 5 * kTicksPerSecond;

// One ticket's new location.
struct Placement {
  int record = 0;
  std::string location;
};

// Shows the clerk why the rack was not saved, once every lock is let go.
void TellNotSaved(Context& ctx, const std::string& message) {
  SoundBell(ctx);
  ShowMessage(ctx, message);
  WaitEsc(ctx);
}

// Inside the rack's transaction, with the ticket's lock held: the ticket read again, given
// its location, stamp and operator, written, and its first location posted. False when any
// of it could not be written.
bool PlaceTicket(Context& ctx, const Placement& p, const std::string& stamp, bool& hadLocation) {
  ReadTicket(ctx, p.record);
  TicketState& t = ctx.ticket;
  hadLocation = !Trim(t.Location).empty();
  t.Location = p.location;
  t.CompleteStamp = stamp;
  t.CompleteOperator = ctx.shell.OperatorId;
  t.CurrentTicketRecord = p.record;
  if (!WriteHeldTicket(ctx, p.record)) return false;
  if (hadLocation) {
    ShowMessage(ctx, " RECORDING " + t.TicketNumber + " ");
    return true;
  }
  ctx.date.Stamp = stamp;
  ctx.transaction.TransactionCode = transaction_code::kRack;
  const bool posted = PostTransaction(ctx);
  ctx.date.Stamp = stamp;
  return posted;
}

// Records the placements as one logged transaction: every ticket locked first, in record
// order (the first one waited for without limit, the others at most a few seconds, so that
// this station never waits for ever while holding a lock), then each placed and posted;
// whole, or nothing of it. hadLocation tells of the last placement. Empty when saved;
// otherwise what the clerk is to be told.
std::string PlaceTickets(Context& ctx, const std::vector<Placement>& placements, const std::string& stamp,
                         bool& hadLocation) {
  std::vector<int> records;
  for (const Placement& p : placements) records.push_back(p.record);
  std::sort(records.begin(), records.end());
  records.erase(std::unique(records.begin(), records.end()), records.end());
  std::vector<int> held;
  std::string failure;
  for (int record : records) {
    int status = 0;
    LogRecord(ctx, status, kTicketMasterFile, record);
    if (held.empty()) {
      LockSetWaiting(ctx, status);
    } else {
      LockSet(ctx, status, kHeldLockTicks);
    }
    if (status != 0) {
      ClearRecord(ctx, status, kTicketMasterFile, record);
      ReadTicket(ctx, record);
      failure = " * Ticket " + Trim(ctx.ticket.TicketNumber) + " In Use - Rack Not Saved * ";
      break;
    }
    held.push_back(record);
  }
  if (failure.empty()) {
    bool whole = BeginIntent(ctx, kRackIntent);
    for (const Placement& p : placements) {
      if (!whole) break;
      whole = PlaceTicket(ctx, p, stamp, hadLocation);
    }
    if (whole) {
      whole = CommitIntent(ctx);
    } else {
      UndoIntent(ctx);
    }
    if (!whole) failure = kRackDiskError;
  }
  for (int record : held) {
    int status = 0;
    ClearRecord(ctx, status, kTicketMasterFile, record);
  }
  return failure;
}

// ---- Manual entry ----

// Step 4: the new location; false on Esc. Enter alone is refused; blanks clear it.
bool AskLocation(Context& ctx, std::string& location) {
  for (;;) {
    ShowMessage(ctx, " <Spaces>=Blank Location    <Esc> ");
    ShowPrompt(ctx, "Enter Location");
    ctx.screen.ExitKeys = "1";
    InputField(ctx, 17, 25, "A", kLocationWidth, 0);
    if (ctx.screen.FieldResult == "ESC") return false;
    if (!ctx.screen.FieldResult.empty()) {
      location = UpperCase(ctx.screen.FieldResult);
      return true;
    }
    SoundBell(ctx);
  }
}

void ManualEntry(Context& ctx) {
  for (;;) {
    // 1. The ticket.
    if (!AskAndShowTicket(ctx)) return;
    // 2-3. A recorded location is changed only after <+>.
    const std::string recorded = Trim(ctx.ticket.Location);
    bool hadLocation = !recorded.empty();
    if (hadLocation) {
      SoundBell(ctx);
      ShowMessage(ctx, " * Ticket Already Recorded To Location " + recorded + " *   <Esc>=Cancel ");
      ShowPrompt(ctx, "Press <+> To Modify");
      if (OneKey(ctx, "12", 22) != "PLUS") continue;
    }
    // 4-6. The location, the stamp and the posting of a first location.
    std::string location;
    if (!AskLocation(ctx, location)) continue;
    Now(ctx);
    std::string failure;
    RecordLocation(ctx, ctx.ticket.CurrentTicketRecord, location, ctx.date.Stamp, hadLocation, failure);
    if (!failure.empty()) TellNotSaved(ctx, failure);
  }
}

// ---- Scanning ----

// Step 2: the scan format, 0 on Esc.
int ChooseScanFormat(Context& ctx) {
  ShowMessage(ctx, "<Esc>");
  ShowPrompt(ctx, "Select Scan Format");
  LineMenu(ctx, std::string("Scanning Format") + std::string(17, ' '),
           {"1  Bin, Ticket, Bin, Ticket    ", "2  Ticket, Ticket, Ticket      "}, 2, 1, 2, 21, 6, 0);
  return ctx.menu.MenuRow;
}

// Step 3: the location option of format 2; false on Esc (back to the format menu).
bool ChooseLocationOption(Context& ctx, ScanPlan& plan) {
  for (;;) {
    ShowMessage(ctx, "<Esc>");
    ShowPrompt(ctx, "Select Location Option");
    LineMenu(ctx, std::string("Location Option") + std::string(21, ' '),
             {"1  Enter a Preset Location Code     ", "2  Make Location Code Customer Name "}, 1, 1, 2, 40, 9, 0);
    if (ctx.menu.MenuRow == 0) {
      ClearWindow(ctx, 7, 39, 21, 80);
      return false;
    }
    if (ctx.menu.MenuRow == 2) {
      plan.byName = true;
      plan.location = kNamePreset;
      return true;
    }
    ShowMessage(ctx, "<Esc>");
    ShowPrompt(ctx, "Enter LOCATION CODE");
    ctx.screen.ExitKeys = "1";
    InputField(ctx, 22, 25, "A", kLocationWidth, 0);
    if (ctx.screen.FieldResult == "ESC") continue;
    plan.preset = true;
    plan.location = UpperCase(ctx.screen.FieldResult);
    return true;
  }
}

// Step 4: the command card instructions; true on <+>, false on Esc.
bool ShowInstructions(Context& ctx, const ScanPlan& plan) {
  std::vector<std::string> lines = {
      "1)  Scan (Clear-All-Data) twice.", "",
      std::string("2)  Scan By Format: ") + (plan.format == 1 ? "BIN, TICKET, BIN, TICKET " : "TICKET, TICKET, TICKET   "),
      "", "3)  Scan (Transmit Direct) once"};
  if (plan.format == 2) {
    lines.push_back("");
    lines.push_back("Preset location = " + plan.location);
  }
  LineMenu(ctx, std::string("Command Card Instructions") + std::string(20, ' '), lines, 5, 1, 1, 2, 13, 5);
  for (;;) {
    ShowMessage(ctx, " <Esc>=Abort ");
    ShowPrompt(ctx, "Press <+> to wait on Datawell");
    const std::string key = OneKey(ctx, "12", 31);
    if (key == "PLUS") return true;
    if (key == "ESC") return false;
  }
}

// Display: the result lines, fifteen to a screen.
void DisplayResults(Context& ctx, int count) {
  ClearWindow(ctx, 2, 1, 25, 80);
  ShowAt(ctx, 3, 5, kDisplayHeader, 2);
  int row = 4;
  for (int i = 1; i <= count; ++i) {
    ShowAt(ctx, row++, 5, FormatPicture(kDisplayLine, ResultValues(ctx, i)), 0);
    if (i % kLinesPerScreen == 0) {
      WaitEsc(ctx);
      ClearWindow(ctx, 4, 1, 25, 80);
      row = 4;
    }
  }
  ShowPrompt(ctx, "No More Tickets...Press <Enter> ");
  OneKey(ctx, "1004", 33);
}

// Print: the page header of the scan results.
void PrintResultsHeader(Context& ctx, int width) {
  Now(ctx);
  std::string line(static_cast<size_t>(width), ' ');
  line.replace(0, ctx.date.ClockText.size(), ctx.date.ClockText);
  const std::string title = "SCAN RESULTS";
  line.replace(static_cast<size_t>(width - static_cast<int>(title.size())) / 2, title.size(), title);
  const std::string& date = ctx.shell.TodayText;
  line.replace(static_cast<size_t>(width - 8), std::min<size_t>(8, date.size()), date.substr(0, 8));
  PrinterLine(ctx, line);
  PrinterLine(ctx, kPrintHeader);
  PrinterLine(ctx, std::string(static_cast<size_t>(width), '='));
}

void PrintResults(Context& ctx, int count, int errors) {
  ShowMessage(ctx, "<Esc>");
  ShowPrompt(ctx, "Ready Printer With Paper...Press <->");
  if (!WaitHyphenOrEsc(ctx, 40)) return;
  const int width = static_cast<int>(std::string(kPrintLine).size());  // every field as wide as its marks
  PrinterSend(ctx, ctx.printer.FormLengthTicket);
  PrinterSend(ctx, ctx.printer.PitchTwelve);
  PrintResultsHeader(ctx, width);
  for (int i = 1; i <= count; ++i) {
    PrinterLine(ctx, FormatPicture(kPrintLine, ResultValues(ctx, i)));
    if (i % kLinesPerPage == 0) {
      PrinterSend(ctx, "\f");
      PrintResultsHeader(ctx, width);
    }
  }
  PrinterLine(ctx, std::string(static_cast<size_t>(width), '='));
  PrinterLine(ctx, "TOTAL SCANS         " + Number(count));
  PrinterLine(ctx, "ERROR SCANS IGNORED " + Number(errors));
  PrinterSend(ctx, ctx.printer.PitchNormal);
  PrinterSend(ctx, "\f");
  EndPrinterJob(ctx);
}

// Save, step 1: the record of the open ticket of a scan's ticket text; 0 when none.
int OpenTicketOfScan(Context& ctx, const std::string& ticketText) {
  const std::string key = "1" + ticketText.substr(0, kTicketKeyPart);
  ctx.index.IndexKeyNumber = "1";
  KeyedCommand(ctx, "G", kTicketMasterFile, key);
  if (ctx.index.IndexStatus != 0) return 0;
  int position = 1;
  ReadFoundKey(ctx, position, static_cast<int>(key.size()));
  return ctx.index.FoundKey == key ? ctx.index.IndexRecord : 0;
}

// The not-found report: its heading on the screen (and on paper when asked for).
struct NotFoundReport {
  int lines = 0;
  bool printing = false;
};

void ReportNotFound(Context& ctx, NotFoundReport& report, int line) {
  const WandState& w = ctx.wand;
  if (report.lines == 0) {
    report.printing = AskYesNo(ctx, " * ERROR: Tickets Scanned Cannot Be Found - Ignored * ",
                               "Print These Errors? (Y,N)", 28);
    ClearWindow(ctx, 2, 1, 25, 80);
    ShowAt(ctx, 3, 10, kNotFoundHeader, 2);
    if (report.printing) {
      PrinterSend(ctx, ctx.printer.FormLengthTicket);
      PrinterSend(ctx, ctx.printer.PitchTwelve);
      PrinterLine(ctx, "    SCANS NOT FOUND - IGNORED   " + ctx.shell.TodayText);
      PrinterLine(ctx, kNotFoundHeader);
    }
  }
  const std::string text = FormatPicture(
      kNotFoundLine, {w.BinText[line], w.TicketText[line].substr(0, kTicketShown), DepartmentOfScan(ctx, w.TicketText[line])});
  ShowAt(ctx, 4 + report.lines % kLinesPerScreen, 10, text, 0);
  if (report.printing) PrinterLine(ctx, text);
  ++report.lines;
  if (report.lines % kLinesPerScreen == 0) {
    WaitEsc(ctx);
    ClearWindow(ctx, 4, 1, 25, 80);
  }
}

// Save: every good line's ticket gets its location, all of them as one transaction; the
// tickets not on file are reported first, so that no lock is held while the clerk reads.
void SaveResults(Context& ctx, int count, const ScanPlan& plan) {
  Now(ctx);
  const std::string stamp = ctx.date.Stamp;
  NotFoundReport report;
  WandState& w = ctx.wand;
  std::vector<Placement> placements;
  for (int i = 1; i <= count; ++i) {
    if (!w.ErrorText[i].empty()) continue;
    const int record = OpenTicketOfScan(ctx, w.TicketText[i]);
    if (record == 0) {
      ReportNotFound(ctx, report, i);
      continue;
    }
    ReadTicket(ctx, record);  // its name key, for the customer-name option
    placements.push_back({record, plan.byName ? ctx.ticket.NameKey.substr(0, kLocationWidth) : w.BinText[i]});
  }
  std::string failure;
  bool hadLocation = false;
  if (!placements.empty()) failure = PlaceTickets(ctx, placements, stamp, hadLocation);
  if (report.lines > 0 && report.printing) {
    PrinterSend(ctx, ctx.printer.PitchNormal);
    PrinterSend(ctx, "\f");
    EndPrinterJob(ctx);
  }
  if (!failure.empty()) {
    TellNotSaved(ctx, failure);
  } else if (report.lines > 0) {
    WaitEsc(ctx);
  }
  ctx.wand = WandState{};
}

// Step 6: the results menu until the batch is saved or the clerk transmits again.
Results ResultsMenu(Context& ctx, int count, const ScanPlan& plan) {
  const int errors = CountErrors(ctx.wand, count);
  DisplayResults(ctx, count);
  for (;;) {
    ClearWindow(ctx, 2, 1, 21, 80);
    ShowAt(ctx, 16, 19, "Total Scans= " + Number(count) + std::string(10, ' ') + "Error Scans= " + Number(errors), 3);
    ShowMessage(ctx, " <Esc>=Retransmit/Abort ");
    ShowPrompt(ctx, "Select Option");
    LineMenu(ctx, "Scan Results Menu         ",
             {"1  Display Scan Results   ", "2  Print Scan Results     ", "3  Save Results           "}, 5, 1, 2, 27, 8,
             0);
    switch (ctx.menu.MenuRow) {
      case 1:
        DisplayResults(ctx, count);
        continue;
      case 2:
        PrintResults(ctx, count, errors);
        continue;
      case 3:
        SaveResults(ctx, count, plan);
        return Results::kSaved;
      default:
        break;
    }
    // Esc: nothing good to lose goes straight back; a good batch is saved or given up only
    // when the clerk says so.
    if (errors == count) return Results::kTransmitAgain;
    if (AskYesNo(ctx, " <Y>=Yes  <N>=No ", "SAVE YOUR SCAN RESULTS NOW?", 30)) {
      SaveResults(ctx, count, plan);
      return Results::kSaved;
    }
    return Results::kTransmitAgain;
  }
}

// Steps 4-6: the instructions, a transmission and its results, until saved or Esc.
void TransmitAndSave(Context& ctx, int port, const ScanPlan& plan) {
  for (;;) {
    if (!ShowInstructions(ctx, plan)) return;
    ShowMessage(ctx, " Insert Wand In Datawell...  IF Using a Datawand I, Press Scan Trigger ");
    int count = 0;
    ReadWand(ctx, port, plan.format, count);
    if (plan.preset)
      for (int i = 1; i <= count; ++i) ctx.wand.BinText[i] = plan.location;
    if (ResultsMenu(ctx, count, plan) == Results::kSaved) return;
    ClearWindow(ctx, 2, 1, 21, 80);
  }
}

void Scanning(Context& ctx) {
  for (;;) {
    // 1. The dock's port.
    int port = 0;
    DevicePort(ctx, kWandDockDevice, port);
    if (port == 0) {
      ShowMessage(ctx, " * Scanner Not Assigned A COM Port ");
      WaitEsc(ctx);
      return;
    }
    // 2-3. Format and location option.
    ScanPlan plan;
    plan.format = ChooseScanFormat(ctx);
    if (plan.format == 0) return;
    if (plan.format == 2 && !ChooseLocationOption(ctx, plan)) continue;
    // 4-6.
    TransmitAndSave(ctx, port, plan);
    return;
  }
}

}  // namespace

bool RecordLocation(Context& ctx, int recordNumber, const std::string& location, const std::string& stamp,
                    bool& hadLocation, std::string& failure) {
  failure = PlaceTickets(ctx, {{recordNumber, location}}, stamp, hadLocation);
  ctx.ticket.CurrentTicketRecord = recordNumber;
  return failure.empty();
}

void RackTickets(Context& ctx) {
  if (ctx.config.StationFlags[kWandStationFlag] == 0) {
    ManualEntry(ctx);
    return;
  }
  ClearWindow(ctx, 2, 1, 21, 80);
  ShowMessage(ctx, "<Esc>");
  ShowPrompt(ctx, "Select Rack Method");
  LineMenu(ctx, std::string("Rack Method") + std::string(15, ' '),
           {"1  Scan Bar Coded Tickets ", "2  Manual Location Entry  "}, 3, 1, 2, 4, 4, 0);
  const int method = ctx.menu.MenuRow;
  if (method == 1) Scanning(ctx);
  if (method == 2) ManualEntry(ctx);
}

}  // namespace tk
