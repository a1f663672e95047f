// Flow-test fixture: a fresh demo shop in a temporary directory and a counter program
// context over it, with a headless console and a fixed clock.
#pragma once
#include <string>
#include <vector>

#include "flow/temp_shop.h"
#include "shop_files.h"

namespace tk {

// A text expected at a row and column of the screen.
struct Cell {
  int row, column;
  std::string text;
};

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
  // Checks each text at its row and column.
  void ExpectCells(const std::vector<Cell>& cells) {
    for (const Cell& c : cells) {
      SCOPED_TRACE("row " + std::to_string(c.row) + " column " + std::to_string(c.column));
      EXPECT_EQ(console->Text(c.row, c.column, static_cast<int>(c.text.size())), c.text);
    }
  }
  static std::string Blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }
};

}  // namespace tk
