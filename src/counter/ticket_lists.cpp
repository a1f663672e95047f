// Customer ticket finder and ticket lists: the prompt, the collection of a customer's tickets
// over ticket key 2 with its location sort, the page arithmetic and lines of the pick list,
// and the lister over ticket key 1.
#include "counter/ticket_lists.h"

#include <algorithm>
#include <array>

#include "context/program_context.h"
#include "counter/customer_look_up.h"
#include "counter/ticket_detail.h"
#include "data/customer_record.h"
#include "data/departments.h"
#include "data/index_layer.h"
#include "data/record_fields.h"
#include "data/ticket_record.h"
#include "platform/sequential_file.h"
#include "station/data_files.h"
#include "station/station.h"
#include "text/format_amount.h"
#include "text/text_justify.h"
#include "ui/field_input.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace tk {

namespace {

constexpr std::array<const char*, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// What a blank location sorts as: after every location.
constexpr const char* kBlankLocation = "~~~~~~";
constexpr const char* kPickUpHeading = "Dept      Drop-In   Loctn    Due      Pcs   Prepaid    Total";
constexpr const char* kInquiryPickUpHeading =
    "#  Ticket   Dept   Pick-Up  Loctn   Complete   Due     Pcs   Prepaid    Total ";
constexpr const char* kInquiryDropInHeading =
    "#  Ticket   Dept   Drop-In  Loctn   Complete   Due     Pcs   Prepaid    Total ";
constexpr const char* kListerHeading = " Ticket  Department  Lctn     Cust Code    Cust Name     Pcs  Balance ";
constexpr int kPickUpActivity = 2;
constexpr int kLabelWidth = 17;
// Characters of ticket key 1: status, number (6) and department digit.
constexpr int kNumberKeyLength = 8;
// Characters of ticket key 2: status, customer code (10) and number (6).
constexpr int kCustomerKeyLength = 17;
// Rows of the lister's lower box, and the most tickets of one location pick-up page.
constexpr int kListerFirstLine = 6;
constexpr int kListerEndLine = 20;
constexpr int kLocationPageRows = 14;

constexpr const char* kNormalOutput = "\x1b[m";
constexpr const char* kBrightOutput = "\x1b[1m";
constexpr const char* kBrightReverseOutput = "\x1b[1m\x1b[7m";

bool IsPhoneCode(const std::string& code) { return IsPositiveNumber(code.substr(0, 7)); }

// An answer taken as a phone code: trimmed, refused when it does not start with a number
// from 1000000 to 9999999.
bool AcceptPhoneCode(std::string answer, std::string& code) {
  bool bad = false;
  CheckPhoneCode(0, answer, bad);
  if (bad) return false;
  code = answer;
  return true;
}

// A ticket number typed at the prompt: its open ticket found (the department chosen when the
// number is open in several) and read; code gets the ticket's customer code as the customer
// master holds codes (a phone code trimmed).
bool AcceptTicketNumber(Context& ctx, const std::string& answer, std::string& code) {
  std::string number = answer.substr(0, 6);
  if (IntegerValueOf(number) < 1) return false;
  bool found = false;
  FindOpenTicket(ctx, number, found);
  if (!found) return false;
  const int record = ctx.ticket.CurrentTicketRecord;
  ReadTicket(ctx, record);
  ctx.ticket.CurrentTicketRecord = record;
  code = ctx.ticket.CustomerCode;
  if (IsPhoneCode(code)) code = Trim(code);
  return true;
}

// The text of the key the last index command found; empty after a miss.
std::string FoundKeyText(Context& ctx, int length) {
  if (ctx.index.IndexStatus != 0) return "";
  int position = 1;
  ReadFoundKey(ctx, position, length);
  return ctx.index.FoundKey;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

std::string Number(long value, int width) { return RightJustified(std::to_string(value), width); }

const std::string& DepartmentNameOf(const Context& ctx, int departmentIndex) {
  static const std::string kNoName;
  const int department = departmentIndex + 1;
  return department >= 1 && department <= kDepartments ? ctx.departments.DepartmentName[department] : kNoName;
}

std::string MarkText(const std::string& mark) {
  if (mark == kCashMark) return "CASHED-->";
  if (mark == kBillMark) return "BILLED-->";
  return std::string(9, ' ');
}

// Exchange sort of the rows by location: neighbours swapped when the left one is greater,
// passes shortened by one until one makes no exchange, so equal locations keep their order.
void SortByLocation(std::vector<TicketListRow>& rows, int count) {
  for (int last = count; last > 1; --last) {
    bool exchanged = false;
    for (int r = 1; r < last; ++r) {
      if (rows[r][ListMark] > rows[r + 1][ListMark]) {
        std::swap(rows[r], rows[r + 1]);
        exchanged = true;
      }
    }
    if (!exchanged) return;
  }
}

// A customer code as the lister shows it: 444-1234OKB, or SMITH  ,JOH.
std::string ListedCode(const std::string& code) {
  const std::string padded = LeftJustified(code, 10);
  return IsPhoneCode(padded) ? padded.substr(0, 3) + "-" + padded.substr(3, 7)
                             : padded.substr(0, 7) + "," + padded.substr(7, 3);
}

// One lister line of the current ticket.
std::string ListerLine(Context& ctx) {
  const TicketState& t = ctx.ticket;
  const std::string nameKey = LeftJustified(t.NameKey, 10);
  return " " + FitText(t.TicketNumber, 6, Justify::kLeft) + "  " + FitText(DepartmentNameOf(ctx, t.DepartmentIndex), 9, Justify::kLeft) +
         " " + FitText(t.Location, 6, Justify::kLeft) + "  :  " + FitText(ListedCode(t.CustomerCode), 11, Justify::kLeft) +
         "  " + nameKey.substr(0, 7) + "," + nameKey.substr(7, 3) + " " + Number(t.TicketPieces, 5) + " " +
         FormattedAmount(t.PrepaidAmount + t.TicketTotal, 5, 2) + " ";
}

// Mode 1's starting number, 0 on Esc.
long AskStartingTicket(Context& ctx) {
  for (;;) {
    ShowMessage(ctx, "<Esc>");
    ShowPrompt(ctx, "Starting TICKET #");
    ctx.screen.ExitKeys = "1";
    InputField(ctx, 19, 24, "PI", 6, 0);
    if (ctx.screen.FieldResult == "ESC") return 0;
    const long start = IntegerValueOf(ctx.screen.FieldResult);
    if (start >= 1) return start;
  }
}

// Waits at a prompt for Enter, Esc or a typed character; its key name or character.
std::string WaitAtPrompt(Context& ctx, const std::string& prompt, int column) {
  ShowPrompt(ctx, prompt);
  ctx.screen.ExitKeys = "1004";
  InputField(ctx, column, 24, "A", 1, 0);
  return ctx.screen.FieldResult;
}

}  // namespace

void FindCustomerTickets(Context& ctx, const std::string& status) {
  for (;;) {
    // 1. The prompt, under the double-line customer box.
    SelectBoxStyle(ctx, 0);
    DrawCustomerBox(ctx);
    std::string code;
    bool ticketFound = false;
    AskCustomerOrTicket(ctx, status, code, ticketFound);
    if (code.empty()) {
      ctx.screen.FieldResult = "ESC";
      return;
    }
    // 2. The customer of the code.
    const int typedTicket = ctx.ticket.CurrentTicketRecord;
    bool found = false;
    FindCustomer(ctx, code, !IsPhoneCode(code), found, false);
    if (!found) continue;
    // 3. The customer's tickets.
    ctx.ticket.CurrentTicketRecord = typedTicket;
    LoadCustomerTickets(ctx, status);
    if (ctx.ticketList.TicketCount > 0) {
      ctx.screen.FieldResult.clear();
      return;
    }
    // A customer without tickets is not kept from other stations while the next is asked.
    ClearSet(ctx);
  }
}

void AskCustomerOrTicket(Context& ctx, const std::string& status, std::string& code, bool& found) {
  const bool openTickets = status == kOpenTicketStatus;
  code.clear();
  for (;;) {
    // 1-2. The prompt.
    found = false;
    ctx.ticket.CurrentTicketRecord = 0;
    ShowMessage(ctx, "<+>=Name or phone/initials          <Esc>");
    ShowPrompt(ctx, openTickets ? "PHONE # or TICKET #" : "PHONE #");
    ctx.screen.ExitKeys = "12";
    InputField(ctx, openTickets ? 21 : 10, 24, "A", 7, 0);
    std::string answer = ctx.screen.FieldResult;
    // 3. Esc, or <+> for the name and then the phone-and-initials prompt.
    if (answer == "ESC") return;
    if (answer == "PLUS") {
      std::string nameKey;
      AskCustomerName(ctx, nameKey, 2);
      if (ctx.screen.FieldResult != "PLUS") {
        code = nameKey;
        return;
      }
      std::string phone;
      AskPhoneInitials(ctx, phone);
      if (ctx.screen.FieldResult == "PLUS") continue;
      if (AcceptPhoneCode(phone, code)) return;
      continue;
    }
    // 4. For open tickets a short answer, or one after a blank, is a ticket number.
    answer = UpperCase(answer);
    if (openTickets && (answer.size() < 7 || answer[0] == ' ')) {
      if (!AcceptTicketNumber(ctx, answer, code)) continue;
      found = true;
      return;
    }
    // 5. A phone code.
    if (AcceptPhoneCode(answer, code)) return;
  }
}

void LoadCustomerTickets(Context& ctx, const std::string& status) {
  // 1. The customer shown.
  ctx.ticketList.TicketCount = 0;
  ReadCustomer(ctx, ctx.customerLookUp.CurrentCustomerRecord);
  const CustomerRecord& c = ctx.customer;
  ShowCustomerName(ctx, c.CustomerCode, c.LastName + " " + c.FirstName);
  ShowCustomerDetails(ctx);
  // 2-7. The list.
  CollectCustomerTickets(ctx, status);
  // 8. Nothing to list.
  if (ctx.ticketList.TicketCount == 0) {
    SoundBell(ctx);
    ShowMessage(ctx, " * No Tickets Found For This Customer * ");
    WaitEsc(ctx);
  }
}

void CollectCustomerTickets(Context& ctx, const std::string& status) {
  TicketListState& l = ctx.ticketList;
  // 2. A fresh list.
  l.TicketList.assign(kMostListedTickets + 1, TicketListRow{});
  l.ListPieces = 0;
  l.ListPrepaid = Decimal();
  l.ListTotal = Decimal();
  l.ListCursor = 0;
  l.TicketCount = 0;
  const int typedTicket = ctx.ticket.CurrentTicketRecord;
  const std::string code = ctx.customer.CustomerCode;
  const std::string prefix = status + code;
  {
    // 3-4. Key 2 from status + code on, one snapshot for the whole walk.
    ReadWalk walk(ctx, kTicketMasterFile);
    ctx.index.IndexKeyNumber = "2";
    KeyedCommand(ctx, "G", kTicketMasterFile, prefix);
    while (l.TicketCount < kMostListedTickets && ctx.index.IndexStatus == 0) {
      const std::string key = FoundKeyText(ctx, kCustomerKeyLength);
      if (!StartsWith(key, prefix)) break;
      const int record = ctx.index.IndexRecord;
      ReadTicket(ctx, record);
      const TicketState& t = ctx.ticket;
      if (Trim(t.CustomerCode) == Trim(code)) {
        TicketListRow& row = l.TicketList[++l.TicketCount];
        row[ListRecord] = std::to_string(record);
        row[ListBalance] = (t.TicketTotal + t.PrepaidAmount).ToText();
        row[ListMark] = Trim(t.Location).empty() ? kBlankLocation : t.Location;
        l.ListPieces += t.TicketPieces;
        l.ListPrepaid += t.PrepaidAmount;
        l.ListTotal += t.TicketTotal;
      }
      ctx.index.IndexRecord = record;
      ctx.index.IndexKeyNumber = "2";
      NextKeyCommand(ctx, "A", kTicketMasterFile, key);
    }
  }
  ctx.ticket.CurrentTicketRecord = typedTicket;
  // 5. The most one list shows.
  if (l.TicketCount >= kMostListedTickets) {
    ShowMessage(ctx, " * Can Only Display 250 Tickets * ");
    WaitEsc(ctx);
  }
  // 6-7. Location order; the third column becomes the mark; the typed ticket's row.
  if (l.TicketCount >= 2) SortByLocation(l.TicketList, l.TicketCount);
  for (int r = 1; r <= l.TicketCount; ++r) {
    l.TicketList[r][ListMark].clear();
    if (typedTicket != 0 && l.TicketList[r][ListRecord] == std::to_string(typedTicket)) l.ListCursor = r;
  }
}

void LocateListRow(Context& ctx, int& lastPage, int& page) {
  TicketListState& l = ctx.ticketList;
  lastPage = l.TicketCount / kListPageRows;
  if (l.TicketCount % kListPageRows == 0) --lastPage;
  lastPage = std::max(lastPage, 0);
  int line = 1;
  page = 0;
  if (l.ListCursor > 0) {
    page = l.ListCursor / kListPageRows;
    line = l.ListCursor % kListPageRows;
    if (line == 0) {
      line = kListPageRows;
      --page;
    }
  }
  ctx.menu.MenuRow = line;
  l.ListCursor = 0;
  ctx.ticket.CurrentTicketRecord = 0;
}

void ShowTicketPage(Context& ctx, const std::string& status, int page, int lastPage, std::string& hint, int rebuild) {
  const TicketListState& l = ctx.ticketList;
  MenuState& m = ctx.menu;
  // 1. The rows of the page.
  const int firstRow = kListPageRows * page + 1;
  const int lastRow = std::min(kListPageRows * page + kListPageRows, l.TicketCount);
  // 2. The pick list's settings and headings; the lines kept unless rebuilt.
  m.MenuFirstRow = m.MenuTopRow = 1;
  m.MenuLastRow = m.MenuBottomRow = std::max(lastRow - firstRow + 1, 1);
  m.MenuPaging = 0;
  m.MenuSpacing = 1;
  m.MenuStyle = 5;
  m.MenuTopLine = 7;
  m.MenuScreenColumn = 2;
  m.MenuExitOnMatch = 1;
  m.MenuLeftColumn = 1;
  m.MenuEdge.clear();
  const bool inquiry = ctx.shell.ScreenTitle.compare(0, 3, "INQ") == 0;
  if (inquiry) {
    m.MenuRightColumn = m.MenuColumns = 1;
    m.MenuHeading = 1;
    m.MenuText[0][1] = ctx.shell.ActivityCode == kPickUpActivity ? kInquiryPickUpHeading : kInquiryDropInHeading;
  } else {
    m.MenuRightColumn = m.MenuColumns = 2;
    m.MenuHeading = 2;
    m.MenuText[0][1] = std::string(kLabelWidth, ' ');
    m.MenuText[0][2] = kPickUpHeading;
  }
  // 3. The lines.
  if (rebuild == 1) BuildTicketLines(ctx, status, firstRow, lastRow);
  // 4. The page keys.
  if (page == 0 && lastPage == 0) hint.clear();
  else if (page == 0) hint = "<PgDn> ";
  else if (page >= lastPage) hint = "<PgUp> ";
  else hint = "<PgDn> <PgUp> ";
  // 5. The footer, and the list's place cleared for the menu.
  SelectBoxStyle(ctx, 1);
  SetColour(ctx, 0);
  OutputAt(ctx, 20, 50,
           std::string(kNormalOutput) + "Page" + Number(page + 1, 2) + " of" + Number(lastPage + 1, 2) + "  Balance" +
               FormattedAmount(l.ListTotal + l.ListPrepaid, 7, 2) + kBrightOutput);
  ClearWindow(ctx, m.MenuTopLine - 1, 1, 18, kScreenColumns);
}

void BuildTicketLines(Context& ctx, const std::string& status, int firstRow, int lastRow) {
  TicketListState& l = ctx.ticketList;
  MenuState& m = ctx.menu;
  const bool inquiry = ctx.shell.ScreenTitle.compare(0, 3, "INQ") == 0;
  if (lastRow < firstRow) return;
  if (static_cast<int>(l.RowLines.size()) <= lastRow) l.RowLines.resize(static_cast<size_t>(lastRow) + 1);
  std::string& bytes = l.ReadBuffer;
  for (int r = firstRow; r <= lastRow; ++r) {
    const int line = r - firstRow + 1;
    const int record = static_cast<int>(IntegerValueOf(l.TicketList[r][ListRecord]));
    const std::string& mark = l.TicketList[r][ListMark];
    ReadRecordTo(ctx, kTicketMasterFile, record, bytes);
    TicketListLines& made = l.RowLines[static_cast<size_t>(r)];
    // The lines made before stand while the record, and all else they show, is the same.
    const bool same = made.Record == record && made.Line == line && made.Inquiry == inquiry && made.Bytes == bytes &&
                      made.Mark == mark && made.Status == status &&
                      made.Department == DepartmentNameOf(ctx, made.Ticket.DepartmentIndex);
    if (!same) {
      made.Record = record;
      made.Line = line;
      made.Inquiry = inquiry;
      made.Bytes = bytes;
      made.Mark = mark;
      made.Status = status;
      made.Ticket = DecodeTicketHeader(bytes);
      made.Whole = false;
      const TicketRecord& t = made.Ticket;
      made.Department = DepartmentNameOf(ctx, t.DepartmentIndex);
      const std::string date = ShortDate(status == kPickedUpTicketStatus ? t.CloseStamp : t.DropInStamp);
      const bool located = !Trim(t.Location).empty();
      const std::string location = located ? RightJustified(t.Location, 6) : std::string(6, ' ');
      const std::string complete = located ? ShortDate(t.CompleteStamp) : "";
      const std::string due = " " + ShortDate(t.DueStamp) + " ";
      const std::string department = LeftJustified(made.Department, 8);
      const std::string money = Number(SumItemPieces(bytes), 4) + "  " + FormattedAmount(t.PrepaidAmount, 5, 2) + "  " +
                                FormattedAmount(t.TicketTotal, 5, 2);
      if (inquiry) {
        made.Text[0] = std::to_string(line % kListPageRows) + "  " + RightJustified(t.TicketNumber, 6) + " " +
                       department + " " + date + "  " + location + "  " + FitText(complete, 8, Justify::kLeft) + due +
                       " " + money;
        made.Text[1].clear();
      } else {
        made.Text[0] = PickUpLineLabel(line, mark, t.TicketNumber);
        made.Text[1] = department + "  " + date + "  " + location + " " + due + " " + money;
      }
    }
    m.MenuText[line][1] = made.Text[0];
    if (!inquiry) m.MenuText[line][2] = made.Text[1];
  }
  // The page's last ticket is the current ticket, as reading the page leaves it.
  TicketListLines& last = l.RowLines[static_cast<size_t>(lastRow)];
  if (!last.Whole) {
    last.Ticket = DecodeTicket(last.Bytes);
    last.Whole = true;
  }
  static_cast<TicketRecord&>(ctx.ticket) = last.Ticket;
  ctx.ticket.TicketPieces = SumItemPieces(ctx.ticket);
}

void ListTicketRange(Context& ctx, const std::string& status, int mode, const std::string& location,
                     std::string& startTicket) {
  TicketListState& l = ctx.ticketList;
  for (;;) {
    // 1-2. The frame and the starting number.
    DrawTicketListFrame(ctx, kListerHeading);
    const long start = mode == 1 ? AskStartingTicket(ctx) : IntegerValueOf(startTicket);
    if (start < 1 && mode == 1) return;
    // A location page needs its 14 rows.
    if (mode == 2 && static_cast<int>(l.TicketList.size()) <= kLocationPageRows) l.TicketList.resize(kLocationPageRows + 1);
    // 3. Key 1 from the status and the number on.
    ReadWalk walk(ctx, kTicketMasterFile);
    ctx.index.IndexKeyNumber = "1";
    KeyedCommand(ctx, "G", kTicketMasterFile, status + RightJustified(std::to_string(start), 6));
    int line = kListerFirstLine;
    l.ListCursor = 1;
    bool restart = false;
    // 4-5. The tickets of the status in number order.
    for (;;) {
      const std::string key = FoundKeyText(ctx, kNumberKeyLength);
      if (!StartsWith(key, status)) {
        if (mode == 2) startTicket.clear();
        break;
      }
      const int record = ctx.index.IndexRecord;
      ReadTicket(ctx, record);
      const TicketState& t = ctx.ticket;
      const bool taken = std::to_string(t.TicketStatus) == status && (mode == 1 || Trim(t.Location) == Trim(location));
      if (taken) {
        if (mode == 1 && line >= kListerEndLine) {
          // A full box and more to come.
          if (WaitAtPrompt(ctx, "For more, Press <Enter>", 28) == "ESC") {
            restart = true;
            break;
          }
          SelectBoxStyle(ctx, 0);
          DrawBox(ctx, 5, 3, 20, 77, 1);
          line = kListerFirstLine;
        }
        if (mode == 2) {
          l.TicketList[l.ListCursor][ListRecord] = std::to_string(record);
          l.TicketList[l.ListCursor][ListMark].clear();
          startTicket = std::to_string(IntegerValueOf(t.TicketNumber) + 1);
          ++l.ListCursor;
        }
        const bool starting = mode == 1 && IntegerValueOf(t.TicketNumber) == start;
        OutputAt(ctx, line, 6, (starting ? kBrightReverseOutput : kBrightOutput) + ListerLine(ctx) + kNormalOutput);
        ++line;
      }
      if (mode == 2 && l.ListCursor > kLocationPageRows) break;
      ctx.index.IndexRecord = record;
      ctx.index.IndexKeyNumber = "1";
      NextKeyCommand(ctx, "A", kTicketMasterFile, key);
    }
    if (restart) continue;
    // 6. The end of a listing.
    if (mode == 2) {
      l.ListCursor = l.ListCursor - 1;
      l.TicketCount = l.ListCursor;
      return;
    }
    WaitAtPrompt(ctx, "No More Tickets - PRESS <+>", 29);
  }
}

void DrawTicketListFrame(Context& ctx, const std::string& heading) {
  ClearWindow(ctx, 2, 1, 20, kScreenColumns);
  SelectBoxStyle(ctx, 0);
  DrawBox(ctx, 3, 3, 5, 77, 0);
  DrawBox(ctx, 5, 3, 20, 77, 1);
  ShowAt(ctx, 4, 6, heading, 2);
}

std::string ShortDate(const std::string& stamp) {
  const std::string padded = LeftJustified(stamp, 10);
  const long month = IntegerValueOf(padded.substr(0, 2));
  if (month < 1 || month > 12) return std::string(7, ' ');
  const long day = IntegerValueOf(padded.substr(2, 2));
  const long hour = IntegerValueOf(padded.substr(6, 2));
  std::string dayText = Number(day, 2);
  // A one-digit day moves left beside the month.
  if (day < 10) dayText = std::to_string(day) + " ";
  return std::string(kMonthNames[month - 1]) + dayText + (hour >= 12 ? "P" : "A") + "m";
}

std::string PickUpLineLabel(int line, const std::string& mark, const std::string& ticketNumber) {
  return std::to_string(line % kListPageRows) + " " + MarkText(mark) + RightJustified(ticketNumber, 6);
}

}  // namespace tk
