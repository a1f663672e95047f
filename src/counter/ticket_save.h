// Saving a drop-in ticket: one short section under the ticket-number counter's lock (file
// 13, record 20) that hands out the number, totals the ticket, inserts its keys, writes its
// record and posts it, with a pending-save note that lets the next station finish or undo a
// save whose station died part-way.
#pragma once
#include <string>

namespace tk {

struct Context;

// Shown while the counter lock is held by another station's save.
constexpr const char* kCounterLockedMessage = " Ticket Numbers Locked By Another Station...Stand By ";
// Shown when the counter lock cannot be had at all; nothing is written.
constexpr const char* kCounterLockFailedMessage = " * Ticket Number Counter Cannot Be Locked - Ticket Not Saved * ";

// Saves the current ticket for the current customer in the drop-in's department (1-10):
// CurrentTicketRecord is its record. FieldResult "ESC" when it failed (the reason has been
// shown and the clerk has pressed Esc, after the lock was let go); nothing is then left
// of the ticket in the files.
void SaveTicket(Context& ctx);
// Under the counter lock: a save that a station left unfinished when it died is completed
// (the ticket whose record was written gets its posting) or undone (keys without their
// record are deleted); then the pending-save note is cleared. The current ticket,
// transaction and index state are kept.
void FinishUnfinishedSave(Context& ctx);
// Takes the counter lock for the pending-save check alone, without waiting, and runs
// FinishUnfinishedSave; nothing when another station holds the lock (its own save will).
// Then every transaction left in flight by this station or a stopped one is undone
// (RecoverIntents) and told on the message bar.
void CheckUnfinishedSave(Context& ctx);
// The pending-save note's DOS path: beside the department file.
std::string PendingSavePath(Context& ctx);
// The ticket of a save a station left unfinished, as its pending-save note names it ("ticket
// 1001 of department 1, station 2"); empty when no save is pending (or there is no note).
// Read under the counter lock by the caller, so that no save is under way meanwhile.
std::string UnfinishedSave(Context& ctx);

}  // namespace tk
