// The customer look-up's shared values: the customer in memory and the keys typed or chosen
// for it, held in the context for the transactions that look customers up.
#pragma once
#include <array>
#include <string>
#include <unordered_map>

namespace tk {

// Customers of one look-alike page.
constexpr int kLookAlikesPerPage = 10;

// A look-alike customer's record as read and its pick line after the line's digit.
struct LookAlikeLineMade {
  std::string bytes;
  std::string tail;
};

// One page of look-alikes: the customers' records and pick lines (1-count), and the line of
// the customer of exactRecord (0 none). Pages built over the same one make a customer's
// line again only when its record reads otherwise than when the line was made.
struct LookAlikePage {
  int count = 0;
  std::array<int, kLookAlikesPerPage + 1> records{};
  std::array<std::string, kLookAlikesPerPage + 1> lines;
  int exactLine = 0;
  std::unordered_map<int, LookAlikeLineMade> made;  // by record number; holds the page's customers
  std::string readBuffer;                           // a record read for the page
};

// The look-up's shared values.
struct CustomerLookUpState {
  int CurrentCustomerRecord = 0;  // record of the customer in memory; 0 none
  std::string PhoneKey;           // phone code typed or chosen; key 1 of a new customer
  std::string NameSearchKey;      // name key of a typed name; key 2 of a new customer
  std::string TypedName;          // the name typed at "LAST,FIRST NAME", upper case
  LookAlikePage Page;             // the look-alike page last built
};

}  // namespace tk
