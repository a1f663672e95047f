// Flow tests of garment item entry in the demo shop through the headless console: the lines
// and money a key script leaves on the ticket, the pickers, list and totals at their rows and
// columns, the colour and pattern menus and the screen behind them, the piece limits, the
// price prompt, amounts a record cannot hold, and entering again with the lines kept.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "counter/item_entry.h"
#include "data/account_tables.h"
#include "data/categories.h"
#include "data/customer_record.h"
#include "data/departments.h"
#include "data/record_values.h"
#include "data/ticket_record.h"
#include "data/ticket_totals.h"
#include "desk_shop.h"
#include "platform/key_texts.h"
#include "shell/start_up.h"
#include "station/data_files.h"
#include "text/text_justify.h"
#include "ui/screen.h"

namespace tk {
namespace {

// The result is dereferenced without a check, so the text must be a well-formed number; the tests
// pass literals only.
Decimal D(const char* text) { return *Decimal::Parse(text); }

// A key of a script: typed text, or a named key's text.
struct Key {
  std::string text;
  // Decides how Enter feeds the key: typed text goes in through Type and may hold several
  // characters, such as "9999", while a named key is pushed as one key.
  bool typed;
};
Key T(const std::string& text) { return {text, true}; }
Key K(const char* code) { return {code, false}; }

// A test calls Start, changes the shop if it needs to, plays a script with Enter and then looks at
// the console and at the ticket in ctx. Calling Enter again without Start goes on with the same
// ticket, which is how re-entry is tested.
class ItemEntryFlow : public DeskShop {
 protected:
  // A started counter with a cash customer and a fresh ticket 1001; tax code 1 is 6 %.
  void Start() {
    Open();
    // "returned" is the mark of a function that came back by itself; a start-up that ended the
    // program or stopped to wait for a key fails here, before any ticket is touched.
    ASSERT_EQ(RunUntilEnd(StartUp).message, "returned");
    ClearCustomer(*ctx);
    ClearTicket(*ctx);
    ctx->ticket.TicketNumber = "1001";
    // This number lives in the fixture and not on the ticket, so clearing the ticket does not
    // reset it.
    discountLine = 0;
    SetTaxRate(1, "0.06");
  }
  // Runs item entry for a department; true when it returned before the script was used up.
  bool Enter(int department, const std::vector<Key>& keys) {
    // The whole script is queued before the entry runs, so a script must foresee each prompt: one
    // key too few leaves the entry waiting, and one too many is read by the next prompt.
    for (const Key& k : keys) {
      if (k.typed) console->Type(k.text);
      else console->PushKeys({k.text});
    }
    // An exit status of -1 means that EnterItems returned. When the keys run out first, the status
    // is another one and the result is false, with the screen left as the clerk would see it at
    // that moment. EnterItems updates discountLine, so its value carries over to the next call.
    return RunUntilEnd([&](Context& c) { EnterItems(c, department, discountLine); }).exitStatus == -1;
  }

  // Writes the tax record whose number is the tax code, replacing the whole record.
  void SetTaxRate(int code, const char* rate) {
    ResolveFileParameters(*ctx, kTaxTableEntry);
    // SetItem uses file number 30 as well, so each helper closes it at its end and the calls can
    // follow one another.
    ASSERT_TRUE(OpenRandomFile(*ctx, 30, ctx->config.DataPath, ctx->config.RecordLength));
    RecordValues v;
    // The record takes three groups of name, number and rate. The last two rates are 0, so the
    // first alone makes the tax: at 0.06, 25.00 is taxed 1.50.
    for (const char* r : {rate, "0", "0"}) {
      v.AddText("TAX");
      v.AddInteger(1);
      v.AddText(r);
    }
    v.AddText("TEST");
    std::string error;
    ASSERT_TRUE(WriteRecordValues(*ctx, 30, code, v, error)) << error;
    CloseDataFile(*ctx, 30);
  }
  // Unlike the two helpers around it, this one opens no file: the department file must be open
  // already, so call it after Start. Reading the record first keeps its other values.
  void SetDepartmentTaxCode(int department, int code) {
    RecordValues v = ReadRecordValues(*ctx, kDepartmentFile, department);
    v.SetInteger(department_value::kTaxCode, code);
    std::string error;
    ASSERT_TRUE(WriteRecordValues(*ctx, kDepartmentFile, department, v, error)) << error;
  }
  // Replaces one item of a category and leaves the others, since the record is read, changed and
  // written back. For a rate item the price holds the rate and pieces is -1: "-0.15" is a
  // surcharge of 15 %, and a positive rate is a discount.
  void SetItem(int department, int category, int item, const char* name, const char* price, int pieces) {
    ResolveFileParameters(*ctx, kCategoryEntry);
    ASSERT_TRUE(OpenRandomFile(*ctx, 30, ctx->config.DataPath, ctx->config.RecordLength));
    const int record = CategoryRecordNumber(department, category);
    RecordValues v = ReadRecordValues(*ctx, 30, record);
    v.SetText(category_value::ItemName(item), name);
    v.SetText(category_value::ItemPrice(item), price);
    v.SetInteger(category_value::ItemPieces(item), pieces);
    std::string error;
    ASSERT_TRUE(WriteRecordValues(*ctx, 30, record, v, error)) << error;
    CloseDataFile(*ctx, 30);
  }

