// Filling picture formats with values.
#include "ui/picture_format.h"

#include <algorithm>

#include "ui/text_justify.h"

namespace tk {

// Walks the picture once from left to right, swapping number runs and backslash fields for the
// next value and copying other characters.
std::string FormatPicture(const std::string& picture, const std::vector<std::string>& values) {
  std::string line;
  size_t next = 0;
  auto value = [&]() { return next < values.size() ? values[next++] : (++next, std::string()); };
  for (size_t at = 0; at < picture.size();) {
    if (picture[at] == '#') {
      size_t end = picture.find_first_not_of('#', at);
      if (end == std::string::npos) end = picture.size();
      std::string number = Trim(value());
      // With "###" and "1234" the width is max(3, 4) = 4, so no digit is lost.
      line += RightJustified(number, static_cast<int>(std::max(end - at, number.size())));
      at = end;
      continue;
    }
    // A backslash without a partner is copied as a literal and takes no value.
    size_t close = picture[at] == '\\' ? picture.find('\\', at + 1) : std::string::npos;
    if (close != std::string::npos) {
      const size_t width = close - at + 1;
      line += (value() + std::string(width, ' ')).substr(0, width);
      at = close + 1;
      continue;
    }
    line += picture[at++];
  }
  return line;
}

}  // namespace tk
