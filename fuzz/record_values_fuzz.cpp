// Fuzz target of the record-value files (department, category, tax, credit and charges
// records): any record's bytes decoded, and the values decoded or made up encoded into a
// record and decoded back unchanged.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/record_values.h"
#include "fuzz_shop.h"

namespace {

// The values encoded into a record of the length (or the least that holds them) read back.
void RoundTrip(const tk::RecordValues& values, int recordLength) {
  std::string bytes, error;
  size_t needed = values.texts.empty() ? 0 : values.texts.size() - 1;
  for (const std::string& text : values.texts) {
    needed += 2 + text.size();
    for (char c : text) needed += c == '"';
  }
  const bool fits = recordLength >= 1 && needed <= static_cast<size_t>(recordLength);
  TK_FUZZ_CHECK(tk::EncodeRecordValues(values, recordLength, bytes, error) == fits, "values fit when they fit");
  if (!fits) {
    TK_FUZZ_CHECK(!error.empty() && bytes.empty(), "values that do not fit are refused");
    return;
  }
  TK_FUZZ_CHECK(bytes.size() == static_cast<size_t>(recordLength), "a record has its length");
  TK_FUZZ_CHECK(tk::DecodeRecordValues(bytes).texts == values.texts, "encoded values decode as themselves");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const tk::RecordValues decoded = tk::DecodeRecordValues(bytes);
  for (int n = 0; n <= static_cast<int>(decoded.texts.size()) + 1; ++n) {
    decoded.Number(n);
    decoded.Integer(n);
  }
  RoundTrip(decoded, static_cast<int>(size) + 2);

  FuzzedDataProvider provider(data, size);
  tk::RecordValues made;
  const int recordLength = provider.ConsumeIntegralInRange(0, 300);
  while (provider.remaining_bytes() > 0) made.AddText(provider.ConsumeRandomLengthString(30));
  RoundTrip(made, recordLength);
  return 0;
}