  // Text and attributes of a rectangle, for comparing two moments of the screen.
  std::string Snapshot(int top, int left, int bottom, int right) {
    // Each cell adds its character and then its attribute, so two snapshots are equal only when
    // both the text and the colours match. The bounds are inclusive.
    std::string cells;
    for (int r = top; r <= bottom; ++r)
      for (int c = left; c <= right; ++c) cells += console->Text(r, c, 1) + static_cast<char>(console->Attribute(r, c));
    return cells;
  }

  // The ticket line that holds the discount or surcharge, or 0 when there is none.
  int discountLine = 0;
};

// Expected line: department, pieces, quantity, price.
struct LineExpect {
  // Pieces and price are those of the whole line: 3 of a two-piece suit at 12.95 make 6 pieces and
  // 38.85. A discount or surcharge line has no pieces, no quantity and a price of 0.
  int department, pieces, quantity;
  const char* price;
};

TEST_F(ItemEntryFlow, LinesAndMoneyAKeyScriptLeavesOnTheTicket) {
  // Department 1 is DRY CLEANING (40 pieces); category 1 item 1 a 2-Pc Suit (12.95, 2 pieces),
  // category 2 item 1 Pants (5.95), category 8 the SPECIALS: 1 a 25 % surcharge, 2 a 10 %
  // discount, 5 a repair the clerk prices; rows add their own rate items at 6-8. Department 9
  // WEDDING GOWNS takes 4 pieces; departments 5 and 6 are changed by one row alone.
  const std::vector<Key> repair25 = {T("8"), T("5"), T("25"), K(kCr)};
  auto then = [](std::vector<Key> first, const std::vector<Key>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
  };
  std::vector<Key> elevenPants;
  for (int i = 0; i < 10; ++i) elevenPants = then(elevenPants, {T("2"), T("1")});
  elevenPants = then(elevenPants, {T("2"), K(kTab)});
  struct Case {
    const char* name;
    int department;
    std::function<void()> prepare;
    std::vector<Key> keys;
    std::vector<LineExpect> lines;
    const char* rate;
    int discountLine;
    const char *salesTax, *ticketTotal, *result;
    int beeps;
  } cases[] = {
      {"3 x a two-piece item", 1, nullptr, {T("1"), K(kSpace), T("3"), K(kCr), T("1"), K(kTab)},
       {{1, 6, 3, "38.85"}}, "1", 0, "2.33", "41.18", "TAB", 0},
      {"10% discount on 25.00 with 1.50 tax", 1, nullptr, then(repair25, {T("8"), T("2"), K(kTab)}),
       {{1, 1, 1, "25"}, {1, 0, 0, "0"}}, "0.1", 2, "1.35", "23.85", "TAB", 0},
      {"15% surcharge", 1, [this] { SetItem(1, 8, 6, "Surcharge 15%", "-0.15", -1); },
       then(repair25, {T("8"), T("6"), K(kTab)}), {{1, 1, 1, "25"}, {1, 0, 0, "0"}}, "-0.15", 2, "1.73", "30.48",
       "TAB", 0},
      {"tax-exempt customer", 1, [this] { ctx->customer.TaxCode = "10"; },
       then(repair25, {K(kTab)}), {{1, 1, 1, "25"}}, "1", 0, "0", "25", "TAB", 0},
      {"all lines in departments of tax code 0",
       5,
       [this] {
         SetDepartmentTaxCode(5, 0);
         SetDepartmentTaxCode(6, 0);
       },
       {T("1"), T("1"), K(kLeft), T("6"), T("1"), T("1"), K(kTab)},
       {{5, 1, 1, "22"}, {6, 1, 1, "45"}},
       "1",
       0,
       "0",
       "67",
       "TAB",
       0},
      {"removing the discount line", 1, nullptr, then(repair25, {T("8"), T("2"), K(kEsc), K(kTab)}),
       {{1, 1, 1, "25"}}, "1", 0, "1.5", "26.5", "TAB", 0},
      {"HOW MANY with Enter alone", 1, nullptr, {T("1"), K(kSpace), K(kCr), T("1"), K(kTab)}, {{1, 2, 1, "12.95"}},
       "1", 0, "0.78", "13.73", "TAB", 0},
      {"the eleventh line", 1, nullptr, elevenPants, std::vector<LineExpect>(10, {1, 1, 1, "5.95"}), "1", 0, "3.57",
       "63.07", "TAB", 1},
      {"the piece limit",
       9,
       nullptr,
       {T("1"), K(kSpace), T("5"), K(kCr), T("1"), K(kEsc), K(kEsc), T("1"), T("1"), K(kTab)},
       {{9, 1, 1, "125"}},
       "1",
       0,
       "7.5",
       "132.5",
       "TAB",
       1},
      {"a department with a limit of 0", 1, [this] { ctx->departments.TicketPieceLimit[1] = 0; },
       {K(kEsc)}, {}, "1", 0, "0", "0", "TAB", 0},
      {"Esc with no lines", 1, nullptr, {K(kTab), K(kEsc)}, {}, "1", 0, "0", "0", "ESC", 0},
      {"a second discount", 1, nullptr, then(repair25, {T("8"), T("2"), T("8"), T("1"), K(kEsc), K(kTab)}),
       {{1, 1, 1, "25"}, {1, 0, 0, "0"}}, "0.1", 2, "1.35", "23.85", "TAB", 1},
      {"a discount in multiply mode", 1, nullptr, {T("8"), K(kSpace), T("2"), K(kCr), T("2"), K(kEsc), K(kEsc)}, {},
       "1", 0, "0", "0", "ESC", 1},
      {"a rate item of rate 0", 1, [this] { SetItem(1, 8, 7, "No Rate", "0", -1); },
       {T("8"), T("7"), K(kEsc), K(kEsc)}, {}, "1", 0, "0", "0", "ESC", 1},
      // Amounts and counts a record could not hold are refused with the bell.
      {"a typed price that with its quantity does not fit",
       1,
       [this] { ctx->departments.TicketPieceLimit[1] = 30000; },
       {T("8"), K(kSpace), T("9999"), T("5"), T("9999.99"), K(kCr), T("0.5"), K(kCr), K(kTab)},
       {{1, 9999, 9999, "4999.5"}},
       "1",
       0,
       "299.97",
       "5299.47",
       "TAB",
       1},
      // The fit is judged at the rate of the ticket's department (code 2, 6.25 %): at code 1's
      // 8.25 % the total would need seven digits.
      {"a price that fits at the rate of the ticket's own department", 3, [this] { SetTaxRate(1, "0.0825"); },
       {T("3"), T("4"), T("9300"), K(kCr), K(kTab)}, {{3, 1, 1, "9300"}}, "1", 0, "581.25", "9881.25", "TAB", 0},
      {"a quantity whose price does not fit", 1,
       [this] { ctx->departments.TicketPieceLimit[1] = 30000; },
       {T("1"), K(kSpace), T("9999"), T("1"), K(kEsc), K(kEsc)}, {}, "1", 0, "0", "0", "ESC", 1},
      {"pieces beyond a record's count", 1, [this] { ctx->departments.TicketPieceLimit[1] = 200000; },
       {K(kLeft), T("2"), T("2"), K(kSpace), T("9999"), T("2"), K(kEsc), K(kEsc)}, {}, "1", 0, "0", "0", "ESC", 1},
      {"a rate of more digits than a record holds", 1,
       [this] { SetItem(1, 8, 8, "Odd Rate", "0.1234567", -1); },
       then(repair25, {T("8"), T("8"), K(kEsc), K(kTab)}), {{1, 1, 1, "25"}}, "1", 0, "1.5", "26.5", "TAB", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    ctx->config.StationFlags[1] = 1;  // no colour and pattern questions
    if (c.prepare) c.prepare();
    ASSERT_TRUE(Enter(c.department, c.keys)) << console->Dump();
    EXPECT_EQ(ctx->screen.FieldResult, c.result);
    EXPECT_EQ(console->Beeps(), c.beeps);
    const TicketState& t = ctx->ticket;
    for (int n = 1; n <= kTicketItems; ++n) {
      SCOPED_TRACE("line " + std::to_string(n));
      const auto& row = t.ItemTable[n];
      if (n > static_cast<int>(c.lines.size())) {
        EXPECT_EQ(row[ItemNumber], 0);
        EXPECT_TRUE(t.ItemPrice[n].IsZero());
        continue;
      }
      const LineExpect& e = c.lines[n - 1];
      EXPECT_EQ(row[ItemDepartment], e.department);
      EXPECT_EQ(row[ItemPieces], e.pieces);
      EXPECT_EQ(row[ItemQuantity], e.quantity);
      EXPECT_EQ(t.ItemPrice[n], D(e.price)) << t.ItemPrice[n].ToText();
    }
    EXPECT_EQ(t.DiscountRate, D(c.rate));
    EXPECT_EQ(discountLine, c.discountLine);
    TotalTicket(*ctx);
    EXPECT_EQ(t.SalesTax, D(c.salesTax)) << t.SalesTax.ToText();
    EXPECT_EQ(t.TicketTotal, D(c.ticketTotal)) << t.TicketTotal.ToText();
  }
}

TEST_F(ItemEntryFlow, PickersListAndTotalsAtTheirRowsAndColumns) {
  Start();
  // With no keys the entry stops at its first prompt, which leaves the opening screen to be
  // checked. The other screens in this test are reached the same way, by a script that ends early.
  ASSERT_FALSE(Enter(1, {}));
  ExpectCells({{7, 2, "Departments       "},
               {7, 21, "DRY CLEANING           "},
               {9, 2, "1  DRY CLEANING   "},
               {17, 2, "9  WEDDING GOWNS  "},
               {9, 21, "1  SUITS & JACKETS     "},
               {16, 21, "8  SPECIALS            "},
               {7, 46, "DRY CLEANING        TICKET# 1001  "},
               {19, 46, "   0 Items" + Blanks(24)},
               {20, 46, "   0 Pieces       Subtotal    0.00"},
               {25, 1, "Select Department/Category"}});
  EXPECT_EQ(Trim(console->Row(22)), "<Esc>");
  EXPECT_EQ(console->Attribute(9, 21), ColourAttribute(2));  // the first category is current
  EXPECT_EQ(console->Attribute(19, 46), ColourAttribute(2));

  Start();
  ASSERT_FALSE(Enter(1, {T("1")}));
  ExpectCells({{7, 46, "Category Items" + Blanks(20)},
               {9, 46, "1  2-Pc Suit              2  12.95"},
               {11, 46, "3  Sport Coat             1   7.50"},
               {15, 46, "7" + Blanks(33)},
               {25, 1, "Select Item"}});
  EXPECT_EQ(Trim(console->Row(22)), "<Space>=Multiply an Item      <Esc>");
  // The department/category picker stays beside the items.
  ExpectCells({{9, 21, "1  SUITS & JACKETS     "}});

  Start();
  ASSERT_FALSE(Enter(1, {T("1"), K(kSpace)}));
  ExpectCells({{25, 1, "HOW MANY?"}, {25, 11, "____"}});
  EXPECT_EQ(Trim(console->Row(22)), "<Esc>");
  Start();
  ASSERT_FALSE(Enter(1, {T("1"), K(kSpace), T("3"), K(kCr)}));
  ExpectCells({{25, 1, " 3 of what Item?"}});
  EXPECT_EQ(Trim(console->Row(22)), "<Esc>");
}

TEST_F(ItemEntryFlow, ListLinesAndTotalsAfterEachLine) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::vector<Cell> cells;
  } cases[] = {
      {"a suit in blue stripes",
       {T("1"), T("1"), T("5"), T("2")},
       {{9, 46, "  1 2-Pc Suit         BluSt  12.95"},
        {10, 46, Blanks(34)},
        {19, 46, "   1 Items" + Blanks(24)},
        {20, 46, "   2 Pieces       Subtotal   12.95"}}},
      {"three suits and a stain treatment without pieces",
       {T("1"), K(kSpace), T("3"), K(kCr), T("1"), K(kCr), K(kCr), T("8"), T("3"), K(kCr), K(kCr)},
       {{9, 46, "  3 2-Pc Suit" + Blanks(16) + "38.85"},
        {10, 46, "    Stain Treatment" + Blanks(11) + "3.00"},
        {19, 46, "   3 Items" + Blanks(24)},
        {20, 46, "   6 Pieces       Subtotal   41.85"}}},
      {"a 10% discount",
       {T("1"), T("1"), K(kCr), K(kCr), T("8"), T("2")},
       {{10, 46, "    Senior Discount 1" + Blanks(13)},
        {19, 46, "   1 Items        Discount 10%    "},
        {20, 46, "   2 Pieces       Subtotal   11.65"}}},
      {"a 25% surcharge",
       {T("1"), T("1"), K(kCr), K(kCr), T("8"), T("1")},
       {{10, 46, "    Rush Service +25%" + Blanks(13)},
        {19, 46, "   1 Items       Surcharge 25%    "},
        {20, 46, "   2 Pieces       Subtotal   16.19"}}},
  };
  // The colour and pattern questions are on in these cases, so a suit or a stain treatment takes
  // two more answers, while the rate items take none.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    ASSERT_FALSE(Enter(1, c.keys));
    ExpectCells(c.cells);
    EXPECT_EQ(Trim(console->Row(22)), "<Tab>=Save/Set Due Date         <Esc>");
  }
  // This still looks at the ticket of the last case, where Enter alone answered the colour
  // question.
  EXPECT_EQ(ctx->ticket.ItemTable[1][ColorCode], 0);
  Start();
  ASSERT_FALSE(Enter(1, {T("1"), T("1"), T("5"), T("2")}));
  // The stored colour is not the key typed: key 5 stores 2.
  EXPECT_EQ(ctx->ticket.ItemTable[1][ColorCode], 2);
  EXPECT_EQ(ctx->ticket.ItemTable[1][PatternCode], 2);
}

