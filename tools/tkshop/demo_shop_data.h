// The data files of a demo shop: the price book (departments with their ticket counters,
// garment categories and their names), the tax, credit and ticket message tables, and the
// keyed masters with their indexes: the demo customers and the demo tickets with the daily
// transactions they posted.
#pragma once
#include <string>

namespace tk {

// Writes the demo shop's data files into a directory that already holds its "Ob1.Mas";
// refuses (false, with a reason) when a keyed master's data file is already there.
bool WriteDemoShopData(const std::string& directory, std::string& error);

}  // namespace tk
