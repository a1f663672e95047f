// Test fixture base: a temporary shop directory and a program context over the real seams
// (headless console, fixed clock, files, network shell, index kit), removed afterwards.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "context/program_context.h"
#include "platform/headless_console.h"
#include "platform/program_end.h"
#include "platform/seam_set.h"
#include "station/data_files.h"

namespace tk {

class TempShop : public ::testing::Test {
 protected:
  // A fresh directory each time (a table of cases may set up again for every row).
  void SetUp() override {
    if (!dir.empty()) TearDown();
    char pattern[] = "/tmp/tk-shop-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    if (ctx) CloseAllDataFiles(*ctx);
    ctx.reset();
    seams.reset();
    std::filesystem::remove_all(dir);
  }

  // Builds the context: station = connection number, clock "YYYY-MM-DD HH:MM".
  void Open(int connection = 1, const std::string& now = "2026-12-22 09:30") {
    ClockReading reading;
    ASSERT_TRUE(ParseClockText(now, reading));
    ctx.reset();
    auto headless = std::make_unique<HeadlessConsole>();
    console = headless.get();
    seams = MakeSeams(dir, std::move(headless), std::make_unique<FixedClock>(reading), connection);
    ctx = std::make_unique<Context>();
    AttachSeams(*ctx, *seams);
  }

  // Runs a part of the program until it ends (or the key script is used up).
  ProgramEnd RunUntilEnd(const std::function<void(Context&)>& body) {
    try {
      body(*ctx);
    } catch (const ProgramEnd& end) {
      return end;
    }
    return ProgramEnd{-1, "returned", "", ""};
  }

  void WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string FileBytes(const std::string& name) const {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool FileExists(const std::string& name) const { return std::filesystem::exists(dir + "/" + name); }
  void RemoveFile(const std::string& name) const { std::filesystem::remove(dir + "/" + name); }

  std::string dir;
  std::unique_ptr<SeamSet> seams;
  HeadlessConsole* console = nullptr;
  std::unique_ptr<Context> ctx;
};

}  // namespace tk