TEST_F(ItemEntryFlow, ColourAndPatternMenusAtTheirPlacesFoundByTyping) {
  Start();
  ASSERT_FALSE(Enter(1, {T("1"), T("1")}));
  ExpectCells({{6, 59, "Colors         "},
               {8, 59, "  *None*       "},
               {9, 59, "1  Orange      "},
               {19, 59, "-  Green       "},
               {20, 59, "+  Tan         "},
               {25, 1, "Select Color"}});
  EXPECT_EQ(Trim(console->Row(22)), "<Esc>");
  Start();
  ASSERT_FALSE(Enter(1, {T("1"), T("1"), K(kCr)}));
  ExpectCells({{8, 68, "Patterns  "}, {10, 68, "  *None*  "}, {14, 68, "4  Plaid  "}, {25, 1, "Select Pattern"}});

  // "-" and "+" are typed and find their lines; digits find theirs; Enter takes the current line.
  struct Case {
    // The answers to the two questions, sent after the keys that pick the suit.
    std::vector<Key> colourAndPattern;
    int colour, pattern;
  } cases[] = {
      {{T("-"), K(kCr)}, 1, 0}, {{T("+"), T("4")}, 8, 4}, {{T("0"), T("1")}, 12, 1},
      {{T("9"), K(kSpace)}, 3, 0}, {{K(kDown), K(kCr), K(kDown), K(kCr)}, 4, 1}, {{K(kCr), K(kPlus)}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.colour) + "/" + std::to_string(c.pattern));
    Start();
    std::vector<Key> keys = {T("1"), T("1")};
    keys.insert(keys.end(), c.colourAndPattern.begin(), c.colourAndPattern.end());
    ASSERT_FALSE(Enter(1, keys));
    // Colour codes follow neither the keys nor the order of the menu: "-" stores 1, "9" stores 3
    // and "0" stores 12. A stored 0 comes from the *None* line, not from key 0.
    EXPECT_EQ(ctx->ticket.ItemTable[1][ColorCode], c.colour);
    EXPECT_EQ(ctx->ticket.ItemTable[1][PatternCode], c.pattern);
  }
}

