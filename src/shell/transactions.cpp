// Dispatch from the menus to the transactions; each returns to the main cycle when it ends.
#include "shell/transactions.h"

#include "context/program_context.h"
#include "counter/adjust.h"
#include "counter/cash_drawer.h"
#include "counter/customer_look_up.h"
#include "counter/drop_in.h"
#include "counter/inquiries.h"
#include "counter/mark_in_tags.h"
#include "counter/pick_up.h"
#include "counter/prepay_void.h"
#include "counter/price_look_up.h"
#include "counter/rack.h"
#include "counter/ticket_reprint.h"
#include "data/customer_record.h"
#include "data/ticket_record.h"
#include "station/station.h"
#include "ui/screen.h"

namespace tk {

// Runs after RecoverAndTell and before SignOn in each cycle; the operator and screen title in
// ctx.shell are left as they were.
void ResetWorkState(Context& ctx) {
  ClearCustomer(ctx);
  ClearTicket(ctx);
  // Assigning a fresh value puts every field back to its default, including one added later.
  ctx.customerLookUp = CustomerLookUpState{};
  ctx.transaction = TransactionState{};
  // Pick-Up, Inquiries and Price Look Up get no code from the menus, so they start with this 0.
  ctx.shell.ActivityCode = 0;
}

void RunDropIn(Context& ctx) { DropInTickets(ctx); }
void RunRack(Context& ctx) { RackTickets(ctx); }
void RunPickUp(Context& ctx) { PickUpTickets(ctx, 0); }
// RunMainChoice makes the manager check before this call, as RunHelperChoice does for Adjust,
// Reprint and Void; the wrappers make none.
void RunCashDrawer(Context& ctx) { CashDrawer(ctx); }
void RunInquiries(Context& ctx) { Inquiries(ctx); }
void RunPriceLookUp(Context& ctx) { PriceLookUp(ctx); }
void RunAdjust(Context& ctx) { Adjust(ctx); }
// The Helpers table holds void (*)(Context&) pointers, so further arguments must be fixed here.
void RunPrepay(Context& ctx) { PrepayTickets(ctx, 0, 0); }
void RunReprint(Context& ctx) { ReprintTickets(ctx); }
void RunVoid(Context& ctx) { VoidTicket(ctx, 0); }
void RunMarkInTags(Context& ctx) { PrintMarkInTags(ctx, 1); }

}  // namespace tk
