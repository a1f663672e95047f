// Fuzz target of the price book's CSV import: any text imported into the demo shop (put
// back as it was after each input). A refused import names its refusals and changes no
// file; an import that goes in exports a price book that imports again with no change,
// and exports the same again: the owner's own export is always taken back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_shop.h"
#include "price_book.h"

namespace {

void PrintRefusals(const char* what, const tk::PriceBookImport& result) {
  std::fprintf(stderr, "%s:\n", what);
  for (const std::string& line : result.errors.Lines()) std::fprintf(stderr, "  %s\n", line.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tk::fuzz::DemoShop shop;
  shop.Restore();
  const std::string csv(reinterpret_cast<const char*>(data), size);
  tk::PriceBookImport result;
  if (!tk::ImportPriceBook(shop.Dir(), csv, result)) {
    TK_FUZZ_CHECK(!result.errors.Empty() && !result.notSynced, "a refused import says why");
    return 0;
  }
  std::string exported, error;
  TK_FUZZ_CHECK(tk::ExportPriceBook(shop.Dir(), exported, error), "the imported price book exports");
  tk::PriceBookImport again;
  const bool taken = tk::ImportPriceBook(shop.Dir(), exported, again);
  if (!taken || again.recordsChanged != 0) {
    PrintRefusals("the export's import", again);
    std::fprintf(stderr, "export:\n%s\n", exported.c_str());
  }
  TK_FUZZ_CHECK(taken, "the owner's own export imports");
  TK_FUZZ_CHECK(again.recordsChanged == 0, "the owner's own export changes nothing");
  std::string second;
  TK_FUZZ_CHECK(tk::ExportPriceBook(shop.Dir(), second, error) && second == exported, "the export stays the same");
  return 0;
}
