// Tests of the price book CSV on a demo shop: export then import leaves the files as they
// were, an edited book changes exactly what was edited, and every kind of bad row is
// refused with its line number while the files stay untouched.
#include "price_book.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "data/categories.h"
#include "data/configuration.h"
#include "data/record_values.h"
#include "flow/file_size_limit.h"
#include "flow/temp_shop.h"
#include "shop_files.h"

namespace tk {
namespace {

// Checks the price book export and import on a demo shop, mostly by comparing the bytes of its
// files before and after. SetUp writes the shop and exports it once into `exported`. A typical
// test splits that text with Lines(), finds a row with LineWith(), changes it, puts the text
// together again with Join() and imports it. Stored values are then read straight from the records
// of OBP1.MAS and ObP0.Trn, so the import is judged without relying on the export. Lines() keeps
// showing the export taken in SetUp, whatever has been imported since.
class PriceBook : public TempShop {
 protected:
  // The base class goes first, because the demo configuration is written into `dir`. The export
  // comes last, as it reads those files.
  void SetUp() override {
    TempShop::SetUp();
    std::string error;
    ASSERT_TRUE(WriteDemoConfiguration(dir, error)) << error;
    ASSERT_TRUE(ExportPriceBook(dir, exported, error)) << error;
  }

  std::string Bytes(const std::string& name) const { return FileBytes(name); }
  // The values of record n of a file of the shop.
  RecordValues Record(const std::string& name, int length, int record) const {
    // Record numbers start at 1, so record 3 of 512 bytes starts at byte 1024. A record number
    // past the end of the file makes substr throw instead of giving empty values.
    return DecodeRecordValues(Bytes(name).substr(static_cast<size_t>((record - 1) * length), length));
  }
  RecordValues Category(int department, int category) const {
    return Record("OBP1.MAS", 512, CategoryRecordNumber(department, category));
  }
  // The name of a category is stored twice, here in ObP0.Trn and as category_value::kName in
  // OBP1.MAS, under the same record number. A change of name therefore has to reach both files.
  std::string CategoryName(int department, int category) const {
    return Record("ObP0.Trn", kCategoryNameRecordLength, CategoryRecordNumber(department, category))
        .Text(category_name_value::kName);
  }

  // The lines of the exported CSV (without their CRLF).
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(exported);
    // Splitting at line feeds is enough because an exported value has no line break in it. The
    // CRLF that ends the text gives no extra empty line. The header is at index 0, so index i is
    // line i + 1 of the CSV.
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }
  // Ends the last line with CRLF too, as the export does, so Join(Lines()) gives back the exported
  // text.
  static std::string Join(const std::vector<std::string>& lines) {
    std::string csv;
    for (const std::string& line : lines) csv += line + "\r\n";
    return csv;
  }
  // Index in Lines() of the line holding a text.
  size_t LineWith(const std::vector<std::string>& lines, const std::string& text) const {
    // The first line that holds the text wins, so callers add commas where a name is part of
    // another: ",Vest," does not stop at "Sweater Vest".
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(text) != std::string::npos) return i;
    // ADD_FAILURE marks the test as failed but lets it run on, so an index must still be returned;
    // 0 is the header line.
    ADD_FAILURE() << "no line holds " << text;
    return 0;
  }

  std::string exported;
};

TEST_F(PriceBook, ExportThenImportGivesIdenticalFiles) {
  const std::string categories = Bytes("OBP1.MAS"), names = Bytes("ObP0.Trn"), departments = Bytes("OB13.MAS");
  EXPECT_EQ(Lines()[0], kPriceBookHeader);
  // A discount keeps its rate as a fraction in the price column, 0.10 for 10%, and is marked by -1
  // pieces.
  EXPECT_NE(exported.find("DRY CLEANING,SPECIALS,Senior Discount 10%,0.10,-1\r\n"), std::string::npos);
  EXPECT_NE(exported.find("DRY CLEANING,,,,\r\n"), std::string::npos);  // the blank category 6
  PriceBookImport result;
  // The message looks at shown[0] only if there is a refusal, because an import could fail without
  // giving one and the index would then be out of range.
  ASSERT_TRUE(ImportPriceBook(dir, exported, result)) << (result.errors.Empty() ? "" : result.errors.shown[0]);
  EXPECT_EQ(result.recordsChanged, 0);
  // Rows that keep an empty position, such as "DRY CLEANING,,,,", count as rows; just the header
  // is taken off.
  EXPECT_EQ(result.rows, static_cast<int>(Lines().size()) - 1);
  EXPECT_EQ(Bytes("OBP1.MAS"), categories);
  EXPECT_EQ(Bytes("ObP0.Trn"), names);
  EXPECT_EQ(Bytes("OB13.MAS"), departments);
  std::string again, error;
  ASSERT_TRUE(ExportPriceBook(dir, again, error)) << error;
  EXPECT_EQ(again, exported);
}

