// Benchmark of the ticket list's pages: the lines of a page of a customer's tickets built as
// the pick-up and the inquiry show them (BuildTicketLines: each ticket read from the ticket
// master and its line made), against a baseline measured in the same run, the same records
// read directly (a pread of each). The two sides alternate page by page; min, median and
// max of the ratio of each run are shown beside the target. Then the same for a page of
// customer look-alikes (BuildLookAlikePage over the look-up's own page: the walk of the name
// key in one snapshot from the page's first key, each customer read and its line made where
// its record changed) against the page's customer records read directly.
//   ticket_list_bench [pages]   (default 2000 pages a run, 5 runs)
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <array>
#include <vector>

#include "context/program_context.h"
#include "counter/customer_look_up.h"
#include "counter/ticket_lists.h"
#include "data/customer_record.h"
#include "data/index_layer.h"
#include "flow/journal_shop.h"
#include "measure.h"
#include "platform/headless_console.h"
#include "platform/program_end.h"
#include "platform/seam_set.h"
#include "shop_files.h"

namespace {

constexpr double kTargetRatio = 1.3;
constexpr int kRuns = 5;
constexpr int kTickets = 240;  // 24 pages of a customer with many tickets
constexpr const char* kCustomer = "4441234567";
constexpr int kLookAlikes = 240;  // 24 pages of customers of one last name
constexpr const char* kLookAlikeName = "SMITH";

bool MakeShop(const std::string& dir) {
  std::string error;
  std::filesystem::create_directories(dir);
  if (!tk::WriteDemoConfiguration(dir, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  auto seams = tk::MakeSeams(dir, std::make_unique<tk::HeadlessConsole>(),
                             std::make_unique<tk::FixedClock>(tk::ClockReading{2026, 12, 22, 9, 30, 0}), 1);
  tk::Context ctx;
  tk::AttachSeams(ctx, *seams);
  tk::LoadFileParameterTable(ctx);
  std::vector<std::string> numbers;
  for (int i = 0; i < kTickets; ++i) numbers.push_back(std::to_string(100000 + i));
  std::vector<tk::TicketRecord> tickets;
  for (int i = 0; i < kTickets; ++i)
    tickets.push_back(tk::TicketOf({tk::kTicketOpen, kCustomer, "SMITJO", numbers[static_cast<size_t>(i)].c_str(), "",
                                    "12.50", i % 10, 1}));
  if (!tk::BuildTicketMaster(ctx, tickets)) return false;
  // The look-alikes: customers of one last name, first names in key order.
  tk::OpenCustomerMaster(ctx);
  for (int i = 0; i < kLookAlikes; ++i) {
    tk::ClearCustomer(ctx);
    tk::CustomerRecord& c = ctx.customer;
    c.CustomerCode = std::to_string(5550000 + i);
    c.LastName = kLookAlikeName;
    c.FirstName = "F" + std::to_string(1000 + i);
    std::string nameKey;
    tk::MakeNameKey(c.LastName, c.FirstName, nameKey);
    tk::KeyedCommand(ctx, "I", tk::kCustomerMasterFile, tk::KeyList({c.CustomerCode, nameKey}));
    if (ctx.index.IndexStatus != 0 || !tk::WriteCustomer(ctx, ctx.index.IndexRecord)) return false;
  }
  tk::FileCommand(ctx, "K", tk::kCustomerMasterFile);
  tk::CloseAllDataFiles(ctx);
  return true;
}

}  // namespace

int Run(int argc, char** argv);

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const tk::ProgramEnd& end) {
    std::fprintf(stderr, "ticket_list_bench: the program ended: %s\n", end.message.c_str());
    return 1;
  }
}

