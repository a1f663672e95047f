// The shop's customers as the shop tool writes them: the customer master opened for the
// tool, and a customer record added with the two keys the counter looks it up by.
#pragma once
#include <string>

#include "data/customer_record.h"

namespace tk {

struct Context;

// Opens the customer master's index and data file as file 1; false with a reason.
bool OpenCustomerFiles(Context& ctx, std::string& error);
// Closes them again.
void CloseCustomerFiles(Context& ctx);
// The customer master's keys of a customer: its code (key 1) and the name key of its
// names (key 2).
void CustomerKeys(const CustomerRecord& customer, std::string& codeKey, std::string& nameKey);
// Inserts a customer's keys into the open customer master and writes its record where the
// index put it; false with a reason (nothing is left behind).
bool AddCustomerRecord(Context& ctx, const CustomerRecord& customer, int& recordNumber, std::string& error);

}  // namespace tk
