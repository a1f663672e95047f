// Tag previews: what a mark-in tag printer was sent, laid out as the tags it prints. The
// stream is cut into strips (each begun by the printer's start record) and each strip into
// its tags, every tag a small card drawn with the print preview's layout and picture code.
#pragma once
#include <string>
#include <vector>

#include "print_preview.h"

namespace tk {

// A mark-in tag: its width and the height of its card, in inches.
constexpr double kTagWidth = 2.25;
constexpr double kTagHeight = 1.25;

// The strips of a tag printer's output, each a paper whose pages are its tags in order.
// Bytes before the first start record are not part of a strip.
std::vector<Paper> LayOutTagStrips(const std::string& bytes);

// Runs "tkshop preview FILE OUT.png --tags": one picture per strip (OUT.png for a single
// strip; OUT-1.png, OUT-2.png ... for more). The exit status: 0 done, 1 failed.
int PreviewTags(const std::string& file, const std::string& bytes, const std::string& pngPath);

}  // namespace tk
