// The shop's customers as the shop tool reads and writes them: the customer master opened
// for the tool, a customer record added with the two keys the counter looks it up by, and
// the customer master as a CSV text for a spreadsheet, exported and imported. One row per
// customer under the header kCustomerBookHeader:
//   Code,Last Name,First Name,Address 1,...,Balance,Charges,Sales To Date,Pieces To Date
//   3426544OKB,OKAFOR,BENJAMIN,12 ELM STREET,,SPRINGFIELD,IL,62701,,C,,NW,01,01,0,0,,,0.00,...
// Import updates the customer of each row's code, or adds a new one with its keys; the
// fields the CSV does not name are kept as they were (or as a new customer has them).
#pragma once
#include <string>

#include "csv_text.h"
#include "data/customer_record.h"

namespace tk {

struct Context;

constexpr const char* kCustomerBookHeader =
    "Code,Last Name,First Name,Address 1,Address 2,City,State,Postal Code,Route,Type,Account Group,Class,Rep,"
    "Store,Tax Code,Credit Code,Reference,Last Visit,Balance,Charges,Sales To Date,Pieces To Date";

// Opens the customer master's index and data file as file 1, and reads the shop's store
// number (the store of a new customer); false with a reason.
bool OpenCustomerFiles(Context& ctx, std::string& error);
// Closes them again.
void CloseCustomerFiles(Context& ctx);
// The customer master's keys of a customer: its code (key 1) and the name key of its
// names (key 2).
void CustomerKeys(const CustomerRecord& customer, std::string& codeKey, std::string& nameKey);
// Inserts a customer's keys into the open customer master and writes its record where the
// index put it; false with a reason (nothing is left behind).
bool AddCustomerRecord(Context& ctx, const CustomerRecord& customer, int& recordNumber, std::string& error);

// Outcome of an import: rows read, customers added and customers whose record changed, and
// the refusals.
struct CustomerBookImport {
  int rows = 0;
  int added = 0;
  int updated = 0;
  Refusals errors;
  // The files were replaced, but their folder could not be synced afterwards (errors says
  // which): a power cut may yet bring back the old ones.
  bool notSynced = false;
};

// The CSV (UTF-8, CRLF line ends) of every customer, in code order; false with a reason
// when the customer master cannot be read.
bool ExportCustomerBook(const std::string& directory, std::string& csv, std::string& error);
// Updates and adds the customers of the CSV. Every row is checked first; any refusal, a
// station running on the shop, or a failed write changes nothing at all. False also when
// the files were replaced but their folder could not be synced (notSynced).
bool ImportCustomerBook(const std::string& directory, const std::string& csv, CustomerBookImport& result);

}  // namespace tk
