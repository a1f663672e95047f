// The shared ticket list: a customer's tickets of one status, or tickets at a location, with
// their totals, held in the context for the pick-up and the inquiries.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "data/ticket_record.h"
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

// The lines made for one list row, with all they were made from: the ticket's record bytes,
// its department's name, the row's mark, the list's status, the layout and the page line.
// A page built again takes them while all of these are the same, and reads each record
// again to know that.
struct TicketListLines {
  int Record = 0;  // 0: none made
  std::string Bytes;
  std::string Department;
  std::string Mark;
  std::string Status;
  bool Inquiry = false;
  int Line = 0;
  std::array<std::string, 2> Text;  // the menu texts of columns 1 and 2
  TicketRecord Ticket;              // the record's header decoded; with Whole its garments too
  bool Whole = false;
};

// The customer's tickets of one status: rows 1..TicketCount of TicketList (row 0 is not
// used), and the totals of the listed tickets.
struct TicketListState {
  std::vector<TicketListRow> TicketList;
  int TicketCount = 0;
  int ListCursor = 0;   // a row to position on (0 none); at commit the first row to close
  int ListPieces = 0;   // pieces of the listed tickets
  Decimal ListPrepaid;  // sum of their PrepaidAmount
  Decimal ListTotal;    // sum of their TicketTotal
  std::vector<TicketListLines> RowLines;  // by row: the lines last made for it
  std::string ReadBuffer;                 // a record read for the lines
};

}  // namespace tk
