// Fuzz target of the host settings file: any text parsed into keys and values, written
// back as "key = value" lines and parsed again unchanged, and the settings that choose the
// index journal and the drive map taken from it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_shop.h"
#include "platform/file_system.h"
#include "platform/host_settings.h"
#include "platform/index_kit.h"

namespace {

bool Trimmed(const std::string& text) { return text.empty() || (text.front() != ' ' && text.back() != ' '); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const tk::HostSettings settings = tk::ParseHostSettings(text);
  std::string written;
  for (const auto& [key, value] : settings.values) {
    TK_FUZZ_CHECK(!key.empty() && Trimmed(key) && Trimmed(value), "keys and values are trimmed");
    TK_FUZZ_CHECK(key.find_first_of("#=\n") == std::string::npos, "a key holds no # = or line end");
    TK_FUZZ_CHECK(value.find_first_of("#\n") == std::string::npos, "a value holds no # or line end");
    for (char c : key) TK_FUZZ_CHECK(!(c >= 'A' && c <= 'Z'), "keys are lower case");
    TK_FUZZ_CHECK(settings.Get(key, "\x01") == (value.empty() ? "\x01" : value), "a key gives its value, or the fallback when empty");
    written += key + " = " + value + "\n";
  }
  TK_FUZZ_CHECK(tk::ParseHostSettings(written).values == settings.values, "written settings read back the same");

  tk::IndexJournal journal;
  std::string problem;
  if (!tk::IndexJournalFromSettings(settings, journal, problem))
    TK_FUZZ_CHECK(!problem.empty(), "a journal setting refused says why");
  static const std::string shop = tk::fuzz::ScratchFolder("settings");
  tk::FileSystem files(shop, settings);
  for (const char* path : {"Ob1.Mas", "C:OB2.MAS", "F:DIR\\NAME.EXT", "Z:..\\X", ":", "Q:"})
    TK_FUZZ_CHECK(!files.HostPath(path).empty(), "every DOS path has a host path");
  return 0;
}
