// Fuzz target of the shop's configuration files: the first byte picks one of them (the file
// parameter table, the stations file, the station number, the shop identity, the operators,
// the station settings, the key tables), the rest of the input takes its place in the demo
// shop, and a program's start loads them all. Each load either takes the file or ends the
// program with a message, as a damaged file must end it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "data/configuration.h"
#include "fuzz_shop.h"
#include "platform/program_end.h"
#include "shop_context.h"
#include "ui/field_input.h"

namespace {

constexpr const char* kFiles[] = {"Ob1.Mas", "Ob2.Mas", "Ob5.Mas", "ObB1.MAS", "OBOPER.MAS", "OBSTN.MAS", "OB3.MAS"};

// Runs one load; a load that ends the program says why.
void Load(const std::function<void()>& load) {
  try {
    load();
  } catch (const tk::ProgramEnd& end) {
    TK_FUZZ_CHECK(!end.message.empty(), "a configuration that cannot be used is named");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tk::fuzz::DemoShop shop;
  if (size == 0) return 0;
  shop.Restore();
  const std::string name = kFiles[data[0] % std::size(kFiles)];
  tk::fuzz::WriteWhole(shop.Path(name), std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  tk::ShopContext program;
  std::string error;
  if (!tk::OpenShop(program, shop.Dir(), error)) {
    TK_FUZZ_CHECK(!error.empty(), "a file parameter table that cannot be used is named");
    return 0;
  }
  tk::Context& ctx = program.ctx;
  for (int entry = 0; entry <= 21; ++entry) tk::ResolveFileParameters(ctx, entry);
  Load([&] { tk::LoadStationConfiguration(ctx); });
  Load([&] { tk::LoadShopIdentity(ctx); });
  Load([&] { tk::LoadOperatorsAndStationSettings(ctx); });
  Load([&] { tk::LoadTables(ctx, "OB3.MAS", 19); });
  for (int number = -1; number <= 41; ++number)
    TK_FUZZ_CHECK(tk::OperatorShortName(ctx, number).size() == 4, "an operator's short name is 4 wide");
  tk::ReceiptPrinterType(ctx);
  return 0;
}
