// Tests of account statements: an account customer's charges, posted by the counter's own
// billed pick-ups, and a credit an accounts program filed, with the running balance, the
// balance brought forward, the credit limit and the amount due, worked out by hand; a
// house account's charges with the guests they were for; a guest's own statement; the
// statement written as text, drawn as a picture, printed through a station's printer in
// pages; and the refusals.
#include "account_statement.h"

#include <gtest/gtest.h>

#include "data/index_layer.h"
#include "data/journal_record.h"
#include "data/record_values.h"
#include "devices/printer_texts.h"
#include "flow/posting_shop.h"
#include "print_preview.h"

namespace tk {
namespace {

// Sets up a shop with one account customer, files charges and credits for it, then runs the
// statement command and checks its exit status, its message and the file it leaves. Charges go in
// through the inherited counter posting and credits straight into the charges file, so a statement
// has to merge both. The tests share the shop directory and the open context of the base class; a
// test must file its entries before it runs the tool, which reads them from disk. One test also
// builds a Statement in memory to check the page breaks by themselves.
class StatementShop : public PostingShop {
 protected:
  void SetUp() override {
    PostingShop::SetUp();
    wilson = Customer("5551234WGR", "WILSON", "GRACE");
    wilson.CustomerType = "A";
    wilson.CreditCode = "2";  // 500.00
    wilson.AddressLine1 = "19 CHURCH STREET";
    wilson.City = "SPRINGFIELD";
    wilson.StateCode = "IL";
    wilson.PostalCode = "62701";
    AddCustomer(wilson);
  }
  // A billed pick-up of the customer's ticket on a day, as the counter posts it.
  void Bill(const CustomerRecord& customer, const char* number, const char* total, const char* prepaid, int pieces,
            const char* stamp, int department = 0) {
    // The context's current customer and the code passed to Post come from the same record, so the
    // posting can't mix two customers. The prepaid amount is signed: a total of 30 with "-10"
    // files a charge of 20.00. The stamp reads MMDDYYHHMM, so "1210261100" is 10 December 2026 at
    // 11:00.
    ctx->customer = customer;
    Post({.code = "8", .number = number, .total = total, .prepaid = prepaid, .department = department,
          .pieces = pieces, .stamp = stamp, .customer = customer.CustomerCode.c_str()});
  }
  // A credit an accounts program filed: an entry of another type with a negative amount.
  void FileCredit(const std::string& code, const char* date, const char* amount, const std::string& reference) {
    // The order matters: the file's parameters are resolved before it is opened, and the key is
    // inserted before the values are written, because the insertion determines which record they
    // go to.
    ResolveFileParameters(*ctx, kChargesEntry);
    OpenKeyedFile(*ctx, 0, kChargesFile);
    ChargeRecord c;
    c.StoreNumber = "01";
    c.CustomerCode = code;
    c.EntryType = "P";
    c.Date = date;
    c.Reference = reference;
    c.Amount = Money(amount);
    std::string key, error;
    // The key is made of the customer code, the entry type and the reference, without date or
    // amount, so two credits for one customer need different references to have different keys.
    MakeChargeKey(code, "P", reference, key);
    KeyedCommand(*ctx, "I", kChargesFile, key);
    // Status 0 means the key went in; IndexRecord then holds the record number that the next step
    // writes to.
    ASSERT_EQ(ctx->index.IndexStatus, 0);
    ASSERT_TRUE(WriteRecordValues(*ctx, kChargesFile, ctx->index.IndexRecord, ChargeValues(c), error)) << error;
    CloseDataFile(*ctx, kChargesFile);
    FileCommand(*ctx, "K", kChargesFile);
  }
  // Wilson's month: 40.00 on the 1st, 30.00 less 10.00 prepaid on the 10th, a payment of
  // 25.00 filed on the 15th, 12.50 on the 20th.
  void WilsonsMonth() {
    // The running balance goes 40.00, then 40 + (30 - 10) = 60.00, then 60 - 25 = 35.00, then 35 +
    // 12.50 = 47.50. Ticket 1002 is put in department 1 so that a second department name shows up
    // in the description column.
    Bill(wilson, "1001", "40", "0", 3, "1201261000");
    Bill(wilson, "1002", "30", "-10", 2, "1210261100", 1);
    FileCredit("5551234WGR", "121526", "-25", "CHK 881");
    Bill(wilson, "1003", "12.5", "0", 1, "1220261200");
  }
  std::string Run(const std::string& arguments, int& status) { return RunTool("statement " + arguments, status); }

