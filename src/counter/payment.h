// Payment and change: the dialogue in which the clerk chooses how the customer pays, types
// the amount handed over and confirms the change; the drawer opens on confirmation. The
// results stay in the shared payment fields for the caller's postings.
#pragma once
#include <string>

#include "values/money.h"

namespace tk {

struct Context;

// Sets PayMethod ("1" cash, "2" bank check, "3" credit card) and PayReference (right-justified
// to 16: "CASH", the check number as typed, or the card number masked). amountDue is rounded to
// cents in place. FieldResult "ESC" when the clerk cancels.
void ChoosePaymentMethod(Context& ctx, Decimal& amountDue);
// A card number as the shop keeps it: its last four digits, every other character masked with
// "*", right-justified to 16 ("************1111").
std::string MaskedCardNumber(const std::string& typed);
// Sets AmountTendered and ChangeGiven and opens the drawer when the clerk confirms a payment
// of money due. amountDue is rounded to cents in place. FieldResult "ESC" when the clerk
// cancels at the amount, or at the verify step when nothing is due.
void TakeTender(Context& ctx, const std::string& title, Decimal& amountDue);

}  // namespace tk