int Run(int argc, char** argv) {
  int pages = argc > 1 ? std::atoi(argv[1]) : 2000;
  if (pages < 1) pages = 2000;
  char pattern[] = "/tmp/tk_ticket_list_bench_XXXXXX";
  const std::string dir = mkdtemp(pattern);
  std::printf("ticket list benchmark: %d open tickets of one customer, %d pages of %d a run, %d runs, in %s\n",
              kTickets, pages, tk::kListPageRows, kRuns, dir.c_str());
  if (!MakeShop(dir)) return 1;
  auto seams = tk::MakeSeams(dir, std::make_unique<tk::HeadlessConsole>(),
                             std::make_unique<tk::FixedClock>(tk::ClockReading{2026, 12, 22, 9, 30, 0}), 1);
  tk::Context ctx;
  tk::AttachSeams(ctx, *seams);
  tk::LoadFileParameterTable(ctx);
  tk::OpenTicketMaster(ctx);
  ctx.customer.CustomerCode = kCustomer;
  tk::CollectCustomerTickets(ctx, "1");
  const tk::TicketListState& list = ctx.ticketList;
  if (list.TicketCount != kTickets) {
    std::fprintf(stderr, "ticket_list_bench: %d tickets listed of %d\n", list.TicketCount, kTickets);
    return 1;
  }
  const int fd = ::open((dir + "/OB02.MAS").c_str(), O_RDONLY | O_CLOEXEC);
  const int lastPage = (kTickets - 1) / tk::kListPageRows;
  std::string record(tk::kTicketRecordLength, '\0');
  long checksum = 0;
  bench::Times us = bench::Measure(
      kRuns, pages, 1,
      {[&](int, int i) {
         const int first = (i % (lastPage + 1)) * tk::kListPageRows + 1;
         tk::BuildTicketLines(ctx, "1", first, std::min(first + tk::kListPageRows - 1, kTickets));
         checksum += static_cast<long>(ctx.menu.MenuText[1][1].size());
       },
       [&](int, int i) {
         const int first = (i % (lastPage + 1)) * tk::kListPageRows + 1;
         for (int r = first; r <= std::min(first + tk::kListPageRows - 1, kTickets); ++r) {
           const long number = std::atol(list.TicketList[static_cast<size_t>(r)][tk::ListRecord].c_str());
           if (::pread(fd, record.data(), record.size(), static_cast<off_t>(number - 1) * tk::kTicketRecordLength) > 0)
             checksum += static_cast<unsigned char>(record[0]) & 1;
         }
       }});
  ::close(fd);
  // Look-alike pages: each page's first key and its customers' records, from a first walk.
  tk::OpenCustomerMaster(ctx);
  std::string searchKey;
  tk::MakeNameKey(kLookAlikeName, "", searchKey);
  searchKey = searchKey.substr(0, 5);
  const int lookAlikePages = kLookAlikes / tk::kLookAlikesPerPage;
  std::vector<std::string> firstKeys;
  std::vector<std::array<int, tk::kLookAlikesPerPage + 1>> pageRecords;
  {
    tk::ReadWalk walk(ctx, tk::kCustomerMasterFile);
    ctx.index.IndexKeyNumber = "2";
    tk::KeyedCommand(ctx, "G", tk::kCustomerMasterFile, searchKey);
    for (int page = 0; page < lookAlikePages; ++page) {
      int position = 1;
      tk::ReadFoundKey(ctx, position, tk::kNameKeyLength);
      firstKeys.push_back(ctx.index.FoundKey);
      std::string found;
      tk::LookAlikePage built;
      tk::BuildLookAlikePage(ctx, searchKey, 5, 0, found, built);
      if (built.count != tk::kLookAlikesPerPage) {
        std::fprintf(stderr, "ticket_list_bench: a look-alike page of %d customers\n", built.count);
        return 1;
      }
      pageRecords.push_back(built.records);
    }
  }
  const int customerFd = ::open((dir + "/OB01.MAS").c_str(), O_RDONLY | O_CLOEXEC);
  std::string customerBytes(tk::kCustomerRecordLength, '\0');
  bench::Times lookAlikeUs = bench::Measure(
      kRuns, pages, 1,
      {[&](int, int i) {
         const int page = i % lookAlikePages;
         tk::ReadWalk walk(ctx, tk::kCustomerMasterFile);
         ctx.index.IndexKeyNumber = "2";
         tk::KeyedCommand(ctx, "G", tk::kCustomerMasterFile, firstKeys[static_cast<size_t>(page)]);
         std::string found;
         tk::LookAlikePage& built = ctx.customerLookUp.Page;  // the page the look-up builds
         tk::BuildLookAlikePage(ctx, searchKey, 5, 0, found, built);
         checksum += static_cast<long>(built.lines[1].size());
       },
       [&](int, int i) {
         const auto& records = pageRecords[static_cast<size_t>(i % lookAlikePages)];
         for (int line = 1; line <= tk::kLookAlikesPerPage; ++line)
           if (::pread(customerFd, customerBytes.data(), customerBytes.size(),
                       static_cast<off_t>(records[static_cast<size_t>(line)] - 1) * tk::kCustomerRecordLength) > 0)
             checksum += static_cast<unsigned char>(customerBytes[0]) & 1;
       }});
  ::close(customerFd);
  tk::FileCommand(ctx, "K", tk::kCustomerMasterFile);
  tk::FileCommand(ctx, "K", tk::kTicketMasterFile);
  tk::CloseAllDataFiles(ctx);
  seams.reset();
  std::filesystem::remove_all(dir);
  const bench::Spread lines = bench::SpreadOf(us[0]), reads = bench::SpreadOf(us[1]), r = bench::RatioOf(us, 0, 1);
  std::printf("page of list lines, records included: min %7.2f us, median %7.2f us, max %7.2f us\n", lines.min,
              lines.median, lines.max);
  std::printf("the page's records read directly:    min %7.2f us, median %7.2f us, max %7.2f us\n", reads.min,
              reads.median, reads.max);
  std::printf("ratio lines / direct reads: min %.2f  median %.2f  max %.2f (target at most %.1f at the median) %s\n",
              r.min, r.median, r.max, kTargetRatio, r.median <= kTargetRatio ? "met" : "NOT met");
  const bench::Spread pagesOf = bench::SpreadOf(lookAlikeUs[0]), customers = bench::SpreadOf(lookAlikeUs[1]),
                      l = bench::RatioOf(lookAlikeUs, 0, 1);
  std::printf("page of look-alikes, walk and records: min %7.2f us, median %7.2f us, max %7.2f us\n", pagesOf.min,
              pagesOf.median, pagesOf.max);
  std::printf("the page's customers read directly:    min %7.2f us, median %7.2f us, max %7.2f us\n", customers.min,
              customers.median, customers.max);
  std::printf("ratio look-alikes / direct reads: min %.2f  median %.2f  max %.2f (target at most %.1f at the median) %s\n",
              l.min, l.median, l.max, kTargetRatio, l.median <= kTargetRatio ? "met" : "NOT met");
  return checksum > 0 ? 0 : 1;
}
