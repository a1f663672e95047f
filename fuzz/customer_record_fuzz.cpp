// Fuzz target of the customer record decoder: any 248 bytes decoded as a customer, encoded
// again, and the encoded customer decoding to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/customer_record.h"
#include "fuzz_shop.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const tk::CustomerRecord customer = tk::DecodeCustomer(bytes);
  std::string once(tk::kCustomerRecordLength, '\0');
  TK_FUZZ_CHECK(tk::EncodeCustomer(customer, once), "a decoded customer encodes");
  std::string twice(tk::kCustomerRecordLength, '\0');
  TK_FUZZ_CHECK(tk::EncodeCustomer(tk::DecodeCustomer(once), twice), "a customer encoded once encodes again");
  TK_FUZZ_CHECK(once == twice, "decode after encode keeps every field of a customer");
  std::string key;
  tk::MakeNameKey(customer.LastName, customer.FirstName, key);
  TK_FUZZ_CHECK(key.size() == static_cast<size_t>(tk::kNameKeyLength), "a name key has its width");
  tk::MakeSearchKey(bytes.substr(0, 40), key);
  bool bad = false;
  tk::CheckName(static_cast<int>(size % 3), bytes.substr(0, 30), bad);
  std::string phone = bytes.substr(0, 12);
  tk::CheckPhoneCode(static_cast<int>(size % 2), phone, bad);
  return 0;
}
