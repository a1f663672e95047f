// Memory the operating system reports as available, for the menus' free-memory display.
#pragma once

namespace tk {

// Bytes of memory available to programs now; 0 when the system does not say.
long long AvailableMemoryBytes();

}  // namespace tk
