// tkshop preview: a PNG picture of what a station sent to its receipt printer.
#pragma once
#include <string>
#include <vector>

namespace tk {

// The printer type a preview reads its file as when none is given (that of the demo shop).
constexpr int kDefaultPreviewType = 1;

// Runs "tkshop preview FILE OUT.png [--type N] [--page N]" with the arguments after
// "preview"; the exit status: 0 done, 1 failed, 2 the arguments are wrong.
int PreviewCommand(const std::vector<std::string>& arguments);

}  // namespace tk
