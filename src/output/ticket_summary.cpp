// PrintTicketSummary: the heading of each page, a line for each ticket of the list read
// from the ticket master, and the totals line once at the end.
#include "output/ticket_summary.h"

#include "context/program_context.h"
#include "devices/printer_output.h"
#include "output/print_fields.h"
#include "platform/sequential_file.h"
#include "text/text_justify.h"
#include "ui/date_time.h"
#include "ui/screen.h"

namespace tk {

namespace {

constexpr const char* kColumnHeadings = "DEPT    TICKET  LOCTN CMPLT  PCS    BALANCE";
constexpr const char* kFormFeed = "\f";

// The heading of page `page` (from 1): shop, customer with the page number, column headings.
void PrintSummaryHeading(Context& ctx, int page) {
  const CustomerRecord& c = ctx.customer;
  PrinterLine(ctx, UpperCase(ctx.config.ConfigurationTable[1]));
  PrinterLine(ctx, "");
  PrinterLine(ctx, TextField(c.LastName + ", " + Trim(c.FirstName), 27) + "         Page " + CountField(page, 2));
  PrinterLine(ctx, "");
  PrinterLine(ctx, ctx.printer.UnderlineOn + kColumnHeadings + ctx.printer.UnderlineOff);
}

// The drop-in date of the current ticket as MM/DD.
std::string DropInDay(Context& ctx) {
  std::string date = ctx.ticket.DropInStamp.substr(0, 6);
  ShowDate(ctx, date);
  return ctx.date.DateShown.substr(0, 5);
}

}  // namespace

void PrintTicketSummary(Context& ctx) {
  // 1. The printer made ready.
  ClearWindow(ctx, 21, 1, 25, kScreenColumns);
  if (!WaitForPrinterReady(ctx, kReadyPrinterPrompt)) return;
  // 2-3. Form, pitch, bold and the first heading.
  ShowMessage(ctx, "Printing Summary ");
  const PrinterTexts& p = ctx.printer;
  PrinterLine(ctx, p.FormLengthTicket);
  PrinterLine(ctx, p.PitchTwelve + p.BoldOn);
  int page = 1;
  PrintSummaryHeading(ctx, page);
  // 4. A line for each ticket, a new page after every seventeenth but the last.
  TicketListState& list = ctx.ticketList;
  long pieces = 0;
  Decimal balances;
  for (int row = 1; row <= list.TicketCount && row < static_cast<int>(list.TicketList.size()); ++row) {
    ReadTicket(ctx, static_cast<int>(IntegerValueOf(list.TicketList[row][ListRecord])));
    const TicketState& t = ctx.ticket;
    const int department = t.DepartmentIndex + 1;
    const std::string departmentName =
        department >= 1 && department <= kDepartments ? ctx.departments.DepartmentName[department] : "";
    const Decimal balance = t.TicketTotal + t.PrepaidAmount;
    PrinterLine(ctx, TextField(departmentName, 7) + " " + TextField(t.TicketNumber, 6) + " " +
                         TextField(t.Location, 6) + " " + TextField(DropInDay(ctx), 5) + CountField(t.TicketPieces, 5) +
                         " " + AmountField(balance));
    pieces += t.TicketPieces;
    balances += balance;
    if (row % kSummaryTicketsPerPage == 0 && row < list.TicketCount) {
      PrinterSend(ctx, kFormFeed);
      PrintSummaryHeading(ctx, ++page);
    }
  }
  // 5. The totals, normal print again, the next form.
  PrinterLine(ctx, "");
  PrinterLine(ctx, "                 TOTALS   " + CountField(pieces, 6) + " " + AmountField(balances));
  PrinterLine(ctx, p.BoldOff + p.PitchNormal);
  PrinterSend(ctx, kFormFeed);
  EndPrinterJob(ctx);
}

}  // namespace tk
