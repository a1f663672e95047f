// The journal update program (jrnupd): moves the picked-up and voided tickets closed on or
// before a cut-off date from the ticket master into the pick-up and void journal, and puts
// a ticket master rebuilt from the rest in place of the old one, as one step that a stop
// at any moment cannot leave half done. It always ends by handing over to jrnprn.
#pragma once
#include <string>

namespace tk {

struct Context;

// The start both journal programs share: the common start-up, the program file released,
// the key tables, an interrupted update finished or undone, the index journal mode checked.
void JournalProgramStartUp(Context& ctx, const std::string& programFile);
// That start for jrnupd.
void JournalUpdateStartUp(Context& ctx);
// From the first screen to the hand-over (ends by throwing the hand-over to JRNPRN).
void RunJournalUpdate(Context& ctx);
// Closes every file the update may have open.
void CloseJournalUpdateFiles(Context& ctx);

}  // namespace tk
