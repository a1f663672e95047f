// Fuzz target of the sequential text files (the configuration files, operator and station
// settings): any text read value by value to its end, and values written by the writer
// read back as written (quotes and line ends inside a value become "'").
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_shop.h"
#include "platform/program_end.h"
#include "platform/sequential_file.h"

namespace {

void ReadToTheEnd(const std::string& text) {
  tk::SequentialReader in;
  in.OpenText(text, "fuzz");
  size_t values = 0;
  while (!in.AtEnd()) {
    const size_t left = in.BytesLeft();
    if (values % 2) in.ReadInteger();
    else in.ReadText();
    TK_FUZZ_CHECK(in.BytesLeft() < left, "every value read takes a byte");
    ++values;
  }
  bool ended = false;
  try {
    in.ReadText();
  } catch (const tk::ProgramEnd& end) {
    ended = end.message == "Input past end of file fuzz";
  }
  TK_FUZZ_CHECK(ended, "reading past the end ends the program with its message");
}

void WriteAndReadBack(FuzzedDataProvider& provider) {
  std::vector<std::vector<std::string>> lines(1);
  tk::SequentialWriter out;
  while (provider.remaining_bytes() > 0) {
    if (provider.ConsumeIntegralInRange(0, 5) == 0) {
      out.EndLine();
      lines.emplace_back();
      continue;
    }
    std::string value = provider.ConsumeRandomLengthString(40);
    // The DOS end-of-file mark ends a text file: no value can hold it.
    for (char& c : value)
      if (c == '\x1a') c = '.';
    out.Value(value);
    for (char& c : value)
      if (c == '"' || c == '\r' || c == '\n') c = '\'';
    lines.back().push_back(value);
  }
  tk::SequentialReader in;
  in.OpenText(out.Text(), "written");
  for (const auto& line : lines)
    for (const std::string& value : line) {
      TK_FUZZ_CHECK(!in.AtEnd(), "a written value is there to read");
      TK_FUZZ_CHECK(in.ReadText() == value, "a written value reads back as written");
    }
  TK_FUZZ_CHECK(in.AtEnd(), "nothing follows the written values");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadToTheEnd(std::string(reinterpret_cast<const char*>(data), size));
  FuzzedDataProvider provider(data, size);
  WriteAndReadBack(provider);
  const std::string text(reinterpret_cast<const char*>(data), size);
  const long value = tk::IntegerValueOf(text);
  TK_FUZZ_CHECK(tk::NumericPrefix(text).empty() ? value == 0 : true, "no number is 0");
  return 0;
}
