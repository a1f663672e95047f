// The shared ticket list: a customer's tickets of one status, or tickets at a location, with
// their totals, held in the context for the pick-up and the inquiries.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "values/money.h"

namespace tk {

// Columns of a TicketList row.
enum TicketListColumn : int {
  ListRecord = 0,   // record number of the ticket in the ticket master, decimal without blanks
  ListBalance = 1,  // TicketTotal + PrepaidAmount, decimal without blanks
  ListMark = 2,     // the location while the list is sorted, then the pick-up mark
};
constexpr int kTicketListColumns = 3;
using TicketListRow = std::array<std::string, kTicketListColumns>;

// The customer's tickets of one status: rows 1..TicketCount of TicketList (row 0 is not
// used), and the totals of the listed tickets.
struct TicketListState {
  std::vector<TicketListRow> TicketList;
  int TicketCount = 0;
  int ListCursor = 0;   // a row to position on (0 none); at commit the first row to close
  int ListPieces = 0;   // pieces of the listed tickets
  Decimal ListPrepaid;  // sum of their PrepaidAmount
  Decimal ListTotal;    // sum of their TicketTotal
};

}  // namespace tk
