// Tests of the customer book: the demo shop's customers exported in code order, export and
// import again leaving the files byte for byte, edits and new customers found by their keys,
// typed texts with separators kept, each refusal with its line and nothing changed, and a
// shop whose counter is running left alone.
#include "customer_book.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "data/configuration.h"
#include "flow/file_size_limit.h"
#include "platform/file_system.h"
#include "platform/host_settings.h"
#include "platform/network_shell.h"
#include "shop_context.h"
#include "shop_files.h"
#include "station/data_files.h"
#include "text/text_justify.h"

namespace tk {
namespace {

// Each test works on a demo shop of its own in a fresh temporary directory, so it may change the
// files freely. The helpers reopen the shop's files on every call, so what they return comes from
// the disk and not from an earlier import's memory.
class CustomerBook : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so the name must sit in a writable array; afterwards
    // pattern holds the directory that was made.
    char pattern[] = "/tmp/tk-customers-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    std::string error;
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a half-made
    // shop.
    ASSERT_TRUE(WriteDemoConfiguration(dir, error)) << error;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Binary mode keeps every byte as it is on the disk, which the byte-for-byte comparisons depend
  // on. A file that cannot be opened reads as an empty string.
  std::string Bytes(const std::string& name) const {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Uses EXPECT because ASSERT returns without a value and would not compile here; after a failed
  // export the test goes on with whatever csv holds.
  std::string Export() {
    std::string csv, error;
    EXPECT_TRUE(ExportCustomerBook(dir, csv, error)) << error;
    return csv;
  }
  // Splits at CRLF and drops the text after the last one, so "A\r\nB\r\n" gives two lines. A last
  // row without its CRLF would be missing from the count.
  std::vector<std::string> Lines(const std::string& csv) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t end; (end = csv.find("\r\n", from)) != std::string::npos; from = end + 2)
      lines.push_back(csv.substr(from, end - from));
    return lines;
  }
  // The customer of a key (1 code, 2 name key) read through the shop tool's context.
  bool Lookup(int keyNumber, const std::string& key, CustomerRecord& customer) {
    ShopContext shop;
    std::string error;
    if (!OpenShop(shop, dir, error) || !OpenCustomerFiles(shop.ctx, error)) return false;
    int record = 0, position = 0;
    const bool found = shop.ctx.os.kit->Run("S\\" + std::to_string(keyNumber) + "\\1\\" + QuoteKey(key), record,
                                            position) == 0;
    // Must come before the files are closed, since the record is read through the open customer
    // master. When the key is not found, the caller's customer stays untouched.
    if (found) customer = DecodeCustomer(ReadRecord(shop.ctx, kCustomerMasterFile, record));
    CloseCustomerFiles(shop.ctx);
    return found;
  }

  std::string dir;
};

TEST_F(CustomerBook, ExportListsEveryCustomerInCodeOrder) {
  std::vector<std::string> lines = Lines(Export());
  // The header, the 11 listed demo customers and the 11 JOHN SMITHs make 23. This is an ASSERT
  // because the next checks index into the lines.
  ASSERT_EQ(lines.size(), 23u);
  EXPECT_EQ(lines[0], kCustomerBookHeader);
  // The demo data adds OKB before OKA, so finding OKA first shows that the order comes from the
  // code key and not from record numbers.
  EXPECT_EQ(lines[1], "3426544OKA,OKAFOR,ADA,12 ELM STREET,,SPRINGFIELD,IL,62701,,C,,NW,01,01,0,0,,,0.00,0.00,0.00,0");
  // The demo balance "612.4" is copied to the charges, so both columns show 612.40, with two
  // decimals.
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "5558877BHE,BROOKS,HENRY,2200 MARKET STREET,,SPRINGFIELD,IL,62701,,A,,NW,01,01,0,2,LAW OFFICE,,"
                      "612.40,612.40,0.00,0"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "5550199ONM,O'NEIL,MARY K,8 HARBOR LANE,,SPRINGFIELD,IL,62701,R2,C,,NW,01,01,0,0,,,0.00,0.00,"
                      "0.00,0"),
            lines.end());
  EXPECT_EQ(lines.back().substr(0, 11), "NGUYEN LIN,");  // a name code sorts after the digits
}

