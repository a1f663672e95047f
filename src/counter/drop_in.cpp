// DropInTickets step by step: the customer, the ticket count, the department hub, the
// ticket number, items, due date and location, the save confirmation, saving, void last,
// finish (prepayment, mark-in tags, tickets) and the hand-over; SetDueDate and its due box.
#include "counter/drop_in.h"

#include "context/program_context.h"
#include "counter/customer_look_up.h"
#include "counter/item_entry.h"
#include "counter/mark_in_tags.h"
#include "counter/pick_up.h"
#include "counter/prepay_void.h"
#include "counter/ticket_detail.h"
#include "counter/ticket_save.h"
#include "data/customer_record.h"
#include "data/departments.h"
#include "data/index_layer.h"
#include "data/pick_lists.h"
#include "data/record_fields.h"
#include "data/ticket_record.h"
#include "data/ticket_texts.h"
#include "output/ticket_printing.h"
#include "platform/sequential_file.h"
#include "station/data_files.h"
#include "station/station.h"
#include "text/dates.h"
#include "text/text_justify.h"
#include "ui/date_time.h"
#include "ui/field_input.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace tk {

namespace {

constexpr int kDropInActivity = 1;
constexpr const char* kDropInTitle = "DROP-IN TICKETS";
// Station switches the drop-in reads.
constexpr int kNoLocation = 2;
constexpr int kNoDueDate = 7;
constexpr int kNoTicketPrinting = 12;
constexpr int kOneCustomer = 15;
constexpr int kSaveOptions = 16;
constexpr int kNoTagPrinter = 18;
constexpr int kSingleTicket = 21;
constexpr int kDefaultDueOffset = 2;  // station value

constexpr const char* kDepartmentTitle = "Ticketing Departments";
constexpr int kDepartmentTitleWidth = 22;
constexpr int kHoursPerDay = 24;
constexpr int kHoursPerMonth = 720;

constexpr const char* kSaveOptionLines[] = {"1  Print Ticket only     ", "2  Print/Repeat customer ",
                                            "3  Print/Prepay customer ", "4  Print/Pick-Up customer"};

// Where a step sends the dialogue next.
enum class Step {
  kCustomer,     // the customer dialogue from its start
  kTicketCount,  // the ticket count for the same customer
  kDepartment,   // the department hub
  kFinish,
  kHandOver,
  kLeave,  // back to the main menu
};

bool Flag(const Context& ctx, int flag) { return ctx.config.StationFlags[flag] != 0; }

// The drop-in's own title and activity, after a transaction it called has set its own: the
// customer look-up offers to add customers only in the drop-in's activity.
void ResumeDropIn(Context& ctx) {
  ctx.shell.ScreenTitle = kDropInTitle;
  ctx.shell.ActivityCode = kDropInActivity;
  ShowHeader(ctx, "Daily Transactions", ctx.shell.ScreenTitle, ctx.shell.TodayText);
}

// A number as the screen texts write it: a leading blank for values not below zero.
std::string NumberText(long value) { return Decimal::FromInteger(value).ToNumberText(); }

// Longest part of a bad counter's stored text a message shows.
constexpr size_t kShownCounterLength = 24;

// A department counter as its record holds it, placed as a number is shown (a blank before
// it unless it has a sign): a counter no number can stand for is shown as it is stored, not
// as the 14-digit number it would read as.
std::string CounterAsStored(const std::string& stored) {
  const std::string text = Trim(stored).substr(0, kShownCounterLength);
  return !text.empty() && text[0] == '-' ? text : " " + text;
}

// Exit keys by key table position: 1 Esc, 2 <+>, 4 Enter, 5 <->, 6-7 and 9-10 the
// navigation keys, 8 Tab, 11 Space.
std::string ExitKeysOf(std::initializer_list<int> tables) {
  std::string keys(11, '0');
  for (int table : tables) keys[static_cast<size_t>(table - 1)] = static_cast<char>('0' + table % 10);
  return keys;
}

// Waits for one key at column 80 of the prompt line, among the given exit keys.
std::string WaitKey(Context& ctx, const std::string& exitKeys) {
  ctx.screen.ExitKeys = exitKeys;
  InputField(ctx, 80, 25, "K", 1, 0);
  return ctx.screen.FieldResult;
}

// --- Customer and ticket count --------------------------------------------------------

// The same customer again for a repeat: read, shown, locked as before.
void ShowSameCustomer(Context& ctx) {
  ReadCustomer(ctx, ctx.customerLookUp.CurrentCustomerRecord);
  const CustomerRecord& c = ctx.customer;
  ShowCustomerName(ctx, c.CustomerCode, c.LastName + " " + c.FirstName);
  ShowCustomerDetails(ctx);
}

// How many tickets; false when the clerk pressed Esc.
bool AskTicketCount(Context& ctx) {
  DropInState& d = ctx.dropIn;
  ClearWindow(ctx, 6, 1, 20, kScreenColumns);
  d.TicketCount = 1;
  d.TicketsSaved = 0;
  d.DropInList.assign(2, "");
  if (Flag(ctx, kSingleTicket)) return true;
  for (;;) {
    ShowMessage(ctx, "(Maximum Tickets=50)     <Enter>=1      <Esc>");
    ShowPrompt(ctx, "HOW MANY TICKETS To Drop In?");
    ctx.screen.ExitKeys = "1";
    InputField(ctx, 30, 24, "PI", 2, 0);
    if (ctx.screen.FieldResult == "ESC") return false;
    const long count = IntegerValueOf(ctx.screen.FieldResult);
    if (count > kMostDropInTickets) continue;
    d.TicketCount = count < 1 ? 1 : static_cast<int>(count);
    d.DropInList.assign(static_cast<size_t>(d.TicketCount) + 2, "");
    return true;
  }
}

// --- Department hub -------------------------------------------------------------------

// The hub's message, its ticket counter at row 21 and the department menu. department
// gets the line chosen, 0 when the menu ended on a key (FieldResult tells which).
void ShowDepartmentHub(Context& ctx, int& department) {
  DropInState& d = ctx.dropIn;
  ClearWindow(ctx, 6, 1, 20, kScreenColumns);
  ClearWindow(ctx, 6, 45, 21, kScreenColumns);
  const bool counting = !Flag(ctx, kSingleTicket) && d.TicketsSaved > 0;
  if (counting) {
    ShowMessage(ctx, "<Space>=Stop     <Tab>=Stop & Pick Up      <Esc>");
    ShowAt(ctx, 21, 1, " DROP IN" + NumberText(d.TicketsSaved + 1) + " OF" + NumberText(d.TicketCount) + " ", 2);
  } else {
    ShowMessage(ctx, d.NewCustomer ? "<Esc>" : "<Tab>=Go To Pick Up Now     <Esc>");
  }
  // The void just done stays in sight on the notice line while the menu waits.
  if (!d.VoidedText.empty()) ShowNotice(ctx, d.VoidedText);
  d.VoidedText.clear();
  std::string exitKeys = d.TicketsSaved > 0 ? ExitKeysOf({1, 2, 4, 5, 6, 7, 9, 10, 11}) : ExitKeysOf({1});
  if (!d.NewCustomer) exitKeys[7] = '8';
  department = d.Department >= 1 ? d.Department : 1;
  SelectDepartment(ctx, LeftJustified(kDepartmentTitle, kDepartmentTitleWidth), 8, 22, exitKeys, department);
}

// --- Ticket number --------------------------------------------------------------------

// "TICKET #": a typed number above 0; false when the clerk pressed Esc.
bool AskTicketNumber(Context& ctx) {
  for (;;) {
    ShowMessage(ctx, "<Esc>");
    ShowPrompt(ctx, "TICKET #");
    ctx.screen.ExitKeys = "1";
    InputField(ctx, 11, 24, "PI", 6, 0);
    if (ctx.screen.FieldResult == "ESC") return false;
    const Decimal typed = Decimal::ValueOf(ctx.screen.FieldResult);
    if (typed <= Decimal()) continue;
    ctx.ticket.TicketNumber = typed.ToText();
    return true;
  }
}

// Whether the number is open in the department already; the clerk is told which ticket.
bool DuplicateOpenTicket(Context& ctx) {
  TicketState& t = ctx.ticket;
  const int department = ctx.dropIn.Department;
  t.TicketNumber = RightJustified(Trim(t.TicketNumber), kTicketNumberWidth);
  ctx.index.IndexKeyNumber = "1";
  KeyedCommand(ctx, "S", kTicketMasterFile, std::to_string(kTicketOpen) + t.TicketNumber + std::to_string(department - 1));
  if (ctx.index.IndexStatus != 0) return false;
  const std::string number = Trim(t.TicketNumber);
  ReadTicket(ctx, ctx.index.IndexRecord);
  std::string date = t.DropInStamp.substr(0, 6);
  ShowDate(ctx, date);
  SoundBell(ctx);
  ShowMessage(ctx, " * " + Trim(ctx.departments.DepartmentName[department]) + " Ticket " + number + " Dropped In on " +
                       ctx.date.DateShown + " At " + ClockTextOf(t.DropInStamp) + " * ");
  WaitEsc(ctx);
  return true;
}

// Steps 1-4: the ticket cleared and its number fixed. typed tells how; false when the
// dialogue goes back to the hub.
bool FixTicketNumber(Context& ctx, bool& typed) {
  for (;;) {
    ClearTicket(ctx);
    bool automatic = false;
    PreviewTicketNumber(ctx, automatic);
    typed = !automatic;
    if (typed && !AskTicketNumber(ctx)) return false;
    if (!DuplicateOpenTicket(ctx)) return true;
    if (!typed) return false;
  }
}

// --- Location and save confirmation ---------------------------------------------------

// "Enter LOCATION": the answer upper-cased, and the ticket complete from its drop-in.
// False when the clerk pressed Esc.
bool AskLocation(Context& ctx) {
  if (Flag(ctx, kNoLocation)) return true;
  ShowMessage(ctx, "<Enter>=None      <Esc>");
  ShowPrompt(ctx, "Enter LOCATION");
  ctx.screen.ExitKeys = "1";
  InputField(ctx, 16, 24, "A", 6, 0);
  if (ctx.screen.FieldResult == "ESC") return false;
  TicketState& t = ctx.ticket;
  t.Location = UpperCase(ctx.screen.FieldResult);
  Now(ctx);
  t.CompleteStamp = ctx.date.Stamp;
  t.CompleteOperator = ctx.shell.OperatorId;
  return true;
}

// "Press <+> To Save"; Tab, offered for the last ticket, saves and goes to pick-up.
bool ConfirmSave(Context& ctx) {
  DropInState& d = ctx.dropIn;
  const bool last = d.TicketsSaved + 1 >= d.TicketCount;
  ShowMessage(ctx, std::string(last ? "<Tab>= Go To Pick Up   " : "") + "<Esc>");
  ShowPrompt(ctx, "Press <+> To Save");
  for (;;) {
    const std::string key = WaitKey(ctx, last ? ExitKeysOf({1, 2, 8}) : ExitKeysOf({1, 2}));
    if (key == "ESC") return false;
    if (key == "TAB") d.PickUpFlag = true;
    if (key == "TAB" || key == "PLUS") return true;
  }
}

// The save-options menu; while tickets are still to come its window shows line 1 alone.
bool ChooseSaveOption(Context& ctx) {
  DropInState& d = ctx.dropIn;
  d.RepeatFlag = d.PrepayFlag = d.PickUpFlag = false;
  ShowMessage(ctx, "<Esc>");
  ShowPrompt(ctx, "Ready Printer with Paper, Select Option");
  MenuState& m = ctx.menu;
  m.Reset();
  m.MenuText[0][1] = "Ticket Save Options      ";
  for (int i = 0; i < 4; ++i) m.MenuText[i + 1][1] = kSaveOptionLines[i];
  const bool moreToCome = !Flag(ctx, kSingleTicket) && d.TicketsSaved + 1 < d.TicketCount;
  m.MenuFirstRow = m.MenuTopRow = 1;
  m.MenuLastRow = 4;
  m.MenuBottomRow = moreToCome ? 1 : 4;
  m.MenuLeftColumn = m.MenuRightColumn = m.MenuColumns = 1;
  m.MenuRow = m.MenuColumn = 1;
  m.MenuTopLine = 14;
  m.MenuScreenColumn = 9;
  m.MenuSpacing = 1;
  m.MenuStyle = 5;
  m.MenuHeading = 1;
  m.MenuPaging = 0;
  m.MenuExitOnMatch = 1;
  MenuSelect(ctx, 2);
  if (ctx.screen.FieldResult == "ESC" || m.MenuRow < 1) return false;
  d.RepeatFlag = m.MenuRow == 2;
  d.PrepayFlag = m.MenuRow == 3;
  d.PickUpFlag = m.MenuRow == 4;
  return true;
}

bool ConfirmTicket(Context& ctx) {
  ctx.dropIn.PickUpFlag = false;
  return Flag(ctx, kSaveOptions) ? ChooseSaveOption(ctx) : ConfirmSave(ctx);
}

// --- One ticket -----------------------------------------------------------------------

// Outcome of writing one ticket.
enum class Ticket { kSaved, kHub, kCustomer };

// Items, due date, location and confirmation of a ticket whose number is fixed, moving
// back a step on each Esc. kSaved when the clerk confirmed the save.
Ticket EnterTicket(Context& ctx, bool typed, bool& again) {
  DropInState& d = ctx.dropIn;
  again = false;
  d.DiscountLine = 0;
  for (;;) {
    EnterItems(ctx, d.Department, d.DiscountLine);
    if (ctx.screen.FieldResult == "ESC") {
      again = typed;
      return Ticket::kHub;
    }
    for (;;) {
      SetDueDate(ctx);
      if (ctx.screen.FieldResult == "ESC") break;
      if (!AskLocation(ctx)) continue;
      if (ConfirmTicket(ctx)) return Ticket::kSaved;
    }
  }
}

// Saving: a new customer is written first, then the ticket under the counter lock.
Ticket SaveConfirmedTicket(Context& ctx) {
  DropInState& d = ctx.dropIn;
  if (d.NewCustomer) {
    if (!AddNewCustomer(ctx)) return Ticket::kCustomer;
    d.NewCustomer = false;
  }
  SaveTicket(ctx);
  if (ctx.screen.FieldResult == "ESC") return Ticket::kCustomer;
  ++d.TicketsSaved;
  if (static_cast<int>(d.DropInList.size()) <= d.TicketsSaved) d.DropInList.resize(d.TicketsSaved + 1);
  d.DropInList[static_cast<size_t>(d.TicketsSaved)] = std::to_string(ctx.ticket.CurrentTicketRecord);
  return Ticket::kSaved;
}

// A ticket of the department chosen, from its number to its save.
Ticket WriteOneTicket(Context& ctx) {
  for (;;) {
    bool typed = false;
    if (!FixTicketNumber(ctx, typed)) return Ticket::kHub;
    bool again = false;
    const Ticket entered = EnterTicket(ctx, typed, again);
    if (again) continue;
    if (entered != Ticket::kSaved) return entered;
    return SaveConfirmedTicket(ctx);
  }
}

// --- Void last, finish, hand-over -----------------------------------------------------

Step VoidLast(Context& ctx) {
  DropInState& d = ctx.dropIn;
  ShowMessage(ctx, "");
  ShowPrompt(ctx, "VOID OUT LAST DROP IN? (Y,N)");
  ctx.screen.ExitKeys.clear();
  InputField(ctx, 30, 24, "L", 1, 0);
  if (UpperCase(ctx.screen.FieldResult) == "Y" && d.TicketsSaved > 0) {
    d.VoidedText = "DROP IN" + NumberText(d.TicketsSaved) + " OF" + NumberText(d.TicketCount) + " VOIDED";
    ShowMessage(ctx, d.VoidedText);
    const int record = static_cast<int>(IntegerValueOf(d.DropInList[static_cast<size_t>(d.TicketsSaved)]));
    ctx.ticket.CurrentTicketRecord = record;
    VoidTicket(ctx, 1);
    // A void the disk refused leaves the ticket open and saved: it stays the drop-in's.
    const bool stillOpen = DecodeTicket(ReadRecord(ctx, kTicketMasterFile, record)).TicketStatus == kTicketOpen;
    if (ctx.screen.FieldResult == "ESC" && stillOpen)
      d.VoidedText.clear();
    else
      --d.TicketsSaved;
  }
  return d.TicketsSaved != d.TicketCount ? Step::kDepartment : Step::kFinish;
}

// The department hub, ticket after ticket.
Step DepartmentHub(Context& ctx) {
  DropInState& d = ctx.dropIn;
  for (;;) {
    int department = 0;
    ShowDepartmentHub(ctx, department);
    const std::string key = ctx.screen.FieldResult;
    if (key == "SPCBR") return Step::kFinish;
    if (key == "TAB") {
      d.PickUpFlag = true;
      d.RepeatFlag = d.TicketsSaved == 0;
      return d.TicketsSaved == 0 ? Step::kHandOver : Step::kFinish;
    }
    if (key == "ESC") {
      if (d.TicketsSaved == 0) return Flag(ctx, kSingleTicket) ? Step::kCustomer : Step::kTicketCount;
      if (VoidLast(ctx) == Step::kFinish) return Step::kFinish;
      continue;
    }
    if (department < 1) continue;
    d.Department = department;
    const Ticket written = WriteOneTicket(ctx);
    if (written == Ticket::kCustomer) return Step::kCustomer;
    if (written == Ticket::kSaved && d.TicketsSaved >= d.TicketCount) return Step::kFinish;
  }
}

// Each ticket of the drop-in list not of a department without printed tickets, after the
// clerk has readied the printer (unless single-ticket mode).
void PrintDropInTickets(Context& ctx) {
  DropInState& d = ctx.dropIn;
  for (int row = 1; row <= d.TicketsSaved; ++row) {
    const int record = static_cast<int>(IntegerValueOf(d.DropInList[static_cast<size_t>(row)]));
    ReadTicket(ctx, record);
    ctx.ticket.CurrentTicketRecord = record;
    const int department = ctx.ticket.DepartmentIndex + 1;
    if (department >= 1 && department <= kDepartments && ctx.departments.NoTicketPrint[department] != 0) continue;
    if (!Flag(ctx, kSingleTicket)) {
      ShowMessage(ctx, "");
      ShowPrompt(ctx, "Ready Printer....PRESS <->");
      ctx.screen.ExitKeys = ExitKeysOf({5});
      InputField(ctx, 32, 24, "K", 1, 0);
    }
    PrintTicket(ctx, 1);
  }
}

// Prepayment, mark-in tags and the tickets. kDepartment when the prepayment was left
// with Esc before all tickets were written, or with Esc and the last ticket voided; Esc
// with the last ticket kept goes on without a prepayment.
Step Finish(Context& ctx) {
  DropInState& d = ctx.dropIn;
  // 1. Prepayment.
  const bool options = Flag(ctx, kSaveOptions);
  if (!options || d.PrepayFlag) {
    ctx.screen.FieldResult.clear();
    PrepayTickets(ctx, options ? 2 : 1, d.TicketsSaved);
    const bool declined = ctx.screen.FieldResult == "ESC";
    ResumeDropIn(ctx);
    if (declined && (d.TicketsSaved != d.TicketCount || VoidLast(ctx) == Step::kDepartment)) return Step::kDepartment;
  }
  // 2. Mark-in tags of the ticket in memory.
  if (ctx.departments.NoMarkInTags[d.Department] == 0 && !Flag(ctx, kNoTagPrinter)) PrintMarkInTags(ctx, 2);
  // 3. The tickets, in the order they were saved.
  if (!Flag(ctx, kNoTicketPrinting)) PrintDropInTickets(ctx);
  return Step::kHandOver;
}

// Pick-up, repeat, or the next customer. kTicketCount for a repeat, kCustomer or kLeave.
Step HandOver(Context& ctx) {
  DropInState& d = ctx.dropIn;
  // Each choice is taken once: a repeat must not come back after the next ticket's save.
  const bool pickUp = d.PickUpFlag, repeat = d.RepeatFlag;
  d.PickUpFlag = d.RepeatFlag = false;
  if (pickUp) {
    const int count = d.TicketCount;
    PickUpTickets(ctx, 1);
    d.TicketCount = count;
    ResumeDropIn(ctx);
  }
  if (repeat) {
    ShowSameCustomer(ctx);
    return Step::kTicketCount;
  }
  if (!Flag(ctx, kSingleTicket) && Flag(ctx, kSaveOptions)) ctx.config.StationFlags[kOneCustomer] = 0;
  ClearSet(ctx);
  return Flag(ctx, kOneCustomer) ? Step::kLeave : Step::kCustomer;
}

// --- Due date -------------------------------------------------------------------------

constexpr char kUpArrow = 24, kDownArrow = 25, kRightArrow = 26, kLeftArrow = 27;

std::string DueDateMessage() {
  return std::string("<Tab>=Set AM/PM") + "     <+><-> <" + kUpArrow + "><" + kDownArrow + ">=Set 1 Day" + "     <" +
         kLeftArrow + "><" + kRightArrow + ">=Set 1 Month      <Esc>";
}

// The due box: the days of service over the weekday, date and half of the day.
void ShowDueBox(Context& ctx, int days) {
  std::string weekday, date, halfDay;
  DueTexts(ctx.ticket.DueStamp, weekday, date, halfDay);
  MenuState& m = ctx.menu;
  m.Reset();
  // Padded, not trimmed: the title keeps its leading blanks.
  m.MenuText[0][1] =
      FitText("      " + RightJustified(std::to_string(days), 4) + " Day Service      ", 30, Justify::kLeft);
  m.MenuText[1][1] = LeftJustified("Due: " + LeftJustified(weekday, 9) + "  " + date + "  " + halfDay, 30);
  m.MenuFirstRow = m.MenuTopRow = m.MenuLastRow = m.MenuBottomRow = 1;
  m.MenuLeftColumn = m.MenuRightColumn = m.MenuColumns = 1;
  m.MenuTopLine = 8;
  m.MenuScreenColumn = 7;
  m.MenuSpacing = 1;
  m.MenuStyle = 7;
  m.MenuHeading = 1;
  MenuSelect(ctx, 5);
}

}  // namespace

