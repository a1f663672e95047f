// A program context over a shop directory for the shop tool: the files seam, the index kit
// and the shop's file parameter table, with an off-screen console. Its file claims are a
// station's, without a station number, so the tool can take files that no station has open.
#pragma once
#include <memory>
#include <string>

#include "context/program_context.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/headless_console.h"
#include "platform/host_settings.h"
#include "platform/index_kit.h"
#include "platform/network_shell.h"

namespace tk {

struct ShopContext {
  std::string directory;  // the shop directory, as an absolute path
  HostSettings settings;  // its host settings
  HeadlessConsole console;  // never shown; the shared routines may draw on it
  std::unique_ptr<Clock> clock = MakeClockFromEnvironment();  // TK_NOW fixes it, as at the counter
  std::unique_ptr<FileSystem> files;
  std::unique_ptr<NetworkShell> network;
  std::unique_ptr<IndexKit> kit;
  Context ctx;

  ShopContext() = default;
  ShopContext(const ShopContext&) = delete;
  ShopContext& operator=(const ShopContext&) = delete;
  ~ShopContext();
};

// Points a shop context at a directory and loads its "Ob1.Mas"; false with a reason when
// the directory holds no shop.
bool OpenShop(ShopContext& shop, const std::string& directory, std::string& error);

}  // namespace tk
