// The transactions the counter's menus call. Each returns to the main cycle when done.
#pragma once

namespace tk {

struct Context;

// Clears the current customer, ticket and transaction and the transactions' work fields.
void ResetWorkState(Context& ctx);

void RunDropIn(Context& ctx);
void RunRack(Context& ctx);
void RunPickUp(Context& ctx);
void RunCashDrawer(Context& ctx);
void RunInquiries(Context& ctx);
void RunPriceLookUp(Context& ctx);
void RunAdjust(Context& ctx);
void RunPrepay(Context& ctx);
void RunReprint(Context& ctx);
void RunVoid(Context& ctx);
void RunMarkInTags(Context& ctx);

}  // namespace tk
