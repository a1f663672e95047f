// Fuzz target of the customer book's CSV import: any text imported into the demo shop
// (put back as it was after each input). A refused import names its refusals; an import
// that goes in leaves a sound customer index and exports a customer book that imports
// again with no customer added or changed, and exports the same again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "customer_book.h"
#include "fuzz_shop.h"

namespace {

void PrintRefusals(const char* what, const tk::CustomerBookImport& result) {
  std::fprintf(stderr, "%s:\n", what);
  for (const std::string& line : result.errors.Lines()) std::fprintf(stderr, "  %s\n", line.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tk::fuzz::DemoShop shop;
  shop.Restore();
  const std::string csv(reinterpret_cast<const char*>(data), size);
  tk::CustomerBookImport result;
  if (!tk::ImportCustomerBook(shop.Dir(), csv, result)) {
    TK_FUZZ_CHECK(!result.errors.Empty() && !result.notSynced, "a refused import says why");
    return 0;
  }
  std::string exported, error;
  TK_FUZZ_CHECK(tk::ExportCustomerBook(shop.Dir(), exported, error), "the imported customers export");
  tk::CustomerBookImport again;
  const bool taken = tk::ImportCustomerBook(shop.Dir(), exported, again);
  if (!taken || again.added != 0 || again.updated != 0) {
    PrintRefusals("the export's import", again);
    std::fprintf(stderr, "added %d updated %d; export:\n%s\n", again.added, again.updated, exported.c_str());
  }
  TK_FUZZ_CHECK(taken, "the owner's own export imports");
  TK_FUZZ_CHECK(again.added == 0 && again.updated == 0, "the owner's own export changes no customer");
  std::string second;
  TK_FUZZ_CHECK(tk::ExportCustomerBook(shop.Dir(), second, error) && second == exported, "the export stays the same");
  return 0;
}
