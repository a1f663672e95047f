// After a flow test's transactions: the shop's files still hold every invariant that
// tkshop check states, its customers' sales to date included: from the opening figures
// given (taken with OpeningSales before the transactions), or from 0 (a demo shop's).
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "shop_check.h"

namespace tk {

inline void ExpectShopConsistent(const std::string& dir, const std::map<std::string, Decimal>& opening = {}) {
  CheckOptions options;
  options.openingSales = &opening;
  ShopCheck check;
  std::string error;
  ASSERT_TRUE(CheckShop(dir, options, check, error)) << error;
  std::string found;
  for (const Finding& f : check.findings) found += f.Text() + "\n";
  EXPECT_EQ(found, "");
}

}  // namespace tk
