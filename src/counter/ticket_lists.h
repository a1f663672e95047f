// Finding a customer's tickets and listing tickets: the prompt that takes a phone code, a
// name or (for open tickets) a ticket number; the customer's tickets of one status collected
// into the shared ticket list in rack-location order and shown ten to a page; and the lister
// that walks tickets in ticket-number order, on the screen or into the list by location.
#pragma once
#include <string>

#include "context/ticket_list_state.h"

namespace tk {

struct Context;

// Marks of a list row in the pick-up: handed over and paid now, or charged to the account.
constexpr const char* kCashMark = "1";
constexpr const char* kBillMark = "2";
// Most rows a list filled from one customer holds.
constexpr int kMostListedTickets = 250;
// Rows of one page of the list.
constexpr int kListPageRows = 10;
// Status digits of the tickets a list holds.
constexpr const char* kOpenTicketStatus = "1";
constexpr const char* kPickedUpTicketStatus = "2";

// Asks until a customer with tickets of the status is found (the customer in memory and
// locked, the list filled, ListCursor on the ticket typed at the prompt) or the clerk
// presses Esc (FieldResult "ESC").
void FindCustomerTickets(Context& ctx, const std::string& status);
// One prompt for a customer: a phone code, or with <+> a name ("LAST,FIRST NAME") and with
// a second <+> a phone code with initials; for status "1" also a ticket number ("PHONE # or
// TICKET #"). code gets the phone code, the name key or the typed ticket's customer code;
// empty (FieldResult "ESC") when the clerk pressed Esc. found is set when the answer named a
// ticket (CurrentTicketRecord).
void AskCustomerOrTicket(Context& ctx, const std::string& status, std::string& code, bool& found);
// Shows the customer in memory (code, name and details) and fills the list with its tickets
// of the status; an empty list is told to the clerk.
void LoadCustomerTickets(Context& ctx, const std::string& status);
// Fills the list with the tickets of the status of the customer in memory, at most 250,
// sorted by location (blank locations last, equal ones in ticket-number order); ListCursor
// on the row of CurrentTicketRecord, if listed.
void CollectCustomerTickets(Context& ctx, const std::string& status);
// Page arithmetic of ListCursor: the last page and the page of the cursor (from 0), MenuRow
// its line 1-10; ListCursor and CurrentTicketRecord are cleared.
void LocateListRow(Context& ctx, int& lastPage, int& page);
// Prepares the pick list of one page (menu settings, headings, with rebuild the lines) and
// shows the footer with the list's balance; the caller runs MenuSelect. hint gets the page
// keys of the page: "<PgDn> ", "<PgUp> ", "<PgDn> <PgUp> " or "".
void ShowTicketPage(Context& ctx, const std::string& status, int page, int lastPage, std::string& hint, int rebuild);
// The menu lines of list rows firstRow-lastRow: the pick-up layout (two columns) or, on a
// screen titled "INQ...", the inquiry layout (one column).
void BuildTicketLines(Context& ctx, const std::string& status, int firstRow, int lastRow);
// Mode 1: lists tickets of the status on the screen page by page from a typed starting
// number until Esc. Mode 2: fills the list with up to 14 tickets of the status at a location
// from startTicket on (TicketCount and ListCursor the number taken); startTicket is advanced
// past the last one, or emptied when the ticket numbers ran out.
void ListTicketRange(Context& ctx, const std::string& status, int mode, const std::string& location,
                     std::string& startTicket);

// Blanks rows 2-20 and draws the lister's frame: a box rows 3-5 and one rows 5-20, columns
// 3-77, with the heading at row 4, column 6 in colour 2.
void DrawTicketListFrame(Context& ctx, const std::string& heading);

// The seven-character date of a stamp in list lines: "Dec31Am", "Mar5 Pm"; blanks when the
// stamp names no month.
std::string ShortDate(const std::string& stamp);
// Column 1 of a pick-up line: the line number ("0" for line 10), the mark text and the
// ticket number right-justified to 6.
std::string PickUpLineLabel(int line, const std::string& mark, const std::string& ticketNumber);

}  // namespace tk
