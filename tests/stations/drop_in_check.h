// Checks that the ticket master, its three keys, the department counter and the daily
// transaction file agree after drop-ins: every key names a record that holds that ticket,
// every ticket has each of its keys once and exactly one drop-in posting, no ticket number
// is given twice in a department, and the counter is past every number handed out.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "context/program_context.h"
#include "data/configuration.h"
#include "data/departments.h"
#include "data/index_layer.h"
#include "data/record_fields.h"
#include "data/record_values.h"
#include "data/ticket_record.h"
#include "data/transaction_record.h"
#include "station/data_files.h"
#include "station/station.h"
#include "text/text_justify.h"

namespace tk::testing {

// Every (key, record) of one index of an open keyed file, in key order.
inline std::vector<std::pair<std::string, int>> IndexEntries(Context& ctx, int fileNumber, int keyNumber) {
  std::vector<std::pair<std::string, int>> entries;
  ctx.index.IndexKeyNumber = std::to_string(keyNumber);
  KeyedCommand(ctx, "G", fileNumber, "0");
  while (ctx.index.IndexStatus == 0) {
    int position = 1;
    ReadFoundKey(ctx, position, 64);
    const std::string key = ctx.index.FoundKey;
    entries.emplace_back(key, ctx.index.IndexRecord);
    ctx.index.IndexKeyNumber = std::to_string(keyNumber);
    NextKeyCommand(ctx, "A", fileNumber, key);
  }
  return entries;
}

struct DropInCheck {
  std::string problem;  // empty when everything agrees
  int tickets = 0;      // open tickets in the master
  long highestNumber = 0;
};

// The check over a started counter's open files; department is where the tickets went.
inline DropInCheck CheckDropIns(Context& ctx, int department) {
  DropInCheck check;
  auto fail = [&](const std::string& what) {
    if (check.problem.empty()) check.problem = what;
  };
  // Key 1 of every ticket, and the record each names.
  std::map<int, TicketRecord> tickets;
  std::set<std::string> numbers;
  for (const auto& [key, record] : IndexEntries(ctx, kTicketMasterFile, 1)) {
    const TicketRecord t = DecodeTicket(ReadRecord(ctx, kTicketMasterFile, record));
    const std::string expected =
        std::to_string(t.TicketStatus) + FitText(t.TicketNumber, 6, Justify::kRight) + std::to_string(t.DepartmentIndex);
    if (key != expected) fail("key 1 " + key + " names record " + std::to_string(record) + " holding " + expected);
    if (tickets.count(record)) fail("record " + std::to_string(record) + " has key 1 twice");
    tickets[record] = t;
    if (t.DepartmentIndex == department - 1 && !numbers.insert(t.TicketNumber).second)
      fail("ticket number " + t.TicketNumber + " given twice");
    check.highestNumber = std::max(check.highestNumber, static_cast<long>(std::stol("0" + Trim(t.TicketNumber))));
  }
  check.tickets = static_cast<int>(tickets.size());
  // Keys 2 and 3: once per ticket, as its fields give them.
  for (int keyNumber : {2, 3}) {
    std::map<int, int> seen;
    for (const auto& [key, record] : IndexEntries(ctx, kTicketMasterFile, keyNumber)) {
      auto it = tickets.find(record);
      if (it == tickets.end()) {
        fail("key " + std::to_string(keyNumber) + " " + key + " names record " + std::to_string(record) +
             " without key 1");
        continue;
      }
      const TicketRecord& t = it->second;
      const std::string expected =
          std::to_string(t.TicketStatus) +
          (keyNumber == 2 ? FitText(UpperCase(t.CustomerCode), 10, Justify::kLeft) + FitText(t.TicketNumber, 6, Justify::kRight)
                          : FitText(t.NameKey, 10, Justify::kLeft));
      if (key != expected) fail("key " + std::to_string(keyNumber) + " " + key + " of a ticket holding " + expected);
      ++seen[record];
    }
    for (const auto& [record, t] : tickets)
      if (seen[record] != 1)
        fail("record " + std::to_string(record) + " has key " + std::to_string(keyNumber) + " " +
             std::to_string(seen[record]) + " times");
  }
  // One drop-in posting per ticket, each naming its ticket.
  ResolveFileParameters(ctx, kTransactionEntry);
  const std::string dataPath = ctx.config.DataPath;
  OpenKeyedFile(ctx, 0, kTransactionFile);
  std::map<int, int> postings;
  std::set<int> keyed;
  for (const auto& [key, record] : IndexEntries(ctx, kTransactionFile, 1)) {
    keyed.insert(record);
    const TransactionRecord r = TransactionFromValues(ReadRecordValues(ctx, kTransactionFile, record));
    if (r.TransactionKey != key) fail("transaction key " + key + " names a record holding " + r.TransactionKey);
    auto it = tickets.find(r.TicketRecord);
    if (it == tickets.end()) {
      fail("posting of " + r.TicketNumber + " names record " + std::to_string(r.TicketRecord) + " without a ticket");
      continue;
    }
    if (r.TransactionCode != "1" || r.TicketNumber != FitText(it->second.TicketNumber, 6, Justify::kRight) ||
        r.Stamp != it->second.DropInStamp)
      fail("posting " + key + " does not match ticket " + it->second.TicketNumber);
    ++postings[r.TicketRecord];
  }
  // A transaction record with no key would still be counted by whoever reads the file
  // through: each one written has its key.
  const RecordFile& transactions = DataFile(ctx, kTransactionFile)->file;
  for (int record = 1; record <= transactions.RecordCount(); ++record) {
    std::string bytes;
    if (transactions.Read(record, bytes) != RecordRead::kWhole)
      fail("transaction record " + std::to_string(record) + " cannot be read");
    else if (!keyed.count(record) && bytes.find_first_not_of('\0') != std::string::npos)
      fail("transaction record " + std::to_string(record) + " is written but has no key");
  }
  CloseDataFile(ctx, kTransactionFile);
  FileCommand(ctx, "K", kTransactionFile);
  ReleaseFile(ctx, dataPath);
  for (const auto& [record, t] : tickets)
    if (postings[record] != 1)
      fail("ticket " + t.TicketNumber + " has " + std::to_string(postings[record]) + " postings");
  // The counter is past every number.
  const long counter = static_cast<long>(
      ReadRecordValues(ctx, kDepartmentFile, kTicketCounterRecord).Integer(department_value::kNextTicketNumber));
  if (counter <= check.highestNumber)
    fail("counter " + std::to_string(counter) + " not past ticket " + std::to_string(check.highestNumber));
  return check;
}

}  // namespace tk::testing
