// Fuzz target of the pick-up and void journal's records: any 58 bytes decoded as a journal
// record, encoded again and decoding to the very same bytes; the header's next free record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/journal_record.h"
#include "fuzz_shop.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const tk::JournalRecord record = tk::DecodeJournalRecord(bytes);
  std::string once(tk::kJournalRecordLength, '\0');
  TK_FUZZ_CHECK(tk::EncodeJournalRecord(record, once), "a decoded journal record encodes");
  std::string twice(tk::kJournalRecordLength, '\0');
  TK_FUZZ_CHECK(tk::EncodeJournalRecord(tk::DecodeJournalRecord(once), twice), "an encoded record encodes again");
  TK_FUZZ_CHECK(once == twice, "decode after encode keeps every field of a journal record");
  const int next = tk::JournalNextFree(bytes);
  TK_FUZZ_CHECK(next >= tk::kFirstJournalTicket || next < 0 || next > 1, "a header's next free record is a ticket's");
  if (next >= tk::kFirstJournalTicket && next <= tk::kLastJournalTicket + 1)
    TK_FUZZ_CHECK(tk::JournalNextFree(tk::JournalHeaderBytes(next)) == next, "a header keeps its next free record");
  tk::CloseDateOf(bytes.substr(0, 10));
  return 0;
}