  CustomerRecord wilson;
};

// The whole text is compared, so a column that moves by one space fails here. The payment shows
// its sign by its column: the filed -25 is printed as 25.00 under Credits.
TEST_F(StatementShop, AnAccountsChargesAndCreditsWithTheirRunningBalance) {
  WilsonsMonth();
  int status = 0;
  std::string out = Run(dir + " 5551234WGR " + dir + "/wilson.txt", status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "Statement of 5551234WGR written to " + dir + "/wilson.txt\n");
  // Balance 40.00, 60.00, 35.00, 47.50; charges 72.50, credits 25.00.
  EXPECT_EQ(FileBytes("wilson.txt"),
            "                              CRYSTAL CLEANERS\n"
            "                           Dry Cleaning & Laundry\n"
            "                              1420 Main Street\n"
            "                               Market Square\n"
            "                       Springfield  IL    62701-1234\n"
            "\n"
            "STATEMENT OF ACCOUNT                                              2026-12-22\n"
            "\n"
            "WILSON, GRACE                                            Account: 5551234WGR\n"
            "19 CHURCH STREET\n"
            "SPRINGFIELD  IL    62701\n"
            "\n"
            "All charges and credits on file to 2026-12-22\n"
            "\n"
            "Date       Reference Description    Pieces    Charges    Credits     Balance\n"
            "---------- --------- -------------- ------ ---------- ---------- -----------\n"
            "2026-12-01 1001      DRY CLEANING        3      40.00                  40.00\n"
            "2026-12-10 1002      SHIRT LAUNDRY       2      20.00                  60.00\n"
            "2026-12-15 CHK 881   entry P             0                 25.00       35.00\n"
            "2026-12-20 1003      DRY CLEANING        1      12.50                  47.50\n"
            "                                           ---------- ----------\n"
            "                     Totals                     72.50      25.00\n"
            "\n"
            "Credit limit: 500.00                                       AMOUNT DUE: 47.50\n");
  // From the 10th on: the 1st's 40.00 is brought forward.
  out = Run(dir + " 5551234WGR --from 2026-12-10 " + dir + "/wilson.txt", status);
  EXPECT_EQ(status, 0) << out;
  // Read again after the second run, which wrote over the same file.
  const std::string text = FileBytes("wilson.txt");
  // The period holds 20.00 + 12.50 = 32.50 of charges and 25.00 of credits. With the 40.00 brought
  // forward that gives 40 + 32.50 - 25 = 47.50, the same amount due as without --from: a start day
  // moves entries into the opening balance but doesn't change what is owed.
  for (const char* line : {"Charges and credits from 2026-12-10 to 2026-12-22\n",
                           "           Balance brought forward                                     40.00\n",
                           "2026-12-10 1002      SHIRT LAUNDRY       2      20.00                  60.00\n",
                           "                     Totals                     32.50      25.00\n",
                           "AMOUNT DUE: 47.50\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
  // The first charge may count in the balance brought forward but must not have a line of its own.
  // Its date can't come from the heading, which shows the 10th and the 22nd.
  EXPECT_EQ(text.find("2026-12-01"), std::string::npos);
}

TEST_F(StatementShop, AHouseAccountNamesItsGuests) {
  CustomerRecord hotel = Customer("5550100GHT", "GRAND HOTEL", "");
  hotel.CustomerType = "A";
  hotel.CustomerClass = "HT";
  hotel.CreditCode = "4";  // 5000.00
  // Deliberately different from the 55.00 that the charges on file add up to, so that the
  // statement has to mention the record's balance and still ask for 55.00.
  hotel.AccountBalance = Money("1250");
  AddCustomer(hotel);
  CustomerRecord patel = Customer("5553030PRV", "PATEL", "RAVI");
  patel.CustomerType = "A";
  // A guest carries the house account's "HT" as class and as group, while the hotel has it as
  // class alone. The charges billed to the guests below end up on the hotel's statement.
  patel.CustomerClass = patel.AccountGroup = "HT";
  AddCustomer(patel);
  CustomerRecord zed = Customer("5559999ZZZ", "ZED", "ZOE");
  zed.CustomerType = "A";
  zed.CustomerClass = zed.AccountGroup = "HT";
  // The name given here is cut to ten characters, and the guest's statement prints it in this
  // form, not the hotel record's full "GRAND HOTEL".
  AddHouseAccount("HT", "5550100GHT", "GRAND HOTE");
  // Patel's ticket 2001 is picked up and still in the ticket master; Zed's 2002 is in the journal.
  AddTicket("5553030PRV", "2001", "35", [](TicketState& t) {
    t.TicketStatus = kTicketPickedUp;
    // The guest line prints this ten-character name key as it stands, which is why the expected
    // text says "PATEL  RAV" and not "PATEL, RAVI".
    t.NameKey = "PATEL  RAV";
    t.CloseStamp = "1221261400";
  });
  // Zed's ticket is put in the journal and not in the ticket master, so the name on the guest line
  // has to be found there.
  JournalRecord j;
  j.TicketStatus = kTicketPickedUp;
  j.CustomerCode = "5559999ZZZ";
  j.TicketNumber = "  2002";
  j.NameKey = "ZED    ZOE";
  // The journal's date runs YYMMDD, padded to ten characters, unlike the MMDDYY stamps of the
  // postings: "261220" and "1220261300" are the same day.
  j.CloseDate = "261220    ";
  j.DiscountRate = Money("1");
  j.TicketTotal = Money("20");
  std::string bytes;
  ASSERT_TRUE(EncodeJournalRecord(j, bytes));
  WriteFile("OBJRNL.MAS", JournalHeaderBytes(3) + bytes);
  // Posted in date order, giving balances of 20.00 and then 20 + 35 = 55.00. The reference puts
  // the guest's initials before the ticket number, first name first: Ravi Patel's 2001 becomes "RP
  // 2001".
  Bill(zed, "2002", "20", "0", 1, "1220261300");
  Bill(patel, "2001", "35", "0", 2, "1221261400");

  int status = 0;
  std::string out = Run(dir + " 5550100GHT " + dir + "/hotel.txt", status);
  EXPECT_EQ(status, 0) << out;
  std::string text = FileBytes("hotel.txt");
  for (const char* line : {"GRAND HOTEL                                              Account: 5550100GHT\n",
                           "2026-12-20 ZZ 2002   DRY CLEANING        1      20.00                  20.00\n"
                           "           for ZED    ZOE (5559999ZZZ)\n"
                           "2026-12-21 RP 2001   DRY CLEANING        2      35.00                  55.00\n"
                           "           for PATEL  RAV (5553030PRV)\n",
                           "Credit limit: 5000.00                                      AMOUNT DUE: 55.00\n",
                           "The customer record holds a balance of 1250.00 (kept by the accounts program).\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
  // The guest's own statement says where its charges go.
  out = Run(dir + " 5553030prv " + dir + "/patel.txt", status);
  EXPECT_EQ(status, 0) << out;
  text = FileBytes("patel.txt");
  // The code was typed in lower case and still found the customer. The 35.00 billed to Patel is on
  // the hotel's statement, so this one has no entries and nothing due.
  for (const char* line : {"Charges of this customer are posted to the house account GRAND HOTE (5550100GHT)\n",
                           "           No charges or credits in this period.\n", "Credit limit: none", "AMOUNT DUE: 0.00\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
}

TEST_F(StatementShop, PrintedOnAStationsPrinterAndDrawnAsItsPaper) {
  WilsonsMonth();
  // Sends station 2's printer output to a file in the shop directory, where the test can read the
  // exact bytes.
  WriteFile("tkhost.cfg", "printer.2 = file:spool/statements.prn\n");
  int status = 0;
  std::string out = Run(dir + " 5551234WGR --station 2", status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "Statement of 5551234WGR printed on the printer of station 2\n");
  const PrinterTexts texts = PrinterTextsFor(1);  // the demo stations' printer type
  const std::string printed = FileBytes("spool/statements.prn");
  // Searching backwards from position 0 can match at the very start alone, so this checks that the
  // form length and pitch come before any text.
  EXPECT_EQ(printed.rfind(texts.FormLengthPage + texts.PitchNormal, 0), 0u);
  EXPECT_NE(printed.find(texts.BoldOn + "STATEMENT OF ACCOUNT"), std::string::npos);
  // Printer lines end in a carriage return and line feed, where the text file has a line feed
  // alone.
  EXPECT_NE(printed.find("2026-12-20 1003      DRY CLEANING        1      12.50                  47.50\r\n"),
            std::string::npos);
  EXPECT_EQ(printed.back(), '\f');
  // The paper the preview lays it out on: one page holding the amount due.
  const Paper paper = LayOutPrinterOutput(printed, 1);
  ASSERT_EQ(paper.pages.size(), 1u);
  // The glyphs of the page are joined in their order; blanks leave no glyph, so "AMOUNT DUE:
  // 47.50" is looked for without its spaces.
  std::string glyphs;
  for (const PaperGlyph& g : paper.pages[0].glyphs) glyphs += static_cast<char>(g.character);
  EXPECT_NE(glyphs.find("AMOUNTDUE:47.50"), std::string::npos) << glyphs;
  out = Run(dir + " 5551234WGR " + dir + "/wilson.png", status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "Statement of 5551234WGR (1 page, printer type 1 of station 1) drawn in " + dir + "/wilson.png\n");
  // The eight bytes every PNG file starts with.
  EXPECT_EQ(FileBytes("wilson.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST_F(StatementShop, ALongStatementRunsOverPagesThatRepeatTheHeading) {
  // 45 charges of 1.00 each day of December and November: two pages of 40 lines and 5.
  for (int i = 1; i <= 45; ++i) {
    char stamp[16];
    // Numbers 1 to 30 become 1 to 30 November and 31 to 45 become 1 to 15 December, so i = 31
    // gives "1201261000". Ten characters and the terminator fit the buffer.
    std::snprintf(stamp, sizeof stamp, "%02d%02d261000", i <= 30 ? 11 : 12, i <= 30 ? i : i - 30);
    Bill(wilson, std::to_string(3000 + i).c_str(), "1", "0", 1, stamp);
  }
  // This statement is built in memory, apart from the 45 charges just posted; those are read from
  // disk by the picture run at the end of the test.
  Statement s;
  s.customer = wilson;
  s.accountCode = "5551234WGR";
  std::vector<ChargeRecord> charges(45);
  for (int i = 0; i < 45; ++i) {
    // All 45 share one day, which keeps them in the date order AddStatementEntries expects.
    charges[i].Date = "1201" + std::string("26");
    charges[i].EntryType = "4";
    charges[i].Reference = std::to_string(3001 + i);
    charges[i].Amount = Money("1");
  }
  AddStatementEntries(s, charges, std::nullopt, [](int) { return std::string("DRY CLEANING"); });
  EXPECT_EQ(s.balance, Money("45"));
  const StatementLayout layout = LayOutStatement(s);
  const std::string bytes = StatementPrinterBytes(layout, PrinterTextsFor(1));
  // One form feed ends each page, the last included, so the count of form feeds is the count of
  // pages.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 2);
  size_t headings = 0;
  for (size_t at = bytes.find("STATEMENT OF ACCOUNT"); at != std::string::npos;
       at = bytes.find("STATEMENT OF ACCOUNT", at + 1))
    ++headings;
  EXPECT_EQ(headings, 2u);
  // The note has to be the last line before the form feed of the first page.
  EXPECT_NE(bytes.find("(continued on page 2)\r\n\f"), std::string::npos);
  EXPECT_EQ(LayOutPrinterOutput(bytes, 1).pages.size(), 2u);
  // The text has every line once.
  const std::string text = StatementText(layout);
  // Page notes are added when the printer bytes are made, not in the layout, so the plain text
  // made from the same layout has none.
  EXPECT_EQ(text.find("continued"), std::string::npos);
  EXPECT_NE(text.find("3045"), std::string::npos);
  int status = 0;
  const std::string out = Run(dir + " 5551234WGR " + dir + "/long.png", status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("(2 pages,"), std::string::npos) << out;
}

TEST_F(StatementShop, RefusalsAndHelp) {
  // Status 2 stands for arguments that can't be understood and 1 for well-formed ones the shop
  // can't satisfy: station "x" gives 2, while station 9 in a shop of two gives 1.
  struct Case {
    std::string arguments;
    int status;
    const char* says;
  } cases[] = {
      {dir + " 5559999XYZ", 1, "no customer 5559999XYZ"},
      {dir + " 5551234WGR --from 2026-12-41", 2, "--from takes a day as YYYY-MM-DD"},
      {dir + " 5551234WGR out.pdf", 2, "OUT.png or written as OUT.txt"},
      {dir + " 5551234WGR --station 9", 1, "the shop has 2 stations"},
      {dir + " 5551234WGR --station x", 2, "--station takes a station number"},
      {dir + "/nowhere 5551234WGR", 1, "holds no shop"},
      {dir, 2, "usage: tkshop statement DIR CODE"},
      {"--help", 0, "--station N"},
  };
  for (const Case& c : cases) {
    // Names the failing row in the test's output, since the checks below are the same for all rows
    // and don't stop the loop.
    SCOPED_TRACE(c.arguments);
    int status = 0;
    const std::string out = Run(c.arguments, status);
    EXPECT_EQ(status, c.status) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace tk
