// tkshop prices and customers: the price book and the customer master exported to CSV
// files an owner edits in a spreadsheet, and imported from them.
#pragma once
#include <string>

namespace tk {

// Each runs its command on the shop directory with a CSV file ("-": standard output or
// input); the exit status: 0 done, 1 refused or failed (the messages on standard error).
int ExportPricesCommand(const std::string& directory, const std::string& file);
int ImportPricesCommand(const std::string& directory, const std::string& file);
int ExportCustomersCommand(const std::string& directory, const std::string& file);
int ImportCustomersCommand(const std::string& directory, const std::string& file);

}  // namespace tk
