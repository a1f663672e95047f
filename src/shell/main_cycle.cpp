// Main cycle of the counter program, read top-down as its steps.
#include "shell/main_cycle.h"

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "context/program_context.h"
#include "data/intent_log.h"
#include "data/manager_password.h"
#include "platform/program_end.h"
#include "platform/sequential_file.h"
#include "shell/start_up.h"
#include "shell/transactions.h"
#include "station/station.h"
#include "text/text_justify.h"
#include "ui/field_input.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace tk {

namespace {

// Runs the counter as an endless series of cycles, each of which resets the work state, signs an
// operator on, shows the menu and runs one choice. Menu functions report through Next whether the
// cycle is over or the same menu must be shown again, as after a refused manager password. The
// parts share the Context, whose title and activity code are set before a transaction starts.
// Handing over to another program throws ProgramEnd, which unwinds the whole cycle.
constexpr const char* kMainTitle = "Daily Transactions";
constexpr const char* kMainLines[] = {"1  Drop-In tickets", "2  Rack tickets   ", "3  Pick-Up tickets",
                                      "4  Cash drawer    ", "5  Helpers        ", "P  Punch the Clock"};
constexpr const char* kHelperTitle = "Helpers            ";

// A Helpers choice: its menu line, the manager check it needs, the screen title and
// activity it sets (no title: no title bar; activity -1: left as it is) and its transaction.
struct HelperAction {
  const char* line;
  std::optional<GuardedFunction> guard;
  const char* title;
  int activity;
  void (*run)(Context&);
};
// The order is part of the logic: menu row n runs entry n - 1, so a new line must stand where its
// number says.
constexpr HelperAction kHelpers[] = {
    {"1  Inquire Tickets ", std::nullopt, nullptr, -1, RunInquiries},
    {"2  Price Look Up   ", std::nullopt, "PRICE LOOK UP", -1, RunPriceLookUp},
    {"3  Adjust          ", GuardedFunction::kAdjust, "ADJUST TICKET ITEMS", 7, RunAdjust},
    {"4  Prepay          ", std::nullopt, "PREPAY DROP IN", 6, RunPrepay},
    {"5  Reprint         ", GuardedFunction::kReprint, "REPRINT TICKET", 9, RunReprint},
    {"6  Void            ", GuardedFunction::kVoid, "VOID DROP IN", 5, RunVoid},
    {"7  Mark-In Tags    ", std::nullopt, "PRINT MARK-IN TAGS", 10, RunMarkInTags},
};
constexpr const char* kTimeClockCommandLine = "RTCLOCK TKDESK  ";
constexpr int kMessageBarRow = 22;

// Outcome of a menu choice: start the cycle again, or show the same menu again.
enum class Next { kCycle, kSameMenu };

// Reads ScreenTitle, so the title has to be set before the call.
void ShowTitleBar(Context& ctx) { ShowHeader(ctx, kMainTitle, ctx.shell.ScreenTitle, ctx.shell.TodayText); }

// Ends the program handing over to the next one; keptRow is a row of the last screen left
// on the terminal meanwhile (0: none).
[[noreturn]] void HandOver(const std::string& program, const std::string& commandLine, int keptRow = 0) {
  throw ProgramEnd{0, "", program, commandLine, keptRow, keptRow};
}

void PunchTheClock(Context& ctx) {
  CloseFiles(ctx);
  ClearToEnd(ctx, 22, 1);
  PrintAt(ctx, 24, 1, "");
  HandOver("RTCORB", kTimeClockCommandLine);
}

// "EXIT MENU? (Y,N)"; returns when the answer is not Y.
void ExitMenu(Context& ctx) {
  // Every answer except y or Y returns to RunMainChoice, which still ends the cycle, so the
  // operator signs on again even after answering N.
  ClearWindow(ctx, 22, 1, 22, 80);
  BoxedInput(ctx, "EXIT MENU? (Y,N)", 18, 30, "L", 1, 0);
  if (UpperCase(ctx.screen.FieldResult) != "Y") return;
  CloseFiles(ctx);
  ShowMessage(ctx, "Please Stand By...");
  HandOver("E$ORB", "", kMessageBarRow);
}

Next RunHelperChoice(Context& ctx, int choice) {
  if (choice < 1 || choice > static_cast<int>(std::size(kHelpers))) return Next::kCycle;  // Esc
  const HelperAction& action = kHelpers[choice - 1];
  // Checked before the title and activity change, so a refusal leaves both as they were.
  if (action.guard && !ManagerCheck(ctx, *action.guard)) return Next::kSameMenu;
  if (action.title) {
    ctx.shell.ScreenTitle = action.title;
    // Price look up has a title but activity -1, so the code stays as the cycle set it.
    if (action.activity >= 0) ctx.shell.ActivityCode = action.activity;
    ShowTitleBar(ctx);
  }
  action.run(ctx);
  return Next::kCycle;
}

void HelpersMenu(Context& ctx) {
  std::vector<std::string> lines;
  for (const HelperAction& action : kHelpers) lines.push_back(std::string(action.line) + std::string(15, ' '));
  // The message and prompt are drawn again on each pass, because a manager check clears the screen
  // from row 22 down.
  for (;;) {
    ShowMessage(ctx, "<Esc>");
    ShowPrompt(ctx, "Select Option");
    NumberedMenu(ctx, 8, 26, std::string(kHelperTitle) + std::string(15, ' '), lines);
    if (RunHelperChoice(ctx, ctx.menu.MenuRow) == Next::kCycle) return;
  }
}

// Choices 1 to 6 match the order of kMainLines; anything else, such as leaving with Esc, goes to
// ExitMenu. Only a refused cash drawer check asks for the same menu. Coming back from Helpers ends
// the cycle and does not return to the main menu.
Next RunMainChoice(Context& ctx, int choice) {
  ShellState& s = ctx.shell;
  switch (choice) {
    case 1:
      s.ScreenTitle = "DROP IN TICKET";
      s.ActivityCode = 1;
      RunDropIn(ctx);
      return Next::kCycle;
    case 2:
      s.ScreenTitle = "RACK TICKETS";
      ShowTitleBar(ctx);
      s.ActivityCode = 3;
      RunRack(ctx);
      return Next::kCycle;
    case 3:
      RunPickUp(ctx);
      return Next::kCycle;
    case 4:
      if (!ManagerCheck(ctx, GuardedFunction::kCashDrawer)) return Next::kSameMenu;
      s.ScreenTitle.clear();
      s.ActivityCode = 8;
      RunCashDrawer(ctx);
      return Next::kCycle;
    case 5:
      HelpersMenu(ctx);
      return Next::kCycle;
    case 6:
      PunchTheClock(ctx);
      return Next::kCycle;
    default:
      ExitMenu(ctx);
      return Next::kCycle;
  }
}

void MainMenu(Context& ctx) {
  std::vector<std::string> lines;
  // Without a clock the sixth line is left off. It has to stay last in kMainLines for this count
  // to drop the right one.
  int count = ctx.shell.ClockAvailable ? 6 : 5;
  for (int i = 0; i < count; ++i) lines.push_back(std::string(kMainLines[i]) + std::string(6, ' '));
  for (;;) {
    ShowMessage(ctx, "<Esc>=Exit Menu ");
    ShowPrompt(ctx, "Select Option");
    NumberedMenu(ctx, 4, 3, std::string(kMainTitle) + std::string(6, ' '), lines);
    if (RunMainChoice(ctx, ctx.menu.MenuRow) == Next::kCycle) return;
  }
}

}  // namespace