TEST_F(PriceBook, AnEditedBookChangesExactlyWhatWasEdited) {
  // Record 21 starts after 20 records of 512 bytes. It is copied before the import so that a
  // record of a department the edit does not touch can be compared afterwards.
  const std::string untouched = Bytes("OBP1.MAS").substr(20 * 512, 512);  // ALTERATIONS, HEMS
  std::vector<std::string> lines = Lines();
  lines[LineWith(lines, "Dress Shirt,2.95")] = "SHIRT LAUNDRY,SHIRTS,Dress Shirt,3.15,1";
  // The new name holds a comma, so the CSV needs quotes around it. They belong to the CSV and are
  // not stored, as the check of item 6 shows.
  lines[LineWith(lines, ",Vest,")] = "DRY CLEANING,SUITS & JACKETS,\"Waistcoat, wool\",4.75,1";
  // The row goes right after "Sweater Vest", and its place among the rows of SWEATERS makes it
  // item 4. The department is in lower case on purpose: it must still be found, and the later
  // export writes it as "DRY CLEANING".
  lines.insert(lines.begin() + static_cast<long>(LineWith(lines, "Sweater Vest") + 1),
               "dry cleaning,SWEATERS,Turtleneck,6.95,1");
  // The draperies go: category 3 of HOUSEHOLD becomes an empty position.
  lines.erase(lines.begin() + static_cast<long>(LineWith(lines, "Drapes per Pleat")));
  // The line is looked up anew because the erase before it moved the following lines up by one.
  lines.erase(lines.begin() + static_cast<long>(LineWith(lines, "Sheer Panel")));
  PriceBookImport result;
  ASSERT_TRUE(ImportPriceBook(dir, Join(lines), result)) << (result.errors.Empty() ? "" : result.errors.shown[0]);
  // Four records of OBP1.MAS change: SHIRTS, SUITS & JACKETS, SWEATERS and the emptied category 3
  // of HOUSEHOLD. The fifth is the name record of that emptied category in ObP0.Trn; the other
  // three categories keep their names.
  EXPECT_EQ(result.recordsChanged, 5);

  EXPECT_EQ(Category(2, 1).Text(category_value::ItemPrice(1)), "3.15");
  EXPECT_EQ(Category(1, 1).Text(category_value::ItemName(6)), "Waistcoat, wool");
  EXPECT_EQ(Category(1, 1).Text(category_value::ItemPrice(6)), "4.75");
  EXPECT_EQ(Category(1, 5).Text(category_value::ItemName(4)), "Turtleneck");
  EXPECT_EQ(Category(1, 5).Text(category_value::ItemPieces(4)), "1");
  EXPECT_EQ(Category(5, 3).Text(category_value::kName), "");
  EXPECT_EQ(Category(5, 3).Text(category_value::ItemName(1)), "");
  // Compared as a number, so the test asks for a price of zero without fixing the text that stands
  // for it in the record.
  EXPECT_EQ(Category(5, 3).Number(category_value::ItemPrice(1)), Decimal());
  EXPECT_EQ(CategoryName(5, 3), "");
  EXPECT_EQ(CategoryName(5, 2), "TABLE LINENS");
  // Records the edit did not reach keep their bytes.
  EXPECT_EQ(Bytes("OBP1.MAS").substr(20 * 512, 512), untouched);

  std::string again, error;
  ASSERT_TRUE(ExportPriceBook(dir, again, error)) << error;
  EXPECT_NE(again.find("DRY CLEANING,SUITS & JACKETS,\"Waistcoat, wool\",4.75,1\r\n"), std::string::npos);
  EXPECT_NE(again.find("DRY CLEANING,SWEATERS,Turtleneck,6.95,1\r\n"), std::string::npos);
  EXPECT_EQ(again.find("Drapes"), std::string::npos);
}

