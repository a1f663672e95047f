// Tests of the boot identifier: the system's, steady within a boot, and the stand-in.
#include "platform/boot_id.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace tk {
namespace {

TEST(BootId, IsTheSystemsOwnUnlessTheEnvironmentStandsInForIt) {
  unsetenv("TK_BOOT_ID");
  const std::string system = BootId();
  EXPECT_EQ(system.size(), 36u) << system;  // a UUID, as the kernel gives it
  EXPECT_EQ(BootId(), system);
  setenv("TK_BOOT_ID", "after-a-power-cut", 1);
  EXPECT_EQ(BootId(), "after-a-power-cut");
  unsetenv("TK_BOOT_ID");
  EXPECT_EQ(BootId(), system);
}

}  // namespace
}  // namespace tk
