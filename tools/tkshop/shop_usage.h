// Usage text of the shop tool.
#pragma once

namespace tk {

// Prints the usage of tkshop.
void PrintShopUsage();

}  // namespace tk
