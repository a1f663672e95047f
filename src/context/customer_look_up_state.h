// The customer look-up's shared values: the customer in memory and the keys typed or chosen
// for it, held in the context for the transactions that look customers up.
#pragma once
#include <string>

namespace tk {

// The look-up's shared values.
struct CustomerLookUpState {
  int CurrentCustomerRecord = 0;  // record of the customer in memory; 0 none
  std::string PhoneKey;           // phone code typed or chosen; key 1 of a new customer
  std::string NameSearchKey;      // name key of a typed name; key 2 of a new customer
  std::string TypedName;          // the name typed at "LAST,FIRST NAME", upper case
};

}  // namespace tk
