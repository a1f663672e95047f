// Fuzz target of the CSV texts the shop tool imports: any text read record by record, each
// readable record written back as the exports write fields and read again unchanged, and
// the exports' FromCp437 undone by the import's ToCp437.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "csv_text.h"
#include "fuzz_shop.h"

namespace {

// A record as an export writes it, after the header line an export starts with.
std::string Written(const std::vector<std::string>& fields) {
  std::string text = "Header\r\n";
  for (size_t i = 0; i < fields.size(); ++i) text += (i ? "," : "") + tk::CsvField(fields[i]);
  return text + "\r\n";
}

void ReadAndWriteBack(const std::string& text) {
  tk::CsvReader reader(text);
  std::vector<std::string> fields;
  bool readable = true;
  std::string reason;
  size_t records = 0;
  while (reader.Next(fields, readable, reason)) {
    TK_FUZZ_CHECK(++records <= text.size(), "every record takes at least one byte");
    if (!readable) {
      TK_FUZZ_CHECK(!reason.empty(), "a record that does not read has a reason");
      continue;
    }
    TK_FUZZ_CHECK(!fields.empty(), "a readable record has a field");
    const std::string again = Written(fields);
    tk::CsvReader back(again);
    std::vector<std::string> header, fieldsBack;
    bool readableBack = false;
    TK_FUZZ_CHECK(back.Next(header, readableBack, reason) && readableBack, "the header reads");
    TK_FUZZ_CHECK(back.Next(fieldsBack, readableBack, reason) && readableBack, "a written record reads");
    TK_FUZZ_CHECK(fieldsBack == fields, "a written record reads back as its fields");
    TK_FUZZ_CHECK(!back.Next(fieldsBack, readableBack, reason), "a written record is one record");
  }
}

// Text the import takes comes back from the export's conversion as itself, and so does any
// stored CP437 text (code 0, shown as a blank, comes back as the blank).
void ConvertBothWays(const std::string& text) {
  std::string cp437, reason;
  if (tk::ToCp437(text, cp437, reason)) {
    std::string again;
    TK_FUZZ_CHECK(tk::ToCp437(tk::FromCp437(cp437), again, reason), "an imported text exports importably");
    TK_FUZZ_CHECK(again == cp437, "an imported text exports as itself");
  } else {
    TK_FUZZ_CHECK(!reason.empty(), "a refused text has a reason");
  }
  std::string stored = text, back;
  TK_FUZZ_CHECK(tk::ToCp437(tk::FromCp437(stored), back, reason), "any stored text exports importably");
  for (char& c : stored)
    if (c == '\0') c = ' ';
  TK_FUZZ_CHECK(back == stored, "any stored text exports as itself");
  const std::string quoted = tk::Quoted(text);
  TK_FUZZ_CHECK(quoted.size() <= text.size() + 5 && quoted.size() <= 2 + 40 + 3 + 2, "a quote is cut short");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ReadAndWriteBack(text);
  ConvertBothWays(text);
  return 0;
}