TEST_F(ItemEntryFlow, EscOutOfTheColourAndPatternMenus) {
  // Esc in the colours goes back to the items, with no line added.
  Start();
  ASSERT_FALSE(Enter(1, {T("1"), T("1"), K(kEsc)}));
  ExpectCells({{25, 1, "Select Item"}, {9, 46, "1  2-Pc Suit"}});
  EXPECT_EQ(ctx->ticket.ItemTable[1][ItemNumber], 0);
  // Esc in the patterns goes back to the colours; a colour then a pattern adds the line.
  Start();
  ASSERT_FALSE(Enter(1, {T("1"), T("1"), T("5"), K(kEsc)}));
  ExpectCells({{25, 1, "Select Color"}, {6, 59, "Colors"}});
  Start();
  // The second colour must replace the first: 7 stores 10, where the abandoned 5 would have left
  // 2.
  ASSERT_FALSE(Enter(1, {T("1"), T("1"), T("5"), K(kEsc), T("7"), T("3")}));
  EXPECT_EQ(ctx->ticket.ItemTable[1][ColorCode], 10);
  EXPECT_EQ(ctx->ticket.ItemTable[1][PatternCode], 3);
}

TEST_F(ItemEntryFlow, TheScreenBehindTheColourAndPatternMenusIsRestoredExactly) {
  // Row 5 stands for the bottom line of the customer box above the pickers.
  auto run = [&](const std::vector<Key>& keys) {
    // Starting afresh for each script makes the snapshots comparable, since they then differ only
    // by the keys played.
    Start();
    // Fills row 5 with a character that is easy to recognise, so that a menu which draws over the
    // row and does not put it back is noticed.
    ShowAt(*ctx, 5, 1, std::string(80, '\xCD'), 0);
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function returning
    // void, and this lambda returns the snapshot.
    EXPECT_FALSE(Enter(1, keys));
    // The menu titles start at row 6, column 59, so the rectangle begins one row and one column
    // before them and takes in what surrounds the menus.
    return Snapshot(5, 58, 21, 79);
  };
  const std::string items = run({T("1")});
  const std::string colours = run({T("1"), T("1")});
  // If the colour menu changed nothing in the rectangle, the two comparisons below would pass
  // without proving a restore.
  ASSERT_NE(items, colours);
  EXPECT_EQ(run({T("1"), T("1"), K(kEsc)}), items);
  EXPECT_EQ(run({T("1"), T("1"), K(kCr), K(kEsc)}), colours);
  // After a line is added the slots of the two menus are empty again.
  run({T("1"), T("1"), K(kCr), K(kCr)});
  EXPECT_EQ(console->Text(5, 58, 20), std::string(20, '\xCD'));
  EXPECT_FALSE(ctx->screen.ScreenSlots[2].empty());  // the entry is still running
  // No Start here: the entry runs again on the same context and ticket, and leaving it with Tab
  // must empty the slots it used.
  ASSERT_TRUE(Enter(1, {K(kTab)}));
  EXPECT_TRUE(ctx->screen.ScreenSlots[2].empty());
  EXPECT_TRUE(ctx->screen.ScreenSlots[3].empty());
}

