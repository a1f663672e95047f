// jrnprn: the pick-up and void journal program; it starts jrnupd and hands over to ENDMENU.
#include "context/program_info.h"
#include "context/program_run.h"
#include "journal/journal_print.h"

int main(int argc, char** argv) {
  int status = 0;
  if (tk::HandleInfoArguments(argc, argv, "jrnprn", "the pick-up and void journal program", status)) return status;
  return tk::RunProgram(
      "jrnprn",
      [](tk::Context& ctx) {
        tk::JournalPrintStartUp(ctx);
        tk::RunJournalPrint(ctx);
      },
      tk::CloseJournalPrintFiles);
}