TEST_F(CustomerBook, ExportThenImportChangesNoByte) {
  const std::string data = Bytes("OB01.MAS"), index = Bytes("OB01.IDX");
  CustomerBookImport result;
  ASSERT_TRUE(ImportCustomerBook(dir, Export(), result)) << result.errors.Lines()[0];
  // The header is not counted, so the 23 lines give 22 rows.
  EXPECT_EQ(result.rows, 22);
  EXPECT_EQ(result.updated, 0);
  EXPECT_EQ(result.added, 0);
  EXPECT_EQ(Bytes("OB01.MAS"), data);
  EXPECT_EQ(Bytes("OB01.IDX"), index);
  CustomerRecord c;
  // A name key is seven characters of the last name, filled with blanks, and three of the first:
  // SMITH, two blanks, JOH. Eleven customers share this one.
  EXPECT_TRUE(Lookup(2, "SMITH  JOH", c));
}

TEST_F(CustomerBook, ImportUpdatesByCodeAndAddsNewCustomersWithTheirKeys) {
  std::string csv = std::string(kCustomerBookHeader) + "\r\n" +
                    "3426544okb,Okafor,Ben,14 Elm Street,,Springfield,il,62701,r5,a,,NW,01,01,0,3,,,10.5,0,0,0\r\n" +
                    "5551000NEW,Kowalski-Brown,Ewa,1 New Road,,,,,,C,,,,,,,\"A,\"\"B\"\"\\C\",,,,,\r\n" +
                    "SHOP01,Main Street Deli,,,,,,,,A,,,,,,,,,,,,\r\n";
  CustomerBookImport result;
  ASSERT_TRUE(ImportCustomerBook(dir, csv, result)) << result.errors.Lines()[0];
  EXPECT_EQ(result.updated, 1);
  EXPECT_EQ(result.added, 2);
  CustomerRecord c;
  // The row has the code in small letters; it must match the stored customer rather than add a
  // second one.
  ASSERT_TRUE(Lookup(1, "3426544OKB", c));
  EXPECT_EQ(c.FirstName, "BEN            ");
  // The address keeps its typed case, while code, names, state, route and type are stored in
  // capitals.
  EXPECT_EQ(c.AddressLine1, "14 Elm Street");
  EXPECT_EQ(c.StateCode, "IL");
  EXPECT_EQ(c.Route, "R5");
  EXPECT_EQ(c.CustomerType, "A");
  EXPECT_EQ(c.CreditCode, "3");
  EXPECT_EQ(c.AccountBalance, *Decimal::Parse("10.5"));
  EXPECT_TRUE(Lookup(2, "OKAFOR BEN", c));  // the new name's key
  // BENJAMIN and BEN give the same name key, so finding it proves little; the record behind it
  // must no longer carry the old first name.
  EXPECT_FALSE(Lookup(2, "OKAFOR BEN", c) && c.FirstName.substr(0, 8) == "BENJAMIN");
  ASSERT_TRUE(Lookup(1, "5551000NEW", c));
  EXPECT_EQ(c.LastName, "KOWALSKI-BROWN");
  // In the CSV the field is wrapped in quotes and its inner quotes are doubled; both are undone on
  // reading.
  EXPECT_EQ(c.Reference, "A,\"B\"\\C");
  EXPECT_EQ(c.CustomerClass, "NW");  // the defaults of a new customer where the row is empty
  EXPECT_EQ(c.TaxCode, "0");
  // KOWALSKI-BROWN is cut to KOWALSK and joined with EWA.
  ASSERT_TRUE(Lookup(2, "KOWALSKEWA", c));
  EXPECT_EQ(c.CustomerCode, "5551000NEW");
  ASSERT_TRUE(Lookup(1, "SHOP01    ", c));  // a code that is no phone number keeps its ten characters
  EXPECT_EQ(c.LastName, "MAIN STREET DELI");
  // The reference comes back out as it went in.
  EXPECT_NE(Export().find(",\"A,\"\"B\"\"\\C\","), std::string::npos);
}