TEST_F(ItemEntryFlow, PieceLimitMessages) {
  Start();
  // Five one-piece gowns go over the limit of 4. The keys end while the message is up, so it can
  // still be read on the screen.
  ASSERT_FALSE(Enter(9, {T("1"), K(kSpace), T("5"), K(kCr), T("1"), K(kCr), K(kCr)}));
  EXPECT_EQ(Trim(console->Row(22)), "* WEDDING GOWNS  Maximum Ticket Pieces set to 4 *");
  EXPECT_EQ(console->Text(25, 1, 5), "Press");
  EXPECT_EQ(console->Beeps(), 1);

  Start();
  // Changed in memory after Start, so no department record is written. With no pieces allowed, the
  // message must come up before any key is read.
  ctx->departments.TicketPieceLimit[1] = 0;
  ASSERT_FALSE(Enter(1, {}));
  // The comparison is exact, and this text has "Set" where the message for too many pieces has
  // "set".
  EXPECT_EQ(Trim(console->Row(22)), "* DRY CLEANING  Maximum Ticket Pieces Set to 0 *");
  EXPECT_EQ(console->Text(7, 46, 12), Blanks(12));  // no list for a department without pieces
}

TEST_F(ItemEntryFlow, PricePromptForAnItemWithoutPrice) {
  Start();
  ASSERT_FALSE(Enter(1, {T("8"), T("5")}));
  ExpectCells({{25, 1, "Repair (quoted) - PRICE $$"}, {25, 28, "_____.__"}});
  EXPECT_EQ(Trim(console->Row(22)), "<Esc>");
  // Enter alone asks again; Esc goes back to the items.
  Start();
  ASSERT_FALSE(Enter(1, {T("8"), T("5"), K(kCr)}));
  ExpectCells({{25, 1, "Repair (quoted) - PRICE $$"}});
  Start();
  ASSERT_FALSE(Enter(1, {T("8"), T("5"), K(kEsc)}));
  ExpectCells({{25, 1, "Select Item"}});
  // A price too large for its quantity sounds the bell and is asked again.
  Start();
  // The usual limit of 40 pieces would stop a quantity of 2000 before its price was judged.
  ctx->departments.TicketPieceLimit[1] = 30000;
  // 2000 x 9999.99 is 19,999,980, too much for the line's price, so the prompt must come back with
  // an empty field.
  ASSERT_FALSE(Enter(1, {T("8"), K(kSpace), T("2000"), T("5"), T("9999.99"), K(kCr)}));
  ExpectCells({{25, 1, "Repair (quoted) - PRICE $$"}, {25, 28, "_____.__"}});
  EXPECT_EQ(console->Beeps(), 1);
}

