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

// Writes a CSV to a file (whole, beside the old one, then renamed over it) and says so, or
// to standard output for "-"; what names it ("Price book"). The exit status, as above.
int WriteCsv(const std::string& csv, const std::string& file, const std::string& what, const std::string& directory);

}  // namespace tk
