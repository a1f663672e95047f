// Price Look Up, the helper that shows the price tables: a department and category, then
// the items of that category with their pieces and prices, until the clerk presses Esc.
#pragma once

namespace tk {

struct Context;

// Runs the price look-up on the screen below the title bar.
void PriceLookUp(Context& ctx);

}  // namespace tk