// Returns only with a known operator; there is no way to cancel.
void SignOn(Context& ctx) {
  for (;;) {
    ShowPrompt(ctx, "OPERATOR ID");
    ctx.screen.EchoOn = false;
    InputField(ctx, 14, 24, "PI", 3, 0);
    ctx.shell.OperatorId = static_cast<int>(IntegerValueOf(ctx.screen.FieldResult));
    // Zero and negative numbers ask again at once, before the table is searched.
    if (ctx.shell.OperatorId <= 0) continue;
    // Entries are used from index 1 to 40. The first match wins, and a number not found falls back
    // to the prompt.
    for (int i = 1; i <= 40; ++i) {
      if (ctx.config.OperatorTable[i].number == ctx.shell.OperatorId) {
        ctx.shell.OperatorInitials = ctx.config.OperatorTable[i].shortName;
        return;
      }
    }
  }
}

// A station setting can waive the password: the text "-1" for the cash drawer, adjust and void,
// but a nonzero number for reprint. Otherwise the typed password, read without echo, decides, and
// each call allows one attempt.
bool ManagerCheck(Context& ctx, GuardedFunction function) {
  const Configuration& c = ctx.config;
  switch (function) {
    case GuardedFunction::kCashDrawer:
      if (Trim(c.StationValues[10]) == "-1") return true;
      break;
    case GuardedFunction::kAdjust:
      if (Trim(c.StationValues[12]) == "-1") return true;
      break;
    case GuardedFunction::kReprint:
      if (c.StationFlags[22] != 0) return true;
      break;
    case GuardedFunction::kVoid:
      if (Trim(c.StationValues[11]) == "-1") return true;
      break;
  }
  ClearToEnd(ctx, 22, 1);
  ShowPrompt(ctx, "MANAGER PASSWORD:");
  ctx.screen.EchoOn = false;
  InputField(ctx, 18, 24, "A", 8, 0);
  return CheckManagerPassword(ctx.screen.FieldResult, c.ConfigurationTable[10]);
}

void RunOneCycle(Context& ctx) {
  // 1. This station's record locks go.
  ClearSet(ctx);
  // A transaction of this station cut short, or of a station that stopped, is undone first.
  RecoverAndTell(ctx);
  // 2. A fresh work state.
  ResetWorkState(ctx);
  ctx.shell.ActivityCode = 0;
  // 3. The title bar over an empty screen.
  ShowHeader(ctx, kMainTitle, ctx.config.ConfigurationTable[1], ctx.shell.TodayText);
  ClearToEnd(ctx, 2, 1);
  // 4. Who is at the counter.
  SignOn(ctx);
  // 5-6. The menu and the chosen transaction.
  MainMenu(ctx);
}

// Has no exit of its own; it ends only when an exception such as the ProgramEnd from HandOver
// passes through.
void RunMainCycle(Context& ctx) {
  for (;;) RunOneCycle(ctx);
}

}  // namespace tk
