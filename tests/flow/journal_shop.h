// Tickets for the journal programs' tests, the crash helper and the benchmark: tickets put
// into a shop's ticket master through its keys as the counter saves them, and what the
// ticket master and the journal hold read back, every key checked against its record.
#pragma once
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "context/program_context.h"
#include "data/configuration.h"
#include "data/index_layer.h"
#include "data/journal_record.h"
#include "data/record_fields.h"
#include "data/ticket_record.h"
#include "platform/index_kit.h"
#include "station/data_files.h"
#include "station/station.h"
#include "text/text_justify.h"

namespace tk {

// A ticket as the tests write it.
struct TicketFields {
  int status;
  const char* customerCode;
  const char* nameKey;
  const char* ticketNumber;
  const char* closeStamp;  // MMDDYYhhmm; blank for an open ticket
  const char* total;
  int department = 0;      // DepartmentIndex 0-9
  int closeOperator = 1;
};

inline TicketRecord TicketOf(const TicketFields& s) {
  TicketRecord t;
  t.TicketStatus = s.status;
  t.CustomerCode = s.customerCode;
  t.TicketNumber = s.ticketNumber;
  t.NameKey = s.nameKey;
  t.DepartmentIndex = s.department;
  t.DropInStamp = "0101940900";
  t.DropInOperator = 1;
  t.CloseStamp = s.closeStamp;
  t.CloseOperator = s.closeOperator;
  t.DueStamp = "01039417";
  t.DiscountRate = Decimal::FromInteger(1);
  t.SalesTax = Decimal();
  t.TicketTotal = *Decimal::Parse(s.total);
  return t;
}

// Puts a ticket into the open ticket master (file 2) through its three keys; false when
// the index or the write refused it.
inline bool PutTicket(Context& ctx, const TicketRecord& ticket) {
  static_cast<TicketRecord&>(ctx.ticket) = ticket;
  TicketState& t = ctx.ticket;
  BuildTicketKeys(ctx, 0, t.TicketStatus, t.CustomerCode, t.TicketNumber, t.NameKey, t.DepartmentIndex);
  KeyedCommand(ctx, "I", kTicketMasterFile, t.TicketKey);
  return ctx.index.IndexStatus == 0 && WriteTicket(ctx, ctx.index.IndexRecord);
}

// Opens the ticket master, puts the tickets into it and closes it again.
inline bool PutTickets(Context& ctx, const std::vector<TicketRecord>& tickets) {
  OpenTicketMaster(ctx);
  bool ok = ctx.index.IndexStatus == 0;
  for (const TicketRecord& t : tickets) ok = ok && PutTicket(ctx, t);
  FileCommand(ctx, "K", kTicketMasterFile);
  CloseDataFile(ctx, kTicketMasterFile);
  ResolveFileParameters(ctx, kTicketMasterEntry);
  ReleaseFile(ctx, ctx.config.DataPath);
  return ok;
}

// Makes a new ticket master holding the tickets, its index built by one station alone in
// one transaction (fast for a full master); false when the index or a write refused one.
inline bool BuildTicketMaster(Context& ctx, const std::vector<TicketRecord>& tickets) {
  ResolveFileParameters(ctx, kTicketMasterEntry);
  const std::string data = ctx.config.DataPath, index = ctx.config.IndexPath;
  const std::string keys = Trim(ctx.config.FileParameterTable[kTicketMasterEntry][6]);
  ctx.os.files->Remove(data);
  if (!OpenRandomFile(ctx, kTicketMasterFile, data, ctx.config.RecordLength)) return false;
  ctx.index.IndexCommand = "C\\" + QuoteKey(index) + "\\" + keys + "\\3\\A\\ 2";
  RunIndexCommand(ctx);
  bool ok = ctx.index.IndexStatus == 0;
  for (const TicketRecord& ticket : tickets) {
    if (!ok) break;
    static_cast<TicketRecord&>(ctx.ticket) = ticket;
    TicketState& t = ctx.ticket;
    BuildTicketKeys(ctx, 0, t.TicketStatus, t.CustomerCode, t.TicketNumber, t.NameKey, t.DepartmentIndex);
    ctx.index.IndexCommand = "I\\2\\" + t.TicketKey;
    RunIndexCommand(ctx);
    std::string bytes;
    ok = ctx.index.IndexStatus == 0 && EncodeTicket(t, bytes) && WriteRecord(ctx, kTicketMasterFile, ctx.index.IndexRecord, bytes);
  }
  FileCommand(ctx, "K", kTicketMasterFile);
  ok = ok && ctx.index.IndexStatus == 0;
  CloseDataFile(ctx, kTicketMasterFile);
  ReleaseFile(ctx, data);
  return ok;
}

// A ticket as the checks compare it: status, number, department and name.
inline std::string TicketIdentity(const TicketRecord& t) {
  return std::to_string(t.TicketStatus) + "/" + FitText(t.TicketNumber, 6, Justify::kRight) + "/" +
         std::to_string(t.DepartmentIndex) + "/" + FitText(t.NameKey, 10, Justify::kLeft);
}
inline std::string TicketIdentity(const JournalRecord& r) {
  return std::to_string(r.TicketStatus) + "/" + r.TicketNumber + "/" + std::to_string(r.DepartmentIndex) + "/" +
         r.NameKey;
}

// The tickets of the ticket master, in key 1 order. Every key of every index must name a
// record whose ticket builds that very key, and the three indexes the same records;
// otherwise problem says what is wrong.
inline std::vector<TicketRecord> MasterTickets(Context& ctx, std::string& problem) {
  std::vector<TicketRecord> tickets;
  problem.clear();
  OpenTicketMaster(ctx);
  if (ctx.index.IndexStatus != 0) problem = "the ticket master does not open";
  if (problem.empty()) problem = ctx.os.kit->CheckIndex(kTicketMasterFile);
  std::set<int> recordsOfKey[4];
  for (int k = 1; k <= 3 && problem.empty(); ++k) {
    ctx.index.IndexKeyNumber = std::to_string(k);
    KeyedCommand(ctx, "G", kTicketMasterFile, "");
    while (ctx.index.IndexStatus == 0 && problem.empty()) {
      int record = ctx.index.IndexRecord;
      int position = 1;
      ReadFoundKey(ctx, position, kIndexMaxKeyLength);
      const std::string key = ctx.index.FoundKey;
      TicketRecord t = DecodeTicket(ReadRecord(ctx, kTicketMasterFile, record));
      std::string code = t.CustomerCode, number = t.TicketNumber, name = t.NameKey;
      BuildTicketKeys(ctx, k, t.TicketStatus, code, number, name, t.DepartmentIndex);
      if (ctx.ticket.TicketKey != key) problem = "key " + std::to_string(k) + " \"" + key + "\" names record " +
                                                 std::to_string(record) + " keyed \"" + ctx.ticket.TicketKey + "\"";
      recordsOfKey[k].insert(record);
      if (k == 1) tickets.push_back(t);
      FileCommand(ctx, "N", kTicketMasterFile);
    }
  }
  if (problem.empty() && (recordsOfKey[1] != recordsOfKey[2] || recordsOfKey[1] != recordsOfKey[3]))
    problem = "the three indexes name different records";
  FileCommand(ctx, "K", kTicketMasterFile);
  CloseDataFile(ctx, kTicketMasterFile);
  ResolveFileParameters(ctx, kTicketMasterEntry);
  ReleaseFile(ctx, ctx.config.DataPath);
  return tickets;
}

// The ticket records of the journal, records 2 to the header's next free record - 1.
inline std::vector<JournalRecord> JournalTickets(Context& ctx, int& nextFree) {
  ResolveFileParameters(ctx, kJournalEntry);
  std::vector<JournalRecord> records;
  nextFree = 0;
  if (!OpenRandomFile(ctx, 9, ctx.config.DataPath, kJournalRecordLength)) return records;
  nextFree = GetInt16(ReadRecord(ctx, 9, 1), 0);
  for (int r = kFirstJournalTicket; r < nextFree; ++r) records.push_back(DecodeJournalRecord(ReadRecord(ctx, 9, r)));
  CloseDataFile(ctx, 9);
  ReleaseFile(ctx, ctx.config.DataPath);
  return records;
}

}  // namespace tk
