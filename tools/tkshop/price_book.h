// The shop's price book as a CSV text a person can edit in a spreadsheet, written from and
// read back into the category file and "ObP0.Trn". One row per item position:
//   Department,Category,Item,Price,Pieces
//   DRY CLEANING,SUITS & JACKETS,2-Pc Suit,12.95,2
// A category is its department and its name: its rows need not follow each other, and
// their order gives the item positions 1-10; the order in which a department's categories
// first appear gives the category positions 1-10. A row with an empty item keeps an empty
// item position; a row with only the department keeps an empty category position. The
// department is named as in the department file. Export writes a category's rows together.
#pragma once
#include <string>

#include "csv_text.h"

namespace tk {

constexpr const char* kPriceBookHeader = "Department,Category,Item,Price,Pieces";

// Outcome of an import: rows read, records rewritten, and the refusals ("line N: reason";
// the first twenty, then how many more).
struct PriceBookImport {
  int rows = 0;
  int recordsChanged = 0;
  Refusals errors;
  // The files were replaced, but their folder could not be synced afterwards (errors says
  // which): a power cut may yet bring back the old ones.
  bool notSynced = false;
};

// The CSV (UTF-8, CRLF line ends) of the categories and items of every named department;
// false with a reason when the shop's files cannot be read.
bool ExportPriceBook(const std::string& directory, std::string& csv, std::string& error);
// Replaces the categories and items of the departments the CSV names by its rows; other
// departments are left alone, and values that keep their meaning keep their stored text.
// Any bad row refuses the whole import: nothing is written and result.errors says why.
// False also when the files were replaced but their folder could not be synced (notSynced).
bool ImportPriceBook(const std::string& directory, const std::string& csv, PriceBookImport& result);

}  // namespace tk
