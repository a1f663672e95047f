// Account tables: credit limits, sales tax from the tax rate table, charge records and keys.
#include "data/account_tables.h"

#include "data/record_layer.h"
#include "data/configuration.h"
#include "data/customer_record.h"
#include "data/record_fields.h"
#include "platform/file_system.h"
#include "station/data_files.h"
#include "station/station.h"

namespace tk {

namespace {

// Values of a tax record holding the three rates.
constexpr int kTaxRateValues[] = {3, 6, 9};
// Value of a credit record holding the limit.
constexpr int kCreditLimitValue = 2;

// Reads one record of a table entry opened under fileNumber, then closes the file and
// releases this station's claim on it. A missing table has no values (and is not created).
RecordValues ReadTableRecord(RecordLayer& ctx, int fileNumber, int entry, int recordNumber) {
  ResolveFileParameters(ctx, entry);
  std::string path = ctx.config.DataPath;
  RecordValues values;
  if (ctx.os.files && ctx.os.files->Exists(path) && OpenRandomFile(ctx, fileNumber, path, ctx.config.RecordLength)) {
    values = ReadRecordValues(ctx, fileNumber, recordNumber);
    CloseDataFile(ctx, fileNumber);
    ReleaseFile(ctx, path);
  }
  return values;
}

// A code as the table routines read it: the whole number at the start of the text, 0 for none.
int CodeValue(const std::string& code) { return static_cast<int>(Decimal::ValueOf(code).ToInteger()); }

}  // namespace

void CreditLimit(RecordLayer& ctx, int fileNumber, const std::string& creditCode, Decimal& limit) {
  int code = CodeValue(creditCode);
  if (code == 0) {
    limit = Decimal::FromInteger(kUnlimitedCredit);
    return;
  }
  limit = ReadTableRecord(ctx, fileNumber, kCreditTableEntry, code).Number(kCreditLimitValue);
}

Decimal TaxOfRecord(const RecordValues& taxRecord, const Decimal& amount) {
  Decimal rate;
  for (int value : kTaxRateValues) rate += taxRecord.Number(value);
  return (amount * rate).Round(2);
}

int TaxRecordNumber(int departmentTaxCode, const std::string& customerTaxCode) {
  int customerCode = CodeValue(customerTaxCode);
  if (customerCode == kTaxExemptCode) return 0;
  if (customerCode > 0) return customerCode;
  if (departmentTaxCode >= 1 && departmentTaxCode <= 9) return departmentTaxCode;
  return 0;
}

RecordValues ReadTaxRecord(RecordLayer& ctx, int fileNumber, int recordNumber) {
  return ReadTableRecord(ctx, fileNumber, kTaxTableEntry, recordNumber);
}

void ComputeTax(RecordLayer& ctx, int fileNumber, int departmentTaxCode, const std::string& customerTaxCode,
                const Decimal& amount, Decimal& tax) {
  tax = Decimal();
  const int code = TaxRecordNumber(departmentTaxCode, customerTaxCode);
  if (code == 0) return;
  tax = TaxOfRecord(ReadTaxRecord(ctx, fileNumber, code), amount);
}

std::string CrossReferenceName(RecordLayer& ctx) {
  ResolveFileParameters(ctx, kCustomerMasterEntry);
  return ctx.config.DataPath.substr(0, 2) + "ObC3";
}

std::string MakeCrossReferenceKey(const std::string& customerClass, const std::string& accountCode,
                                  const std::string& accountName) {
  return FitText(customerClass, 2, Justify::kRight) + FitText(accountCode, 10, Justify::kLeft) +
         FitText(accountName, 10, Justify::kLeft);
}

void MakeChargeKey(const std::string& customerCode, const std::string& entryType, const std::string& reference,
                   std::string& key) {
  key = FitText(customerCode, 10, Justify::kLeft) + FitText(entryType, 1, Justify::kLeft) +
        FitText(reference, 9, Justify::kRight);
}

RecordValues ChargeValues(const ChargeRecord& c) {
  RecordValues v;
  v.AddText(c.StoreNumber);
  v.AddText(c.CustomerCode);
  v.AddText(c.NameKey);
  v.AddText(c.EntryType);
  v.AddText(c.Date);
  v.AddText(c.Spare);
  v.AddInteger(c.DepartmentIndex);
  v.AddText(c.Reference);
  v.AddInteger(c.OperatorNumber);
  v.AddInteger(c.Pieces);
  v.AddNumber(c.DiscountRate);
  v.AddNumber(c.SalesTax);
  v.AddNumber(c.Amount);
  v.AddNumber(c.LastAmount);
  return v;
}

ChargeRecord ChargeFromValues(const RecordValues& v) {
  ChargeRecord c;
  c.StoreNumber = v.Text(1);
  c.CustomerCode = v.Text(2);
  c.NameKey = v.Text(3);
  c.EntryType = v.Text(4);
  c.Date = v.Text(5);
  c.Spare = v.Text(6);
  c.DepartmentIndex = static_cast<int>(v.Integer(7));
  c.Reference = v.Text(8);
  c.OperatorNumber = static_cast<int>(v.Integer(9));
  c.Pieces = static_cast<int>(v.Integer(10));
  c.DiscountRate = v.Number(11);
  c.SalesTax = v.Number(12);
  c.Amount = v.Number(13);
  c.LastAmount = v.Number(14);
  return c;
}

}  // namespace tk
