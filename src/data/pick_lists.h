// Pick lists of the price tables, drawn and read by the menu engine: a department, a
// department and category side by side, and an item of a category. Each line starts with
// its position digit ("0" for position 10), so typing the digit picks the line; a
// position whose name is blank cannot be chosen and the list stays.
#pragma once
#include <string>

#include "values/money.h"

namespace tk {

struct RecordLayer;

// Widths of the lines of the pick lists.
constexpr int kDepartmentLineWidth = 17;    // digit, two blanks, name in 14
constexpr int kDepartmentColumnWidth = 18;  // digit, two blanks, name in 15
constexpr int kCategoryColumnWidth = 23;    // digit, two blanks, name in 20
constexpr int kItemLineWidth = 34;          // digit, two blanks, name in 21, pieces, price

// Esc, Enter and the navigation keys (up/down, left/right, page up/down) as an ExitKeys text.
constexpr const char* kPickListKeys = "1004007091";

// The position digit of a line: "1" to "9", "0" for 10.
std::string PositionDigit(int position);
// The line of an item: digit, two blanks, the name in 21, then for a named item a blank,
// the pieces per unit right-justified in 2, a blank and the unit price with 2 decimals.
std::string ItemPickLine(int item, const std::string& name, int pieces, const Decimal& price);

// Departments 1-10 in a window at topLine, screenColumn, titled with the caller's text;
// prompt "Select Ticketing Department". department: the line highlighted first, then the
// department chosen, or 0 when the list ended with Esc, Tab or Space (FieldResult says which).
void SelectDepartment(RecordLayer& ctx, const std::string& title, int topLine, int screenColumn,
                      const std::string& exitKeys, int& department);
// Two columns: the departments under the caller's title and the categories (from "ObP0.Trn")
// of the department last chosen, headed by its name; prompt "Select Department/Category".
// Choosing a department shows its categories and moves to them. department: in and out;
// category: the one chosen, or 0 when the list ended with Esc, Tab or Space.
void SelectDepartmentCategory(RecordLayer& ctx, const std::string& title, int topLine, int screenColumn,
                              const std::string& exitKeys, int& department, int& category);
// The ten items of a category (read with ReadCategory into the item tables) under a title.
// item: the line highlighted first, then the item chosen, or 0 when the list ended with
// Esc, Tab or Space.
void SelectItem(RecordLayer& ctx, const std::string& title, int topLine, int screenColumn, const std::string& exitKeys,
                int& item, int category, int department);

}  // namespace tk
