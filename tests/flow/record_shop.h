// Test fixture of the record layers: a temporary shop with the program's seams over it and
// file parameter entries filled in directly instead of from "Ob1.Mas".
#pragma once
#include <string>

#include "data/configuration.h"
#include "flow/temp_shop.h"

namespace tk {

class RecordShop : public TempShop {
 protected:
  void SetUp() override {
    TempShop::SetUp();
    Open();
  }

  // File parameter entry on drive C (the shop directory) for data and index.
  void SetEntry(int entry, int recordLength, const std::string& name, int keys) {
    ctx->config.FileParameterTable[entry] = {"", "C", "C", "0", std::to_string(recordLength), name,
                                             std::to_string(keys)};
  }
  // Creates the empty index of a keyed entry through the kit and closes it again.
  void CreateIndex(int entry, int fileNumber, int keys) {
    ResolveFileParameters(*ctx, entry);
    int record = 0, position = 0;
    std::string number = " " + std::to_string(fileNumber);
    ASSERT_EQ(ctx->os.kit->Run("C\\" + ctx->config.IndexPath + "\\" + std::to_string(keys) + "\\3\\A\\" + number,
                               record, position),
              0);
    ASSERT_EQ(ctx->os.kit->Run("K\\" + number, record, position), 0);
  }
};

// Puts literal bytes at an offset of a record built by hand.
inline void Place(std::string& record, size_t offset, const std::string& bytes) {
  record.replace(offset, bytes.size(), bytes);
}

}  // namespace tk
