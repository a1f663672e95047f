// Tests of the shop check: a fresh demo shop holds every invariant, and each kind of damage
// made by hand to its files is found and named by its file and record or key.
#include "shop_check.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "counter/customer_look_up.h"
#include "counter/pick_up.h"
#include "counter/prepay_void.h"
#include "counter/ticket_lists.h"
#include "counter/ticket_save.h"
#include "data/configuration.h"
#include "data/customer_record.h"
#include "data/record_values.h"
#include "data/ticket_record.h"
#include "data/transaction_record.h"
#include "flow/desk_shop.h"
#include "platform/file_system.h"
#include "platform/index_kit.h"
#include "shell/start_up.h"
#include "shop_files.h"
#include "shop_snapshot.h"
#include "text/text_justify.h"

namespace tk {
namespace {

// A demo shop written at a fixed moment, so that a counter run on it later the same day
// (the test clock) records its transactions after the demo's.
class ShopCheckTest : public DeskShop {
 protected:
  // The damage test calls this again by hand before each case, so it has to leave a whole new demo
  // shop in dir however often it runs.
  void SetUp() override {
    TempShop::SetUp();
    setenv("TK_NOW", "2026-12-22 08:00", 1);
    std::string error;
    ASSERT_TRUE(WriteDemoConfiguration(dir, error)) << error;
    // TK_NOW belongs to the whole process, so it is taken out once the demo shop is written. Left
    // set, it would still fix the clock at 08:00 for the counter runs that follow.
    unsetenv("TK_NOW");
  }

  // EXPECT_TRUE stands here because the ASSERT macros can only be used in functions returning
  // void. When the shop cannot be read the test fails, but the caller still gets whatever the
  // result holds.
  ShopCheck Check(const CheckOptions& options = {}) {
    ShopCheck check;
    std::string error;
    EXPECT_TRUE(CheckShop(dir, options, check, error)) << error;
    return check;
  }
  // One line per finding, each ended by a newline. Without findings the result is empty, so tests
  // can compare the whole text, and a failure prints what was found.
  static std::string AllFindings(const ShopCheck& check) {
    std::string all;
    for (const Finding& f : check.findings) all += f.Text() + "\n";
    return all;
  }

