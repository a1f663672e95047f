// Customers written by the shop tool, through the index kit and the record layout the
// counter uses. The kit is driven directly: the tool has no screen to show its codes on.
#include "customer_book.h"

#include "data/configuration.h"
#include "data/data_files.h"
#include "data/index_layer.h"
#include "data/program_context.h"
#include "platform/index_kit.h"

namespace tk {

namespace {

const std::string kFile = std::to_string(kCustomerMasterFile);

int RunKit(Context& ctx, const std::string& command, int& recordNumber) {
  int position = 0;
  recordNumber = 0;
  return ctx.os.kit->Run(command, recordNumber, position);
}

}  // namespace

bool OpenCustomerFiles(Context& ctx, std::string& error) {
  ResolveFileParameters(ctx, kCustomerMasterEntry);
  int record = 0;
  const int code = RunKit(ctx, "O\\" + QuoteKey(ctx.config.IndexPath) + "\\" + kFile, record);
  if (code != 0) {
    error = "cannot open the customer index " + ctx.config.IndexPath + " (index kit code " + std::to_string(code) + ")";
    return false;
  }
  if (ctx.config.RecordLength < kCustomerRecordLength ||
      !OpenRandomFile(ctx, kCustomerMasterFile, ctx.config.DataPath, ctx.config.RecordLength)) {
    RunKit(ctx, "K\\" + kFile, record);
    error = "cannot open the customer master " + ctx.config.DataPath;
    return false;
  }
  return true;
}

void CloseCustomerFiles(Context& ctx) {
  int record = 0;
  CloseDataFile(ctx, kCustomerMasterFile);
  RunKit(ctx, "K\\" + kFile, record);
}

void CustomerKeys(const CustomerRecord& customer, std::string& codeKey, std::string& nameKey) {
  codeKey = customer.CustomerCode;
  MakeNameKey(customer.LastName, customer.FirstName, nameKey);
}

bool AddCustomerRecord(Context& ctx, const CustomerRecord& customer, int& recordNumber, std::string& error) {
  std::string codeKey, nameKey;
  CustomerKeys(customer, codeKey, nameKey);
  const std::string keys = KeyList({codeKey, nameKey});
  const int code = RunKit(ctx, "I\\" + kFile + "\\" + keys, recordNumber);
  if (code != 0) {
    error = "customer " + customer.CustomerCode + ": the index refused its keys (index kit code " +
            std::to_string(code) + ")";
    return false;
  }
  std::string bytes = ReadRecord(ctx, kCustomerMasterFile, recordNumber);
  if (EncodeCustomer(customer, bytes) && WriteRecord(ctx, kCustomerMasterFile, recordNumber, bytes)) return true;
  int ignored = 0;
  RunKit(ctx, "D\\" + std::to_string(recordNumber) + "\\Y\\" + kFile + "\\" + keys, ignored);
  error = "customer " + customer.CustomerCode + ": its record could not be written";
  return false;
}

}  // namespace tk
