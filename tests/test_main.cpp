// Entry point of the unit and flow test binary.
#include <gtest/gtest.h>

// Under the leak checker: fontconfig (reached through cairo by the print previews) keeps its
// configuration and font caches for the life of the process on purpose.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// The leak checker lists the suppressions it used on standard error at exit; a command's
// output is its product, so that list stays off.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
