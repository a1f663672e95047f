// The program-wide context: the platform seams and every part's shared variables,
// held together and passed by reference to the routines. No hidden globals.
#pragma once
#include <functional>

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
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "station/data_files.h"
#include "station/station.h"
#include "ui/date_time.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace tk {

class NetworkShell;
class IndexKit;
class PrinterPort;
class SerialPorts;
class SortKit;

// The seams a program talks to the operating system through.
struct Platform {
  Console* console = nullptr;
  Clock* clock = nullptr;
  FileSystem* files = nullptr;
  NetworkShell* network = nullptr;
  IndexKit* kit = nullptr;
  PrinterPort* printer = nullptr;
  // Gives the receipt printer of a station once its number is known (may be empty).
  std::function<PrinterPort*(int stationNumber)> openPrinter;
  SerialPorts* serial = nullptr;  // COM1-COM4 of the stations of this host
  SortKit* sort = nullptr;        // sorts the journal into tag files
};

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