TEST_F(CustomerBook, AccentedNamesGoInAsTheCounterTypesThem) {
  std::string csv = std::string(kCustomerBookHeader) + "\r\n" +
                    "5551000MJ,Müller,Jürgen,Hauptstraße 1,,München,,,,C,,,,,,,,,,,,\r\n" +
                    "5551001NJ,Núñez,José,,,,,,,C,,,,,,,,,,,,\r\n" +
                    "5551002OA,Öztürk,Ayşe,,,,,,,C,,,,,,,,,,,,\r\n";
  CustomerBookImport result;
  // Ayşe holds ş, which the code page lacks: the whole file is refused, naming its line.
  EXPECT_FALSE(ImportCustomerBook(dir, csv, result));
  ASSERT_FALSE(result.errors.Empty());
  EXPECT_EQ(result.errors.Lines()[0], "line 4: First Name holds the character \"ş\", which the counter cannot show");
  EXPECT_EQ(result.errors.Lines().size(), 1u);
  CustomerRecord c;
  EXPECT_FALSE(Lookup(1, "5551000MJ", c));
  csv.replace(csv.find("Ayşe"), std::string("Ayşe").size(), "Ayse");
  ASSERT_TRUE(ImportCustomerBook(dir, csv, result)) << result.errors.Lines()[0];
  EXPECT_EQ(result.added, 3);
  // Names upper-cased in the code page (ü to Ü, é to É, ñ to Ñ), other texts kept as written.
  ASSERT_TRUE(Lookup(1, "5551000MJ", c));
  EXPECT_EQ(c.LastName, "M\x9A" "LLER");
  EXPECT_EQ(c.FirstName, "J\x9A" "RGEN" + std::string(9, ' '));
  EXPECT_EQ(c.AddressLine1, "Hauptstra\xE1" "e 1");
  EXPECT_EQ(c.City, "M\x81" "nchen");
  ASSERT_TRUE(Lookup(2, "MULLER JUR", c));  // keyed by the plain letters, as the counter keys them
  EXPECT_EQ(c.CustomerCode, "5551000MJ");
  ASSERT_TRUE(Lookup(2, "NUNEZ  JOS", c));
  EXPECT_EQ(c.LastName, "N\xA3\xA5" "EZ");  // ú has no capital in the code page: it stays as written
  EXPECT_EQ(c.FirstName, "JOS\x90" + std::string(11, ' '));
  ASSERT_TRUE(Lookup(2, "OZTURK AYS", c));
  EXPECT_EQ(c.LastName, "\x99ZT\x9A" "RK");
  // Exported again as the UTF-8 it came in as.
  EXPECT_NE(Export().find("5551000MJ,MÜLLER,JÜRGEN,Hauptstraße 1,,München,"), std::string::npos);
}

// Symbols the counter shows for codes 1-31 and 127 go in as those codes and come out of
// the export as the same symbols, so that the export imports again changing nothing.
TEST_F(CustomerBook, SymbolsOfTheControlCodesComeBackFromTheirOwnExport) {
  const std::string csv = std::string(kCustomerBookHeader) + "\r\n" +
                          "5551003SY,SYMBOL,ANN,Flat \u263A \u2302,\u25D8\u25D9 Rear,Town \u266A,,,,C,,,,,,,,,,,,\r\n";
  CustomerBookImport result;
  ASSERT_TRUE(ImportCustomerBook(dir, csv, result)) << result.errors.Lines()[0];
  CustomerRecord c;
  ASSERT_TRUE(Lookup(1, "5551003SY", c));
  EXPECT_EQ(c.AddressLine1, "Flat \x01 \x7F");
  EXPECT_EQ(c.AddressLine2, "\x08\x0A Rear");
  EXPECT_EQ(c.City, "Town \x0D");
  const std::string master = Bytes("OB01.MAS");

  const std::string exported = Export();
  EXPECT_NE(exported.find("5551003SY,SYMBOL,ANN,Flat \u263A \u2302,\u25D8\u25D9 Rear,Town \u266A,"), std::string::npos);
  CustomerBookImport back;
  ASSERT_TRUE(ImportCustomerBook(dir, exported, back)) << back.errors.Lines()[0];
  EXPECT_EQ(back.added, 0);
  EXPECT_EQ(back.updated, 0);
  EXPECT_EQ(Bytes("OB01.MAS"), master);
}

// A tab is a blank, and blanks around a value are dropped: tabs around a value too (a
// spreadsheet may leave one), so that the value is stored as the counter types it and the
// export of the customer imports again changing nothing.
TEST_F(CustomerBook, TabsAroundAValueAreDroppedAsBlanksAre) {
  const std::string csv = std::string(kCustomerBookHeader) + "\r\n" +
                          "5551004TB,TABB,\tTOM,\t4 ELM STREET \t,,SPRINGFIELD,\tIL,62701,,C,,,,,,,,,,,,\r\n";
  CustomerBookImport result;
  ASSERT_TRUE(ImportCustomerBook(dir, csv, result)) << result.errors.Lines()[0];
  EXPECT_EQ(result.added, 1);
  CustomerRecord c;
  ASSERT_TRUE(Lookup(2, "TABB   TOM", c));
  EXPECT_EQ(c.FirstName, "TOM" + std::string(12, ' '));
  EXPECT_EQ(c.AddressLine1, "4 ELM STREET");
  EXPECT_EQ(c.StateCode, "IL");
  const std::string master = Bytes("OB01.MAS");
  CustomerBookImport back;
  ASSERT_TRUE(ImportCustomerBook(dir, Export(), back)) << back.errors.Lines()[0];
  EXPECT_EQ(back.updated, 0);
  EXPECT_EQ(Bytes("OB01.MAS"), master);
}

