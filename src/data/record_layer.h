// The part of the program context that the record routines work on: the devices' part, the
// index state, the current ticket and customer, the departments and categories, and the
// shell state whose date a new customer takes its month from.
#pragma once
#include "data/categories.h"
#include "data/customer_record.h"
#include "data/departments.h"
#include "data/index_layer.h"
#include "data/intent_log.h"
#include "data/shell_state.h"
#include "data/ticket_record.h"
#include "devices/device_layer.h"

namespace tk {

struct RecordLayer : DeviceLayer {
  IndexState index;
  IntentState intent;  // the transaction under way, if any
  TicketState ticket;
  CustomerRecord customer;
  ShellState shell;
  DepartmentState departments;
  CategoryState categories;
};

}  // namespace tk
