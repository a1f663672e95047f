// tkshop backup: a consistent copy of a running shop. Every record file and index as of
// one moment, taken under the locks that keep stations from saving, posting and writing
// customers for as long as it takes to read the record files and pin a snapshot of each
// index (about as long as a save); the indexes copied from those snapshots with SQLite's
// backup; the copy then checked as tkshop check checks a shop.
#pragma once
#include <string>
#include <vector>

#include "shop_check.h"

namespace tk {

struct Backup {
  int files = 0;        // files copied, indexes among them
  int indexes = 0;
  int attempts = 0;     // copies taken (again when the first did not pass the check while stations ran)
  long heldMicroseconds = 0;  // the longest the stations' saves and postings were held back
  ShopCheck check;      // the check of the copy
};

// Copies the shop in directory to out (a folder made for it, or an empty one, outside the
// shop). False with the reason when refused or when the copy could not be written; true
// once written, whatever its check found (in backup.check).
bool BackupShop(const std::string& directory, const std::string& out, Backup& backup, std::string& error);

// Runs "tkshop backup DIR OUT" with the arguments after "backup": the exit status 0 when the
// copy is written and passes the check, 1 when refused, failed or the copy does not pass,
// 2 for wrong arguments.
int BackupCommand(const std::vector<std::string>& arguments);

}  // namespace tk
