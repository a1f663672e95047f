// Fuzz target of the ticket record decoder: any 256 bytes decoded as a ticket, encoded
// again, and the encoded ticket decoding to the very same bytes (decode after encode keeps
// every field); the header decoder and the damaged-amount check on the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/ticket_record.h"
#include "fuzz_shop.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const tk::TicketRecord ticket = tk::DecodeTicket(bytes);
  tk::DamagedTicketAmount(bytes);
  tk::SumItemPieces(ticket);
  std::string once(tk::kTicketRecordLength, '\0');
  TK_FUZZ_CHECK(tk::EncodeTicket(ticket, once), "a decoded ticket encodes");
  std::string twice(tk::kTicketRecordLength, '\0');
  TK_FUZZ_CHECK(tk::EncodeTicket(tk::DecodeTicket(once), twice), "a ticket encoded once encodes again");
  TK_FUZZ_CHECK(once == twice, "decode after encode keeps every field of a ticket");

  const tk::TicketRecord header = tk::DecodeTicketHeader(bytes);
  tk::TicketRecord expected = ticket;
  expected.ItemTable = {};
  expected.ItemPrice = {};
  std::string headerBytes(tk::kTicketRecordLength, '\0'), expectedBytes(tk::kTicketRecordLength, '\0');
  TK_FUZZ_CHECK(tk::EncodeTicket(header, headerBytes) && tk::EncodeTicket(expected, expectedBytes),
                "headers encode");
  TK_FUZZ_CHECK(headerBytes == expectedBytes, "the header decoder reads the header as the full decoder does");
  return 0;
}
