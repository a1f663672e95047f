// Mark-in tags. Not part of this build yet: it returns at once, as a finished print returns.
#include "output/mark_in_tags.h"

namespace tk {

void PrintMarkInTags(Context&, int) {}

}  // namespace tk
