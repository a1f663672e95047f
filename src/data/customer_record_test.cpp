// Tests of the customer master record: byte layout against a record made by hand, the
// carried bytes, the defaults of a new customer, name keys and the name and phone checks.
#include "data/customer_record.h"

#include <gtest/gtest.h>

#include "flow/record_shop.h"
#include "platform/network_shell.h"
#include "station/station.h"

namespace tk {
namespace {

// Checks the customer master's form on file and the rules for typed names and phone codes. The
// fixture's tests share ctx->customer: they fill it, write it through the record layer, then
// compare the bytes of OB01.MAS or read the record back. The remaining tests need no file and run
// tables of inputs with expected results. FillSampleCustomer and SampleCustomerBytes describe the
// same customer, one as fields and one as bytes, so a change to either must be made in both.
class CustomerMaster : public RecordShop {
 protected:
  // The base set-up comes first, then the table entry and the index, because OpenCustomerMaster
  // resolves the entry and opens the index along with the data file. The two asserts stop a test
  // here when either open failed, before it works on a missing file.
  void SetUp() override {
    RecordShop::SetUp();
    SetEntry(kCustomerMasterEntry, 256, "OB01.MAS", 2);
    CreateIndex(kCustomerMasterEntry, kCustomerMasterFile, 2);
    OpenCustomerMaster(*ctx);
    ASSERT_NE(DataFile(*ctx, kCustomerMasterFile), nullptr);
    ASSERT_EQ(ctx->index.IndexStatus, 0);
  }
  // Drops the first character of the record layer's lock name, since the tests pass names to the
  // network shell without it.
  std::string LockName(int record) { return RecordLockName(*ctx, kCustomerMasterFile, record).substr(1); }
};

// Amounts 4-7 and 10-14 are not assigned and keep whatever the record held. SampleCustomerBytes
// has them as zero, so the byte comparison needs a record whose amounts start at zero.
void FillSampleCustomer(CustomerRecord& c) {
  c.CustomerState = "O";
  c.CustomerCode = "3426544OKB";
  c.LastName = "O'NEIL";
  c.FirstName = "MARY K";
  c.AddressLine1 = "12 ELM STREET";
  c.AddressLine2 = "APT 4";
  c.City = "SPRINGFIELD";
  c.StateCode = "IL";
  c.PostalCode = "627011234";
  c.Route = "R7";
  c.CustomerType = "A";
  c.CustomerField12 = "1";
  c.AccountGroup = "HS";
  c.Rep = "12";
  c.StoreNumber = "1";
  c.CustomerClass = "NW";
  c.CustomerField17 = "P";
  c.CustomerField18 = "0";
  c.CustomerField19 = "5";
  c.TaxCode = "10";
  c.CreditCode = "3";
  c.Reference = "PO 5521";
  c.CustomerField23 = "ABC";
  c.LastVisit = "122226";
  c.CustomerField25 = "N";
  c.CustomerAmount1 = Decimal::FromInteger(1);
  c.SalesToDate = Decimal::FromParts(12550, -2);     // 125.5
  c.PiecesToDate = Decimal::FromInteger(42);
  c.AccountBalance = Decimal::FromParts(-3075, -2);  // -30.75
  c.AccountCharges = Decimal::FromParts(5, -1);      // 0.5
  c.CustomerAmount15 = Decimal::FromInteger(999999);
}

// The sample customer laid out by hand from the record table: bytes 0-241.
std::string SampleCustomerBytes() {
  // Starting from zero bytes leaves the amounts that are not placed below as four zero bytes,
  // which is how a zero amount is stored.
  std::string r(242, '\0');
  Place(r, 0, "O");
  Place(r, 1, "3426544OKB");
  // Texts are left-justified and filled with blanks to the field's width: 6 characters and 24
  // blanks take bytes 11-40, so the first name starts at 41.
  Place(r, 11, "O'NEIL" + std::string(24, ' '));
  Place(r, 41, "MARY K         ");
  Place(r, 56, "12 ELM STREET" + std::string(12, ' '));
  Place(r, 81, "APT 4" + std::string(15, ' '));
  Place(r, 101, "SPRINGFIELD    ");
  Place(r, 116, "IL");
  Place(r, 118, "627011234");
  Place(r, 127, "R7    ");
  Place(r, 133, "A ");
  Place(r, 135, " 1");  // right-justified from here to 153
  Place(r, 137, "HS");
  Place(r, 139, "12");
  Place(r, 141, " 1");
  Place(r, 143, "NW");
  Place(r, 145, "P");
  Place(r, 146, " 0");
  Place(r, 148, " 5");
  Place(r, 150, "10");
  Place(r, 152, " 3");
  Place(r, 154, "PO 5521        ");
  Place(r, 169, "ABC   ");
  Place(r, 175, "122226");
  Place(r, 181, "N");
  // An amount is an exponent byte followed by six packed digits read as a fraction. 43 12 55 00 is
  // 0.125500 times 10 to the third, or 125.5. The top bit of the first byte is the minus sign, so
  // C2 is 42 with a negative value.
  Place(r, 182, std::string("\x41\x10\x00\x00", 4));  // 1
  Place(r, 186, std::string("\x43\x12\x55\x00", 4));  // 125.5
  Place(r, 190, std::string("\x42\x42\x00\x00", 4));  // 42
  // 194-209: amounts 4-7 zero
  Place(r, 210, std::string("\xC2\x30\x75\x00", 4));  // -30.75
  Place(r, 214, std::string("\x40\x50\x00\x00", 4));  // 0.5
  // 218-237: amounts 10-14 zero
  Place(r, 238, std::string("\x46\x99\x99\x99", 4));  // 999999
  return r;
}

TEST_F(CustomerMaster, WriteGivesTheHandMadeBytesAndKeepsTheBytesItDoesNotOwn) {
  // Record 2 on file holds bytes 242-255 that the counter never writes.
  std::string onFile(512, 'Q');
  // The 14 bytes kept below fill 242-255 of a 256-byte record: the first six lie inside the
  // 248-byte layout but are not written, the other eight lie past it. Both kinds must survive a
  // write.
  const std::string carried = std::string("\x01\x02 ZZ\xFF", 6) + "tail-of-rec";
  Place(onFile, 256 + 242, carried.substr(0, 14));
  // The file is closed before its content is replaced and opened again afterwards, so that the
  // record layer works on the new 512 bytes.
  CloseDataFile(*ctx, kCustomerMasterFile);
  WriteFile("OB01.MAS", onFile);
  OpenCustomerMaster(*ctx);

  FillSampleCustomer(ctx->customer);
  ASSERT_TRUE(WriteCustomer(*ctx, 2));
  std::string file = FileBytes("OB01.MAS");
  ASSERT_EQ(file.size(), 512u);
  // Record n starts at (n - 1) * 256, so record 2 starts at 256 and the untouched record 1 before
  // it must still be all Q.
  EXPECT_EQ(file.substr(0, 256), std::string(256, 'Q'));
  EXPECT_EQ(file.substr(256, 242), SampleCustomerBytes());
  EXPECT_EQ(file.substr(256 + 242), carried.substr(0, 14));

  // Read, change a field, write back: everything else stays byte for byte.
  ReadCustomer(*ctx, 2);
  // The last visit is six characters at byte 175, so the expected file differs from the earlier
  // one in those bytes alone. Any field that did not survive decoding and encoding unchanged would
  // show up here.
  ctx->customer.LastVisit = "010227";
  ASSERT_TRUE(WriteCustomer(*ctx, 2));
  std::string expected = file;
  Place(expected, 256 + 175, "010227");
  EXPECT_EQ(FileBytes("OB01.MAS"), expected);
}

TEST_F(CustomerMaster, ReadTrimsTextsButTheFirstNameAndDecodesAmounts) {
  FillSampleCustomer(ctx->customer);
  ASSERT_TRUE(WriteCustomer(*ctx, 1));
  // Clearing in between makes sure the values checked below come from the file and are not left
  // over from the fill.
  ClearCustomer(*ctx);
  ReadCustomer(*ctx, 1);
  const CustomerRecord& c = ctx->customer;
  EXPECT_EQ(c.CustomerCode, "3426544OKB");
  EXPECT_EQ(c.LastName, "O'NEIL");
  EXPECT_EQ(c.FirstName, "MARY K         ");
  EXPECT_EQ(c.AddressLine1, "12 ELM STREET");
  EXPECT_EQ(c.CustomerType, "A");
  EXPECT_EQ(c.StoreNumber, "1");
  EXPECT_EQ(c.CreditCode, "3");
  EXPECT_EQ(c.TaxCode, "10");
  EXPECT_EQ(c.CustomerField19, "5");
  EXPECT_EQ(c.Reference, "PO 5521");
  EXPECT_EQ(c.CustomerField23, "ABC");
  // Written as 12550 with two decimals and expected as 1255 with one: the trailing zero makes no
  // difference to the comparison.
  EXPECT_EQ(c.SalesToDate, Decimal::FromParts(1255, -1));
  EXPECT_EQ(c.AccountBalance, Decimal::FromParts(-3075, -2));
  EXPECT_EQ(c.AccountCharges, Decimal::FromParts(5, -1));
  EXPECT_EQ(c.CustomerAmount15, Decimal::FromInteger(999999));
  EXPECT_TRUE(c.CustomerAmount7.IsZero());
}

// The rule for trimming on reading is looser than CheckPhoneCode: 342654 has six digits and
// 0004441234 starts below 1000000, yet both come back trimmed. SMITH and 0000000X keep their
// blanks up to ten characters, as a name key does, so that they still match the key's full width.
TEST(CustomerRecord, CodeIsTrimmedOnlyWhenItIsAPhoneCode) {
  struct Case {
    const char* written;
    const char* read;
  } cases[] = {{"3426544OKB", "3426544OKB"}, {"342654", "342654"}, {"0004441234", "0004441234"},
               {"SMITH", "SMITH     "},       {"SMITH  JO", "SMITH  JO "}, {"0000000X", "0000000X  "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    CustomerRecord customer;
    customer.CustomerCode = c.written;
    std::string bytes;
    ASSERT_TRUE(EncodeCustomer(customer, bytes));
    EXPECT_EQ(DecodeCustomer(bytes).CustomerCode, c.read);
  }
}

TEST(CustomerRecord, ShortAndGarbageRecordsReadAsBlanksAndZeros) {
  std::string garbage = SampleCustomerBytes();
  // One damaged amount reads as zero without spoiling the other fields of the record.
  Place(garbage, 210, std::string("\x42\xA0\x00\x00", 4));  // a nibble above 9: no dec4
  CustomerRecord g = DecodeCustomer(garbage);
  EXPECT_TRUE(g.AccountBalance.IsZero());
  EXPECT_EQ(g.LastName, "O'NEIL");

  // The cut at 45 falls inside the first name, which covers bytes 41-55: MARY is left and the 11
  // missing bytes read as blanks. Fields wholly past the cut come back empty or zero.
  CustomerRecord cut = DecodeCustomer(SampleCustomerBytes().substr(0, 45));
  EXPECT_EQ(cut.CustomerCode, "3426544OKB");
  EXPECT_EQ(cut.LastName, "O'NEIL");
  EXPECT_EQ(cut.FirstName, "MARY" + std::string(11, ' '));
  EXPECT_EQ(cut.City, "");
  EXPECT_TRUE(cut.AccountCharges.IsZero());

  // Zero bytes read as blanks, and a blank code is no phone code, so it stays ten blanks while the
  // tax code is trimmed to nothing.
  CustomerRecord blank = DecodeCustomer(std::string(248, '\0'));
  EXPECT_EQ(blank.CustomerCode, std::string(10, ' '));
  EXPECT_EQ(blank.TaxCode, "");
  EXPECT_TRUE(blank.CustomerAmount15.IsZero());
}

TEST_F(CustomerMaster, WriteLocksTheWholeFileNameAndClearsIt) {
  // The name of record 0 is cleared after the write (one logged before it is gone);
  // the record's own name is never logged.
  int status = 0;
  LogRecord(*ctx, status, kCustomerMasterFile, 0);
  ASSERT_TRUE(ctx->os.network->IsLogged(LockName(0)));
  FillSampleCustomer(ctx->customer);
  ASSERT_TRUE(WriteCustomer(*ctx, 5));
  EXPECT_FALSE(ctx->os.network->IsLogged(LockName(0)));
  EXPECT_FALSE(ctx->os.network->IsLogged(LockName(5)));

  // Another station holding the whole-file name past the wait: nothing is written.
  NetworkShell other(dir, 2);
  // Logging enters the name in the other station's set and LockSet then locks that set, so both
  // calls are needed before station 2 holds the name.
  ASSERT_EQ(other.LogRecord(LockName(0)), kShellSuccess);
  ASSERT_EQ(other.LockSet(0), kShellSuccess);
  const std::string before = FileBytes("OB01.MAS");
  ctx->customer.LastName = "SMITH";
  EXPECT_FALSE(WriteCustomer(*ctx, 5));
  EXPECT_EQ(FileBytes("OB01.MAS"), before);
  // A refused write must also take its own name out of the set again, or this station would carry
  // it into its next lock.
  EXPECT_FALSE(ctx->os.network->IsLogged(LockName(0)));
  other.ClearSet();
  ASSERT_TRUE(WriteCustomer(*ctx, 5));
  // Record 5 starts at 4 * 256 = 1024 and the last name at byte 11 of it. The sixth character is
  // compared too, because the blank must have replaced the L of O'NEIL.
  EXPECT_EQ(FileBytes("OB01.MAS").substr(4 * 256 + 11, 6), "SMITH ");
}

TEST_F(CustomerMaster, ClearCustomerSetsTheDefaultsOfANewCustomer) {
  // The store number of a new customer is taken from this entry of the configuration table.
  ctx->config.ConfigurationTable[4] = "7";
  struct Case {
    const char* today;
    const char* rep;
  } cases[] = {{"03/15/26", "03"}, {"", "12"}};  // without today's text the clock's month
  for (const Case& c : cases) {
    SCOPED_TRACE(c.today);
    ctx->shell.TodayText = c.today;
    // The sample is filled in again for each case, so a field that ClearCustomer forgot would
    // still show its sample value.
    FillSampleCustomer(ctx->customer);
    ClearCustomer(*ctx);
    const CustomerRecord& n = ctx->customer;
    EXPECT_EQ(n.Rep, c.rep);
    EXPECT_EQ(n.StoreNumber, "7");
    EXPECT_EQ(n.CustomerState, "O");
    EXPECT_EQ(n.CustomerCode, "X");
    EXPECT_EQ(n.LastName, "X");
    EXPECT_EQ(n.FirstName, "");
    EXPECT_EQ(n.CustomerType, "C");
    EXPECT_EQ(n.CustomerField12, "1");
    EXPECT_EQ(n.AccountGroup, "");
    EXPECT_EQ(n.CustomerClass, "NW");
    EXPECT_EQ(n.CustomerField17, "P");
    EXPECT_EQ(n.CustomerField18, "0");
    EXPECT_EQ(n.CustomerField19, "0");
    EXPECT_EQ(n.TaxCode, "0");
    EXPECT_EQ(n.CreditCode, "0");
    EXPECT_EQ(n.Reference, "");
    EXPECT_EQ(n.LastVisit, "");
    EXPECT_EQ(n.CustomerField25, "N");
    EXPECT_TRUE(n.SalesToDate.IsZero());
    EXPECT_TRUE(n.AccountBalance.IsZero());
    EXPECT_TRUE(n.CustomerAmount15.IsZero());
  }
}

// The last name is cut to 7 characters and the first to 3, each filled with blanks when shorter.
// SMITH-JONES gives SMITH-J, cleaned to SMITH J, and A with two blanks follows. Cleaning replaces
// one character by one, so the first name's part stays at position 7.
TEST(NameKey, MakeNameKeyTakesSevenAndThreeAndBlanksOtherCharacters) {
  struct Case {
    const char* last;
    const char* first;
    const char* key;
  } cases[] = {
      {"O'NEIL", "MARY", "O NEIL MAR"},
      {"SMITH-JONES", "A", "SMITH JA  "},
      {"smith", "john", "SMITH  JOH"},
      {"O0NEAL", "ANN", "O NEAL ANN"},  // the digit 0 is blanked too
      {"NGUYEN9", "B2", "NGUYEN9B2 "},
      {"LEE", "", "LEE       "},
      {"M\x9A" "LLER", "X", "MULLER X  "},  // an accented letter keyed by its plain letter
      {"m\x81ller", "j\x81rgen", "MULLER JUR"},  // ü upper-cased to Ü first
      {"\x99ZT\x9ARK", "\x83" "DAM", "OZTURK ADA"},  // â has no capital: keyed as A all the same
      {"STRA\xE1" "E", "\xA5" "INA", "STRASE NIN"},
      {"PI\x9C" "X", "", "PI X      "},  // £ is no letter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.last) + "," + c.first);
    std::string key;
    MakeNameKey(c.last, c.first, key);
    EXPECT_EQ(key, c.key);
  }
}

// CleanKey does not raise plain letters: abc becomes three blanks, so a caller must upper-case the
// text first. Accented small letters do come out as capitals.
TEST(NameKey, CleanKeyBlanksAllButLettersDigitsOneToNineAndBlanks) {
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {{"SMITH  JOH", "SMITH  JOH"}, {"A1B9 Z", "A1B9 Z"}, {"O'NEIL,M0", "O NEIL M "}, {"abc", "   "},
               {"", ""}, {"\x80" "A\x87\x9A\x81\xFA", "CACUU "}};  // Ç ç Ü ü as C and U, · blanked
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting from other text shows that the result is replaced, even when the input is empty.
    std::string result = "previous";
    CleanKey(c.text, result);
    EXPECT_EQ(result, c.result);
  }
}

// With a comma the case is kept; the blank before the comma goes, while the one after it stays
// with the first name. Later commas belong to the first name.
TEST(NameKey, SplitNameSeparatesAtTheFirstComma) {
  struct Case {
    const char* text;
    const char* last;
    const char* first;
  } cases[] = {{"  smith  ", "SMITH", ""},
               {"Smith , John K", "Smith", " John K"},
               {"A,B,C", "A", "B,C"},
               {",MARY", "", "MARY"},
               {"", "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string last = "x", first = "y";
    SplitName(c.text, last, first);
    EXPECT_EQ(last, c.last);
    EXPECT_EQ(first, c.first);
  }
}

// Leading blanks are dropped before the cut to ten characters, and a short number such as 342 is
// kept without filling. 0000000 does not count as a phone number: it goes through the name key,
// where each 0 is blanked.
TEST(NameKey, SearchKeyIsAPhoneCodeOrACleanedNameKey) {
  struct Case {
    const char* typed;
    const char* key;
  } cases[] = {
      {"3426544okb", "3426544OKB"},  {" 3426544OKB EXTRA", "3426544OKB"}, {"342", "342"},
      {"smith,john", "SMITH  JOH"},  {"O'NEIL,MARY", "O NEIL MAR"},      {"SMITH-JONES,A", "SMITH JA  "},
      {"BROWN", "BROWN     "},      {"0000000", "          "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string key;
    MakeSearchKey(c.typed, key);
    EXPECT_EQ(key, c.key);
  }
}

// The two halves have different rules: a digit from 1 to 9 is accepted in a first name and refused
// in a last name. An empty first name passes, an empty last name does not.
TEST(NameCheck, NamesAreRefusedAsTheRulesSay) {
  struct Case {
    int mode;
    const char* text;
    bool bad;
  } cases[] = {
      {0, "", true},
      {0, "SMITH,ANN2", false},        // a digit in the first name is accepted
      {0, "12345,ANN", true},           // a last name that is a number
      {1, "12345", true},
      {0, "SM1TH,ANN", true},           // a last name holding a digit
      {0, "O'NEIL,MARY", false},
      {0, "SMITH-JONES,A", false},
      {0, "SMITH", false},
      {0, "SMITH,JOHN K.", false},
      {0, "smith,ann", false},          // compared upper-cased
      {0, "SMITH,ANN0", true},          // 0 is not among the allowed digits
      {0, "SMITH!,ANN", true},
      {0, " ,ANN", true},               // empty last name
      {1, " SMITH", true},              // starts with a blank
      {1, "'NEIL", true},               // cleaned it starts with a blank
      {1, "", true},
      {2, "ANN2", false},
      {2, "", false},
      {2, "ANN#", true},
      {0, "M\x9A" "LLER,J\x81RGEN", false},  // accented letters of the code page
      {1, "\x99ZT\x9ARK", false},             // cleaned it starts with O
      {0, "NU\xA4" "EZ,JOS\x82", false},
      {0, "M\x9CLLER,ANN", true},             // £ is no letter
      {2, "J\xE3N", true},                    // nor is π
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + c.text);
    // Starting from the opposite of the expected answer makes the case fail if CheckName leaves
    // bad unset.
    bool bad = !c.bad;
    CheckName(c.mode, c.text, bad);
    EXPECT_EQ(bad, c.bad);
  }
}

// The value counts as well as the number of digits: 0426544 has seven digits but is below 1000000.
// In 34265 44 the blank falls within the first seven characters, so they form no number.
TEST(PhoneCheck, PhoneCodesNeedSevenDigitsFrom1000000) {
  struct Case {
    int mode;
    const char* text;
    const char* trimmed;
    bool bad;
  } cases[] = {
      {0, "342654", "342654", true},  // six digits
      {0, "3426544OKB", "3426544OKB", false},
      {0, "  3426544  ", "3426544", false},
      {0, "1000000", "1000000", false},
      {0, "9999999XYZ", "9999999XYZ", false},
      {0, "0426544", "0426544", true},
      {0, "342654A", "342654A", true},
      {0, "34265 44", "34265 44", true},
      {0, "", "", true},
      {0, "   ", "", true},
      {1, "  anything  ", "anything", false},  // mode 1 only trims
      {1, "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " [" + c.text + "]");
    // A copy is needed because CheckPhoneCode trims its argument in place, and it does so for
    // refused texts too.
    std::string text = c.text;
    bool bad = !c.bad;
    CheckPhoneCode(c.mode, text, bad);
    EXPECT_EQ(bad, c.bad);
    EXPECT_EQ(text, c.trimmed);
  }
}

}  // namespace
}  // namespace tk
