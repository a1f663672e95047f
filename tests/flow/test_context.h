// Test context: a fresh temporary shop directory and a tk::Context wired to a headless
// console, a fixed clock (2026-12-22 09:30), the files seam and a network shell over it,
// with the key tables laid out as the shop's OB3.MAS has them.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "context/program_context.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/headless_console.h"
#include "platform/host_settings.h"
#include "platform/network_shell.h"
#include "platform/program_end.h"
#include "ui/standard_keys.h"

namespace tk {

// Key tables 1-11 as the shop's table file holds them.
inline KeyTables ShopKeyTables() { return StandardKeyTables(); }

// Runs body and gives back how the program ended; exitStatus -1 when body returned.
inline ProgramEnd RunUntilEnd(const std::function<void()>& body) {
  try {
    body();
  } catch (const ProgramEnd& end) {
    return end;
  }
  return ProgramEnd{-1, "returned", "", ""};
}

struct TestContext {
  std::string dir;
  HeadlessConsole console;
  FixedClock clock{ClockReading{2026, 12, 22, 9, 30, 0}};
  std::unique_ptr<FileSystem> files;
  std::unique_ptr<NetworkShell> network;
  Context ctx;

  // A shop in a new temporary directory; connection is the station's network number.
  explicit TestContext(int connection = 1, const HostSettings& settings = {}) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tk-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
    dir = pattern;
    files = std::make_unique<FileSystem>(dir, settings);
    network = std::make_unique<NetworkShell>(dir, connection);
    ctx.os.console = &console;
    ctx.os.clock = &clock;
    ctx.os.files = files.get();
    ctx.os.network = network.get();
    ctx.screen.keyTables = ShopKeyTables();
  }
  ~TestContext() {
    ctx.os.network = nullptr;
    network.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  TestContext(const TestContext&) = delete;
  TestContext& operator=(const TestContext&) = delete;

  // Host path of a file in the shop directory.
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  // Writes bytes to a file of the shop directory (created or replaced).
  void WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary | std::ios::trunc) << bytes;
  }
  // The bytes of a file of the shop directory ("" when it does not exist).
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // Sets the clock to another moment of the same kind.
  void SetClock(int year, int month, int day, int hour, int minute) {
    clock.Set(ClockReading{year, month, day, hour, minute, 0});
  }
};

}  // namespace tk
