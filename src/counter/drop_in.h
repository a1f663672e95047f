// The drop-in: one customer's tickets written from the customer prompt to the hand-over,
// with the department hub, the ticket number, the items, the due date, the location and
// the save confirmations; the saving itself is in ticket_save.h.
#pragma once
#include <string>

#include "values/money.h"

namespace tk {

struct Context;

// Most tickets one drop-in may ask for.
constexpr int kMostDropInTickets = 50;

// Main-menu choice 1: the drop-in dialogue, customer after customer, until Esc at the
// customer prompt (or after one customer with StationFlags 15 on).
void DropInTickets(Context& ctx);
// How the current department's next ticket number is fixed before item entry: automatic
// (TicketNumber previewed from the department's counter, or record 20's when that is 0) or
// typed (a typed-number department, or a counter that is no ticket number, after the
// bad-counter message).
void PreviewTicketNumber(Context& ctx, bool& automatic);
// Sets DueStamp from the station's default offset, then lets the clerk move it (unless
// StationFlags 7 is on); FieldResult "ESC" when the clerk backed out.
void SetDueDate(Context& ctx);
// The due stamp MMDDYYhh of an offset in hours from today. The offset is rounded to whole
// days, an exact half day away from zero as FormatAmount rounds (36 hours is 2 days), and
// put back as days x 24 so the arrows move it by whole days from there; 0 days or fewer
// give today (offset 0). days gets the days shown in the due box.
std::string DueStampOf(const std::string& today, Decimal& offsetHours, const std::string& dueHour, int& days);

}  // namespace tk
