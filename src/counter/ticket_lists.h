// Finding a customer's tickets: the prompt that takes a phone code, a name or (for open
// tickets) a ticket number, and gives back the customer's code.
#pragma once
#include <string>

namespace tk {

struct Context;

// One prompt for a customer: a phone code, or with <+> a name ("LAST,FIRST NAME") and with
// a second <+> a phone code with initials. status is the ticket status digit the caller
// looks for: "1" asks "PHONE # or TICKET #", any other "PHONE #". code gets the phone code
// or the name key; empty (FieldResult "ESC") when the clerk pressed Esc. found is set when
// the answer named a ticket (CurrentTicketRecord).
void AskCustomerOrTicket(Context& ctx, const std::string& status, std::string& code, bool& found);

}  // namespace tk
