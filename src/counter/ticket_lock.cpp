// The record lock and status check before an open ticket is written.
#include "counter/ticket_lock.h"

#include <string>

#include "context/program_context.h"
#include "data/intent_log.h"
#include "data/ticket_record.h"
#include "station/data_files.h"
#include "station/station.h"
#include "ui/screen.h"

namespace tk {

bool LockOpenTicket(Context& ctx, int record) {
  int status = 0;
  LogRecord(ctx, status, kTicketMasterFile, record);
  LockSetWaiting(ctx, status);
  // The status is read only once the lock is granted; read earlier, it could be changed by another
  // station before this one holds the record.
  if (DecodeTicket(ReadRecord(ctx, kTicketMasterFile, record)).TicketStatus == kTicketOpen) return true;
  // Let go before the message, so no other station waits on the record until the clerk presses
  // Esc.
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

bool MoveOpenTicketKeys(Context& ctx, int record, int toStatus) {
  const TicketState& t = ctx.ticket;
  constexpr int kOrder[] = {2, 1, 3};
  auto keyOf = [&](int keyNumber, int status) {
    // Copies are passed, leaving the ticket's own fields out of the call's arguments.
    std::string code = t.CustomerCode, number = t.TicketNumber, nameKey = t.NameKey;
    BuildTicketKeys(ctx, keyNumber, status, code, number, nameKey, t.DepartmentIndex);
    // Returned by value, since the old and new key are both built in the one shared TicketKey
    // field.
    return ctx.ticket.TicketKey;
  };
  for (int keyNumber : kOrder) {
    // Stops at the first failure: if key 1 fails, key 2 has already moved and key 3 is untried, so
    // the caller must undo.
    if (!LoggedReplaceKey(ctx, kTicketMasterFile, keyNumber, record, keyOf(keyNumber, kTicketOpen),
                          keyOf(keyNumber, toStatus)))
      return false;
  }
  return true;
}

}  // namespace tk
