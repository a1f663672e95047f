// ReprintTickets: the ticket prompt, the detail beside the history, the ready prompt and
// PrintTicket; the customer's lock is let go as soon as the ticket is found.
#include "counter/ticket_reprint.h"

#include "context/program_context.h"
#include "counter/ticket_detail.h"
#include "devices/printer_output.h"
#include "output/ticket_printing.h"
#include "station/station.h"

namespace tk {

void ReprintTickets(Context& ctx) {
  for (;;) {
    ClearSet(ctx);
    AskTicket(ctx);
    ClearSet(ctx);
    if (ctx.screen.FieldResult == "ESC") return;
    ShowTicketDetail(ctx, 1);
    if (WaitForPrinterReady(ctx, kReadyPrinterPrompt)) PrintTicket(ctx, 1);
  }
}

}  // namespace tk
