// The preview command: reads the printer output, lays it out for the printer type and
// draws the pages that fit into one picture (the last ones, or from a chosen page on).
#include "preview_command.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "preview_picture.h"
#include "print_preview.h"
#include "tag_preview.h"

namespace tk {

namespace {

constexpr int kHighestTypeNumber = 99;  // the two digits of a station's printer type

int Refuse(const std::string& message) {
  std::fprintf(stderr, "tkshop: %s\n", message.c_str());
  return 1;
}

// A whole number from low to high; false for anything else.
bool ReadNumber(const std::string& text, int low, int high, int& value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 6) return false;
  value = std::atoi(text.c_str());
  return value >= low && value <= high;
}

}  // namespace

int PreviewCommand(const std::vector<std::string>& arguments) {
  std::vector<std::string> files;
  int type = kDefaultPreviewType, page = 0;
  bool tags = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    bool hasValue = i + 1 < arguments.size();
    if (a == "--type") {
      if (!hasValue || !ReadNumber(arguments[++i], 0, kHighestTypeNumber, type)) {
        std::fprintf(stderr, "tkshop: --type takes a printer type from 0 to %d\n", kHighestTypeNumber);
        return 2;
      }
    } else if (a == "--page") {
      if (!hasValue || !ReadNumber(arguments[++i], 1, 999999, page)) {
        std::fprintf(stderr, "tkshop: --page takes a page number from 1 on\n");
        return 2;
      }
    } else if (a == "--tags") {
      tags = true;
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) {
    std::fprintf(stderr, "usage: tkshop preview FILE OUT.png [--type N] [--page N] | FILE OUT.png --tags\n");
    return 2;
  }
  std::ifstream in(files[0], std::ios::binary);
  if (!in) return Refuse("cannot read " + files[0]);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (tags) return PreviewTags(files[0], bytes, files[1]);

  // Measured whole first, then laid out again keeping only the pages drawn.
  Paper paper = LayOutPrinterOutput(bytes, type, -1, -1);
  int pages = static_cast<int>(paper.pages.size());
  if (page > pages) return Refuse(files[0] + " holds " + std::to_string(pages) + " pages, not " + std::to_string(page));
  int first = page > 0 ? page - 1 : pages - 1;
  if (page == 0) {
    // The latest printing is at the end of a spool file: the last pages that fit.
    while (first > 0 && PagesThatFit(paper, first - 1) == pages - first + 1) --first;
  }
  int count = PagesThatFit(paper, first);
  paper = LayOutPrinterOutput(bytes, type, first, first + count - 1);
  std::string error;
  if (!WritePreviewPicture(paper, first, count, files[1], error)) return Refuse(error);
  std::string which = count == 1 ? "page " + std::to_string(first + 1)
                                  : "pages " + std::to_string(first + 1) + "-" + std::to_string(first + count);
  std::printf("%s: %s of %d (printer type %d) drawn in %s\n", files[0].c_str(), which.c_str(), pages, type,
              files[1].c_str());
  if (count < pages) std::printf("the picture holds %d pages; --page N draws from page N on\n", count);
  return 0;
}

}  // namespace tk