TEST_F(CustomerBook, AnyBadRowRefusesTheWholeFileWithItsLine) {
  const std::string header = std::string(kCustomerBookHeader) + "\r\n";
  const std::string good = "5551000NEW,NEW,ANN,,,,,,,C,,,,,,,,,,,,\r\n";
  struct Case {
    std::string csv;
    // Only the start of the first refusal, so the rest of the message may change without breaking
    // the test.
    std::string refusal;
  } cases[] = {
      {"Code,Name\r\n" + good, "line 1: the first line must be the header"},
      {"", "the file is empty"},
      {header + good + "5551001X,NEW,BOB,,,,,,,C\r\n", "line 3: 10 values where there are 22 columns"},
      {header + ",NEW,ANN,,,,,,,C,,,,,,,,,,,,\r\n", "line 2: no code"},
      {header + "0441234AB,NEW,ANN,,,,,,,C,,,,,,,,,,,,\r\n", "line 2: code \"0441234AB\" starts like a phone"},
      {header + "5551000NEWX,NEW,ANN,,,,,,,C,,,,,,,,,,,,\r\n", "line 2: Code \"5551000NEWX\" is longer than 10"},
      {header + "5551000NEW,NEW2,ANN,,,,,,,C,,,,,,,,,,,,\r\n", "line 2: last name \"NEW2\" is not one"},
      {header + "5551000NEW,NEW,\"ANN,B\",,,,,,,C,,,,,,,,,,,,\r\n", "line 2: first name \"ANN,B\" is not one"},
      {header + "5551000NEW,NEW,ANN,,,,,,,X,,,,,,,,,,,,\r\n", "line 2: Type \"X\" is neither C"},
      {header + "5551000NEW,NEW,ANN,,,,,,,C,,,,,11,,,,,,,\r\n", "line 2: Tax Code \"11\" is not a tax code"},
      {header + "5551000NEW,NEW,ANN,,,,,,,C,,,,,,A,,,,,,\r\n", "line 2: Credit Code \"A\" is not a credit code"},
      {header + "5551000NEW,NEW,ANN,,,,,,,C,,,,,,,,1299,,,,\r\n", "line 2: Last Visit \"1299\" is not a date"},
      {header + "5551000NEW,NEW,ANN,,,,,,,C,,,,,,,,,\"12,50\",,,\r\n", "line 2: Balance \"12,50\" is not a plain"},
      {header + "5551000NEW,NEW,ANN,,,,,,,C,,,,,,,,,$5,,,\r\n", "line 2: Balance \"$5\" is not a plain number"},
      {header + "5551000NEW,NEW,ANN,,,,,,,C,,,,,,,,,1234567.89,,,\r\n", "line 2: Balance \"1234567.89\" has more"},
      {header + "5551000NEW,NEW,ANN,,,,,,,C,,,,,,,,,,,,1.5\r\n", "line 2: Pieces To Date \"1.5\" is not a whole"},
      {header + "5551000NEW,NEW,ANN,,,,,,,C,,,,,,,,,,,,-1\r\n", "line 2: Pieces To Date \"-1\" is not a whole"},
      {header + good + "5551000new,NEW,BOB,,,,,,,C,,,,,,,,,,,,\r\n", "line 3: code \"5551000new\" is also on line 2"},
      {header + "5551000NEW,NEW,ANN,\"1 Stra\xC3\x9F\xE2\x98\x83\",,,,,,C,,,,,,,,,,,,\r\n", "line 2: Address 1 holds"},
      {header + "3426544OKB,OKAFOR,BENJAMIN,,,,,,,,,,,,,,,,,,,\r\n", "line 2: Type \"\" is neither C"},
  };
  // Taken once before the loop: no case may change the files, so one copy serves them all.
  const std::string data = Bytes("OB01.MAS"), index = Bytes("OB01.IDX");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    CustomerBookImport result;
    EXPECT_FALSE(ImportCustomerBook(dir, c.csv, result));
    ASSERT_FALSE(result.errors.Empty());
    EXPECT_EQ(result.errors.Lines()[0].substr(0, c.refusal.size()), c.refusal);
    EXPECT_EQ(Bytes("OB01.MAS"), data);
    EXPECT_EQ(Bytes("OB01.IDX"), index);
  }
}

