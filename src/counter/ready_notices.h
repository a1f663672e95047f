// Queuing a ready-for-pick-up notice when a ticket becomes complete (a first rack location,
// by hand or by wand, or a drop-in with a location): one line in the shop's notice outbox,
// synced before the clerk goes on, never more than one for one completion.
#pragma once
#include <string>

namespace tk {

struct Context;
struct ReadyNotice;

// Host path of the notice outbox of the shop.
std::string NoticeOutboxPath(Context& ctx);
// The notice of the current ticket as it was just written: its customer read from the
// customer master (name and phone), its department's name, pieces, balance due, location
// and completion moment. False when it gets none: the ticket is not open, has no location,
// or its customer has no phone.
bool ReadyNoticeOfTicket(Context& ctx, ReadyNotice& notice);
// Adds the notice of the current ticket to the outbox (nothing when it gets none, or when
// the outbox holds its completion already); the clerk is told when the outbox cannot take
// it. True unless that failed.
bool QueueReadyNotice(Context& ctx);

}  // namespace tk
