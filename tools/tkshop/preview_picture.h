// The picture of a print preview: its pages drawn one below the other on a grey ground as a
// PNG file, text in Debian's DejaVu Sans Mono, dots and underline as filled rectangles.
#pragma once
#include <string>

#include "print_preview.h"

namespace tk {

// Pixels per inch of a preview picture.
constexpr int kPreviewDotsPerInch = 200;
// The tallest picture written, in inches of paper (pages beyond it are left out).
constexpr double kTallestPreview = 60;

// How many pages from `first` (0-based) fit into one picture.
int PagesThatFit(const Paper& paper, int first);
// Draws pages first .. first + count - 1 into a PNG file; false with the reason on failure.
bool WritePreviewPicture(const Paper& paper, int first, int count, const std::string& pngPath, std::string& error);

}  // namespace tk
