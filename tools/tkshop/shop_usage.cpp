// Usage text of the shop tool.
#include "shop_usage.h"

#include <cstdio>

namespace tk {

void PrintShopUsage() {
  std::printf(
      "tkshop - set up and look after a shop's files\n\n"
      "Usage:\n"
      "  tkshop init DIR                 write a complete demo shop into DIR\n"
      "  tkshop password DIR             set the manager password (stored as a salted hash)\n"
      "  tkshop --help | --version\n");
}

}  // namespace tk
