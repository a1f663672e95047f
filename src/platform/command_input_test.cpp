// Tests of running the owner's command: its input arrives whole on standard input, its
// status decides, and a command that reads nothing or cannot start is told apart.
#include "platform/command_input.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tk {
namespace {

class OwnerCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tk-command-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Bytes(const std::string& name) const {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string dir;
};

TEST_F(OwnerCommand, InputGoesToStandardInputInTheGivenDirectory) {
  std::string error;
  const std::string input = "a\t$(touch pwned)\t'\"`x`\n";
  ASSERT_TRUE(RunCommandWithInput("cat > got.txt", dir, input, error)) << error;
  EXPECT_EQ(Bytes("got.txt"), input);
  EXPECT_FALSE(std::filesystem::exists(dir + "/pwned"));
}

TEST_F(OwnerCommand, ItsEndDecides) {
  struct Case {
    const char* command;
    bool ok;
    const char* error;
  };
  const Case cases[] = {
      {"cat > /dev/null; exit 0", true, ""},
      {"cat > /dev/null; exit 3", false, "ended with status 3"},
      {"exit 0", true, ""},  // reads nothing: its status still decides
      {"kill -9 $$", false, "was stopped by signal 9"},
      {"no-such-command-here", false, "ended with status 127"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::string error;
    EXPECT_EQ(RunCommandWithInput(c.command, dir, std::string(200000, 'x'), error), c.ok);
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  EXPECT_FALSE(RunCommandWithInput("true", dir + "/missing", "", error));
  EXPECT_EQ(error.rfind("cannot be started: ", 0), 0u) << error;
}

}  // namespace
}  // namespace tk
