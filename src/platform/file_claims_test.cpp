// Tests of file claims: shared opens side by side, taking a file for one station, the
// station's own opens, clearing, and claim keys that do not depend on how a path is spelt.
// Two FileClaims in one process stand for two stations.
#include "platform/file_claims.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

namespace tk {
namespace {

class FileClaimsBetweenStations : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tk_file_claims_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    shop_ = pattern;
    std::filesystem::create_directory(shop_ + "/data");
    a_.emplace(shop_ + "/locks/files", shop_);
    b_.emplace(shop_ + "/locks/files", shop_);
    file_ = shop_ + "/OB02.MAS";
  }
  void TearDown() override {
    a_.reset();
    b_.reset();
    std::filesystem::remove_all(shop_);
  }
  std::string shop_, file_;
  std::optional<FileClaims> a_, b_;
};

TEST_F(FileClaimsBetweenStations, SharedClaimsStandSideBySide) {
  EXPECT_TRUE(a_->Claim(file_));
  EXPECT_TRUE(b_->Claim(file_));
  EXPECT_TRUE(a_->Claim(file_));
  EXPECT_EQ(a_->OpenCount(file_), 2);
  EXPECT_EQ(b_->OpenCount(file_), 1);
}

TEST_F(FileClaimsBetweenStations, ExclusiveWaitsForTheLastOpenElsewhere) {
  ASSERT_TRUE(b_->Claim(file_));
  ASSERT_TRUE(b_->Claim(file_));
  EXPECT_FALSE(a_->TakeExclusive(file_));
  b_->Release(file_);
  EXPECT_FALSE(a_->TakeExclusive(file_));  // one open left
  b_->Release(file_);
  EXPECT_TRUE(a_->TakeExclusive(file_));
  EXPECT_TRUE(a_->HeldExclusively(file_));
  EXPECT_FALSE(b_->Claim(file_));
  EXPECT_EQ(b_->OpenCount(file_), 0);
  EXPECT_FALSE(b_->TakeExclusive(file_));
}

TEST_F(FileClaimsBetweenStations, OwnOpensDoNotStandInTheWay) {
  ASSERT_TRUE(a_->Claim(file_));
  EXPECT_TRUE(a_->TakeExclusive(file_));
  EXPECT_TRUE(a_->TakeExclusive(file_));  // already held
  EXPECT_TRUE(a_->Claim(file_));          // opening it again while held
  a_->Release(file_);
  a_->Release(file_);
  EXPECT_FALSE(b_->Claim(file_));  // still held with no opens left
  a_->Share(file_);
  EXPECT_TRUE(b_->Claim(file_));
}

TEST_F(FileClaimsBetweenStations, SharingKeepsTheStationsOwnOpensClaimed) {
  ASSERT_TRUE(a_->TakeExclusive(file_));
  ASSERT_TRUE(a_->Claim(file_));
  a_->Share(file_);
  EXPECT_FALSE(a_->HeldExclusively(file_));
  EXPECT_TRUE(b_->Claim(file_));
  EXPECT_FALSE(b_->TakeExclusive(file_));  // A still has it open
  a_->Release(file_);
  EXPECT_TRUE(b_->TakeExclusive(file_));
}

TEST_F(FileClaimsBetweenStations, ClearDropsSharedClaimsButNotAnExclusiveHold) {
  ASSERT_TRUE(b_->Claim(file_));
  ASSERT_TRUE(b_->Claim(file_));
  b_->Clear(file_);
  EXPECT_EQ(b_->OpenCount(file_), 0);
  EXPECT_TRUE(a_->TakeExclusive(file_));
  a_->Clear(file_);
  EXPECT_FALSE(b_->Claim(file_));
  b_->Release(file_);  // releasing what is not claimed changes nothing
  EXPECT_EQ(b_->OpenCount(file_), 0);
}

TEST_F(FileClaimsBetweenStations, EndedStationLeavesNoClaim) {
  ASSERT_TRUE(a_->Claim(file_));
  ASSERT_TRUE(a_->TakeExclusive(shop_ + "/OB03.MAS"));
  a_.reset();
  EXPECT_TRUE(b_->TakeExclusive(file_));
  EXPECT_TRUE(b_->Claim(shop_ + "/OB03.MAS"));
}

TEST_F(FileClaimsBetweenStations, KeysDoNotDependOnSpelling) {
  std::filesystem::create_directory_symlink(shop_, shop_ + "/link");
  struct Case {
    std::string path;
    std::string key;
  };
  const Case cases[] = {
      {shop_ + "/OB02.MAS", "OB02.MAS"},
      {shop_ + "/./OB02.MAS", "OB02.MAS"},
      {shop_ + "/link/OB02.MAS", "OB02.MAS"},
      {shop_ + "/data/../OB02.MAS", "OB02.MAS"},
      {shop_ + "/data/OB02.MAS", "data/OB02.MAS"},
      {"/tmp/elsewhere.mas", std::filesystem::canonical("/tmp").string() + "/elsewhere.mas"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(a_->KeyOf(c.path), c.key);
  }
  // Different spellings meet on one claim.
  ASSERT_TRUE(a_->TakeExclusive(shop_ + "/link/OB02.MAS"));
  EXPECT_FALSE(b_->Claim(shop_ + "/./OB02.MAS"));
  // A file of the same name in another directory is another file.
  EXPECT_TRUE(b_->Claim(shop_ + "/data/OB02.MAS"));
}

TEST_F(FileClaimsBetweenStations, LongAndOddNamesClaimApart) {
  std::string longName = shop_ + "/" + std::string(200, 'A') + ".MAS";
  std::string longOther = shop_ + "/" + std::string(200, 'A') + ".IDX";
  std::string odd = shop_ + "/A B_%.MAS";
  ASSERT_TRUE(a_->TakeExclusive(longName));
  EXPECT_TRUE(b_->Claim(longOther));
  EXPECT_FALSE(b_->Claim(longName));
  ASSERT_TRUE(a_->TakeExclusive(odd));
  EXPECT_FALSE(b_->Claim(odd));
}

TEST_F(FileClaimsBetweenStations, ClaimFailsWhenItCannotBeRecorded) {
  // The claim directory cannot be made under a plain file: refused, not silently open.
  std::string blocker = shop_ + "/blocker";
  std::FILE* f = std::fopen(blocker.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  FileClaims broken(blocker + "/files", shop_);
  EXPECT_FALSE(broken.Claim(file_));
  EXPECT_FALSE(broken.TakeExclusive(file_));
  EXPECT_EQ(broken.OpenCount(file_), 0);
}

}  // namespace
}  // namespace tk
