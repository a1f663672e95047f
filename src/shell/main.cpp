// tkdesk: the counter program, run all day at every station.
#include "context/program_info.h"
#include "context/program_run.h"
#include "shell/main_cycle.h"
#include "shell/start_up.h"

int main(int argc, char** argv) {
  int status = 0;
  if (tk::HandleInfoArguments(argc, argv, "tkdesk", "the counter program (Daily Transactions)", status)) return status;
  return tk::RunProgram(
      "tkdesk",
      [](tk::Context& ctx) {
        tk::StartUp(ctx);
        tk::RunMainCycle(ctx);
      },
      tk::CloseFiles);
}
