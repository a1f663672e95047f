// Flow-test fixture of the customer transactions: a demo shop started as the counter does,
// with an empty customer master (and no house accounts) that each test fills with the
// customers it needs, written through the counter's own keys and record layout.
#pragma once
#include <string>

#include "data/account_tables.h"
#include "data/customer_record.h"
#include "data/index_layer.h"
#include "desk_shop.h"
#include "shell/start_up.h"

namespace tk {

class CustomerShop : public DeskShop {
 protected:
  // The counter started on the shop at a station, its customer master emptied.
  void Start(int connection = 1) {
    Open(connection);
    ASSERT_EQ(RunUntilEnd(StartUp).message, "returned");
    EmptyCustomerMaster();
  }

  // A customer written with its two keys (the code, the name key of its names).
  int AddCustomer(const CustomerRecord& customer) {
    std::string nameKey;
    MakeNameKey(customer.LastName, customer.FirstName, nameKey);
    KeyedCommand(*ctx, "I", kCustomerMasterFile, KeyList({customer.CustomerCode, nameKey}));
    EXPECT_EQ(ctx->index.IndexStatus, 0);
    const int record = ctx->index.IndexRecord;
    CustomerRecord saved = ctx->customer;
    ctx->customer = customer;
    EXPECT_TRUE(WriteCustomer(*ctx, record));
    ctx->customer = saved;
    return record;
  }

  // A cash customer with a code and names; the other fields as a new customer has them.
  CustomerRecord Customer(const std::string& code, const std::string& last, const std::string& first) {
    CustomerRecord saved = ctx->customer;
    ClearCustomer(*ctx);
    CustomerRecord c = ctx->customer;
    ctx->customer = saved;
    c.CustomerCode = code;
    c.LastName = last;
    c.FirstName = first;
    return c;
  }
  int AddCustomer(const std::string& code, const std::string& last, const std::string& first) {
    return AddCustomer(Customer(code, last, first));
  }

  // Makes the shop's "ObC3" files with one house account.
  void AddHouseAccount(const std::string& customerClass, const std::string& code, const std::string& name) {
    const std::string files = CrossReferenceName(*ctx);
    int record = 0, position = 0;
    IndexKit& kit = *ctx->os.kit;
    ASSERT_EQ(kit.Run("C\\" + files + ".Idx\\1\\3\\A\\ 6", record, position), 0);
    ASSERT_EQ(kit.Run("I\\6\\" + MakeCrossReferenceKey(customerClass, code, name), record, position), 0);
    ASSERT_EQ(kit.Run("K\\6", record, position), 0);
    WriteFile("ObC3.Mas", std::string(kCrossReferenceRecordLength, ' '));
  }

 private:
  // The demo shop's customer master replaced by an empty one, opened as at start-up; the
  // account cross-reference removed.
  void EmptyCustomerMaster() {
    for (const char* extension : {".Mas", ".Idx", ".Map"})
      std::filesystem::remove(ctx->os.files->HostPath(CrossReferenceName(*ctx) + extension));
    FileCommand(*ctx, "K", kCustomerMasterFile);
    CloseDataFile(*ctx, kCustomerMasterFile);
    ResolveFileParameters(*ctx, kCustomerMasterEntry);
    const std::string index = ctx->config.IndexPath;
    for (const std::string& path : {ctx->config.DataPath, index, ctx->config.MapPath})
      std::filesystem::remove(ctx->os.files->HostPath(path));
    int record = 0, position = 0;
    ASSERT_EQ(ctx->os.kit->Run("C\\" + index + "\\2\\3\\A\\ 1", record, position), 0);
    ASSERT_EQ(ctx->os.kit->Run("K\\ 1", record, position), 0);
    OpenCustomerMaster(*ctx);
    ASSERT_EQ(ctx->index.IndexStatus, 0);
  }
};

}  // namespace tk
