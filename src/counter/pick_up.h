// Pick-up: handing a customer's tickets back and taking payment for them.
#pragma once

namespace tk {

struct Context;

// The pick-up of the current customer; directEntry 1 when the drop-in hands its customer
// straight over (no customer prompt).
void PickUpTickets(Context& ctx, int directEntry);

}  // namespace tk
