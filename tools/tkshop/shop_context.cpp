// The shop tool's context: seams over a shop directory and its file parameter table.
#include "shop_context.h"

#include <filesystem>

#include "data/configuration.h"
#include "platform/host_settings.h"
#include "platform/program_end.h"
#include "station/data_files.h"

namespace tk {

namespace {

// The tool is no station: its connection number is none of theirs.
constexpr int kNoConnection = 0;

}  // namespace

// Data files and the index kit are closed here while files and network, which the kit was built
// over, still exist, since members are destroyed only after this body. kit is null when OpenShop
// returned early on a bad journal setting.
ShopContext::~ShopContext() {
  CloseAllDataFiles(ctx);
  if (kit) kit->CloseAll();
}

bool OpenShop(ShopContext& shop, const std::string& directory, std::string& error) {
  std::error_code ignored;
  const std::string path = std::filesystem::absolute(directory, ignored).lexically_normal().string();
  shop.directory = path;
  shop.settings = LoadHostSettings(path);
  const HostSettings& settings = shop.settings;
  IndexKitOptions options;
  if (!IndexJournalFromSettings(settings, options.journal, error)) return false;
  shop.files = std::make_unique<FileSystem>(path, settings);
  shop.network = std::make_unique<NetworkShell>(path, kNoConnection);
  // The kit takes plain pointers to files and to the claims of network, so both are made first;
  // their place before kit in ShopContext destroys them after it.
  shop.kit = std::make_unique<IndexKit>(shop.files.get(), &shop.network->Claims(), options);
  Context& ctx = shop.ctx;
  ctx.os.console = &shop.console;
  ctx.os.clock = shop.clock.get();
  ctx.os.files = shop.files.get();
  ctx.os.network = shop.network.get();
  ctx.os.kit = shop.kit.get();
  if (!shop.files->Exists("Ob1.Mas")) {
    error = directory + " holds no shop (Ob1.Mas is missing)";
    return false;
  }
  try {
    LoadFileParameterTable(ctx);
  } catch (const ProgramEnd& end) {
    // The loader reports failure by throwing ProgramEnd; here it becomes an ordinary false with
    // its message.
    error = end.message;
    return false;
  }
  return true;
}

}  // namespace tk
