// The customer master record: its 248-byte layout, the current customer held in the
// program context, the name key shared with the ticket master, and the checks on typed
// names and phone codes.
#pragma once
#include <functional>
#include <string>

#include "values/money.h"

namespace tk {

struct RecordLayer;

// Entry of the file parameter table and file number of the customer master.
constexpr int kCustomerMasterEntry = 1;
constexpr int kCustomerMasterFile = 1;
// Bytes of the record the layout covers, and the bytes the counter writes (0-241); bytes
// 242-247, and any after them, are kept as they are on file.
constexpr int kCustomerRecordLength = 248;
constexpr int kCustomerWrittenLength = 242;
// Width of a name key.
constexpr int kNameKeyLength = 10;

// The fields of one customer record. Texts are read back trimmed, except FirstName (as
// stored) and CustomerCode (trimmed only when it is a phone code).
struct CustomerRecord {
  std::string CustomerState;    // one-letter state of the record
  std::string CustomerCode;     // phone code with initials, or the name key
  std::string LastName;
  std::string FirstName;        // first name and middle initial
  std::string AddressLine1;
  std::string AddressLine2;
  std::string City;
  std::string StateCode;
  std::string PostalCode;
  std::string Route;
  std::string CustomerType;     // "C" cash, "A" account
  std::string CustomerField12;
  std::string AccountGroup;     // compared with CustomerClass when charges are posted
  std::string Rep;
  std::string StoreNumber;
  std::string CustomerClass;
  std::string CustomerField17;
  std::string CustomerField18;
  std::string CustomerField19;
  std::string TaxCode;          // 0-9; "10" tax exempt
  std::string CreditCode;       // record of the credit limit table; 0 unlimited
  std::string Reference;
  std::string CustomerField23;
  std::string LastVisit;        // MMDDYY of the last pick-up
  std::string CustomerField25;
  Decimal CustomerAmount1;
  Decimal SalesToDate;          // prepayments and pick-up payments
  Decimal PiecesToDate;         // pieces picked up
  Decimal CustomerAmount4, CustomerAmount5, CustomerAmount6, CustomerAmount7;
  Decimal AccountBalance;
  Decimal AccountCharges;
  Decimal CustomerAmount10, CustomerAmount11, CustomerAmount12, CustomerAmount13, CustomerAmount14,
      CustomerAmount15;
};

// Resolves entry 1 and opens the customer master's index and data file as file 1.
void OpenCustomerMaster(RecordLayer& ctx);
// Reads a record of the customer master into the current customer (no lock is taken), as
// ReadRecord (a read that fails ends the program).
void ReadCustomer(RecordLayer& ctx, int recordNumber);
// Whether a record of the customer master holds a customer: the record whole on file, with
// a code. A key whose record does not (an add another station has keyed and not yet
// written, or one that stopped half way) names no customer. A read that fails ends the
// program, as ReadCustomer.
bool HoldsCustomer(RecordLayer& ctx, int recordNumber);
// Writes the current customer at a record number under the record update protocol, with
// (file 1, record 0) as the lock name. False when nothing was written.
bool WriteCustomer(RecordLayer& ctx, int recordNumber);
// Changes a customer's record as it is on file: read afresh under the record update
// protocol's lock (file 1, record 0), changed, written; the current customer becomes the
// record as written. Every change of a customer's figures goes through it, so that no
// station writes back a customer read before another station's change. False when nothing
// was written (the current customer is then unchanged).
bool UpdateCustomer(RecordLayer& ctx, int recordNumber, const std::function<void(CustomerRecord&)>& change);
// Sets the current customer to the defaults of a new customer, all amounts 0.
void ClearCustomer(RecordLayer& ctx);

// Puts a customer into bytes 0-241 of a record (the bytes after them are kept); false,
// with bytes unchanged, when an amount does not fit a dec4.
bool EncodeCustomer(const CustomerRecord& customer, std::string& bytes);
// The customer held in a record's bytes; missing bytes read as zero, zero bytes of a text as blanks.
CustomerRecord DecodeCustomer(const std::string& bytes);

// The 10-character name key: 7 characters of the last name and 3 of the first, upper case,
// cleaned by CleanKey.
void MakeNameKey(const std::string& lastName, const std::string& firstName, std::string& key);
// An accented letter of code page 437 turned into its plain letter (Ü and ü into U), then
// every character but A-Z, 1-9 and the blank into a blank.
void CleanKey(const std::string& text, std::string& result);
// Splits "LAST,FIRST": without a comma the whole text upper-cased and trimmed is the last name.
void SplitName(const std::string& text, std::string& lastName, std::string& firstName);
// The key to look a typed text up by: its first 10 characters when it starts with a phone
// number, otherwise the cleaned name key of "LAST,FIRST".
void MakeSearchKey(const std::string& text, std::string& key);
// Checks a typed name: mode 0 "LAST,FIRST", mode 1 a last name, mode 2 (and others) a first name.
void CheckName(int mode, const std::string& text, bool& bad);
// Trims the text in place; unless mode is 1, bad unless its first seven characters are a
// number from 1000000 to 9999999.
void CheckPhoneCode(int mode, std::string& text, bool& bad);

}  // namespace tk
