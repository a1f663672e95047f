// The cash drawer transaction: money that enters or leaves the drawer outside a sale (change
// made, cash added or removed, a refund, a customer's check cashed), each exchange posted as
// one drawer-exchange transaction with the drawer opened.
#pragma once

namespace tk {

struct Context;

// One drawer exchange chosen from its menu, its amount and reference asked, the drawer
// opened and the exchange posted; returns after the posting or on Esc at the menu.
void CashDrawer(Context& ctx);

}  // namespace tk
