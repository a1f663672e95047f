// The demo shop's data files, written through the same record-value codec, file parameter
// entries and index kit the counter program uses.
#include "demo_shop_data.h"

#include <array>

#include "customer_book.h"
#include "data/account_tables.h"
#include "data/categories.h"
#include "data/configuration.h"
#include "data/customer_record.h"
#include "data/departments.h"
#include "data/index_layer.h"
#include "data/journal_record.h"
#include "demo_tickets.h"
#include "shop_context.h"
#include "station/data_files.h"
#include "text/text_justify.h"

namespace tk {

namespace {

// One department position. The counter is the department's own next ticket number; "0"
// makes it take numbers from the shared counter of record 20.
struct DemoDepartment {
  const char* code;
  const char* name;
  int taxCode;
  const char* counter;
  int pieceLimit;
  int noMarkInTags;
  int noTicketPrint;
  int manualNumbering;
};

// Positions 4, 7 and 8 are left blank: they cannot be chosen at the counter.
constexpr std::array<DemoDepartment, kDepartments> kDemoDepartments = {{
    {"DC", "DRY CLEANING", 1, "0", 40, 0, 0, 0},
    {"SL", "SHIRT LAUNDRY", 1, "0", 50, 0, 0, 0},
    {"AL", "ALTERATIONS", 2, " 7001", 10, 1, 0, 0},
    {"", "", 0, "0", 0, 0, 0, 0},
    {"HH", "HOUSEHOLD", 1, "0", 20, 0, 0, 0},
    {"LS", "LEATHER/SUEDE", 1, " 8001", 6, 0, 0, 0},
    {"", "", 0, "0", 0, 0, 0, 0},
    {"", "", 0, "0", 0, 0, 0, 0},
    {"WG", "WEDDING GOWNS", 1, "0", 4, 1, 0, 1},
    {"PO", "PRESS ONLY", 1, "0", 40, 0, 1, 0},
}};
// The shared counter of record 20.
constexpr const char* kSharedCounter = " 1001";

struct DemoItem {
  const char* name;
  const char* price;  // for a rate item (negative pieces) the discount rate
  int pieces;
};

struct DemoCategory {
  int department;
  int category;
  const char* name;
  std::array<DemoItem, kCategoryItems> items;
};

// Categories of the used departments; positions not listed stay blank (department 1,
// category 6 on purpose). "SPECIALS" holds a surcharge and a discount item (negative
// pieces), lines without pieces and an item whose price the clerk types.
constexpr DemoCategory kDemoCategories[] = {
    {1, 1, "SUITS & JACKETS",
     {{{"2-Pc Suit", "12.95", 2}, {"3-Pc Suit", "16.95", 3}, {"Sport Coat", "7.5", 1}, {"Blazer", "7.5", 1},
       {"Tuxedo", "18", 2}, {"Vest", "4.25", 1}}}},
    {1, 2, "PANTS & SKIRTS",
     {{{"Pants", "5.95", 1}, {"Pleated Skirt", "7.95", 1}, {"Skirt", "5.95", 1}, {"Shorts", "4.95", 1},
       {"Jeans", "5.5", 1}}}},
    {1, 3, "DRESSES & BLOUSES",
     {{{"Dress", "11.5", 1}, {"Evening Gown", "24", 1}, {"Blouse", "5.95", 1}, {"Silk Blouse", "7.5", 1},
       {"Jumpsuit", "12.5", 1}}}},
    {1, 4, "COATS",
     {{{"Overcoat", "16", 1}, {"Raincoat", "14", 1}, {"Parka", "17.5", 1}, {"Down Jacket", "19.5", 1},
       {"Wool Scarf", "4", 1}}}},
    {1, 5, "SWEATERS", {{{"Sweater", "6.5", 1}, {"Cardigan", "6.5", 1}, {"Sweater Vest", "4.5", 1}}}},
    {1, 7, "ACCESSORIES",
     {{{"Tie", "4.25", 1}, {"Scarf", "4.5", 1}, {"Gloves (pair)", "6", 2}, {"Hat", "8", 1}}}},
    {1, 8, "SPECIALS",
     {{{"Rush Service +25%", "-0.25", -1},
       {"Senior Discount 10%", "0.1", -1},
       {"Stain Treatment", "3", 0},
       {"Button Replace", "1", 0},
       {"Repair (quoted)", "0", 1}}}},
    {2, 1, "SHIRTS",
     {{{"Dress Shirt", "2.95", 1}, {"Dress Shirt - Boxed", "3.5", 1}, {"Tuxedo Shirt", "6.5", 1},
       {"Polo Shirt", "3.95", 1}, {"Heavy Starch", "3.25", 1}}}},
    {2, 2, "WASH & FOLD",
     {{{"Wash & Fold 10 lb", "14", 0}, {"Towels (dozen)", "9", 12}, {"By Weight (quoted)", "0", 0}}}},
    {2, 3, "LAB COATS & UNIFORMS", {{{"Lab Coat", "5.5", 1}, {"Chef Coat", "5.5", 1}, {"Uniform Pants", "4.75", 1}}}},
    {3, 1, "HEMS",
     {{{"Pants Hem", "12", 1}, {"Cuffed Hem", "14", 1}, {"Skirt Hem", "15", 1}, {"Dress Hem", "18", 1}}}},
    {3, 2, "ZIPPERS", {{{"Pants Zipper", "14", 1}, {"Jacket Zipper", "28", 1}, {"Dress Zipper", "22", 1}}}},
    {3, 3, "TAKE IN / LET OUT",
     {{{"Waist", "16", 1}, {"Seat", "14", 1}, {"Shorten Sleeves", "22", 1}, {"Custom Work", "0", 1}}}},
    {5, 1, "BEDDING",
     {{{"Comforter - Twin", "22", 1}, {"Comforter - Queen", "26", 1}, {"Comforter - King", "29", 1},
       {"Duvet Cover", "14", 1}, {"Blanket", "15", 1}, {"Pillow", "9", 1}}}},
    {5, 2, "TABLE LINENS", {{{"Tablecloth", "9.5", 1}, {"Napkins (dozen)", "12", 12}}}},
    {5, 3, "DRAPERIES", {{{"Drapes per Pleat", "1.75", 0}, {"Sheer Panel", "8", 1}}}},
    {6, 1, "LEATHER", {{{"Leather Jacket", "45", 1}, {"Leather Coat", "65", 1}, {"Leather Pants", "40", 1}}}},
    {6, 2, "SUEDE", {{{"Suede Jacket", "50", 1}, {"Suede Skirt", "35", 1}}}},
    {9, 1, "GOWNS", {{{"Gown Clean & Press", "125", 1}, {"Gown Preservation", "249", 1}, {"Veil", "35", 1}}}},
    {10, 1, "PRESSING",
     {{{"Press Suit", "7.5", 2}, {"Press Pants", "3.5", 1}, {"Press Shirt", "2.25", 1}, {"Press Dress", "6.5", 1}}}},
};

// Tax table records 1-9: (name, number, rate) three times, then a description.
struct DemoTaxRate {
  const char* name;
  int number;
  const char* rate;
};
struct DemoTaxRecord {
  std::array<DemoTaxRate, 3> rates;
  const char* description;
};
constexpr std::array<DemoTaxRecord, 9> kDemoTaxTable = {{
    {{{{"STATE", 1, "0.0625"}, {"COUNTY", 2, "0.0025"}, {"CITY", 3, "0.0175"}}}, "SPRINGFIELD"},
    {{{{"STATE", 1, "0.0625"}, {"", 0, "0"}, {"", 0, "0"}}}, "STATE ONLY"},
    {{{{"STATE", 1, "0.0625"}, {"COUNTY", 2, "0.0025"}, {"", 0, "0"}}}, "SANGAMON COUNTY"},
    {{{{"STATE", 1, "0.0625"}, {"COUNTY", 2, "0.01"}, {"CITY", 4, "0.01"}}}, "CHATHAM"},
    {{{{"", 0, "0"}, {"", 0, "0"}, {"", 0, "0"}}}, "NOT USED"},
    {{{{"", 0, "0"}, {"", 0, "0"}, {"", 0, "0"}}}, "NOT USED"},
    {{{{"", 0, "0"}, {"", 0, "0"}, {"", 0, "0"}}}, "NOT USED"},
    {{{{"", 0, "0"}, {"", 0, "0"}, {"", 0, "0"}}}, "NOT USED"},
    {{{{"", 0, "0"}, {"", 0, "0"}, {"", 0, "0"}}}, "NO TAX"},
}};

// Credit limit records by credit code: name, limit, two texts.
struct DemoCredit {
  const char* name;
  const char* limit;
};
constexpr std::array<DemoCredit, 5> kDemoCreditLimits = {{
    {"HOUSE ACCOUNT", "250"}, {"REGULAR", "500"}, {"BUSINESS", "1500"}, {"HOTEL", "5000"}, {"CASH ONLY", "0"}}};

// Ticket messages: four texts; the second and third are printed under the ticket.
struct DemoMessage {
  const char* code;
  const char* line1;
  const char* line2;
};
constexpr std::array<DemoMessage, 2> kDemoMessages = {{
    {"1", "THANK YOU FOR CHOOSING CRYSTAL CLEANERS", "NOT RESPONSIBLE FOR ITEMS LEFT 90 DAYS"},
    {"2", "CLOSED DECEMBER 25 AND JANUARY 1", "ASK ABOUT OUR WEDDING GOWN CARE"},
}};

// Demo customers, each showing a path of the look-up (the README lists who to type).
// Codes are stable: demo tickets are written for them.
struct DemoCustomer {
  const char* code;
  const char* lastName;
  const char* firstName;
  const char* address;
  const char* type;           // "C" cash, "A" account
  const char* customerClass;  // "" keeps the default class
  const char* accountGroup;
  const char* creditCode;
  const char* balance;
  const char* reference;
  const char* route;
};
constexpr const char* kEveryJohnSmith[] = {"JOHN",  "JOHN A",    "JOHN B", "JOHNNY", "JOHANNA", "JOHAN",
                                            "JOHN P", "JOHNATHAN", "JOHN R", "JOHN W", "JOHNETTE"};
constexpr DemoCustomer kDemoCustomers[] = {
    // Two customers sharing the seven phone digits 3426544.
    {"3426544OKB", "OKAFOR", "BENJAMIN", "12 ELM STREET", "C", "", "", "0", "0", "", ""},
    {"3426544OKA", "OKAFOR", "ADA", "12 ELM STREET", "C", "", "", "0", "0", "", ""},
    // Names with an apostrophe, a hyphen and blanks.
    {"5550199ONM", "O'NEIL", "MARY K", "8 HARBOR LANE", "C", "", "", "0", "0", "", "R2"},
    {"5550123SJA", "SMITH-JONES", "ANNA", "301 OAK AVENUE", "C", "", "", "0", "0", "", ""},
    {"5550145VDB", "VAN DER BERG", "PIETER", "77 MILL ROAD", "C", "", "", "0", "0", "", ""},
    {"5550178DLR", "DE LA ROSA", "CARMEN", "5 PINE COURT", "C", "", "", "0", "0", "", ""},
    // A customer without a phone, coded by its name key.
    {"NGUYEN LIN", "NGUYEN", "LINH", "40 RIVER STREET", "C", "", "", "0", "0", "", ""},
    // Account customers: unlimited credit (code 0), and one over its limit of 500.00.
    {"5551234WGR", "WILSON", "GRACE", "19 CHURCH STREET", "A", "", "", "0", "45", "", ""},
    {"5558877BHE", "BROOKS", "HENRY", "2200 MARKET STREET", "A", "", "", "2", "612.4", "LAW OFFICE", ""},
    // A house account and a guest whose billed pick-ups are charged to it ("ObC3").
    {"5550100GHT", "GRAND HOTEL", "", "1 PLAZA SQUARE", "A", "HT", "", "4", "1250", "HOUSE ACCOUNT", ""},
    {"5553030PRV", "PATEL", "RAVI", "1 PLAZA SQUARE", "A", "HT", "HT", "4", "0", "ROOM 412", ""},
};
// The eleven JOHN SMITHs sharing the name key "SMITH  JOH" have codes 5552001JS to 5552011JS.
constexpr const char* kSmithCodePrefix = "55520";
// The house account of class HT in the account cross-reference.
constexpr const char* kHouseClass = "HT";
constexpr const char* kHouseCode = "5550100GHT";

// Keyed masters created empty: entry, file number.
struct DemoMaster {
  int entry;
  int fileNumber;
};
constexpr std::array<DemoMaster, 4> kDemoMasters = {{{1, 1}, {2, 2}, {4, 3}, {kChargesEntry, kChargesFile}}};

// File numbers used while writing.
constexpr int kTableFile = 6;

// Opens a data file under a file number; false with a reason.
bool OpenFile(Context& ctx, const std::string& path, int fileNumber, int recordLength, std::string& error) {
  if (OpenRandomFile(ctx, fileNumber, path, recordLength)) return true;
  error = "cannot open " + path;
  return false;
}

// Puts what was written to a data file on the disk and closes it; false with a reason when
// writing failed (ok false) or the disk refused the data.
bool FinishFile(Context& ctx, int fileNumber, bool ok, std::string& error) {
  OpenDataFile* file = DataFile(ctx, fileNumber);
  if (ok && file && !file->file.Sync()) {
    error = "cannot write " + file->dosPath + " to the disk";
    ok = false;
  }
  CloseDataFile(ctx, fileNumber);
  return ok;
}

// Opens a file parameter entry's data file under a file number.
bool OpenEntry(Context& ctx, int entry, int fileNumber, std::string& error) {
  ResolveFileParameters(ctx, entry);
  return OpenFile(ctx, ctx.config.DataPath, fileNumber, ctx.config.RecordLength, error);
}

RecordValues DepartmentValues(const DemoDepartment& d) {
  RecordValues v;
  v.AddText(d.code);
  v.AddText(d.name);
  v.AddInteger(d.taxCode);
  v.AddText(d.counter);
  for (int carried = 5; carried <= 16; ++carried) v.AddInteger(0);
  v.AddInteger(d.pieceLimit);
  v.AddText(std::to_string(d.noMarkInTags));
  v.AddText(std::to_string(d.noTicketPrint));
  v.AddInteger(d.manualNumbering);
  return v;
}

bool WriteDepartments(Context& ctx, std::string& error) {
  if (!OpenEntry(ctx, kDepartmentEntry, kDepartmentFile, error)) return false;
  bool ok = true;
  for (int d = 1; d <= kDepartments && ok; ++d)
    ok = WriteRecordValues(ctx, kDepartmentFile, d, DepartmentValues(kDemoDepartments[d - 1]), error);
  RecordValues counter;
  counter.SetText(department_value::kNextTicketNumber, kSharedCounter);
  counter.SetInteger(department_value::kCount, 0);
  ok = ok && WriteRecordValues(ctx, kDepartmentFile, kTicketCounterRecord, counter, error);
  return FinishFile(ctx, kDepartmentFile, ok, error);
}

// The values of a category record; a category that is not listed has blank items.
RecordValues CategoryValues(const DemoCategory* category) {
  RecordValues v;
  v.AddText("");
  v.AddInteger(0);
  v.AddText(category ? category->name : "");
  for (int i = 1; i <= kCategoryItems; ++i) {
    const DemoItem* item = category ? &category->items[i - 1] : nullptr;
    v.AddText(item && item->name ? item->name : "");
    v.AddText(item && item->price ? item->price : "0");
  }
  for (int i = 1; i <= kCategoryItems; ++i) v.AddInteger(category ? category->items[i - 1].pieces : 0);
  return v;
}

RecordValues CategoryNameValues(const DemoCategory* category) {
  RecordValues v;
  v.AddText("");
  v.AddText(category ? category->name : "");
  v.AddInteger(0);
  v.AddInteger(0);
  return v;
}

const DemoCategory* FindCategory(int department, int category) {
  for (const DemoCategory& c : kDemoCategories)
    if (c.department == department && c.category == category) return &c;
  return nullptr;
}

// Every position of the category file and of "ObP0.Trn", used or blank.
bool WriteCategories(Context& ctx, std::string& error) {
  if (!OpenEntry(ctx, kCategoryEntry, kCategoryFile, error)) return false;
  if (!OpenFile(ctx, CategoryNamePath(ctx), kCategoryNameFile, kCategoryNameRecordLength, error)) return false;
  bool ok = true;
  for (int d = 1; d <= kDepartments && ok; ++d) {
    for (int c = 1; c <= kCategories && ok; ++c) {
      const DemoCategory* category = FindCategory(d, c);
      int record = CategoryRecordNumber(d, c);
      ok = WriteRecordValues(ctx, kCategoryFile, record, CategoryValues(category), error) &&
           WriteRecordValues(ctx, kCategoryNameFile, record, CategoryNameValues(category), error);
    }
  }
  ok = FinishFile(ctx, kCategoryFile, ok, error);
  return FinishFile(ctx, kCategoryNameFile, ok, error);
}

bool WriteTaxTable(Context& ctx, std::string& error) {
  if (!OpenEntry(ctx, kTaxTableEntry, kTableFile, error)) return false;
  bool ok = true;
  for (size_t code = 1; code <= kDemoTaxTable.size() && ok; ++code) {
    const DemoTaxRecord& t = kDemoTaxTable[code - 1];
    RecordValues v;
    for (const DemoTaxRate& r : t.rates) {
      v.AddText(r.name);
      v.AddInteger(r.number);
      v.AddText(r.rate);
    }
    v.AddText(t.description);
    ok = WriteRecordValues(ctx, kTableFile, static_cast<int>(code), v, error);
  }
  return FinishFile(ctx, kTableFile, ok, error);
}

bool WriteCreditLimits(Context& ctx, std::string& error) {
  if (!OpenEntry(ctx, kCreditTableEntry, kTableFile, error)) return false;
  bool ok = true;
  for (size_t code = 1; code <= kDemoCreditLimits.size() && ok; ++code) {
    RecordValues v;
    v.AddText(kDemoCreditLimits[code - 1].name);
    v.AddText(kDemoCreditLimits[code - 1].limit);
    v.AddText("");
    v.AddText("");
    ok = WriteRecordValues(ctx, kTableFile, static_cast<int>(code), v, error);
  }
  return FinishFile(ctx, kTableFile, ok, error);
}

bool WriteTicketMessages(Context& ctx, std::string& error) {
  constexpr int kMessageEntry = 17;
  if (!OpenEntry(ctx, kMessageEntry, kTableFile, error)) return false;
  bool ok = true;
  for (size_t n = 1; n <= kDemoMessages.size() && ok; ++n) {
    RecordValues v;
    v.AddText(kDemoMessages[n - 1].code);
    v.AddText(kDemoMessages[n - 1].line1);
    v.AddText(kDemoMessages[n - 1].line2);
    v.AddText("");
    ok = WriteRecordValues(ctx, kTableFile, static_cast<int>(n), v, error);
  }
  return FinishFile(ctx, kTableFile, ok, error);
}

// An empty data file and an empty index created with the kit's "C" command.
bool CreateMaster(Context& ctx, const DemoMaster& master, std::string& error) {
  ResolveFileParameters(ctx, master.entry);
  const std::string data = ctx.config.DataPath, index = ctx.config.IndexPath;
  const std::string keys = Trim(ctx.config.KeyCountText);
  if (ctx.os.files->Exists(data)) {
    error = data + " already exists; a new shop starts with empty masters";
    return false;
  }
  if (!OpenFile(ctx, data, master.fileNumber, ctx.config.RecordLength, error)) return false;
  CloseDataFile(ctx, master.fileNumber);
  const std::string number = " " + std::to_string(master.fileNumber);
  int record = 0, position = 0;
  int code = ctx.os.kit->Run("C\\" + QuoteKey(index) + "\\" + keys + "\\3\\A\\" + number, record, position);
  if (code == 0) code = ctx.os.kit->Run("K\\" + number, record, position);
  if (code != 0) error = "cannot create the index " + index + " (index kit code " + std::to_string(code) + ")";
  return code == 0;
}

// An initialized pick-up and void journal: its header alone, the next free record 2.
bool WriteJournal(Context& ctx, std::string& error) {
  if (!OpenEntry(ctx, kJournalEntry, kTableFile, error)) return false;
  bool ok = WriteRecord(ctx, kTableFile, 1, JournalHeaderBytes(kFirstJournalTicket));
  if (!ok) error = "cannot write " + ctx.config.DataPath;
  CloseDataFile(ctx, kTableFile);
  return ok;
}

CustomerRecord DemoCustomerRecord(Context& ctx, const DemoCustomer& d) {
  ClearCustomer(ctx);
  CustomerRecord c = ctx.customer;
  c.CustomerCode = d.code;
  c.LastName = d.lastName;
  c.FirstName = d.firstName;
  c.AddressLine1 = d.address;
  c.City = "SPRINGFIELD";
  c.StateCode = "IL";
  c.PostalCode = "62701";
  c.CustomerType = d.type;
  if (*d.customerClass) c.CustomerClass = d.customerClass;
  c.AccountGroup = d.accountGroup;
  c.Rep = "01";
  c.CreditCode = d.creditCode;
  c.AccountBalance = *Decimal::Parse(d.balance);
  c.AccountCharges = c.AccountBalance;
  c.Reference = d.reference;
  c.Route = d.route;
  return c;
}

// The demo customers in the customer master, created empty just before.
bool WriteCustomers(Context& ctx, std::string& error) {
  if (!OpenCustomerFiles(ctx, error)) return false;
  bool ok = true;
  int record = 0;
  for (const DemoCustomer& d : kDemoCustomers)
    if (ok) ok = AddCustomerRecord(ctx, DemoCustomerRecord(ctx, d), record, error);
  int n = 0;
  for (const char* firstName : kEveryJohnSmith) {
    const std::string number = std::to_string(++n);
    const std::string code = kSmithCodePrefix + std::string(2 - number.size(), '0') + number + "JS";
    const DemoCustomer d{code.c_str(), "SMITH", firstName, "9 MAPLE DRIVE", "C", "", "", "0", "0", "", ""};
    if (ok) ok = AddCustomerRecord(ctx, DemoCustomerRecord(ctx, d), record, error);
  }
  ok = FinishFile(ctx, kCustomerMasterFile, ok, error);
  CloseCustomerFiles(ctx);
  return ok;
}

// The account cross-reference with the house account of class HT.
bool WriteCrossReference(Context& ctx, std::string& error) {
  const std::string name = CrossReferenceName(ctx);
  const std::string number = " " + std::to_string(kCrossReferenceFile);
  std::string houseName;
  MakeNameKey("GRAND HOTEL", "", houseName);
  const std::string key = MakeCrossReferenceKey(kHouseClass, kHouseCode, houseName);
  int record = 0, position = 0;
  int code = ctx.os.kit->Run("C\\" + QuoteKey(name + ".Idx") + "\\1\\3\\A\\" + number, record, position);
  int entryRecord = 0;
  if (code == 0)
    code = ctx.os.kit->Run("I\\" + std::to_string(kCrossReferenceFile) + "\\" + QuoteKey(key), entryRecord, position);
  if (code == 0) code = ctx.os.kit->Run("K\\" + number, record, position);
  if (code != 0) {
    error = "cannot write the account cross-reference " + name + ".Idx (index kit code " + std::to_string(code) + ")";
    return false;
  }
  if (!OpenFile(ctx, name + ".Mas", kCrossReferenceFile, kCrossReferenceRecordLength, error)) return false;
  RecordValues v;
  v.AddText(kHouseClass);
  v.AddText(kHouseCode);
  v.AddText(Trim(houseName));
  return FinishFile(ctx, kCrossReferenceFile, WriteRecordValues(ctx, kCrossReferenceFile, entryRecord, v, error),
                    error);
}

}  // namespace

bool WriteDemoShopData(const std::string& directory, std::string& error) {
  ShopContext shop;
  if (!OpenShop(shop, directory, error)) return false;
  Context& ctx = shop.ctx;
  for (const DemoMaster& master : kDemoMasters)
    if (!CreateMaster(ctx, master, error)) return false;
  return WriteDepartments(ctx, error) && WriteCategories(ctx, error) && WriteTaxTable(ctx, error) &&
         WriteCreditLimits(ctx, error) && WriteTicketMessages(ctx, error) && WriteCustomers(ctx, error) &&
         WriteCrossReference(ctx, error) && WriteDemoTickets(ctx, error) &&
         WriteJournal(ctx, error);
}

}  // namespace tk
