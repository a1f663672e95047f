// The boot identifier from the kernel, read once per process.
#include "platform/boot_id.h"

#include <cstdlib>
#include <fstream>

namespace tk {

std::string BootId() {
  if (const char* given = std::getenv("TK_BOOT_ID"); given && *given) return given;
  static const std::string system = [] {
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    std::string id;
    std::getline(in, id);
    return in ? id : std::string();
  }();
  return system;
}

}  // namespace tk