TEST_F(CustomerBook, FailedWriteChangesNothing) {
  std::string csv = std::string(kCustomerBookHeader) + "\r\n";
  // Codes run from 5551100NW to 5551219NW, all with the name key NEWMAN ANN. The 120 new customers
  // make the files grow past the limit set below.
  for (int i = 0; i < 120; ++i) csv += "5551" + std::to_string(100 + i) + "NW,NEWMAN,ANN,,,,,,,C,,,,,,,,,,,,\r\n";
  const std::string data = Bytes("OB01.MAS"), index = Bytes("OB01.IDX");
  // The disk takes files as large as the index is now: the grown index or customer file fails.
  LimitedRun run = RunWithFileSizeLimit(static_cast<long long>(index.size()), [&](std::string& said) {
    CustomerBookImport result;
    const bool ok = ImportCustomerBook(dir, csv, result);
    // The result is local to this function, so the reason is handed out through said.
    if (!ok) said = result.errors.Lines()[0];
    return ok;
  });
  EXPECT_EQ(run.status, 1) << run.said;
  EXPECT_FALSE(run.said.empty());
  // Compared inside EXPECT_TRUE, so a failure does not print two whole binary files.
  EXPECT_TRUE(Bytes("OB01.MAS") == data);
  EXPECT_TRUE(Bytes("OB01.IDX") == index);
  // The import's working files carry TKIMPORT in their names; none may remain after a failure.
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find("TKIMPORT"), std::string::npos) << entry.path();
  CustomerBookImport result;
  EXPECT_TRUE(ImportCustomerBook(dir, csv, result));  // with room on the disk it goes in
  // All 120 count as added and not as updated, so the failed attempt left no customer behind.
  EXPECT_EQ(result.added, 120);
}

TEST_F(CustomerBook, AFullDiskIsToldAsOneAndLeavesNothingBeside) {
  std::string csv = std::string(kCustomerBookHeader) + "\r\n";
  for (int i = 0; i < 120; ++i) csv += "5551" + std::to_string(100 + i) + "NW,NEWMAN,ANN,,,,,,,C,,,,,,,,,,,,\r\n";
  const std::string data = Bytes("OB01.MAS"), index = Bytes("OB01.IDX");
  // Files that cannot grow at all, nor to the shared memory of the index's log (32 KiB):
  // the customer index does not open; larger ones: the copy of the index does not take the rows.
  for (long long limit : {0LL, 16LL * 1024, 64LL * 1024}) {
    SCOPED_TRACE(limit);
    LimitedRun run = RunWithFileSizeLimit(limit, [&](std::string& said) {
      CustomerBookImport result;
      const bool ok = ImportCustomerBook(dir, csv, result);
      if (!ok) said = result.errors.Lines()[0];
      return ok;
    });
    EXPECT_EQ(run.status, 1) << run.said;
    EXPECT_NE(run.said.find("the disk is full: make room on it, then try again"), std::string::npos) << run.said;
    EXPECT_EQ(run.said.find("index kit code"), std::string::npos) << run.said;
    EXPECT_TRUE(Bytes("OB01.MAS") == data);
    EXPECT_TRUE(Bytes("OB01.IDX") == index);
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      EXPECT_EQ(name.find("-wal"), std::string::npos) << name;
      EXPECT_EQ(name.find("-shm"), std::string::npos) << name;
      EXPECT_EQ(name.find("TKIMPORT"), std::string::npos) << name;
    }
  }
  CustomerBookImport result;
  EXPECT_TRUE(ImportCustomerBook(dir, csv, result));  // with room on the disk it goes in
  EXPECT_EQ(result.added, 120);
}

TEST_F(CustomerBook, ImportIsRefusedWhileACounterHasTheCustomerMasterOpen) {
  FileSystem files(dir, LoadHostSettings(dir));
  NetworkShell station(dir, 1);
  const std::string host = files.HostPath("C:OB01.MAS");
  // Claims the customer master by its host path, as a running station would.
  ASSERT_TRUE(station.Claims().Claim(host));
  const std::string data = Bytes("OB01.MAS");
  CustomerBookImport result;
  // Export checks its own success, so this also shows that exporting works while the claim is
  // held.
  EXPECT_FALSE(ImportCustomerBook(dir, Export(), result));
  ASSERT_FALSE(result.errors.Empty());
  EXPECT_NE(result.errors.Lines()[0].find("no counter is running"), std::string::npos);
  EXPECT_EQ(Bytes("OB01.MAS"), data);
  station.Claims().Release(host);
  // The same import succeeds once the claim is released, so the claim alone caused the refusal.
  EXPECT_TRUE(ImportCustomerBook(dir, Export(), result));
}

}  // namespace
}  // namespace tk
