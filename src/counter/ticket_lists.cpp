// Customer ticket finder: the customer-or-ticket prompt.
#include "counter/ticket_lists.h"

#include "counter/customer_look_up.h"
#include "data/customer_record.h"
#include "data/program_context.h"
#include "ui/field_input.h"
#include "ui/screen.h"
#include "ui/text_justify.h"

namespace tk {

namespace {

constexpr const char* kOpenTickets = "1";

// An answer taken as a phone code: trimmed, refused when it does not start with a number
// from 1000000 to 9999999.
bool AcceptPhoneCode(std::string answer, std::string& code) {
  bool bad = false;
  CheckPhoneCode(0, answer, bad);
  if (bad) return false;
  code = answer;
  return true;
}

}  // namespace

void AskCustomerOrTicket(Context& ctx, const std::string& status, std::string& code, bool& found) {
  const bool openTickets = status == kOpenTickets;
  code.clear();
  for (;;) {
    // 1-2. The prompt.
    found = false;
    ctx.ticket.CurrentTicketRecord = 0;
    ShowMessage(ctx, "<+>=Name or phone/initials          <Esc>");
    ShowPrompt(ctx, openTickets ? "PHONE # or TICKET #" : "PHONE #");
    ctx.screen.ExitKeys = "12";
    InputField(ctx, openTickets ? 21 : 10, 24, "A", 7, 0);
    std::string answer = ctx.screen.FieldResult;
    // 3. Esc, or <+> for the name and then the phone-and-initials prompt.
    if (answer == "ESC") return;
    if (answer == "PLUS") {
      std::string nameKey;
      AskCustomerName(ctx, nameKey, 2);
      if (ctx.screen.FieldResult != "PLUS") {
        code = nameKey;
        return;
      }
      std::string phone;
      AskPhoneInitials(ctx, phone);
      if (ctx.screen.FieldResult == "PLUS") continue;
      if (AcceptPhoneCode(phone, code)) return;
      continue;
    }
    // 4. For open tickets a short answer, or one after a blank, is a ticket number. Those
    // are found through the ticket look-up, which is not part of this build yet: the
    // prompt is asked again.
    answer = UpperCase(answer);
    if (openTickets && (answer.size() < 7 || answer[0] == ' ')) continue;
    // 5. A phone code.
    if (AcceptPhoneCode(answer, code)) return;
  }
}

}  // namespace tk
