// Tests of the ticket master record: byte layout against a record made by hand, the
// justification rules, reads of short and blank records, keys, and the write protocol.
#include "data/ticket_record.h"

#include <gtest/gtest.h>

#include "data/index_layer.h"
#include "flow/record_shop.h"
#include "platform/network_shell.h"
#include "station/station.h"

namespace tk {
namespace {

// Checks the encoding of a ticket into its 256 byte record, and the file, lock, key and insert
// steps built on it. The fixture opens a fresh master file with its index, while the plain tests
// work on strings or a Context of their own. FillSampleTicket sets a ticket and SampleTicketBytes
// states independently the bytes it must become, so the two have to change together. The fixture
// tests write the current ticket of ctx and then compare raw file bytes or read back into that
// same ticket, which is why it is cleared or refilled in between.
class TicketMaster : public RecordShop {
 protected:
  void SetUp() override {
    RecordShop::SetUp();
    SetEntry(kTicketMasterEntry, kTicketRecordLength, "OB02.MAS", 3);
    CreateIndex(kTicketMasterEntry, kTicketMasterFile, 3);
    OpenTicketMaster(*ctx);
    // The file and the index are checked separately, and a fatal failure in SetUp keeps the test
    // body from running.
    ASSERT_NE(DataFile(*ctx, kTicketMasterFile), nullptr);
    ASSERT_EQ(ctx->index.IndexStatus, 0);
  }
  // Lock name of a ticket master record as the shell services take it (no leading "#").
  std::string LockName(int record) { return RecordLockName(*ctx, kTicketMasterFile, record).substr(1); }
};

// A ticket with every header field set and two item lines.
void FillSampleTicket(TicketRecord& t) {
  t.TicketStatus = 1;
  // Shorter than its field, so encoding has to pad it: 5 of 10 characters, with blanks on the
  // right. The ticket number fills 4 of 6 and is padded on the left.
  t.CustomerCode = "SMITH";
  t.TicketNumber = "1501";
  t.NameKey = "SMITH JO";
  t.DepartmentIndex = 3;
  t.DropInStamp = "1222260930";
  // 258 is 0x0102. Its two bytes differ, so a swapped byte order would show.
  t.DropInOperator = 258;
  t.CompleteStamp = "1223261015";
  t.CompleteOperator = 7;
  t.CloseStamp = "";
  t.CloseOperator = -2;
  t.Location = "A12";
  t.DueStamp = "12242617";
  // FromParts takes the digits and a power of ten: -10 x 10^0 here, and 123 x 10^-2 = 1.23 for the
  // tax below.
  t.PrepaidAmount = Decimal::FromParts(-10, 0);
  t.DiscountRate = Decimal::FromInteger(1);
  t.SalesTax = Decimal::FromParts(123, -2);
  t.TicketTotal = Decimal::FromParts(3173, -2);
  t.ItemTable[1] = {5, 2, 1, 3, 4, 2, 4};  // quantity 5 is work data, never stored
  t.ItemPrice[1] = Decimal::FromParts(125, -1);
  t.ItemTable[2] = {0, 12, 0, 10, 10, 1, 1};
  t.ItemPrice[2] = Decimal::FromParts(75, -2);
}

// The same ticket laid out by hand from the record tables.
std::string SampleTicketBytes() {
  // Zero bytes stand for the empty slots 3 to 10. Ten slots of 16 bytes from offset 96 end exactly
  // at 256.
  std::string r(256, '\0');
  // The length is passed because a plain literal would end at its zero byte. Texts and bytes
  // without a zero can do without it.
  Place(r, 0, std::string("\x01\x00", 2));  // status 1
  Place(r, 2, "SMITH     ");
  Place(r, 12, "  1501");
  Place(r, 18, "SMITH JO  ");
  Place(r, 28, std::string("\x03\x00", 2));
  Place(r, 30, "1222260930");
  Place(r, 40, std::string("\x02\x01", 2));  // 258
  Place(r, 42, "1223261015");
  Place(r, 52, std::string("\x07\x00", 2));
  Place(r, 54, "          ");
  Place(r, 64, "\xFE\xFF");  // -2
  Place(r, 66, "A12   ");
  Place(r, 72, "12242617");
  // The first byte holds the sign in its top bit and the power of ten plus 0x40 in the rest: 0xC2
  // is 0x80 + 0x40 + 2. The other three bytes hold six decimal digits, two to a byte.
  Place(r, 80, std::string("\xC2\x10\x00\x00", 4));  // -0.1 x 10^2
  Place(r, 84, std::string("\x41\x10\x00\x00", 4));  // 0.1 x 10^1
  Place(r, 88, std::string("\x41\x12\x30\x00", 4));  // 0.123 x 10^1
  Place(r, 92, std::string("\x42\x31\x73\x00", 4));  // 0.3173 x 10^2
  // Slot 1 at 96: colour 2, pattern 1, category 3, item 4, price 12.5, pieces 2, department 4.
  Place(r, 96, std::string("\x02\x00\x01\x00\x03\x00\x04\x00\x42\x12\x50\x00\x02\x00\x04\x00", 16));
  // Slot 2 at 112: colour 12, pattern 0, category 10, item 10, price 0.75, pieces 1, department 1.
  Place(r, 112, std::string("\x0C\x00\x00\x00\x0A\x00\x0A\x00\x40\x75\x00\x00\x01\x00\x01\x00", 16));
  return r;
}

TEST_F(TicketMaster, WriteGivesTheHandMadeBytesAndReadGivesTheFieldsBack) {
  FillSampleTicket(ctx->ticket);
  ASSERT_TRUE(WriteTicket(*ctx, 2));
  std::string file = FileBytes("OB02.MAS");
  // Record n starts at 256 x (n - 1), so writing record 2 of an empty file makes it 512 bytes
  // long.
  ASSERT_EQ(file.size(), 512u);
  EXPECT_EQ(file.substr(0, 256), std::string(256, '\0'));  // record 1 untouched
  EXPECT_EQ(file.substr(256), SampleTicketBytes());

  // Without this the checks below could pass on values left from before the write.
  ClearTicket(*ctx);
  ReadTicket(*ctx, 2);
  const TicketState& t = ctx->ticket;
  EXPECT_EQ(t.TicketStatus, 1);
  // Texts come back at the full width of their field, not as they were set.
  EXPECT_EQ(t.CustomerCode, "SMITH     ");
  EXPECT_EQ(t.TicketNumber, "  1501");
  EXPECT_EQ(t.NameKey, "SMITH JO  ");
  EXPECT_EQ(t.DepartmentIndex, 3);
  EXPECT_EQ(t.DropInStamp, "1222260930");
  EXPECT_EQ(t.DropInOperator, 258);
  EXPECT_EQ(t.CompleteOperator, 7);
  EXPECT_EQ(t.CloseStamp, "          ");
  EXPECT_EQ(t.CloseOperator, -2);
  EXPECT_EQ(t.Location, "A12   ");
  EXPECT_EQ(t.DueStamp, "12242617");
  EXPECT_EQ(t.PrepaidAmount, Decimal::FromInteger(-10));
  EXPECT_EQ(t.DiscountRate, Decimal::FromInteger(1));
  EXPECT_EQ(t.SalesTax, Decimal::FromParts(123, -2));
  EXPECT_EQ(t.TicketTotal, Decimal::FromParts(3173, -2));
  // The quantity of 5 comes back as 0, since the record has no place for it.
  EXPECT_EQ(t.ItemTable[1], (std::array<int, 7>{0, 2, 1, 3, 4, 2, 4}));
  EXPECT_EQ(t.ItemTable[2], (std::array<int, 7>{0, 12, 0, 10, 10, 1, 1}));
  EXPECT_EQ(t.ItemPrice[1], Decimal::FromParts(125, -1));
  EXPECT_EQ(t.ItemPrice[2], Decimal::FromParts(75, -2));
  for (int slot = 3; slot <= kTicketItems; ++slot) EXPECT_EQ(t.ItemTable[slot], (std::array<int, 7>{}));
  // Worked out on reading from the pieces of the lines: 2 + 1.
  EXPECT_EQ(t.TicketPieces, 3);
}

TEST(TicketRecord, HeaderAloneReadsTheHeaderAndNoGarments) {
  const std::string bytes = SampleTicketBytes();
  TicketRecord whole = DecodeTicket(bytes), header = DecodeTicketHeader(bytes);
  // Encoding both tickets and comparing the bytes covers every stored field without listing them.
  // The expected one is the whole ticket with its lines emptied.
  TicketRecord expected = whole;
  expected.ItemTable = {};
  expected.ItemPrice = {};
  std::string a, b;
  ASSERT_TRUE(EncodeTicket(expected, a));
  ASSERT_TRUE(EncodeTicket(header, b));
  EXPECT_EQ(b, a);
  EXPECT_EQ(b.substr(0, kTicketHeaderLength), bytes.substr(0, kTicketHeaderLength));
  EXPECT_EQ(b.substr(kTicketHeaderLength), std::string(256 - kTicketHeaderLength, '\0'));
}

// A location that starts with a positive number goes to the right of its 6 characters, another one
// to the left. The customer code is always padded on the right to 10 characters.
TEST(TicketRecord, CodesAndLocationsAreJustifiedAsTheRulesSay) {
  struct Case {
    const char* code;
    const char* location;
    const char* storedCode;
    const char* storedLocation;
    const char* codeRead;  // CustomerCode after a read
  } cases[] = {
      {"0004441234", "12", "0004441234", "    12", "0004441234"},
      {"SMITH", "A12", "SMITH     ", "A12   ", "SMITH     "},
      {"3426544", "0", "3426544   ", "0     ", "3426544"},   // 0 is not a positive number
      {"3426544OKB", "12A", "3426544OKB", "   12A", "3426544OKB"},  // the number at its start counts
      {"SMITHERSONS", "  7", "SMITHERSON", "     7", "SMITHERSON"},  // cut to width
      {"", "Pickup", "          ", "Pickup", "          "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + "/" + c.location);
    TicketRecord t;
    t.CustomerCode = c.code;
    t.Location = c.location;
    std::string bytes;
    ASSERT_TRUE(EncodeTicket(t, bytes));
    ASSERT_EQ(bytes.size(), 256u);
    EXPECT_EQ(bytes.substr(2, 10), c.storedCode);
    EXPECT_EQ(bytes.substr(66, 6), c.storedLocation);
    TicketRecord back = DecodeTicket(bytes);
    // A code that starts with a number loses its padding on reading, so 3426544 comes back as 7
    // characters, while SMITH keeps its five blanks.
    EXPECT_EQ(back.CustomerCode, c.codeRead);
    EXPECT_EQ(back.Location, c.storedLocation);
  }
}

TEST(TicketRecord, ShortBlankAndGarbageRecordsReadAsBlanksAndZeros) {
  std::string garbage(256, '\0');
  Place(garbage, 80, std::string("\x41\xAB\xCD\x00", 4));  // not a dec4: nibbles above 9
  // The price follows four two-byte columns, so it lies 8 bytes into the slot.
  Place(garbage, 96 + 8, std::string("\x41\xFF\x00\x00", 4));
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {{"empty", ""}, {"zero bytes", std::string(256, '\0')}, {"cut after the status", "\x01"},
               {"garbage amounts", garbage}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TicketRecord t = DecodeTicket(c.bytes);
    // Zero bytes in a text field must turn into blanks and not stay in the string.
    EXPECT_EQ(t.CustomerCode, std::string(10, ' '));
    EXPECT_EQ(t.TicketNumber, std::string(6, ' '));
    EXPECT_EQ(t.DueStamp, std::string(8, ' '));
    EXPECT_TRUE(t.PrepaidAmount.IsZero());
    EXPECT_TRUE(t.ItemPrice[1].IsZero());
    EXPECT_EQ(SumItemPieces(t), 0);
  }
  // Only the low byte of the status is there. The missing high byte counts as zero, so the value
  // is still 1.
  EXPECT_EQ(DecodeTicket("\x01").TicketStatus, 1);
}

TEST_F(TicketMaster, ReadPastTheEndOrOfAShortFileReplacesTheCurrentTicket) {
  FillSampleTicket(ctx->ticket);
  ASSERT_TRUE(WriteTicket(*ctx, 1));
  // Cut the file inside record 1's header: the lost tail reads as zero.
  CloseDataFile(*ctx, kTicketMasterFile);
  // 40 bytes keep everything through the drop-in stamp at 30 to 39. The drop-in operator at 40 is
  // the first field lost.
  WriteFile("OB02.MAS", SampleTicketBytes().substr(0, 40));
  OpenTicketMaster(*ctx);

  // A stale count that the read has to replace, here with 0 because the item lines are cut off.
  ctx->ticket.TicketPieces = 99;
  ReadTicket(*ctx, 1);
  EXPECT_EQ(ctx->ticket.CustomerCode, "SMITH     ");
  EXPECT_EQ(ctx->ticket.DropInStamp, "1222260930");
  EXPECT_EQ(ctx->ticket.DropInOperator, 0);
  EXPECT_TRUE(ctx->ticket.TicketTotal.IsZero());
  EXPECT_EQ(ctx->ticket.TicketPieces, 0);

  // Filled again so that any field the next read left alone would show.
  FillSampleTicket(ctx->ticket);
  ReadTicket(*ctx, 7);  // beyond the end of the file
  EXPECT_EQ(ctx->ticket.TicketStatus, 0);
  EXPECT_EQ(ctx->ticket.Location, std::string(6, ' '));
  EXPECT_EQ(ctx->ticket.ItemTable[1], (std::array<int, 7>{}));
  EXPECT_EQ(ctx->ticket.TicketPieces, 0);
}

TEST_F(TicketMaster, ARecordLongerThanTheFilesIsNeverWrittenCut) {
  // Opened past the length check, as a file of too short records would be.
  CloseDataFile(*ctx, kTicketMasterFile);
  // Records of 200 bytes cannot take the 256 of a ticket, so the write must fail as a whole and
  // leave the file empty.
  ASSERT_TRUE(OpenRandomFile(*ctx, kTicketMasterFile, "C:OB02.MAS", 200));
  FillSampleTicket(ctx->ticket);
  EXPECT_FALSE(WriteTicket(*ctx, 1));
  EXPECT_EQ(FileBytes("OB02.MAS"), "");
}

TEST(TicketRecord, IntegersOutsideInt16AreHeldAtTheLimit) {
  TicketRecord t;
  t.DropInOperator = 40000;
  t.CloseOperator = -40000;
  t.ItemTable[10][ItemPieces] = -1;
  std::string bytes;
  ASSERT_TRUE(EncodeTicket(t, bytes));
  // 40000 is held at 32767, which is 0x7FFF and is stored low byte first. -40000 becomes -32768,
  // or 0x8000.
  EXPECT_EQ(bytes.substr(40, 2), "\xFF\x7F");
  EXPECT_EQ(bytes.substr(64, 2), std::string("\x00\x80", 2));
  // Pieces of slot 10: nine slots of 16 bytes lie before it and the column is 12 bytes in, which
  // gives offset 252. -1 is in range and stays as it is.
  EXPECT_EQ(bytes.substr(96 + 9 * 16 + 12, 2), "\xFF\xFF");
  TicketRecord back = DecodeTicket(bytes);
  EXPECT_EQ(back.DropInOperator, 32767);
  EXPECT_EQ(back.CloseOperator, -32768);
  EXPECT_EQ(back.ItemTable[10][ItemPieces], -1);
}

TEST_F(TicketMaster, AnAmountBeyondDec4IsRefusedAndNothingIsWritten) {
  FillSampleTicket(ctx->ticket);
  ASSERT_TRUE(WriteTicket(*ctx, 1));
  // Changed so that a write which stored the header before meeting the bad price would show in the
  // file.
  ctx->ticket.TicketNumber = "9999";
  // As 0.1 x 10^71 this needs a power of 71, while the seven bits of a dec4 reach only 63.
  ctx->ticket.ItemPrice[3] = Decimal::FromParts(1, 70);
  EXPECT_FALSE(WriteTicket(*ctx, 1));
  EXPECT_EQ(FileBytes("OB02.MAS"), SampleTicketBytes());
  // A refused write must not leave the record's name logged for this station.
  EXPECT_FALSE(ctx->os.network->IsLogged(LockName(1)));
}

TEST_F(TicketMaster, WriteClearsItsLockNameAndWritesNothingWhileAnotherStationHoldsIt) {
  // Another station holds the record's lock past the wait: nothing is written.
  NetworkShell other(dir, 2);
  // Locking takes two steps: the name is logged, then the logged set is locked.
  ASSERT_EQ(other.LogRecord(LockName(3)), kShellSuccess);
  ASSERT_EQ(other.LockSet(0), kShellSuccess);
  FillSampleTicket(ctx->ticket);
  EXPECT_FALSE(WriteTicket(*ctx, 3));
  // Record 3 ends at byte 768, so a shorter file cannot hold it.
  EXPECT_LT(FileBytes("OB02.MAS").size(), 3u * 256);
  EXPECT_FALSE(ctx->os.network->IsLogged(LockName(3)));
  // Releases the lock, so the same write can now succeed.
  other.ClearSet();
  ASSERT_TRUE(WriteTicket(*ctx, 3));
  EXPECT_EQ(FileBytes("OB02.MAS").substr(512), SampleTicketBytes());

  // The protocol works on the name of the record written: one logged before is cleared.
  int status = 0;
  LogRecord(*ctx, status, kTicketMasterFile, 3);
  ASSERT_TRUE(ctx->os.network->IsLogged(LockName(3)));
  ASSERT_TRUE(WriteTicket(*ctx, 3));
  EXPECT_FALSE(ctx->os.network->IsLogged(LockName(3)));
  // And it left no lock behind: another station can take it at once.
  ASSERT_EQ(other.LogRecord(LockName(3)), kShellSuccess);
  EXPECT_EQ(other.LockSet(0), kShellSuccess);
}

// Key 1 is status, ticket number and department index (1 + 6 + 1), key 2 is status, customer code
// and number (1 + 10 + 6), key 3 is status and name key (1 + 10). Mode 0 joins all three with a
// backslash, modes 1 to 3 give one of them and mode 4 gives an empty key.
TEST(TicketKeys, EachModeBuildsItsKeyAndFitsTheFieldsInPlace) {
  struct Case {
    int mode;
    int status;
    const char* expected;
  } cases[] = {
      {0, 1, "1   1230\\1AB           123\\1SMITJO    "},
      {1, 1, "1   1230"},
      {2, 1, "1AB           123"},
      {3, 1, "1SMITJO    "},
      {1, 2, "2   1230"},
      {3, 3, "3SMITJO    "},
      {4, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.status));
    Context ctx;
    // Set anew for each case because the call rewrites its arguments.
    std::string code = "ab", number = "123", nameKey = "SMITJO";
    BuildTicketKeys(ctx, c.mode, c.status, code, number, nameKey, 0);
    EXPECT_EQ(ctx.ticket.TicketKey, c.expected);
    // The code is put in capitals and padded in every mode, even in mode 4, which builds no key.
    EXPECT_EQ(code, "AB        ");
    EXPECT_EQ(number, "   123");
    EXPECT_EQ(nameKey, "SMITJO    ");
  }
  // The three keys are 8, 17 and 11 characters: 38 with the two separators.
  Context ctx;
  std::string code = "ab", number = "123", nameKey = "SMITJO";
  BuildTicketKeys(ctx, 0, 1, code, number, nameKey, 0);
  EXPECT_EQ(ctx.ticket.TicketKey.size(), 38u);
  // Fitting again changes nothing, and the department index is the last character of key 1.
  BuildTicketKeys(ctx, 1, 1, code, number, nameKey, 9);
  EXPECT_EQ(ctx.ticket.TicketKey, "1   1239");
  EXPECT_EQ(code, "AB        ");
}

TEST_F(TicketMaster, KeysInsertedThroughTheIndexFindTheWrittenTicket) {
  // A "\" typed into a customer code stays inside key 2.
  FillSampleTicket(ctx->ticket);
  TicketState& t = ctx->ticket;
  // One backslash once compiled, so the code fills its 10 characters. In the joined keys the
  // separators stand at positions 8 and 26 and this one at 18, so splitting at the first
  // backslashes found would break keys 2 and 3.
  t.CustomerCode = "3426544A\\B";
  BuildTicketKeys(*ctx, 0, t.TicketStatus, t.CustomerCode, t.TicketNumber, t.NameKey, t.DepartmentIndex);
  KeyedCommand(*ctx, "I", kTicketMasterFile, t.TicketKey);
  ASSERT_EQ(ctx->index.IndexStatus, 0);
  // The index chooses the record number, and the ticket must be written to that record for its
  // keys to lead to it.
  int record = ctx->index.IndexRecord;
  ASSERT_GE(record, 1);
  ASSERT_TRUE(WriteTicket(*ctx, record));

  struct Search {
    const char* keyNumber;
    int mode;
  } searches[] = {{"1", 1}, {"2", 2}, {"3", 3}};
  for (const Search& s : searches) {
    SCOPED_TRACE(s.keyNumber);
    BuildTicketKeys(*ctx, s.mode, 1, t.CustomerCode, t.TicketNumber, t.NameKey, t.DepartmentIndex);
    // Must be set before the search, as it selects which of the three keys is compared.
    ctx->index.IndexKeyNumber = s.keyNumber;
    KeyedCommand(*ctx, "S", kTicketMasterFile, t.TicketKey);
    EXPECT_EQ(ctx->index.IndexStatus, 0);
    EXPECT_EQ(ctx->index.IndexRecord, record);
  }
  ClearTicket(*ctx);
  ReadTicket(*ctx, record);
  EXPECT_EQ(ctx->ticket.CustomerCode, "3426544A\\B");
  EXPECT_EQ(ctx->ticket.TicketNumber, "  1501");
}

TEST_F(TicketMaster, InsertTicketKeysAndWritesTheCurrentTicketOrLeavesNothingBehind) {
  // Gives the record found under key 1, or 0 when there is none. Record numbers start at 1, so 0
  // is unambiguous.
  auto searchKey1 = [&](const std::string& key) {
    ctx->index.IndexKeyNumber = "1";
    KeyedCommand(*ctx, "S", kTicketMasterFile, key);
    return ctx->index.IndexStatus == 0 ? ctx->index.IndexRecord : 0;
  };
  FillSampleTicket(ctx->ticket);
  ASSERT_TRUE(InsertTicket(*ctx));
  const int record = ctx->ticket.CurrentTicketRecord;
  ASSERT_GE(record, 1);
  // Status 1, number 1501 padded to 6 characters, then department index 3.
  EXPECT_EQ(searchKey1("1  15013"), record);
  EXPECT_EQ(FileBytes("OB02.MAS").substr(256 * (record - 1), 256), SampleTicketBytes());

  // An amount no record can hold: no keys, no bytes.
  ClearTicket(*ctx);
  FillSampleTicket(ctx->ticket);
  ctx->ticket.TicketNumber = "1502";
  ctx->ticket.ItemPrice[3] = Decimal::FromParts(1, 70);
  EXPECT_FALSE(InsertTicket(*ctx));
  EXPECT_EQ(searchKey1("1  15023"), 0);
  // A record that cannot be written takes its keys out of the index again.
  ClearTicket(*ctx);
  FillSampleTicket(ctx->ticket);
  ctx->ticket.TicketNumber = "1503";
  // Only the data file is closed. The index stays usable, so the keys can go in and must then be
  // taken out again.
  CloseDataFile(*ctx, kTicketMasterFile);
  EXPECT_FALSE(InsertTicket(*ctx));
  EXPECT_EQ(searchKey1("1  15033"), 0);
  // The file still ends with the first ticket, so neither failed insert added bytes.
  EXPECT_EQ(FileBytes("OB02.MAS").size(), 256u * record);
}

TEST(TicketRecord, ClearTicketEmptiesEveryField) {
  Context ctx;
  FillSampleTicket(ctx.ticket);
  // This and the next two values are not set by FillSampleTicket.
  ctx.ticket.TicketPieces = 3;
  ctx.ticket.CurrentTicketRecord = 12;
  ctx.ticket.TicketKey = "1   1230";
  ClearTicket(ctx);
  const TicketState& t = ctx.ticket;
  EXPECT_EQ(t.TicketStatus, 0);
  EXPECT_EQ(t.DepartmentIndex, 0);
  EXPECT_EQ(t.CloseOperator, 0);
  // Cleared texts are empty, unlike those of a blank record, which read as blanks.
  EXPECT_EQ(t.CustomerCode, "");
  EXPECT_EQ(t.Location, "");
  // The cleared rate is 0, not the 1 of a ticket without a discount. HasDiscount is then true, but
  // 0 comes off.
  EXPECT_TRUE(t.DiscountRate.IsZero());
  EXPECT_TRUE(t.PrepaidAmount.IsZero());
  EXPECT_EQ(t.ItemTable, TicketItemTable{});
  for (const Decimal& price : t.ItemPrice) EXPECT_TRUE(price.IsZero());
  EXPECT_EQ(t.TicketPieces, 0);
  EXPECT_EQ(t.CurrentTicketRecord, 0);
}

}  // namespace
}  // namespace tk
