// The price change file as a table the owner can read: one line per garment category that
// Adjust changed on tickets of earlier days, with the three running totals of the price
// difference, the pieces difference, the lines adjusted and the gross amount changed.
#pragma once
#include <string>

namespace tk {

// The table of a shop's price change file (entry 20 of "Ob1.Mas"); false with a reason
// when the shop's files cannot be read.
bool PriceChangeReport(const std::string& directory, std::string& text, std::string& error);

}  // namespace tk
