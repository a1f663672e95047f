// Finding a customer's tickets: the prompt that takes a phone code, a name or (for open
// tickets) a ticket number, and gives back the customer's code.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace tk {

struct Context;

// Columns of a TicketList row.
enum TicketListColumn : int {
  ListRecord = 0,   // record number of the ticket in the ticket master, decimal without blanks
  ListBalance = 1,  // TicketTotal + PrepaidAmount, decimal without blanks
  ListMark = 2,     // the location while the list is sorted, then the pick-up mark
};
constexpr int kTicketListColumns = 3;
using TicketListRow = std::array<std::string, kTicketListColumns>;

// The customer's tickets of one status: rows 1..TicketCount of TicketList (row 0 is not used).
struct TicketListState {
  std::vector<TicketListRow> TicketList;
  int TicketCount = 0;
  int ListCursor = 0;  // a row to position on; 0 none
};

// One prompt for a customer: a phone code, or with <+> a name ("LAST,FIRST NAME") and with
// a second <+> a phone code with initials. status is the ticket status digit the caller
// looks for: "1" asks "PHONE # or TICKET #", any other "PHONE #". code gets the phone code
// or the name key; empty (FieldResult "ESC") when the clerk pressed Esc. found is set when
// the answer named a ticket (CurrentTicketRecord).
void AskCustomerOrTicket(Context& ctx, const std::string& status, std::string& code, bool& found);

}  // namespace tk
