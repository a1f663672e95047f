// Start-up of the counter program, step by step, and the closing of its files.
#include "shell/start_up.h"

#include "context/program_context.h"
#include "context/program_start.h"
#include "data/configuration.h"
#include "data/customer_record.h"
#include "data/departments.h"
#include "data/index_layer.h"
#include "data/intent_log.h"
#include "data/journal_update_log.h"
#include "data/ticket_record.h"
#include "station/station.h"
#include "text/text_justify.h"
#include "ui/field_input.h"

namespace tk {

void StartUp(Context& ctx) {
  // 1-7. Echo, the date check, screen constants, configuration, station and printer.
  CommonStartUp(ctx);
  // 8. The program file itself may still be claimed.
  ReleaseFile(ctx, "TKDESK.Exe");
  // 9. The time clock is offered when both of its programs are here.
  ctx.shell.ClockAvailable = ctx.os.files->Exists("RTCLOCK.EXE") && ctx.os.files->Exists("RTC.EXE");
  // 10. Key tables.
  LoadTables(ctx, "OB3.MAS", 19);
  // A journal update stopped half way is finished or undone before the masters are opened,
  // and none may begin until they are open.
  UpdateStartCheck noUpdateBegins(ctx);
  FinishInterruptedUpdate(ctx);
  // 11. Tables and shared files.
  OpenFilesAndLoadTables(ctx);
}

void OpenFilesAndLoadTables(Context& ctx) {
  LoadOperatorsAndStationSettings(ctx);
  // The department file stays open as file 13 for the whole run.
  LoadDepartments(ctx);
  // The journal mode of the host settings must be in force for every index, or nothing opens.
  CheckIndexJournals(ctx);
  OpenTicketMaster(ctx);
  OpenCustomerMaster(ctx);
  // A master cut short is told now, before any of its records is taken for a customer or a ticket.
  CheckKeyedFileLength(ctx, kTicketMasterFile);
  CheckKeyedFileLength(ctx, kCustomerMasterFile);
  // A transaction this station or a stopped one left half-done is undone before any other.
  RecoverAndTell(ctx);
}

void CloseFiles(Context& ctx) {
  // The indexes go first, then their data files.
  for (int fileNumber : {1, 2})
    if (DataFile(ctx, fileNumber)) FileCommand(ctx, "K", fileNumber);
  for (int fileNumber : {1, 2, 13}) CloseDataFile(ctx, fileNumber);
  for (int entry : {1, 2, 13}) {
    // A start-up that stopped before the file parameter table was read has nothing to
    // release, and its screen must stay as it is.
    if (Trim(ctx.config.FileParameterTable[entry][5]).empty()) continue;
    ResolveFileParameters(ctx, entry);
    ReleaseFile(ctx, ctx.config.DataPath);
  }
}

}  // namespace tk
