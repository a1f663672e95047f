// tkshop preview: a PNG picture of what a station sent to its receipt printer, or of the
// tags a tag printer prints.
#pragma once
#include <string>
#include <vector>

namespace tk {

// The printer type a preview reads its file as when none is given (that of the demo shop).
constexpr int kDefaultPreviewType = 1;

// Runs "tkshop preview FILE OUT.png [--type N] [--page N]" (or "FILE OUT.png --tags") with the arguments after
// "preview"; the exit status: 0 done, 1 failed, 2 the arguments are wrong.
int PreviewCommand(const std::vector<std::string>& arguments);

}  // namespace tk
