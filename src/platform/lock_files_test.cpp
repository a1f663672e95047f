// Tests of lock file names: safe for any file system and different for different texts.
#include "platform/lock_files.h"

#include <gtest/gtest.h>

#include <set>

namespace tk {
namespace {

TEST(LockFiles, NamesAreSafeAndKeepTextsApart) {
  struct Case {
    std::string text;
    std::string name;
  };
  const Case cases[] = {
      {"FOB02    MAS", "FOB02----MAS"},
      {"FDATA\\OB0MAS", "FDATA_5COB0MAS"},
      {"FMY_FILE MAS", "FMY_5FFILE-MAS"},
      {"F/..", "F_2F_2E_2E"},
      {std::string("F\0X", 3), "F_00X"},
      {"F-X", "F_2DX"},
      {"\xff", "_FF"},
  };
  std::set<std::string> names;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LockFileNameOf(c.text), c.name);
    names.insert(LockFileNameOf(c.text));
  }
  // Blank, "-" and "_" do not collapse into one another.
  for (const char* text : {"A B", "A-B", "A_B", "A_2DB"}) names.insert(LockFileNameOf(text));
  EXPECT_EQ(names.size(), std::size(cases) + 4);
}

}  // namespace
}  // namespace tk
