// The record lock and status check before an open ticket is written.
#include "counter/ticket_lock.h"

#include "context/program_context.h"
#include "data/ticket_record.h"
#include "station/data_files.h"
#include "station/station.h"
#include "ui/screen.h"

namespace tk {

bool LockOpenTicket(Context& ctx, int record) {
  int status = 0;
  LogRecord(ctx, status, kTicketMasterFile, record);
  LockSetWaiting(ctx, status);
  if (DecodeTicket(ReadRecord(ctx, kTicketMasterFile, record)).TicketStatus == kTicketOpen) return true;
  ReleaseTicketLock(ctx, record);
  SoundBell(ctx);
  ShowMessage(ctx, kTicketNoLongerOpen);
  WaitEsc(ctx);
  return false;
}

void ReleaseTicketLock(Context& ctx, int record) {
  int status = 0;
  ClearRecord(ctx, status, kTicketMasterFile, record);
}

}  // namespace tk
