// The drop-in's own values, held in the context for the length of one customer's drop-in.
#pragma once
#include <string>
#include <vector>

#include "values/money.h"

namespace tk {

// The drop-in's own values, kept for the length of one customer's drop-in.
struct DropInState {
  bool NewCustomer = true;           // until an existing customer is chosen or the new one written
  int TicketCount = 1;               // tickets the clerk asked for, 1-50
  int TicketsSaved = 0;              // tickets saved so far
  std::vector<std::string> DropInList;  // row i: record number of the i-th ticket saved (row 0 unused)
  int Department = 0;                // department of the ticket being written, 1-10
  bool RepeatFlag = false, PrepayFlag = false, PickUpFlag = false;
  Decimal DueOffsetHours;            // hours from today to the due date
  std::string DueHour = "18";        // "06" or "18"
  int DiscountLine = 0;              // item line that set DiscountRate, kept across item entries
  std::string VoidedText;            // "DROP IN n OF m VOIDED" until the hub has shown it
};

}  // namespace tk
