// The values a prepayment keeps while it runs, held in the context.
#pragma once

#include "values/money.h"

namespace tk {

// The values kept while a prepayment runs.
struct PrepayState {
  Decimal Payment;    // the payment taken
  Decimal Remaining;  // of it, still to put on the tickets
  // The list totals of the tickets shown by ShowPrepayList.
  int ListPieces = 0;
  Decimal ListTax;
  Decimal ListTotal;
};

}  // namespace tk
