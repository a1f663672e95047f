// Inquiries, read top-down as their steps: the inquiry menu, the search menu, then the
// customer's tickets ten to a page with the detail of a ticket returning to its line, or
// the lister of tickets by number with their customers.
#include "counter/inquiries.h"

#include <array>
#include <string>
#include <vector>

#include "context/program_context.h"
#include "counter/ticket_detail.h"
#include "counter/ticket_lists.h"
#include "data/ticket_record.h"
#include "platform/sequential_file.h"
#include "ui/field_input.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace tk {

namespace {

constexpr const char* kMainTitle = "Daily Transactions";
constexpr const char* kInquiryLines[] = {"1  Inquire Drop-Ins ", "2  Inquire Pick-Ups ", "3  Inquire Voids    "};
constexpr const char* kSearchLines[] = {"1  Find Tickets of Customer  ", "2  Find Customers of Tickets "};
// The screen title of each inquiry kind (1 open, 2 picked up, 3 voided tickets).
constexpr const char* kKindTitles[] = {"INQUIRE ON DROP INS", "INQUIRE ON PICK UPS", "INQUIRE ON VOIDS"};
constexpr int kPickUpKind = 2;
constexpr int kPickUpActivity = 2;
constexpr int kInquiryActivity = 4;
constexpr const char* kPageKeys = "12045078";

void ShowTitleBar(Context& ctx) { ShowHeader(ctx, kMainTitle, ctx.shell.ScreenTitle, ctx.shell.TodayText); }

std::string Padded(const std::string& text) { return text + std::string(6, ' '); }

// A numbered menu with its message and prompt; the line chosen, 0 on Esc.
int ChooseLine(Context& ctx, int topLine, int column, const std::string& title, const std::vector<std::string>& lines,
               const char* prompt) {
  ShowMessage(ctx, "<Esc>");
  ShowPrompt(ctx, prompt);
  std::vector<std::string> padded;
  for (const std::string& line : lines) padded.push_back(Padded(line));
  NumberedMenu(ctx, topLine, column, Padded(title), padded);
  return ctx.menu.MenuRow;
}

// One page of the customer's tickets with its message and prompt, the highlight on a line.
void ShowPage(Context& ctx, const std::string& status, int page, int lastPage, int line) {
  std::string hint;
  ShowTicketPage(ctx, status, page, lastPage, hint, 1);
  ShowMessage(ctx, hint + "    <Esc>");
  ShowPrompt(ctx, "Select Ticket, then press <Enter> for Detail");
  ctx.menu.MenuRow = line;
}

// The ticket of a line in full, until Enter; then the page again on the same line.
void ShowDetail(Context& ctx, const std::string& status, int page, int lastPage, int line) {
  TicketState& t = ctx.ticket;
  t.CurrentTicketRecord =
      static_cast<int>(IntegerValueOf(ctx.ticketList.TicketList[static_cast<size_t>(kListPageRows * page + line)][ListRecord]));
  ReadTicket(ctx, t.CurrentTicketRecord);
  ClearWindow(ctx, 6, 1, 24, kScreenColumns);
  ShowTicketDetail(ctx, 1);
  ShowPrompt(ctx, "PRESS <Enter>");
  ctx.screen.ExitKeys = "0004";
  InputField(ctx, 17, 24, "K", 1, 0);
  ClearWindow(ctx, 6, 1, 24, kScreenColumns);
  ShowPage(ctx, status, page, lastPage, line);
}

// The tickets of a customer, customer after customer until Esc at the customer prompt.
void TicketsOfCustomers(Context& ctx, const std::string& status) {
  for (;;) {
    // 1. A customer with tickets of the kind.
    FindCustomerTickets(ctx, status);
    if (ctx.screen.FieldResult == "ESC") return;
    // 2. Its first page.
    int lastPage = 0, page = 0;
    LocateListRow(ctx, lastPage, page);
    page = 0;
    ShowPage(ctx, status, page, lastPage, 1);
    // 3-4. Lines picked for their detail, pages turned, until Esc.
    for (;;) {
      ctx.screen.ExitKeys = kPageKeys;
      MenuSelect(ctx, 2);
      const std::string key = ctx.screen.FieldResult;
      if (key == "ESC") break;
      if (key == "PGDN" || key == "PGUP") {
        const int turned = page + (key == "PGDN" ? 1 : -1);
        if (turned >= 0 && turned <= lastPage) page = turned;
        ShowPage(ctx, status, page, lastPage, 1);
        continue;
      }
      const int line = key == "0" ? kListPageRows : ctx.menu.MenuRow;
      if (line < 1 || kListPageRows * page + line > ctx.ticketList.TicketCount) continue;
      ShowDetail(ctx, status, page, lastPage, line);
    }
  }
}

}  // namespace

void Inquiries(Context& ctx) {
  ShellState& s = ctx.shell;
  for (;;) {
    // 1-2. The title bar and the inquiry menu; Esc ends the inquiry.
    ClearWindow(ctx, 2, 1, 21, kScreenColumns);
    s.ScreenTitle = "INQUIRE ON TICKETS";
    s.ActivityCode = kInquiryActivity;
    ShowTitleBar(ctx);
    const int kind = ChooseLine(ctx, 5, 4, "Inquiries           ",
                                {kInquiryLines[0], kInquiryLines[1], kInquiryLines[2]}, "Select Inquiry");
    if (kind < 1 || kind > 3) return;
    // 3. The search menu under the inquiry's own name; Esc goes back to the inquiry menu.
    const int search = ChooseLine(ctx, 9, 30, std::string(kInquiryLines[kind - 1]).substr(3),
                                  {kSearchLines[0], kSearchLines[1]}, "Select Search");
    if (search < 1 || search > 2) continue;
    // 4. The title of the kind.
    s.ScreenTitle = kKindTitles[kind - 1];
    if (kind == kPickUpKind) s.ActivityCode = kPickUpActivity;
    ShowTitleBar(ctx);
    const std::string status = std::to_string(kind);
    // 5. The customers of the tickets of the kind, by ticket number.
    if (search == 2) {
      std::string start;
      ListTicketRange(ctx, status, 1, "", start);
      return;
    }
    // 6. The tickets of customers.
    TicketsOfCustomers(ctx, status);
    return;
  }
}

}  // namespace tk
