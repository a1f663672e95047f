// Flow-test fixture: a fresh demo shop in a temporary directory and a counter program
// context over it, with a headless console and a fixed clock.
#pragma once
#include "flow/temp_shop.h"
#include "shop_files.h"

namespace tk {

class DeskShop : public TempShop {
 protected:
  void SetUp() override {
    TempShop::SetUp();
    std::string error;
    ASSERT_TRUE(WriteDemoConfiguration(dir, error)) << error;
  }

  // Types a text and Enter.
  void Answer(const std::string& text) {
    console->Type(text);
    console->PushKeys({"13"});
  }
};

}  // namespace tk
