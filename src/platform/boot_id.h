// Which start of the machine this is: tells a process that finds another's work whether a
// power cut or restart came in between (the system's page cache is then gone with it).
#pragma once
#include <string>

namespace tk {

// The system's identifier of this boot (random for each start of the machine); TK_BOOT_ID
// in the environment stands for it when set. Empty when the system does not say.
std::string BootId();

}  // namespace tk
