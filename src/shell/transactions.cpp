// Dispatch from the menus to the transactions. A transaction that is not part of this
// build yet returns at once, the way a finished transaction returns to the main cycle.
#include "shell/transactions.h"

#include "counter/adjust.h"
#include "counter/customer_look_up.h"
#include "counter/prepay_void.h"
#include "counter/price_look_up.h"
#include "counter/rack.h"
#include "data/customer_record.h"
#include "data/program_context.h"
#include "data/ticket_record.h"
#include "devices/station.h"
#include "output/mark_in_tags.h"
#include "output/ticket_reprint.h"
#include "ui/screen.h"

namespace tk {

void ResetWorkState(Context& ctx) {
  ClearCustomer(ctx);
  ClearTicket(ctx);
  ctx.customerLookUp = CustomerLookUpState{};
  ctx.transaction = TransactionState{};
  ctx.shell.ActivityCode = 0;
}

// The drop-in as far as this build goes: its customer identified (found and locked, or
// named as new with reference and route). Writing the tickets is not part of this build
// yet: Esc goes on to the next customer, Esc at the first prompt back to the main cycle.
void RunDropIn(Context& ctx) {
  ctx.shell.ScreenTitle = "DROP-IN TICKETS";
  ctx.shell.ActivityCode = 1;
  while (IdentifyDropInCustomer(ctx) != DropInCustomer::kLeave) {
    ShowMessage(ctx, "<Esc>");
    WaitEsc(ctx);
  }
  ClearSet(ctx);
}
void RunRack(Context& ctx) { RackTickets(ctx); }
void RunPickUp(Context&) {}
void RunCashDrawer(Context&) {}
void RunInquiries(Context&) {}
void RunPriceLookUp(Context& ctx) { PriceLookUp(ctx); }
void RunAdjust(Context& ctx) { Adjust(ctx); }
void RunPrepay(Context&) {}
void RunReprint(Context& ctx) { ReprintTickets(ctx); }
void RunVoid(Context& ctx) { VoidTicket(ctx, 0); }
void RunMarkInTags(Context& ctx) { PrintMarkInTags(ctx, 1); }

}  // namespace tk