void DropInTickets(Context& ctx) {
  ctx.shell.ScreenTitle = kDropInTitle;
  ctx.shell.ActivityCode = kDropInActivity;
  DropInState& d = ctx.dropIn;
  // A save another station left unfinished is settled before this station looks tickets up.
  CheckUnfinishedSave(ctx);
  Step step = Step::kCustomer;
  for (;;) {
    switch (step) {
      case Step::kCustomer: {
        d = DropInState{};
        const DropInCustomer who = IdentifyDropInCustomer(ctx);
        if (who == DropInCustomer::kLeave) {
          ClearSet(ctx);
          return;
        }
        d.NewCustomer = who == DropInCustomer::kNew;
        step = Step::kTicketCount;
        break;
      }
      case Step::kTicketCount:
        step = AskTicketCount(ctx) ? Step::kDepartment : Step::kCustomer;
        break;
      case Step::kDepartment:
        step = DepartmentHub(ctx);
        break;
      case Step::kFinish:
        step = Finish(ctx);
        break;
      case Step::kHandOver:
        step = HandOver(ctx);
        break;
      case Step::kLeave:
        return;
    }
  }
}

void PreviewTicketNumber(Context& ctx, bool& automatic) {
  const int department = ctx.dropIn.Department;
  automatic = false;
  if (ctx.departments.ManualNumbering[department] != 0) return;
  RecordValues values = ReadRecordValues(ctx, kDepartmentFile, department);
  Decimal counter = values.Number(department_value::kNextTicketNumber);
  if (counter.IsZero()) {
    values = ReadRecordValues(ctx, kDepartmentFile, kTicketCounterRecord);
    counter = values.Number(department_value::kNextTicketNumber);
  }
  // A counter with decimals is no ticket number either; the save would not take it.
  if (counter < Decimal::FromInteger(1) || counter >= Decimal::FromInteger(kTicketCounterLimit) ||
      Decimal::FromInteger(counter.ToInteger()) != counter) {
    ShowMessage(ctx, "* BAD SEQUENTIAL TICKET" + CounterAsStored(values.Text(department_value::kNextTicketNumber)) +
                         " FOR DEPARTMENT " + NumberText(department) + " *");
    WaitEsc(ctx);
    return;
  }
  ctx.ticket.TicketNumber = counter.ToText();
  automatic = true;
}

