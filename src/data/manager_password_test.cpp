// Tests of the manager password: typed text against a stored hash or a plain value written
// by hand (both compared upper-cased and trimmed), damaged hashes told apart, and the
// characters the counter's password field can take.
#include "data/manager_password.h"

#include <gtest/gtest.h>

namespace tk {
namespace {

TEST(ManagerPassword, TypedTextAgainstHashOrPlainValue) {
  const std::string hash = HashManagerPassword(NormalizeManagerPassword("clean"));
  ASSERT_TRUE(IsHashedManagerPassword(hash));
  const struct {
    const char* typed;
    std::string stored;
    bool passes;
  } cases[] = {
      {"CLEAN", hash, true},        {" clean  ", hash, true},       {"CLEANS", hash, false},
      {"", hash, false},            {"SECRET", "SECRET", true},     {"secret ", "SECRET", true},
      {"SECRET", "secret", true},   {"secret", " Secret ", true},   {"SECRE", "secret", false},
      {"SECRET", "$A2$", false},    {"SECRET", "$A2$abc$def", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " against " + c.stored);
    EXPECT_EQ(CheckManagerPassword(c.typed, c.stored), c.passes);
  }
}

TEST(ManagerPassword, DamagedHashesAndTypeableTexts) {
  const std::string hash = HashManagerPassword("CLEAN");
  EXPECT_FALSE(IsDamagedManagerHash(hash));
  EXPECT_FALSE(IsDamagedManagerHash("SECRET"));
  EXPECT_FALSE(IsDamagedManagerHash(""));
  for (const std::string& damaged :
       {std::string("$A2$"), std::string("$A2$abc$def"), hash.substr(0, hash.size() - 3), hash + "x",
        hash.substr(0, 10) + "!" + hash.substr(11)}) {
    SCOPED_TRACE(damaged);
    EXPECT_TRUE(IsDamagedManagerHash(damaged));
  }
  EXPECT_TRUE(IsTypeableManagerPassword("Clean 1!}"));
  EXPECT_TRUE(IsTypeableManagerPassword("caf\x82"));  // é, as the counter's text field takes it
  for (const char* untypeable : {"tilde~", "tab\t", "\x7f", "nbsp\xFF"}) {
    SCOPED_TRACE(untypeable);
    EXPECT_FALSE(IsTypeableManagerPassword(untypeable));
  }
}

}  // namespace
}  // namespace tk