TEST_F(ItemEntryFlow, EnteringAgainKeepsTheLinesTheRateAndTheDiscountLine) {
  Start();
  ASSERT_TRUE(Enter(1, {T("1"), T("1"), K(kCr), K(kCr), T("8"), T("2"), K(kTab)}));
  // Leaving the entry must also close the category file and, as the next check shows, blank the
  // area of the pickers.
  EXPECT_EQ(DataFile(*ctx, kCategoryFile), nullptr);
  for (int row = 6; row <= 20; ++row) EXPECT_EQ(console->Text(row, 1, 44), Blanks(44)) << row;
  // Back from the due date: the lines are shown again.
  ASSERT_FALSE(Enter(1, {}));
  ExpectCells({{9, 46, "  1 2-Pc Suit" + Blanks(16) + "12.95"},
               {10, 46, "    Senior Discount 1" + Blanks(13)},
               {19, 46, "   1 Items        Discount 10%    "}});
  EXPECT_EQ(Trim(console->Row(22)), "<Tab>=Save/Set Due Date         <Esc>");
  // Esc removes the discount line first, and the rate with it.
  ASSERT_TRUE(Enter(1, {K(kEsc), K(kTab)}));
  EXPECT_EQ(ctx->ticket.DiscountRate, D("1"));
  EXPECT_EQ(discountLine, 0);
  EXPECT_EQ(ctx->ticket.ItemTable[1][ItemNumber], 1);
  EXPECT_EQ(ctx->ticket.ItemTable[2][ItemNumber], 0);
  // The first Esc removes the suit; the second finds no line left and leaves the entry with ESC.
  ASSERT_TRUE(Enter(1, {K(kEsc), K(kEsc)}));
  EXPECT_EQ(ctx->screen.FieldResult, "ESC");
  EXPECT_EQ(ctx->ticket.ItemTable[1][ItemNumber], 0);
}

}  // namespace
}  // namespace tk
