// A station process for the journal update's crash tests, its real-terminal test and its
// benchmark: fills a shop's ticket master, or runs the journal update on it as a clerk
// would (cut-off date, <+>, Esc to every message), counting its file operations (its own
// and those beneath SQLite) and killing itself with SIGKILL after the Nth when asked.
//   journal_update_helper fill <shop> <tickets> [<journal tickets>]
//       tickets a quarter each open, picked up on 06/15/94, voided on 06/20/94 and picked up
//       on 07/15/94; the journal given that many tickets of its own first
//   journal_update_helper update <shop> <MMDDYY> [<kill after N operations>]
//       prints "operations N" and "next PROGRAM" when it ends without being killed
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "context/program_context.h"
#include "data/configuration.h"
#include "data/journal_record.h"
#include "flow/journal_shop.h"
#include "journal/journal_update.h"
#include "platform/clock.h"
#include "platform/durable_files.h"
#include "platform/file_replace.h"
#include "platform/headless_console.h"
#include "platform/program_end.h"
#include "platform/seam_set.h"
#include "stations/file_operation_counter.h"

namespace {

// Counts from the moment the hook is set in Update, and is printed there at the end.
long operations = 0;
// Zero means no kill: the count is raised before it is compared, so it is at least 1 at each
// comparison.
long killAfter = 0;

// With killAfter 3, the third call raises SIGKILL. That signal cannot be caught, so no destructor,
// rollback or stream flush runs and the disk stays as the third operation left it.
void CountOperation(const char*, const std::string&) {
  if (++operations == killAfter) raise(SIGKILL);
}

std::unique_ptr<tk::SeamSet> ShopSeams(const std::string& shop, std::unique_ptr<tk::HeadlessConsole> console) {
  return tk::MakeSeams(shop, std::move(console),
                       std::make_unique<tk::FixedClock>(tk::ClockReading{2026, 12, 22, 9, 30, 0}), 1);
}

// Six names against four kinds of ticket: ADAMAL falls on tickets 0, 6 and 12, which are open,
// voided and open.
constexpr const char* kNames[] = {"ADAMAL", "BAKETO", "JONEMA", "LEEANN", "SMITJO", "ZEDZO"};

// The same arguments give the same shop, since each value is derived from the loop index. Returns
// 3 when either the tickets or the journal cannot be written.
int Fill(const std::string& shop, int count, int journalTickets) {
  auto seams = ShopSeams(shop, std::make_unique<tk::HeadlessConsole>());
  tk::Context ctx;
  tk::AttachSeams(ctx, *seams);
  tk::LoadFileParameterTable(ctx);
  std::vector<tk::TicketRecord> tickets;
  // Sized in full beforehand, so the strings do not move while fields point into them.
  std::vector<std::string> numbers(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    numbers[static_cast<size_t>(i)] = std::to_string(100000 + i);
    // Of 12 tickets each kind gets 3. A cut-off of 063094 takes kinds 1 and 2, closed on 06/15 and
    // 06/20, so 6 leave the ticket master and 6 stay.
    const int kind = i % 4;
    const int status = kind == 0 ? tk::kTicketOpen : kind == 2 ? tk::kTicketVoided : tk::kTicketPickedUp;
    const char* closed = kind == 0 ? "" : kind == 1 ? "0615941200" : kind == 2 ? "0620941200" : "0715941200";
    const char* name = kNames[static_cast<size_t>(i) % (sizeof kNames / sizeof kNames[0])];
    char total[16];
    // Ticket 0 costs 1.00, ticket 11 costs 12.11 and ticket 95 costs 6.95.
    std::snprintf(total, sizeof total, "%d.%02d", 1 + i % 90, i % 100);
    tk::TicketFields fields{status, i % 3 == 0 ? "4441234567" : name, name, numbers[static_cast<size_t>(i)].c_str(),
                        closed, total, i % 10, 1 + i % 3};
    tickets.push_back(tk::TicketOf(fields));
  }
  if (!tk::BuildTicketMaster(ctx, tickets)) {
    std::fprintf(stderr, "cannot put the tickets\n");
    return 3;
  }
  // The journal with tickets of its own, from an earlier update.
  std::string journal = tk::JournalHeaderBytes(tk::kFirstJournalTicket + journalTickets);
  // Numbered from 900000, apart from the ticket master's 100000 onwards, so that no ticket starts
  // out in both places. With no journal tickets the journal is its header alone.
  for (int i = 0; i < journalTickets; ++i) {
    const std::string number = std::to_string(900000 + i);
    tk::TicketFields fields{tk::kTicketPickedUp, "SMITH", "SMITJO", number.c_str(), "0501941200", "1.50"};
    std::string record;
    tk::EncodeJournalRecord(tk::JournalRecordOf(tk::TicketOf(fields)), record);
    journal += record;
  }
  // Comes before DataPath is read below, so that the path is the journal's.
  tk::ResolveFileParameters(ctx, tk::kJournalEntry);
  std::string error;
  if (!tk::ReplaceFile(ctx.os.files->HostPath(ctx.config.DataPath), journal, error)) return 3;
  return 0;
}

int Update(const std::string& shop, const std::string& cutOff) {
  tk::testing::InstallCountingLayer();
  auto console = std::make_unique<tk::HeadlessConsole>();
  console->Type(cutOff + "+");
  for (int i = 0; i < 8; ++i) console->PushKeys({"27"});
  auto seams = ShopSeams(shop, std::move(console));
  tk::Context ctx;
  tk::AttachSeams(ctx, *seams);
  tk::SetFileOperationHook(CountOperation);
  std::string next;
  try {
    tk::JournalUpdateStartUp(ctx);
    tk::RunJournalUpdate(ctx);
  } catch (const tk::ProgramEnd& end) {
    next = end.nextProgram.empty() ? "none (" + end.message + ")" : end.nextProgram;
  }
  tk::SetFileOperationHook(nullptr);
  tk::CloseJournalUpdateFiles(ctx);
  std::printf("operations %ld\nnext %s\n", operations, next.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "fill" && (argc == 4 || argc == 5))
    return Fill(argv[2], std::atoi(argv[3]), argc == 5 ? std::atoi(argv[4]) : 0);
  if (mode == "update" && (argc == 4 || argc == 5)) {
    // Text that is not a number gives 0, which means no kill.
    if (argc == 5) killAfter = std::atol(argv[4]);
    return Update(argv[2], argv[3]);
  }
  std::fprintf(stderr,
               "usage: %s fill <shop> <tickets> [<journal tickets>]\n"
               "       %s update <shop> <MMDDYY> [<kill after N operations>]\n",
               argv[0], argv[0]);
  // Differs from the 3 of a failed fill, so a caller can tell wrong arguments from a shop that
  // could not be written.
  return 2;
}
