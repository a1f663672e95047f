// Fuzz target of the printer spool files the print preview reads: any bytes laid out as a
// receipt printer of any type prints them (measured whole, then again keeping the pages a
// picture holds), and as a tag printer's strips; every glyph and mark on its paper.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_shop.h"
#include "preview_picture.h"
#include "print_preview.h"
#include "tag_preview.h"

namespace {

void CheckPaper(const tk::Paper& paper) {
  TK_FUZZ_CHECK(!paper.pages.empty(), "a paper has a page");
  for (const tk::PaperPage& page : paper.pages) {
    TK_FUZZ_CHECK(std::isfinite(page.height) && page.height > 0 && page.width > 0, "a page has a size");
    for (const tk::PaperGlyph& g : page.glyphs)
      TK_FUZZ_CHECK(std::isfinite(g.x) && std::isfinite(g.y) && std::isfinite(g.width) && g.width > 0 &&
                        std::isfinite(g.points) && g.points > 0,
                    "a glyph has a place and a size");
    for (const tk::PaperMark& m : page.marks)
      TK_FUZZ_CHECK(std::isfinite(m.x) && std::isfinite(m.y) && m.width >= 0 && m.height >= 0 &&
                        std::isfinite(m.width) && std::isfinite(m.height),
                    "a mark has a place and a size");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int type = data[0] % 100;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const tk::Paper measured = tk::LayOutPrinterOutput(bytes, type, -1, -1);
  CheckPaper(measured);
  const int pages = static_cast<int>(measured.pages.size());
  const int first = pages - 1 - static_cast<int>(size % static_cast<size_t>(pages));
  const int count = tk::PagesThatFit(measured, first);
  TK_FUZZ_CHECK(count >= 1 && first + count <= pages, "a picture holds a page and no more than there are");
  const tk::Paper kept = tk::LayOutPrinterOutput(bytes, type, first, first + count - 1);
  CheckPaper(kept);
  TK_FUZZ_CHECK(static_cast<int>(kept.pages.size()) == pages, "keeping pages keeps the page count");
  for (int p = 0; p < pages; ++p) {
    TK_FUZZ_CHECK(kept.pages[p].height == measured.pages[p].height, "keeping pages keeps their heights");
    if (p < first || p >= first + count)
      TK_FUZZ_CHECK(kept.pages[p].glyphs.empty() && kept.pages[p].marks.empty(), "pages not kept are empty");
  }
  for (const tk::Paper& strip : tk::LayOutTagStrips(bytes)) CheckPaper(strip);
  return 0;
}
