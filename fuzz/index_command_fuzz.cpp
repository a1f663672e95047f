// Fuzz target of the index kit's command texts: any command text run on an open index
// (reads and unknown commands: nothing that creates files or changes the index), and
// commands built as the index layer builds them from typed keys (each key quoted with
// QuoteKey, a record's keys joined by KeyList): whatever bytes a key holds, the command
// keeps its fields, so the record inserted under the keys is found by each of them, its
// key is replaced and the record deleted with them, and the index stays sound.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/index_layer.h"
#include "fuzz_shop.h"
#include "platform/file_system.h"
#include "platform/index_kit.h"

namespace {

constexpr int kFile = 2;
const std::string kFileText = "2";
// Keys of the records the index holds before any input; no input adds or leaves one.
const std::vector<std::vector<std::string>> kStanding = {
    {"1  1010", "1AB  1010", "1SMITH"}, {"1  1020", "1AB  1020", "1JONES"}, {"2  1005", "2AB  1005", "2SMITH"}};

struct Kit {
  std::string dir = tk::fuzz::ScratchFolder("index");
  tk::FileSystem files{dir, tk::HostSettings{}};
  tk::IndexKit kit{&files};

  Kit() {
    int record = 0, position = 0;
    TK_FUZZ_CHECK(kit.Run("C\\G:FUZZ.IDX\\3\\3\\A\\ 1", record, position) == 0, "the index is created");
    for (const auto& keys : kStanding)
      TK_FUZZ_CHECK(kit.Run("I\\1\\" + tk::KeyList(keys), record, position) == 0, "a standing record goes in");
    TK_FUZZ_CHECK(kit.Run("K\\1", record, position) == 0 && kit.Run("O\\G:FUZZ.IDX\\2", record, position) == 0,
                  "the index opens");
  }
  int Run(const std::string& command, int& record) {
    int position = 0;
    return kit.Run(command, record, position);
  }
};

bool Standing(const std::string& key) {
  for (const auto& keys : kStanding)
    for (const std::string& k : keys)
      if (k == key) return true;
  return false;
}

// A command that changes nothing on disk: a read ("S", "G", "A", "F", "N") or a command
// the kit refuses unread. The letter is its first field as the kit unquotes it.
bool ReadsOnly(const std::string& command) {
  const size_t end = command.find('\\');
  const std::string head = command.substr(0, end);
  if (head.find(tk::kIndexQuote) != std::string::npos) return false;
  if (head.size() != 1) return true;
  const char letter = static_cast<char>(head[0] >= 'a' && head[0] <= 'z' ? head[0] - 'a' + 'A' : head[0]);
  return std::string("CKOIBDRY").find(letter) == std::string::npos;
}

void TypedKeys(Kit& k, FuzzedDataProvider& provider) {
  std::vector<std::string> keys;
  for (int i = 0; i < 4; ++i) keys.push_back(provider.ConsumeRandomLengthString(tk::kIndexMaxKeyLength + 4));
  const std::string fresh = keys.back();
  keys.pop_back();
  bool tooLarge = false, standing = Standing(fresh);
  for (const std::string& key : keys) {
    tooLarge = tooLarge || key.size() > static_cast<size_t>(tk::kIndexMaxKeyLength);
    standing = standing || Standing(key);
  }
  int record = 0;
  const int inserted = k.Run("I\\" + kFileText + "\\" + tk::KeyList(keys), record);
  if (tooLarge) {
    TK_FUZZ_CHECK(inserted == tk::index_code::kKeyTooLarge, "a key too large is refused as such");
    return;
  }
  TK_FUZZ_CHECK(inserted == 0 && record > static_cast<int>(kStanding.size()), "an insert of typed keys goes in");
  for (int n = 1; n <= 3 && !standing; ++n) {
    int found = 0;
    const int code = k.Run("S\\" + std::to_string(n) + "\\" + kFileText + "\\" + tk::QuoteKey(keys[n - 1]), found);
    TK_FUZZ_CHECK(code == 0 && found == record, "a typed key finds its record");
  }
  int replaced = 0;
  const int code = k.Run("R\\2\\" + std::to_string(record) + "\\" + kFileText + "\\" + tk::QuoteKey(keys[1]) + "\\" +
                             tk::QuoteKey(fresh),
                         replaced);
  if (fresh.size() <= static_cast<size_t>(tk::kIndexMaxKeyLength)) {
    TK_FUZZ_CHECK(code == 0 && replaced == record, "a typed key is replaced by another");
    keys[1] = fresh;
    int found = 0;
    if (!standing)
      TK_FUZZ_CHECK(k.Run("S\\2\\" + kFileText + "\\" + tk::QuoteKey(fresh), found) == 0 && found == record,
                    "the new key finds the record");
  } else {
    TK_FUZZ_CHECK(code == tk::index_code::kKeyTooLarge, "a new key too large is refused as such");
  }
  int deleted = 0;
  TK_FUZZ_CHECK(k.Run("D\\" + std::to_string(record) + "\\Y\\" + kFileText + "\\" + tk::KeyList(keys), deleted) == 0,
                "the record is deleted with its typed keys");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Kit k;
  FuzzedDataProvider provider(data, size);
  const std::string command = provider.ConsumeRandomLengthString(200);
  if (ReadsOnly(command)) {
    int record = 0;
    k.Run(command, record);
  }
  TypedKeys(k, provider);
  TK_FUZZ_CHECK(k.kit.CheckIndex(kFile).empty(), "the index stays sound");
  return 0;
}
