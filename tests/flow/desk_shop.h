// Flow-test fixture: a fresh demo shop in a temporary directory and a counter program
// context over it, with a headless console and a fixed clock.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "data/program_context.h"
#include "platform/headless_console.h"
#include "platform/program_end.h"
#include "platform/seam_set.h"
#include "shop_files.h"

namespace tk {

class DeskShop : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tkdesk-flow-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    std::string error;
    ASSERT_TRUE(WriteDemoConfiguration(dir, error)) << error;
  }
  void TearDown() override {
    seams.reset();
    std::filesystem::remove_all(dir);
  }

  // Builds the program's context: station = connection number, clock "YYYY-MM-DD HH:MM".
  void Open(int connection = 1, const std::string& now = "2026-12-22 09:30") {
    ClockReading reading;
    ASSERT_TRUE(ParseClockText(now, reading));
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

  void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(dir + "/" + name, std::ios::binary | std::ios::trunc) << text;
  }
  void RemoveFile(const std::string& name) { std::filesystem::remove(dir + "/" + name); }
  // Types a text and Enter.
  void Answer(const std::string& text) {
    console->Type(text);
    console->PushKeys({"13"});
  }

  std::string dir;
  std::unique_ptr<SeamSet> seams;
  HeadlessConsole* console = nullptr;
  std::unique_ptr<Context> ctx;
};

}  // namespace tk