std::string DueStampOf(const std::string& today, Decimal& offsetHours, const std::string& dueHour, int& days) {
  days = static_cast<int>((offsetHours / Decimal::FromInteger(kHoursPerDay)).ToInteger());
  std::string date = today.substr(0, 6);
  if (days > 0) {
    AddDays(days, date);
  } else {
    days = 0;
  }
  offsetHours = Decimal::FromInteger(static_cast<int64_t>(days) * kHoursPerDay);
  return date + dueHour;
}

void SetDueDate(Context& ctx) {
  DropInState& d = ctx.dropIn;
  // 1-3. Today, the evening, and the station's default offset.
  Now(ctx);
  const std::string today = ctx.date.Stamp.substr(0, 6);
  d.DueHour = "18";
  d.DueOffsetHours = Decimal::ValueOf(ctx.config.StationValues[kDefaultDueOffset]);
  if (d.DueOffsetHours < Decimal::FromInteger(kHoursPerDay)) d.DueOffsetHours = Decimal();
  int days = 0;
  ctx.ticket.DueStamp = DueStampOf(today, d.DueOffsetHours, d.DueHour, days);
  ctx.screen.FieldResult.clear();
  // 4. Not asked at this station.
  if (Flag(ctx, kNoDueDate)) return;
  // 5-6. The clerk moves it until Enter or Esc.
  ShowMessage(ctx, DueDateMessage());
  ShowPrompt(ctx, "Set Due Date, then press <Enter>");
  const Decimal day = Decimal::FromInteger(kHoursPerDay), month = Decimal::FromInteger(kHoursPerMonth);
  for (;;) {
    ShowDueBox(ctx, days);
    const std::string key = WaitKey(ctx, ExitKeysOf({1, 2, 4, 5, 7, 8, 9}));
    if (key == "CR" || key == "ESC") {
      ctx.screen.FieldResult = key == "ESC" ? "ESC" : "";
      return;
    }
    if (key == "TAB") d.DueHour = d.DueHour == "06" ? "18" : "06";
    else if (key == "PLUS" || key == "DOWN") d.DueOffsetHours += day;
    else if (key == "UP" || (key == "HYPHEN" && days > 0)) d.DueOffsetHours -= day;
    else if (key == "RHT") d.DueOffsetHours += month;
    else if (key == "LFT") d.DueOffsetHours -= month;
    ctx.ticket.DueStamp = DueStampOf(today, d.DueOffsetHours, d.DueHour, days);
  }
}

}  // namespace tk
