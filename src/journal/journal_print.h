// The pick-up and void journal program (jrnprn): its menu starts the journal update,
// prints the journal sorted by customer, date and ticket side by side, or initializes
// (empties) it, keeping the old journal as a dated backup. Leaving the menu hands over to
// the period-end menu program ENDMENU.
#pragma once
#include <string>

namespace tk {

struct Context;

// The program's start (JournalProgramStartUp for jrnprn).
void JournalPrintStartUp(Context& ctx);
// The menu, until it hands over to JRNUPD or ENDMENU.
void RunJournalPrint(Context& ctx);
// Step 2 and 3 of the menu: print the journal, initialize it.
void PrintJournalStep(Context& ctx);
void InitializeJournal(Context& ctx);
// Closes every file the program may have open.
void CloseJournalPrintFiles(Context& ctx);

// The name a journal is kept under when it is initialized: its file name with the date and
// time added ("OBJRNL.MAS" at 2026-12-22 09:30 gives "OBJRNL-20261222-0930.MAS"), and
// "-2", "-3" ... after the time when such a file is already there.
std::string JournalBackupName(Context& ctx, const std::string& journalDosPath);

// Printed lines of a page, headings included, before the next page begins.
constexpr int kJournalPageLines = 52;
// Width of the report: the customer, date and ticket columns side by side.
constexpr int kJournalReportWidth = 126;

}  // namespace tk
