// Available memory from the kernel's meminfo ("MemAvailable"), else the free physical pages.
#include "platform/memory_info.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace tk {

long long AvailableMemoryBytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  while (std::getline(meminfo, line)) {
    std::istringstream fields(line);
    std::string name;
    long long kilobytes = 0;
    if (fields >> name >> kilobytes && name == "MemAvailable:") return kilobytes * 1024;
  }
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? static_cast<long long>(pages) * pageSize : 0;
}

}  // namespace tk
