// Test helper: the demo shop's ticket master and daily transaction file replaced by empty
// ones (the demo tickets and their postings gone) and the shared ticket counter set, so a
// test starts from tickets it writes itself.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "context/program_context.h"
#include "data/configuration.h"
#include "data/departments.h"
#include "data/index_layer.h"
#include "data/record_values.h"
#include "data/ticket_record.h"
#include "data/transaction_record.h"
#include "platform/index_kit.h"
#include "station/data_files.h"

namespace tk {

// Replaces the files of a keyed entry by an empty data file and an empty index (keys keys),
// made under a file number.
inline void EmptyKeyedEntry(Context& ctx, int entry, int fileNumber, int keys) {
  ResolveFileParameters(ctx, entry);
  const std::string index = ctx.config.IndexPath;
  for (const std::string& path : {ctx.config.DataPath, index, ctx.config.MapPath})
    std::filesystem::remove(ctx.os.files->HostPath(path));
  std::ofstream(ctx.os.files->HostPath(ctx.config.DataPath), std::ios::binary);
  int record = 0, position = 0;
  const std::string number = " " + std::to_string(fileNumber);
  ASSERT_EQ(ctx.os.kit->Run("C\\" + QuoteKey(index) + "\\" + std::to_string(keys) + "\\3\\A\\" + number, record,
                            position),
            0);
  ASSERT_EQ(ctx.os.kit->Run("K\\" + number, record, position), 0);
}

// On a started counter: empty ticket master (open again) and transaction file, and the
// shared counter of record 20 at firstNumber.
inline void EmptyTicketFiles(Context& ctx, long firstNumber = 1001) {
  FileCommand(ctx, "K", kTicketMasterFile);
  CloseDataFile(ctx, kTicketMasterFile);
  EmptyKeyedEntry(ctx, kTicketMasterEntry, kTicketMasterFile, 3);
  OpenTicketMaster(ctx);
  ASSERT_EQ(ctx.index.IndexStatus, 0);
  EmptyKeyedEntry(ctx, kTransactionEntry, kTransactionFile, 1);
  RecordValues counter = ReadRecordValues(ctx, kDepartmentFile, kTicketCounterRecord);
  counter.SetText(department_value::kNextTicketNumber, Decimal::FromInteger(firstNumber).ToNumberText());
  std::string error;
  ASSERT_TRUE(WriteRecordValues(ctx, kDepartmentFile, kTicketCounterRecord, counter, error)) << error;
}

}  // namespace tk
