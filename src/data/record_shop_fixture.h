// Test fixture of the record layers: a temporary shop directory, the program's seams over it
// (headless console, fixed clock, files, network shell, index kit) and a context, with file
// parameter entries filled in directly instead of from "Ob1.Mas".
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "data/configuration.h"
#include "data/data_files.h"
#include "data/program_context.h"
#include "platform/headless_console.h"
#include "platform/seam_set.h"

namespace tk {

class RecordShop : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tk-records-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    ClockReading now;
    ASSERT_TRUE(ParseClockText("2026-12-22 09:30", now));
    seams = MakeSeams(dir, std::make_unique<HeadlessConsole>(), std::make_unique<FixedClock>(now), 1);
    ctx = std::make_unique<Context>();
    AttachSeams(*ctx, *seams);
  }
  void TearDown() override {
    CloseAllDataFiles(*ctx);
    ctx.reset();
    seams.reset();
    std::filesystem::remove_all(dir);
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
  std::string FileBytes(const std::string& name) const {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void WriteFileBytes(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
  }
  bool FileExists(const std::string& name) const { return std::filesystem::exists(dir + "/" + name); }

  std::string dir;
  std::unique_ptr<SeamSet> seams;
  std::unique_ptr<Context> ctx;
};

// Puts literal bytes at an offset of a record built by hand.
inline void Place(std::string& record, size_t offset, const std::string& bytes) {
  record.replace(offset, bytes.size(), bytes);
}

}  // namespace tk
