// The program-wide context: the platform seams and every part's shared variables, held
// together and passed by reference to the routines. No hidden globals. Each layer below
// declares the part its routines see (UiLayer, StationLayer, DeviceLayer, RecordLayer),
// each extending the one below; Context extends the last with the transactions' state.
#pragma once
#include "context/customer_look_up_state.h"
#include "context/drop_in_state.h"
#include "context/prepay_state.h"
#include "context/ticket_list_state.h"
#include "data/configuration.h"
#include "data/record_layer.h"
#include "data/transaction_record.h"

namespace tk {

// The whole context: the records' part (and through it every layer's below) and the state
// of the transactions.
struct Context : RecordLayer {
  TransactionState transaction;
  CustomerLookUpState customerLookUp;
  TicketListState ticketList;
  DropInState dropIn;
  PrepayState prepay;
};

struct SeamSet;
// Points a context at the seams of a program.
void AttachSeams(Context& ctx, SeamSet& seams);

}  // namespace tk
