// Ready notices of completed tickets: built from the ticket just written and its customer,
// appended to the outbox unless its completion is there already.
#include "counter/ready_notices.h"

#include "context/program_context.h"
#include "data/customer_record.h"
#include "data/index_layer.h"
#include "data/ready_notice.h"
#include "data/record_fields.h"
#include "data/ticket_record.h"
#include "platform/checked_lines.h"
#include "station/data_files.h"
#include "text/format_amount.h"
#include "text/text_justify.h"
#include "ui/screen.h"

namespace tk {

namespace {

// The customer of a code on the customer master, read without making it the current one;
// false when none is on file.
bool CustomerOfCode(Context& ctx, const std::string& customerCode, CustomerRecord& customer) {
  const IndexState index = ctx.index;
  std::string code = UpperCase(customerCode);
  if (IsPositiveNumber(code.substr(0, 7))) code = Trim(code);
  ctx.index.IndexKeyNumber = "1";
  KeyedCommand(ctx, "S", kCustomerMasterFile, code);
  const bool found = ctx.index.IndexStatus == 0;
  const int record = ctx.index.IndexRecord;
  ctx.index = index;
  if (!found) return false;
  customer = DecodeCustomer(ReadRecord(ctx, kCustomerMasterFile, record));
  return true;
}

}  // namespace

std::string NoticeOutboxPath(Context& ctx) { return ctx.os.files->ShopDirectory() + "/" + kNoticeOutboxFile; }

bool ReadyNoticeOfTicket(Context& ctx, ReadyNotice& notice) {
  const TicketState& t = ctx.ticket;
  if (t.TicketStatus != kTicketOpen || Trim(t.Location).empty()) return false;
  ReadyNotice n;
  n.phone = PhoneOfCustomerCode(t.CustomerCode);
  if (n.phone.empty()) return false;
  n.id = ReadyNoticeId(t.TicketNumber, t.DepartmentIndex, t.CompleteStamp);
  n.customerCode = Trim(t.CustomerCode);
  CustomerRecord c;
  if (CustomerOfCode(ctx, t.CustomerCode, c)) {
    const std::string first = Trim(c.FirstName), last = Trim(c.LastName);
    n.customerName = first.empty() ? last : first + " " + last;
  } else {
    n.customerName = Trim(t.NameKey);
  }
  n.ticketNumber = Trim(t.TicketNumber);
  n.department = t.DepartmentIndex + 1;
  if (n.department >= 1 && n.department < static_cast<int>(ctx.departments.DepartmentName.size()))
    n.departmentName = Trim(ctx.departments.DepartmentName[n.department]);
  n.pieces = SumItemPieces(t);
  n.balance = Trim(FormattedAmount(t.TicketTotal + t.PrepaidAmount, 1, 2));
  n.location = Trim(t.Location);
  n.moment = MomentOfStamp(t.CompleteStamp);
  notice = n;
  return true;
}

bool QueueReadyNotice(Context& ctx) {
  ReadyNotice notice;
  if (!ReadyNoticeOfTicket(ctx, notice)) return true;
  std::string error;
  const std::string line = EncodeOutboxLine(notice);
  // A line of the same completion starts with the same tag and id: each line of a long
  // outbox is compared by that start alone.
  const std::string start = line.substr(0, line.find('\t', line.find('\t') + 1) + 1);
  const AppendOutcome outcome = AppendCheckedLine(
      NoticeOutboxPath(ctx), line, [&start](std::string_view other) { return other.compare(0, start.size(), start) == 0; },
      error);
  if (outcome != AppendOutcome::kFailed) return true;
  SoundBell(ctx);
  ReportToClerk(ctx, " * Ticket " + notice.ticketNumber + " Saved - Ready Notice Not Queued: Disk Error * ");
  return false;
}

}  // namespace tk
