// The program-wide context: the platform seams and every part's shared variables,
// held together and passed by reference to the routines. No hidden globals.
#pragma once
#include "context/customer_look_up_state.h"
#include "context/drop_in_state.h"
#include "context/prepay_state.h"
#include "context/ticket_list_state.h"
#include "data/categories.h"
#include "data/configuration.h"
#include "data/customer_record.h"
#include "data/departments.h"
#include "data/index_layer.h"
#include "data/shell_state.h"
#include "data/ticket_record.h"
#include "data/transaction_record.h"
#include "devices/printer_output.h"
#include "devices/printer_texts.h"
#include "devices/wand.h"
#include "platform/platform.h"
#include "station/data_files.h"
#include "station/station.h"
#include "ui/date_time.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace tk {

struct Context {
  Platform os;
  ScreenState screen;
  MenuState menu;
  DateState date;
  Configuration config;
  DataFiles files;
  IndexState index;
  TicketState ticket;
  CustomerRecord customer;
  StationState station;
  PrinterTexts printer;
  PrinterJob printerJob;
  WandState wand;
  ShellState shell;
  DepartmentState departments;
  CategoryState categories;
  CustomerLookUpState customerLookUp;
  TicketListState ticketList;
  TransactionState transaction;
  DropInState dropIn;
  PrepayState prepay;
};

struct SeamSet;
// Points a context at the seams of a program.
void AttachSeams(Context& ctx, SeamSet& seams);

}  // namespace tk
