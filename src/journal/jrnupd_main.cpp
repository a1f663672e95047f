// jrnupd: the journal update program, started from jrnprn; it always hands back to jrnprn.
#include "context/program_info.h"
#include "context/program_run.h"
#include "journal/journal_update.h"

int main(int argc, char** argv) {
  int status = 0;
  if (tk::HandleInfoArguments(argc, argv, "jrnupd", "the journal update program", status)) return status;
  return tk::RunProgram(
      "jrnupd",
      [](tk::Context& ctx) {
        tk::JournalUpdateStartUp(ctx);
        tk::RunJournalUpdate(ctx);
      },
      tk::CloseJournalUpdateFiles);
}