// The counter shows codes 1-31 and 127 as symbols (code 1 a smiling face, 14 a pair of
// notes, 127 a house), and the import stores them so; the export writes them as those
// symbols, so that the owner's own export goes back in unchanged.
TEST_F(PriceBook, SymbolsOfTheControlCodesComeBackFromTheirOwnExport) {
  std::vector<std::string> lines = Lines();
  lines[LineWith(lines, "Dress Shirt,2.95")] = "SHIRT LAUNDRY,SHIRTS,Shirt \u263A\u266B,2.95,1";
  lines[LineWith(lines, ",Vest,")] = "DRY CLEANING,SUITS & JACKETS,Vest \u2302 \u25D8\u25D9,4.75,1";
  PriceBookImport result;
  ASSERT_TRUE(ImportPriceBook(dir, Join(lines), result)) << (result.errors.Empty() ? "" : result.errors.shown[0]);
  EXPECT_EQ(Category(2, 1).Text(category_value::ItemName(1)), "Shirt \x01\x0E");
  // The last symbol is stored as code 10, which is a line feed. Written raw into the CSV it would
  // break the row, and the import refuses a value with a line break, so the export has to write
  // the symbol.
  EXPECT_EQ(Category(1, 1).Text(category_value::ItemName(6)), "Vest \x7F \x08\x0A");
  const std::string categories = Bytes("OBP1.MAS"), names = Bytes("ObP0.Trn");

  std::string again, error;
  ASSERT_TRUE(ExportPriceBook(dir, again, error)) << error;
  EXPECT_NE(again.find("SHIRT LAUNDRY,SHIRTS,Shirt \u263A\u266B,2.95,1\r\n"), std::string::npos);
  EXPECT_NE(again.find("DRY CLEANING,SUITS & JACKETS,Vest \u2302 \u25D8\u25D9,4.75,1\r\n"), std::string::npos);
  PriceBookImport back;
  ASSERT_TRUE(ImportPriceBook(dir, again, back)) << (back.errors.Empty() ? "" : back.errors.shown[0]);
  EXPECT_EQ(back.recordsChanged, 0);
  EXPECT_EQ(Bytes("OBP1.MAS"), categories);
  EXPECT_EQ(Bytes("ObP0.Trn"), names);
}

// Tabs around a value are dropped as blanks are: the department is found, the names are
// stored without them, and the export imports again changing nothing.
TEST_F(PriceBook, TabsAroundAValueAreDroppedAsBlanksAre) {
  std::vector<std::string> lines = Lines();
  // Covers a tab before a value, one after it, and a blank and a tab mixed at the end of the item
  // name.
  lines[LineWith(lines, "Dress Shirt,2.95")] = "\tSHIRT LAUNDRY,SHIRTS\t,\tDress Shirt \t,2.95,1";
  PriceBookImport result;
  ASSERT_TRUE(ImportPriceBook(dir, Join(lines), result)) << (result.errors.Empty() ? "" : result.errors.shown[0]);
  EXPECT_EQ(Category(2, 1).Text(category_value::ItemName(1)), "Dress Shirt");
  EXPECT_EQ(CategoryName(2, 1), "SHIRTS");
  // Taken after the first import, so the comparison below is with the trimmed values as stored,
  // not with the demo shop.
  const std::string categories = Bytes("OBP1.MAS"), names = Bytes("ObP0.Trn");
  std::string again, error;
  ASSERT_TRUE(ExportPriceBook(dir, again, error)) << error;
  PriceBookImport back;
  ASSERT_TRUE(ImportPriceBook(dir, again, back)) << (back.errors.Empty() ? "" : back.errors.shown[0]);
  EXPECT_EQ(back.recordsChanged, 0);
  EXPECT_EQ(Bytes("OBP1.MAS"), categories);
  EXPECT_EQ(Bytes("ObP0.Trn"), names);
}

