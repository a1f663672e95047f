// tkshop check: the invariants over a whole shop, read as a station reads its files so that
// it can run while stations work. A library routine that returns its findings (each naming
// the file, the record or key, and what is wrong), so crash tests can call it in-process;
// the command prints them as a report.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "values/money.h"

namespace tk {

struct ShopData;

// One thing found wrong.
struct Finding {
  std::string file;     // the DOS path of the file ("C:OB02.MAS", "C:OB02.IDX")
  std::string where;    // the record or key ("record 12", "key 1 of record 12"); may be empty
  std::string problem;  // what is wrong
  std::string Text() const;
};

struct CheckOptions {
  // Customers' sales to date are checked against the postings only from known opening
  // figures: by customer code (as the record holds it, trimmed); a code not listed opens at
  // 0. Null: not checked (the figures may date from before the transaction file, or from an
  // import), only reported as notes.
  const std::map<std::string, Decimal>* openingSales = nullptr;
  // While stations run, findings are read again until each has stayed through this long
  // (milliseconds) or gone: a transaction under way is no damage.
  int settleMs = 5000;
};

struct ShopCheck {
  std::vector<Finding> findings;
  std::vector<std::string> files;    // one line per file: what was read of it
  std::vector<std::string> notes;    // what the rules could not look at, and why
  std::vector<int> runningStations;  // stations running while it was read
  int rounds = 0;                    // times the shop was read
};

// The invariants (docs/owner-commands.md says each one and its scope), over a shop as read.
// Notes and file lines are added to the result.
void CheckShopData(const ShopData& data, const CheckOptions& options, ShopCheck& result);
// Reads a shop directory and checks it, again while stations run until the findings settle.
// False with the reason when the directory holds no shop or its files cannot be read at
// all (another program holds one for itself).
bool CheckShop(const std::string& directory, const CheckOptions& options, ShopCheck& result, std::string& error);
// Each customer's sales to date less what the postings of the transaction file changed it
// by: the opening figures a later check compares against (by customer code, trimmed).
// False with the reason as for CheckShop.
bool OpeningSales(const std::string& directory, std::map<std::string, Decimal>& opening, std::string& error);
// The readable report of a check.
std::string CheckReport(const std::string& directory, const ShopCheck& check);

// Runs "tkshop check DIR" with the arguments after "check": the exit status 0 when every
// invariant holds, 1 when something was found or the shop could not be read, 2 for wrong
// arguments.
int CheckCommand(const std::vector<std::string>& arguments);

}  // namespace tk
