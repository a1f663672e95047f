// Garment item entry of the drop-in: the lines of the current ticket chosen by department and
// category, then item, quantity, colour and pattern, priced from the price file, with the
// running list, pieces and subtotal beside the pickers.
#pragma once

namespace tk {

struct Context;

// Takes the garment lines of the current ticket for its ticketing department (1-10), which
// becomes the ticket's DepartmentIndex. The lines already on the ticket are kept and shown
// again. discountLine is the line that set DiscountRate (0 when none), kept by the caller
// between entries for the same ticket. Ends with FieldResult "TAB" (go on to the due date, also
// after a department that takes no pieces) or "ESC" (the clerk left with no lines).
void EnterItems(Context& ctx, int department, int& discountLine);

}  // namespace tk
