// Price Look Up: the department/category list on the left, the chosen category's items on
// the right, over the category file opened for the look-up.
#include "counter/price_look_up.h"

#include "context/program_context.h"
#include "data/categories.h"
#include "data/pick_lists.h"
#include "ui/screen.h"

namespace tk {

namespace {

constexpr int kListLine = 6;
constexpr int kCategoryColumn = 2;
constexpr int kItemColumn = 46;

}  // namespace

void PriceLookUp(Context& ctx) {
  OpenCategoryFile(ctx, kCategoryFile);
  ClearToEnd(ctx, 2, 1);
  ShowMessage(ctx, "<Esc>");
  int department = 0;
  for (;;) {
    int category = 0;
    SelectDepartmentCategory(ctx, "Garment Categories", kListLine, kCategoryColumn, kPickListKeys, department,
                             category);
    if (category == 0) break;
    ShowPrompt(ctx, "Press <Enter>");
    int item = 1;
    SelectItem(ctx, "Items", kListLine, kItemColumn, kPickListKeys, item, category, department);
    ClearWindow(ctx, 4, 45, 19, 80);
  }
  CloseCategoryFile(ctx, kCategoryFile);
}

}  // namespace tk