  // The record of the ticket master holding a ticket number (0 when none).
  int TicketRecord(const std::string& number) {
    const std::string bytes = FileBytes("OB02.MAS");
    // The scan goes through the master's bytes and not its index, so it finds a ticket whatever
    // state the keys are in. The bound leaves out a piece of a record at the end of the file.
    for (size_t at = 0; at + kTicketRecordLength <= bytes.size(); at += kTicketRecordLength) {
      const tk::TicketRecord t = DecodeTicket(bytes.substr(at, kTicketRecordLength));
      // Record numbers start at 1: offset 0 is record 1, offset 256 is record 2. Callers turn a
      // number back into an offset with (record - 1) * 256. A record with status 0 is passed over
      // even if its number matches.
      if (Trim(t.TicketNumber) == number && t.TicketStatus != 0) return static_cast<int>(at / kTicketRecordLength) + 1;
    }
    return 0;
  }
  // The record of the daily transactions holding a posting of a code for a ticket number.
  int PostingRecord(const std::string& code, const std::string& number) {
    const std::string bytes = FileBytes("OB04.TRN");
    for (size_t at = 0; at + 256 <= bytes.size(); at += 256) {
      const TransactionRecord r = TransactionFromValues(DecodeRecordValues(bytes.substr(at, 256)));
      // Only the ticket number is trimmed; the code must match exactly as decoded. If a ticket has
      // several postings of one code, the first in file order is returned.
      if (r.TransactionCode == code && Trim(r.TicketNumber) == number) return static_cast<int>(at / 256) + 1;
    }
    return 0;
  }
  // Runs SQL on an index file behind the kit's back.
  void Sql(const std::string& index, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir + "/" + index).c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    // sqlite3_exec runs all statements of a text separated by semicolons and stops at the first
    // that fails. Cases below rely on this to change several tables in one call.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    // The message is allocated by SQLite and has to be released with its own function; passing
    // null is harmless.
    sqlite3_free(message);
    sqlite3_close(db);
  }
  // Overwrites bytes of a file at an offset.
  void Overwrite(const std::string& name, long offset, const std::string& bytes) {
    // Opening with both in and out keeps the rest of the file; out alone would empty it first. The
    // stream closes on return, so the bytes are written before the check reads them.
    std::fstream f(dir + "/" + name, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(offset);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

TEST_F(ShopCheckTest, AFreshDemoShopHoldsEveryInvariant) {
  const ShopCheck check = Check();
  EXPECT_EQ(AllFindings(check), "");
  EXPECT_EQ(check.rounds, 1);
  EXPECT_EQ(check.notes, std::vector<std::string>{});
  // Its customers' sales to date are all what its postings made them.
  const std::map<std::string, Decimal> none;
  // An empty map is not the same as null: null leaves sales to date unchecked, while an empty map
  // lets each customer open at 0, so the postings alone must account for the figures. Only a
  // pointer is kept, so the map must outlive the check.
  CheckOptions fromZero;
  fromZero.openingSales = &none;
  EXPECT_EQ(AllFindings(Check(fromZero)), "");
}

// Each row does its damage to a new shop, then needs one finding that names the given file and
// contains the given text. Further findings are allowed, since one damage can break several
// invariants.
TEST_F(ShopCheckTest, FindsAndNamesEachKindOfDamage) {
  const struct {
    const char* damage;
    // The damage runs inside the loop, not when the table is built, so record numbers are looked
    // up in that case's own shop and ctx and seams are those just opened.
    std::function<void()> make;
    std::string file;   // the file the finding names
    std::string text;   // a part of its text
  } cases[] = {
      {"a key removed",
       [&] { Sql("OB02.IDX", "DELETE FROM keys WHERE k=1 AND rec=" + std::to_string(TicketRecord("901"))); },
       "C:OB02.IDX", "key 1 of record 1: is missing, but the record builds \"1   9010\""},
      {"every key of a ticket taken out",
       [&] {
         const int ticket = TicketRecord("902");
         tk::TicketRecord t = DecodeTicket(FileBytes("OB02.MAS").substr((ticket - 1) * 256L, 256));
         std::string code = t.CustomerCode, number = t.TicketNumber, name = t.NameKey;
         // The keys are built again from the record's own fields, so that the deletion below names
         // the keys the index holds for this ticket.
         BuildTicketKeys(*ctx, 0, t.TicketStatus, code, number, name, t.DepartmentIndex);
         IndexKit kit(seams->files.get());
         int record = 0, position = 0;
         // An ASSERT inside a lambda leaves only the lambda: the case is marked as failed, but the
         // loop still goes on to check the shop.
         ASSERT_EQ(kit.Run("O\\C:OB02.IDX\\2", record, position), 0);
         ASSERT_EQ(kit.Run("D\\" + std::to_string(ticket) + "\\Y\\2\\" + ctx->ticket.TicketKey, record, position), 0);
         kit.CloseAll();
       },
       "C:OB02.MAS", "holds a ticket (\"1   9021\"), but no key leads to it"},
      {"a ticket record blanked",
       [&] { Overwrite("OB02.MAS", (TicketRecord("903") - 1) * 256L, std::string(256, '\0')); },
       "C:OB02.MAS", "keys lead here (\"1   9034\"), but it holds no ticket (it is blank)"},
      {"a key pointing at the record of another ticket",
       [&] { Sql("OB02.IDX", "UPDATE keys SET key=CAST('1   9040' AS BLOB) WHERE k=1 AND rec=" +
                                 std::to_string(TicketRecord("901"))); },
       "C:OB02.IDX", "is \"1   9040\", but the record builds \"1   9010\""},
      {"a ticket open in its record but closed in its keys",
       [&] { Sql("OB02.IDX", "UPDATE keys SET key=CAST('2' || substr(key, 2) AS BLOB) WHERE rec=" +
                                 std::to_string(TicketRecord("901"))); },
       "C:OB02.MAS", "ticket 901 of department 1 is open in its record, but its keys say picked up: it is both open and closed"},
      {"a posting without a key",
       [&] {
         const std::string record = std::to_string(PostingRecord("1", "904"));
         // The record number moves from used_numbers to free_numbers along with the loss of its
         // key, so the index agrees with itself. What remains wrong is the posting in OB04.TRN,
         // which is why that file is named.
         Sql("OB04.IDX", "DELETE FROM keys WHERE rec=" + record + "; DELETE FROM used_numbers WHERE rec=" + record +
                             "; INSERT INTO free_numbers VALUES(" + record + ")");
       },
       "C:OB04.TRN", "holds a posting (\"10   904\"), but no key leads to it"},
      {"a pick-up without its posting",
       [&] {
         const int record = PostingRecord("3", "906");
         // Here the posting is blanked as well as its key removed, so transaction file and index
         // agree that it is gone. Only the ticket still tells of the pick-up, so the finding falls
         // on OB02.MAS.
         Overwrite("OB04.TRN", (record - 1) * 256L, std::string(256, '\0'));
         const std::string r = std::to_string(record);
         Sql("OB04.IDX", "DELETE FROM keys WHERE rec=" + r + "; DELETE FROM used_numbers WHERE rec=" + r +
                             "; INSERT INTO free_numbers VALUES(" + r + ")");
       },
       "C:OB02.MAS", "ticket 906 of department 2 was picked up at"},
      {"a prepayment posted twice",
       [&] {
         const int record = PostingRecord("6", "905");
         const std::string bytes = FileBytes("OB04.TRN").substr((record - 1) * 256L, 256);
         // The temporary stream is closed at the end of this statement, so the size read on the
         // next line already includes the copy and gives its record number.
         std::ofstream(dir + "/OB04.TRN", std::ios::binary | std::ios::app) << bytes;
         const std::string r = std::to_string(FileBytes("OB04.TRN").size() / 256);
         // The copy gets a used number and a key like a proper posting, so it is counted: 10.00
         // twice makes 20.00 against the 10.00 the ticket holds.
         Sql("OB04.IDX", "INSERT INTO used_numbers VALUES(" + r + "); INSERT INTO keys VALUES(1, CAST('60   905' AS BLOB), " +
                             r + ")");
       },
       "C:OB02.MAS", "holds 10.00 prepaid, but its prepayment postings come to 20.00"},
      {"a customer's name key changed",
       [&] { Sql("OB01.IDX", "UPDATE keys SET key=CAST('OKAFOR XYZ' AS BLOB) WHERE k=2 AND rec=1"); },
       "C:OB01.IDX", "key 2 of record 1: is \"OKAFOR XYZ\", but the record builds \"OKAFOR BEN\""},
      {"a truncated customer master",
       [&] { std::filesystem::resize_file(dir + "/OB01.MAS", 248 * 10); },
       "C:OB01.IDX", "records 11-22: keys lead past the end of C:OB01.MAS, which holds 10 records"},
      {"a customer master cut inside a record",
       [&] { std::filesystem::resize_file(dir + "/OB01.MAS", 248 * 21 + 100); },
       "C:OB01.MAS", "record 22: the file ends inside this record (100 of 248 bytes): it is cut short"},
      {"a damaged index page",
       [&] {
         const std::string junk(4096, '\xA5');
         // The first 4096 bytes are left alone because the SQLite header lies there. Offsets 4096
         // to 24575 are filled with junk, so the damage lies behind an intact header.
         for (long page = 1; page < 6; ++page) Overwrite("OB02.IDX", page * 4096, junk);
       },
       "C:OB02.IDX", ""},
      {"a save left half done",
       [&] {
         RecordValues note;
         // Fields 1, 4 and 9 come back in the finding as department 1, ticket 1001 and station 2.
         note.SetText(1, "1");
         note.SetText(4, "1001");
         note.SetInteger(5, 0);
         note.SetText(9, "2");
         std::string bytes, error;
         ASSERT_TRUE(EncodeRecordValues(note, 256, bytes, error)) << error;
         WriteFile("TKSAVE.PND", bytes);
       },
       "C:TKSAVE.PND", "a ticket save stopped half way (ticket 1001 of department 1, station 2)"},
      {"a transaction left in flight by a station that stopped",
       [&] {
         std::string header = "1|7|Pick-Up";
         // The header fills a block of 4096 bytes. It does not hold the station, which the finding
         // takes from the file's extension: .002 is station 2.
         header.resize(4096, '\0');
         WriteFile("TKXACT.002", header);
       },
       "C:TKXACT.002", "a Pick-Up of station 2 stopped half way"},
      {"a commit of a station that stopped, whose batch of syncs a power cut took in part",
       [&] {
         // Committing, and its one change (customer 1 rewritten) not on the disk.
         auto hex = [](const std::string& bytes) {
           std::string out;
           // Unsigned bytes keep the shift from giving a negative index for values over 127. Each
           // byte becomes two digits, and a record byte that happens to be "|" cannot be mistaken
           // for a field separator.
           for (unsigned char ch : bytes) {
             out += "0123456789ABCDEF"[ch >> 4];
             out += "0123456789ABCDEF"[ch & 15];
           }
           return out;
         };
         const std::string before = FileBytes("OB01.MAS").substr(0, 248);
         std::string after = before;
         // The first byte must really change, whatever it was: an X becomes Y, anything else X.
         // OB01.MAS itself still holds the old record.
         after[0] = after[0] == 'X' ? 'Y' : 'X';
         std::string header = "D|7|New Customer", entry = "7|W|1|1|0|||" + hex(before) + "|" + hex(after);
         header.resize(4096, '\0');
         // Two images of 248 bytes take 992 hex digits, so the entry fits its block and resize
         // pads it without cutting.
         entry.resize(4096, '\0');
         WriteFile("TKXACT.002", header + entry);
       },
       "C:TKXACT.002", "a New Customer of station 2 stopped half way"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    SetUp();
    Open();
    c.make();
    // The counter's context and seams are let go before the check, so that the shop is read after
    // this test's own station is done with it.
    ctx.reset();
    seams.reset();
    const ShopCheck check = Check();
    bool named = false;
    for (const Finding& f : check.findings)
      if (f.file == c.file && f.Text().find(c.text) != std::string::npos) named = true;
    EXPECT_TRUE(named) << AllFindings(check);
  }
}

TEST_F(ShopCheckTest, TheDemoShopAfterTheCountersTransactionsHoldsEveryInvariant) {
  Open();
  ASSERT_EQ(RunUntilEnd(StartUp).message, "returned");
  Context& c = *ctx;
  // The transactions run one after another on the same context, each ending with ClearSet so that
  // nothing of one customer's set reaches the next.
  c.shell.OperatorId = 1;
  auto serve = [&](const char* code) {
    bool found = false;
    FindCustomer(c, code, false, found, true);
    ASSERT_TRUE(found) << code;
    ReadCustomer(c, c.customerLookUp.CurrentCustomerRecord);
  };
  // The prepaid ticket 905 voided: its prepayment comes off the customer's sales.
  serve("5551234WGR");
  const int prepaid = TicketRecord("905");
  ReadTicket(c, prepaid);
  c.ticket.CurrentTicketRecord = prepaid;
  EXPECT_EQ(RunUntilEnd([](Context& x) { VoidTicket(x, 1); }).message, "returned");
  ClearSet(c);
  // Ticket 908 billed to the house account of its guest; ticket 901 picked up for cash.
  auto pickUp = [&](const char* code, const char* mark) {
    serve(code);
    CollectCustomerTickets(c, kOpenTicketStatus);
    ASSERT_GE(c.ticketList.TicketCount, 1);
    Decimal due;
    for (int r = 1; r <= c.ticketList.TicketCount; ++r) {
      // Every open ticket of the customer gets the mark, and the balances are added up, so the
      // amount tendered below covers all that is picked up.
      c.ticketList.TicketList[r][ListMark] = mark;
      due += Decimal::ValueOf(c.ticketList.TicketList[r][ListBalance]);
    }
    // Cash is tendered to the exact amount, which leaves no change; a billed pick-up tenders
    // nothing. The mark is made a string so that its text is compared and not its address.
    c.transaction.AmountTendered = std::string(mark) == kCashMark ? due : Decimal();
    c.transaction.ChangeGiven = Decimal();
    c.transaction.PayMethod = "1";
    c.ticketList.ListCursor = 1;
    EXPECT_EQ(RunUntilEnd([](Context& x) { CommitPickUps(x, 1); }).message, "returned");
    ClearSet(c);
  };
  pickUp("5553030PRV", kBillMark);
  pickUp("5550199ONM", kCashMark);
  // A new drop-in of a customer on file.
  serve("3426544OKA");
  ClearTicket(c);
  c.ticket.ItemTable[1][ItemQuantity] = 1;
  c.ticket.ItemTable[1][CategoryNumber] = 2;
  c.ticket.ItemTable[1][ItemNumber] = 1;
  c.ticket.ItemTable[1][ItemPieces] = 1;
  c.ticket.ItemTable[1][ItemDepartment] = 1;
  c.ticket.ItemPrice[1] = *Decimal::Parse("5.95");
  c.ticket.DiscountRate = Decimal::FromInteger(1);
  c.ticket.DueStamp = "12242617";
  c.dropIn.Department = 1;
  EXPECT_EQ(RunUntilEnd(SaveTicket).message, "returned");
  // That SaveTicket returned is not enough, so the test also makes sure it did not end with ESC.
  EXPECT_NE(c.screen.FieldResult, "ESC");
  ClearSet(c);
  // The files are closed before the check reads the shop, because here the context stays alive
  // until the test ends.
  CloseFiles(c);
  CloseAllDataFiles(c);

  const std::map<std::string, Decimal> fromZero;
  CheckOptions options;
  // With all customers opening at 0, the void, both pick-ups and the new ticket must each have
  // changed sales to date by just what they posted.
  options.openingSales = &fromZero;
  const ShopCheck check = Check(options);
  EXPECT_EQ(AllFindings(check), "");
  // The billed pick-up's charge went to the house account, and was checked against it.
  EXPECT_EQ(FileBytes("OB09.MAS").substr(0, 18), "\"01\",\"5550100GHT\",");
  // This makes sure the transactions really were posted: 5 for the void, 8 for the billed pick-up,
  // 3 for the cash one, 1 for the new ticket. A run that wrote nothing would also leave a shop
  // without findings.
  for (const auto& [code, number] : std::vector<std::pair<const char*, const char*>>{
           {"5", "905"}, {"8", "908"}, {"3", "901"}, {"1", "1001"}})
    EXPECT_NE(PostingRecord(code, number), 0) << code << " " << number;
}

TEST_F(ShopCheckTest, SalesToDateAreCheckedAgainstTheOpeningFiguresGiven) {
  std::map<std::string, Decimal> opening;
  std::string error;
  // The opening figures are taken before the customer is changed below, so the later difference
  // cannot slip into them.
  ASSERT_TRUE(OpeningSales(dir, opening, error)) << error;
  EXPECT_EQ(opening.at("5551234WGR"), Decimal());  // its 10.00 came from its prepayment posting
  // A customer given sales that no posting explains: a note alone, unless figures are given.
  {
    Open();
    LoadFileParameterTable(*ctx);
    OpenCustomerMaster(*ctx);
    // The record is read first so that the write changes its sales to date and keeps the other
    // fields. No posting is written with it.
    ReadCustomer(*ctx, 1);
    ctx->customer.SalesToDate = *Decimal::Parse("75.5");
    ASSERT_TRUE(WriteCustomer(*ctx, 1));
    CloseAllDataFiles(*ctx);
    ctx.reset();
    seams.reset();
  }
  const ShopCheck plain = Check();
  EXPECT_EQ(AllFindings(plain), "");
  // ASSERT is needed here because the next line reads the second note, which must exist.
  ASSERT_EQ(plain.notes.size(), 2u);
  EXPECT_EQ(plain.notes[1], "  customer \"3426544OKB\": sales to date 75.50, of which the postings account for 0.00");
  CheckOptions given;
  given.openingSales = &opening;
  // The opening figure and the postings together give 0.00 against 75.50 in the record, so the
  // same difference that was only a note above is now a finding.
  EXPECT_EQ(AllFindings(Check(given)),
            "C:OB01.MAS record 1: customer \"3426544OKB\" has sales to date of 75.50, but its opening figure and its "
            "postings since give 0.00\n");
}

}  // namespace
}  // namespace tk