TEST_F(PriceBook, ACategoryIsItsDepartmentAndNameWhereverItsRowsStand) {
  // The rows of each case stand alone under this header instead of being added to the export, so
  // the positions in PRESS ONLY come from these rows alone. In the second case Press Suit is item
  // 1, the row with an empty item holds position 2, and Press Vest becomes item 3, although
  // STEAMING and an empty category position stand between them.
  const std::string header = std::string(kPriceBookHeader) + "\r\n";
  struct Case {
    const char* name;
    std::string rows;
    std::vector<std::string> pressing;  // items of PRESS ONLY category 1 after the import
  } cases[] = {
      {"rows of a category split by another department",
       "PRESS ONLY,PRESSING,Press Suit,7.50,2\r\nSHIRT LAUNDRY,SHIRTS,Dress Shirt,2.95,1\r\n"
       "PRESS ONLY,PRESSING,Press Coat,8.00,1\r\n",
       {"Press Suit", "Press Coat"}},
      {"split by another category and an empty position of the department",
       "PRESS ONLY,PRESSING,Press Suit,7.50,2\r\nPRESS ONLY,STEAMING,Steam Coat,6.00,1\r\nPRESS ONLY,,,,\r\n"
       "PRESS ONLY,PRESSING,,,\r\nPRESS ONLY,PRESSING,Press Vest,3.00,1\r\n",
       {"Press Suit", "", "Press Vest"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Writes the demo configuration again, so that a case does not start from the categories the
    // case before it imported.
    SetUp();
    PriceBookImport result;
    ASSERT_TRUE(ImportPriceBook(dir, header + c.rows, result)) << (result.errors.Empty() ? "" : result.errors.shown[0]);
    EXPECT_EQ(CategoryName(10, 1), "PRESSING");
    for (size_t i = 0; i < c.pressing.size(); ++i)
      EXPECT_EQ(Category(10, 1).Text(category_value::ItemName(static_cast<int>(i) + 1)), c.pressing[i]) << i;
    // If the later rows opened a new category instead of joining the first, PRESSING would turn up
    // a second time here.
    EXPECT_NE(CategoryName(10, 2), "PRESSING");
    // Export, import, export: the same bytes, and the import changes nothing.
    std::string first, second, error;
    ASSERT_TRUE(ExportPriceBook(dir, first, error)) << error;
    // The first export already has the rows of a category together, so it differs from the rows of
    // the case; from then on the text must stay the same. `result` is used again, so the import
    // has to start its counts anew for the check of recordsChanged to hold.
    ASSERT_TRUE(ImportPriceBook(dir, first, result)) << (result.errors.Empty() ? "" : result.errors.shown[0]);
    EXPECT_EQ(result.recordsChanged, 0);
    ASSERT_TRUE(ExportPriceBook(dir, second, error)) << error;
    EXPECT_EQ(second, first);
  }
}

TEST_F(PriceBook, DepartmentsTheFileDoesNotNameAreLeftAlone) {
  const std::string before = Bytes("OBP1.MAS");
  PriceBookImport result;
  std::string csv = std::string(kPriceBookHeader) + "\nPRESS ONLY,PRESSING,Press Suit,7.95,2\n";
  ASSERT_TRUE(ImportPriceBook(dir, csv, result)) << (result.errors.Empty() ? "" : result.errors.shown[0]);
  // Price and items lie in the same record, and the category keeps its name, so no record of
  // ObP0.Trn is rewritten.
  EXPECT_EQ(result.recordsChanged, 1);
  EXPECT_EQ(Category(10, 1).Text(category_value::ItemPrice(1)), "7.95");
  // The rows replace the items of a named department and are not merged with them: one row leaves
  // item 2 empty.
  EXPECT_EQ(Category(10, 1).Text(category_value::ItemName(2)), "");
  // PRESS ONLY is department 10 and its first category is record 91, so the first 90 records
  // belong to departments 1 to 9.
  EXPECT_EQ(Bytes("OBP1.MAS").substr(0, 90 * 512), before.substr(0, 90 * 512));
}

TEST_F(PriceBook, ABadRowChangesNothingAndIsNamedWithItsLine) {
  // Ends with a comma, so a case adds just its price and pieces.
  const std::string suit = "DRY CLEANING,SUITS & JACKETS,2-Pc Suit,";
  // Ten names of 21 quotes each: every quote is written twice inside the record.
  std::string tooLongForTheRecord;
  // Inside the outer quotes 42 quote characters stand for 21, which just passes the limit of 21
  // characters for an item name. In the record they take 42 bytes again, so ten names fill 420 of
  // the 512 bytes before prices and pieces are added. The refusal thus comes from the size of the
  // record, not from the length of a name.
  for (int i = 0; i < 10; ++i) tooLongForTheRecord += "\r\nLEATHER/SUEDE,FURS,\"" + std::string(42, '"') + "\",1.00,1";
  struct Case {
    const char* name;
    std::string line2;   // replaces line 2 when not empty
    std::string append;  // added after the last line
    std::string expected;
  } cases[] = {
      {"unknown department", "DRY CLEANERS,SUITS & JACKETS,2-Pc Suit,12.95,2", "",
       "line 2: unknown department \"DRY CLEANERS\""},
      {"blank department position", "DRY CLEANING,SUITS,Tie,4.25,1\r\n,SUITS,Tie,4.25,1", "", "line 3: no department"},
      {"price not a number", suit + "twelve,2", "", "line 2: price \"twelve\" is not a number"},
      {"decimal comma, quoted", suit + "\"12,95\",2", "", "line 2: price \"12,95\" has a comma"},
      {"decimal comma, unquoted", suit + "12,95,2", "", "line 2: price \"12,95\" has a comma"},
      {"dollar sign", suit + "$12.95,2", "", "line 2: price \"$12.95\" has a currency sign"},
      {"euro sign after", suit + "12.95\xE2\x82\xAC,2", "", "line 2: price \"12.95\xE2\x82\xAC\" has a currency sign"},
      {"three decimals", suit + "12.955,2", "", "line 2: price \"12.955\" has more than two decimals"},
      {"price too large", suit + "1250.00,2", "", "line 2: price \"1250.00\" is above 999.99"},
      {"pieces not whole", suit + "12.95,1.5", "", "line 2: pieces per unit \"1.5\" is not a whole number"},
      {"rate of a discount item", suit + "1.50,-1", "", "line 2: a discount or surcharge item"},
      {"item name too long", "DRY CLEANING,SUITS & JACKETS,Double-Breasted 2-Pc Suit,14.95,2", "",
       "line 2: item name \"Double-Breasted 2-Pc Suit\" is longer than 21 characters"},
      {"category name too long", "DRY CLEANING,SUITS & SPORT JACKETS ETC,2-Pc Suit,12.95,2", "",
       "line 2: category name \"SUITS & SPORT JACKETS ETC\" is longer than 20 characters"},
      {"item without a category", "DRY CLEANING,,2-Pc Suit,12.95,2", "", "line 2: an item without a category name"},
      {"price without an item", "DRY CLEANING,SUITS & JACKETS,,12.95,2", "",
       "line 2: a price or pieces without an item name"},
      {"more than ten items", "",
       "\r\nPRESS ONLY,PRESSING,Press Coat,8.00,1\r\nPRESS ONLY,PRESSING,Press Vest,3.00,1\r\n"
       "PRESS ONLY,PRESSING,Press Skirt,4.00,1\r\nPRESS ONLY,PRESSING,Press Blouse,4.00,1\r\n"
       "PRESS ONLY,PRESSING,Press Tie,2.00,1\r\nPRESS ONLY,PRESSING,Press Scarf,2.00,1\r\n"
       "PRESS ONLY,PRESSING,Press Robe,5.00,1",
       "more than ten items in category \"PRESSING\""},
      {"more than ten categories", "",
       "\r\nPRESS ONLY,B,x,1,1\r\nPRESS ONLY,C,x,1,1\r\nPRESS ONLY,D,x,1,1\r\nPRESS ONLY,E,x,1,1\r\n"
       "PRESS ONLY,F,x,1,1\r\nPRESS ONLY,G,x,1,1\r\nPRESS ONLY,H,x,1,1\r\nPRESS ONLY,I,x,1,1\r\n"
       "PRESS ONLY,J,x,1,1\r\nPRESS ONLY,K,x,1,1",
       "more than ten categories in department \"PRESS ONLY\""},
      {"a quote not closed", suit + "\"12.95,2", "", "line 2: a quote that is not closed"},
      {"a character the counter cannot show", "DRY CLEANING,SUITS & JACKETS,Suit \xE2\x9C\x93,12.95,2", "",
       "line 2: Item holds the character"},
      {"a category that does not fit its record", "", tooLongForTheRecord, "does not fit its record of 512 bytes"},
  };
  // Read once before the loop: no case may write, so the same bytes must hold after each of them.
  const std::string categories = Bytes("OBP1.MAS"), names = Bytes("ObP0.Trn");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = Lines();
    if (!c.line2.empty()) lines[1] = c.line2;
    std::string csv = Join(lines);
    // Takes off the final CRLF, because the added text starts with its own, and puts one back at
    // the end.
    if (!c.append.empty()) csv = csv.substr(0, csv.size() - 2) + c.append + "\r\n";
    PriceBookImport result;
    EXPECT_FALSE(ImportPriceBook(dir, csv, result));
    ASSERT_FALSE(result.errors.Empty());
    EXPECT_NE(result.errors.shown[0].find(c.expected), std::string::npos) << result.errors.shown[0];
    EXPECT_EQ(result.recordsChanged, 0);
    EXPECT_EQ(Bytes("OBP1.MAS"), categories);
    EXPECT_EQ(Bytes("ObP0.Trn"), names);
  }
}

TEST_F(PriceBook, RefusalsAreFewShortAndNameTheRightLines) {
  const std::string header = std::string(kPriceBookHeader) + "\r\n";
  // A line break inside a quoted name is one refusal; the rows after it keep their lines.
  PriceBookImport result;
  EXPECT_FALSE(ImportPriceBook(dir, header + "PRESS ONLY,PRESSING,\"Press\r\nSuit\",7.50,2\r\nNOWHERE,X,Y,1.00,1\r\n",
                               result));
  EXPECT_EQ(result.errors.shown, (std::vector<std::string>{
                                     "line 2: Item holds a line break; a value must stay on one line",
                                     "line 4: unknown department \"NOWHERE\""}));
  // A huge value is quoted in part.
  const std::string huge(5000000, 'S');
  // The same `result` is passed to each import, so the refusals of the one before must be cleared,
  // or the counts checked below would be too high.
  EXPECT_FALSE(ImportPriceBook(dir, header + "PRESS ONLY,PRESSING," + huge + ",7.50,2\r\n", result));
  ASSERT_EQ(result.errors.shown.size(), 1u);
  EXPECT_LT(result.errors.shown[0].size(), 120u) << result.errors.shown[0].substr(0, 200);
  // Thousands of bad rows: the first twenty, then how many more.
  std::string csv = header;
  for (int i = 0; i < 5000; ++i) csv += "NOWHERE,X,Y,1.00,1\r\n";
  EXPECT_FALSE(ImportPriceBook(dir, csv, result));
  ASSERT_EQ(result.errors.shown.size(), 20u);
  EXPECT_EQ(result.errors.shown[19], "line 21: unknown department \"NOWHERE\"");
  EXPECT_EQ(result.errors.leftOut, 4980);
}

TEST_F(PriceBook, HeaderMustComeFirstAndItsLineIsNamed) {
  struct Case {
    const char* name;
    std::string csv;
  } cases[] = {
      {"semicolons", "Department;Category;Item;Price;Pieces\r\nDRY CLEANING;SUITS & JACKETS;2-Pc Suit;12.95;2\r\n"},
      {"no header", "DRY CLEANING,SUITS & JACKETS,2-Pc Suit,12.95,2\r\n"},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PriceBookImport result;
    EXPECT_FALSE(ImportPriceBook(dir, c.csv, result));
    // One refusal that quotes the expected header is enough; the rows below a wrong header are not
    // reported as well.
    ASSERT_EQ(result.errors.shown.size(), 1u);
    EXPECT_NE(result.errors.shown[0].find(kPriceBookHeader), std::string::npos) << result.errors.shown[0];
  }
  // A spreadsheet's byte order mark, LF line ends and blank lines are all fine.
  PriceBookImport result;
  std::string csv = "\xEF\xBB\xBF" + std::string(kPriceBookHeader) + "\n\nPRESS ONLY,PRESSING,Press Suit,7.50,2\n,,,,\n";
  EXPECT_TRUE(ImportPriceBook(dir, csv, result)) << (result.errors.Empty() ? "" : result.errors.shown[0]);
  // The blank line and the row of bare commas are skipped without being counted, unlike a row that
  // names a department and nothing else.
  EXPECT_EQ(result.rows, 1);
}

TEST_F(PriceBook, AWriteThatFailsPartWayChangesNothing) {
  // A price in the first department and one in the last: the rewritten records lie at the
  // start and past the file size limit of the category file.
  std::vector<std::string> lines = Lines();
  lines[LineWith(lines, "2-Pc Suit,")] = "DRY CLEANING,SUITS & JACKETS,2-Pc Suit,13.95,2";
  lines[LineWith(lines, "Press Suit,")] = "PRESS ONLY,PRESSING,Press Suit,8.25,2";
  const std::string categories = Bytes("OBP1.MAS"), names = Bytes("ObP0.Trn");
  // With records of 512 bytes, the first category lies well below 20000 bytes, while record 91,
  // the first of PRESS ONLY, starts at byte 46080. Writing straight into OBP1.MAS would change the
  // first price and then fail at the last, so the bytes compared below would differ.
  LimitedRun run = RunWithFileSizeLimit(20000, [&](std::string& said) {
    PriceBookImport result;
    bool ok = ImportPriceBook(dir, Join(lines), result);
    // The refusals are passed out through `said`, since `result` is local to the function that
    // runs under the limit.
    for (const std::string& e : result.errors.shown) said += e + "\n";
    return ok;
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.said.find("OBP1.MAS: File too large"), std::string::npos) << run.said;
  EXPECT_EQ(Bytes("OBP1.MAS"), categories);
  EXPECT_EQ(Bytes("ObP0.Trn"), names);
}

TEST_F(PriceBook, ImportIsRefusedWhileAStationHasThePriceFilesOpen) {
  const std::string categories = Bytes("OBP1.MAS");
  std::vector<std::string> lines = Lines();
  lines[LineWith(lines, "2-Pc Suit,")] = "DRY CLEANING,SUITS & JACKETS,2-Pc Suit,13.95,2";
  // Opens the category file the way a station does and keeps it open during the first import.
  Open(1);
  LoadFileParameterTable(*ctx);
  OpenCategoryFile(*ctx, kCategoryFile);  // a clerk is choosing items
  PriceBookImport result;
  EXPECT_FALSE(ImportPriceBook(dir, Join(lines), result));
  ASSERT_EQ(result.errors.shown.size(), 1u);
  EXPECT_NE(result.errors.shown[0].find("a station has C:OBP1.MAS open"), std::string::npos) << result.errors.shown[0];
  EXPECT_EQ(Bytes("OBP1.MAS"), categories);
  CloseCategoryFile(*ctx, kCategoryFile);
  // The same rows go in once the file is closed, which shows that the open file caused the refusal
  // and not the rows.
  EXPECT_TRUE(ImportPriceBook(dir, Join(lines), result)) << (result.errors.Empty() ? "" : result.errors.shown[0]);
  EXPECT_EQ(Category(1, 1).Text(category_value::ItemPrice(1)), "13.95");
}

TEST_F(PriceBook, ADirectoryWithoutAShopIsRefused) {
  std::string csv, error;
  // The directory does not exist, so the reason names Ob1.Mas. The shop in `dir` is still whole
  // here; the next step removes one file from it, and the reason must then name that file.
  EXPECT_FALSE(ExportPriceBook(dir + "/nothing-here", csv, error));
  EXPECT_NE(error.find("Ob1.Mas"), std::string::npos) << error;
  std::filesystem::remove(dir + "/ObP0.Trn");
  EXPECT_FALSE(ExportPriceBook(dir, csv, error));
  EXPECT_NE(error.find("ObP0.Trn"), std::string::npos) << error;
}

}  // namespace
}  // namespace tk
