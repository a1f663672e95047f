// Tests of file watches: a change of the watched file (written, made, renamed into place)
// is seen, one of another file in its folder is not, and nothing made before the watch is.
#include "platform/file_watch.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace tk {
namespace {

class WatchedFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tk-watch-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void Append(const std::string& name) { std::ofstream(dir + "/" + name, std::ios::app) << "x\n"; }
  std::string dir;
};

TEST_F(WatchedFile, ChangesOfTheWatchedFileAloneAreSeen) {
  Append("OUT.TXT");  // before the watch: not a change it reports
  FileWatch watch(dir + "/OUT.TXT");
  ASSERT_TRUE(watch.Watching());
  EXPECT_FALSE(watch.Wait(std::chrono::milliseconds(0)));
  Append("OTHER.TXT");
  EXPECT_FALSE(watch.Wait(std::chrono::milliseconds(0)));
  Append("OUT.TXT");
  EXPECT_TRUE(watch.Wait(std::chrono::milliseconds(0)));
  EXPECT_FALSE(watch.Wait(std::chrono::milliseconds(0)));  // told once
  // Made anew under its name by a rename, and removed.
  Append("NEW.TXT");
  std::filesystem::rename(dir + "/NEW.TXT", dir + "/OUT.TXT");
  EXPECT_TRUE(watch.Wait(std::chrono::milliseconds(0)));
  std::filesystem::remove(dir + "/OUT.TXT");
  EXPECT_TRUE(watch.Wait(std::chrono::milliseconds(0)));
}

TEST_F(WatchedFile, AFileNotYetMadeIsSeenWhenItIs) {
  FileWatch watch(dir + "/OUT.TXT");
  EXPECT_FALSE(watch.Wait(std::chrono::milliseconds(0)));
  Append("OUT.TXT");
  // A long limit: the change ends the wait at once.
  EXPECT_TRUE(watch.Wait(std::chrono::minutes(10)));
}

}  // namespace
}  // namespace tk
