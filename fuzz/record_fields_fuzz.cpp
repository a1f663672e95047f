// Fuzz target of the byte fields of the fixed records: texts fitted and put into a record
// and read back, int16 and dec4 fields put and read back, on records of any bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/record_fields.h"
#include "fuzz_shop.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  // The record may end before the field starts, or inside it: an empty record with offset 260 is a
  // valid case, so the reads and puts below must cope with any length.
  std::string record = provider.ConsumeRandomLengthString(300);
  const int offset = provider.ConsumeIntegralInRange(0, 260);
  const int width = provider.ConsumeIntegralInRange(0, 40);
  const tk::Justify how = provider.ConsumeBool() ? tk::Justify::kLeft : tk::Justify::kRight;
  const int number = provider.ConsumeIntegral<int>();
  const tk::Decimal amount = tk::Decimal::FromParts(provider.ConsumeIntegral<int64_t>(),
                                                    provider.ConsumeIntegralInRange(-80, 80));
  // Taken last because it uses up whatever input the draws above left.
  std::string text = provider.ConsumeRemainingBytesAsString();
  for (char& c : text)
    if (c == '\0') c = ' ';  // a stored zero byte reads as a blank

  const std::string before = record;
  // These results are dropped: the calls only have to return, whatever the bytes and even where
  // the field lies past the record's end.
  tk::GetText(record, offset, width);
  tk::GetInt16(record, offset);
  tk::GetDec4(record, offset);
  tk::IsPositiveNumber(text);

  const std::string fitted = tk::FitText(text, width, how);
  TK_FUZZ_CHECK(fitted.size() == static_cast<size_t>(width), "a fitted text has the width");
  tk::PutText(record, offset, width, text, how);
  TK_FUZZ_CHECK(tk::GetText(record, offset, width) == fitted, "a text put reads back fitted");
  // Compares only bytes that existed before the put: with offset 25, a 10-byte record is compared
  // over 10 bytes and a 100-byte one over 25.
  TK_FUZZ_CHECK(record.compare(0, std::min<size_t>(offset, before.size()), before, 0,
                               std::min<size_t>(offset, before.size())) == 0,
                "a text put leaves the bytes before it");

  // Overwrites the start of the text field at the same offset, so the text checks have to come
  // first.
  tk::PutInt16(record, offset, number);
  // For example, 40000 is expected back as 32767 and -40000 as -32768.
  const int held = number < -32768 ? -32768 : number > 32767 ? 32767 : number;
  TK_FUZZ_CHECK(tk::GetInt16(record, offset) == held, "an int16 reads back, held at its limits");

  const std::string beforeAmount = record;
  if (tk::PutDec4(record, offset, amount)) {
    // Rounding to six digits can make this differ from amount (1234567 reads back as 1234570), so
    // the value read, not amount, is what must survive a second put.
    const tk::Decimal back = tk::GetDec4(record, offset);
    TK_FUZZ_CHECK(tk::PutDec4(record, offset, back) && tk::GetDec4(record, offset) == back,
                  "a dec4 read back is put as itself");
  } else {
    TK_FUZZ_CHECK(record == beforeAmount, "an amount that does not fit leaves the record");
  }
  return 0;
}
