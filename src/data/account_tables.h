// The account tables behind charges: the tax rate table, the credit limit table and the
// customer charges record with its key. Their records hold values read back in order.
#pragma once
#include <string>

#include "data/record_values.h"
#include "values/money.h"

namespace tk {

struct RecordLayer;

// Entries of the file parameter table; the charges file is opened as file 5.
constexpr int kChargesEntry = 9;
constexpr int kChargesFile = 5;
constexpr int kTaxTableEntry = 14;
constexpr int kCreditTableEntry = 15;
// Limit of a customer without a credit code.
constexpr int kUnlimitedCredit = 999999;
// Customer tax code of a tax-exempt customer.
constexpr int kTaxExemptCode = 10;
// The account cross-reference: house accounts by customer class, in "ObC3.Mas" (records
// of 32 bytes, file number 6) with its index "ObC3.Idx" and map "ObC3.Map", on the drive
// of the customer master's data file. Its key: class (2, right-justified), account code
// (10) and account name (10).
constexpr int kCrossReferenceFile = 6;
constexpr int kCrossReferenceRecordLength = 32;
constexpr int kCrossReferenceKeyLength = 22;

// One charge to an account, in the order of its 14 record values.
struct ChargeRecord {
  std::string StoreNumber;   // configuration entry 4
  std::string CustomerCode;  // the account charged
  std::string NameKey;       // the account's name key
  std::string EntryType;     // "4" a ticket charge
  std::string Date;          // MMDDYY
  std::string Spare;         // left empty
  int DepartmentIndex = 0;
  std::string Reference;     // initials and ticket number
  int OperatorNumber = 0;
  int Pieces = 0;
  Decimal DiscountRate;
  Decimal SalesTax;
  Decimal Amount;
  Decimal LastAmount;
};

// The credit limit of a credit code: 999999 for code 0 (or not a number) without opening the
// table; otherwise value 2 of that record of entry 15, opened under fileNumber and released.
void CreditLimit(RecordLayer& ctx, int fileNumber, const std::string& creditCode, Decimal& limit);
// The sales tax of an amount: 0 for an exempt customer (tax code 10); the customer's tax
// code when above 0, else the department's when from 1 to 9, picks the record of entry 14
// (opened under fileNumber and released); no code gives 0.
void ComputeTax(RecordLayer& ctx, int fileNumber, int departmentTaxCode, const std::string& customerTaxCode,
                const Decimal& amount, Decimal& tax);
// The tax record ComputeTax picks for the codes; 0 when the amount bears no tax.
int TaxRecordNumber(int departmentTaxCode, const std::string& customerTaxCode);
// A record of entry 14, opened under fileNumber and released.
RecordValues ReadTaxRecord(RecordLayer& ctx, int fileNumber, int recordNumber);
// amount x (rate 1 + rate 2 + rate 3) of a tax record (values 3, 6 and 9), rounded to cents.
Decimal TaxOfRecord(const RecordValues& taxRecord, const Decimal& amount);

// The cross-reference files' names without their extension: the customer master's drive
// (the first two characters of DataPath of entry 1) and "ObC3".
std::string CrossReferenceName(RecordLayer& ctx);
// The cross-reference key of a house account.
std::string MakeCrossReferenceKey(const std::string& customerClass, const std::string& accountCode,
                                  const std::string& accountName);

// The charges file's key: customer code left in 10, entry type left in 1, reference right in 9.
void MakeChargeKey(const std::string& customerCode, const std::string& entryType, const std::string& reference,
                   std::string& key);
// The record values of a charge, and the charge of record values.
RecordValues ChargeValues(const ChargeRecord& charge);
ChargeRecord ChargeFromValues(const RecordValues& values);

}  // namespace tk
