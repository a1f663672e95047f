// Every counter transaction cut short at each of its file operations in turn, in both index
// journal modes: the station killed there (nothing after it reaches the disk), or the power
// cut there (what no sync made lasting is lost too), or that write or sync refused with
// ENOSPC or EIO, or every write from there on refused with ENOSPC, and the program let go on. The station is started
// again as recovery; then the shop holds every invariant of the shop check, and the
// transaction is whole or not there: whole when the clerk was told it was saved, not there
// (or finished by the start) when the clerk was told it failed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "counter/adjust.h"
#include "counter/cash_drawer.h"
#include "counter/customer_look_up.h"
#include "counter/pick_up.h"
#include "counter/posting.h"
#include "counter/prepay_void.h"
#include "counter/rack.h"
#include "counter/ticket_save.h"
#include "flow/counter_shop.h"
#include "flow/shop_consistency.h"
#include "text/text_justify.h"
#include "platform/durable_files.h"
#include "platform/index_kit.h"
#include "platform/record_file.h"
#include "serial/pseudo_terminal.h"
#include "serial/wand_transmission.h"
#include "shop_context.h"
#include "shop_snapshot.h"
#include "stations/file_operation_counter.h"

namespace tk {
namespace {

// How an operation is cut short: the process killed before it; the power cut before it
// (the process killed and every file back to what its last sync made lasting); it alone
// refused with a full disk or a failing one; or every write from it on refused, a disk
// that stays full (its syncs, renames and removals still done).
enum class Cut { kNone, kKill, kPowerCut, kDiskFull, kDiskError, kStaysFull };
const char* CutName(Cut cut) {
  switch (cut) {
    case Cut::kNone: return "none";
    case Cut::kKill: return "kill";
    case Cut::kPowerCut: return "power-cut";
    case Cut::kDiskFull: return "ENOSPC";
    case Cut::kDiskError: return "EIO";
    case Cut::kStaysFull: return "ENOSPC-on";
  }
  return "";
}

// The exit status of a station killed at its cut.
constexpr int kKilledStatus = 86;

// In the transaction's process: the operations seen so far and the one to cut.
long operationsSeen = 0;
long cutAt = 0;
Cut cutKind = Cut::kNone;
std::string operationList;  // "N kind file" lines, of a run not cut

// For a power cut: what each file of the shop holds on the disk itself, as of the start
// of the transaction and each sync since (a file absent here was never made lasting).
std::string shopDirectory;
std::map<std::string, std::string> lasting;

std::string BytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void NoteLasting(const char* operation, const std::string& hostPath) {
  const std::string what = operation;
  if (!std::filesystem::is_regular_file(hostPath) && what != "remove") return;
  if (what == "sync" || what == "write-out" || what == "rename") lasting[hostPath] = BytesOf(hostPath);
  if (what == "remove") lasting.erase(hostPath);
}
void StartLasting() {
  lasting.clear();
  for (const auto& entry : std::filesystem::directory_iterator(shopDirectory))
    if (entry.is_regular_file()) lasting[entry.path().string()] = BytesOf(entry.path().string());
  SetFileOperationHook(NoteLasting);
}
// The files as a power cut leaves them; the index files' shared memory is gone with it.
[[noreturn]] void CutThePower() {
  for (const auto& entry : std::filesystem::directory_iterator(shopDirectory)) {
    const std::string path = entry.path().string();
    if (!entry.is_regular_file()) continue;
    const auto kept = lasting.find(path);
    if (kept == lasting.end() || path.size() > 4 && path.compare(path.size() - 4, 4, "-shm") == 0) {
      std::filesystem::remove(path);
    } else if (BytesOf(path) != kept->second) {
      std::ofstream(path, std::ios::binary | std::ios::trunc) << kept->second;
    }
  }
  _exit(kKilledStatus);
}

int CutOperation(const char* operation, const std::string& hostPath) {
  ++operationsSeen;
  if (cutKind == Cut::kNone)
    operationList += "  " + std::to_string(operationsSeen) + " " + operation + " " +
                     hostPath.substr(hostPath.find_last_of('/') + 1) + "\n";
  if (cutKind == Cut::kStaysFull && operationsSeen >= cutAt && cutAt > 0)
    return std::string(operation) == "write" || std::string(operation) == "truncate" ? ENOSPC : 0;
  if (operationsSeen != cutAt) return 0;
  if (cutKind == Cut::kKill) _exit(kKilledStatus);
  if (cutKind == Cut::kPowerCut) CutThePower();
  return cutKind == Cut::kDiskFull ? ENOSPC : EIO;
}

// The console of the transaction's process: what the message rows said at every key read,
// which is what the clerk was told.
class TellingConsole : public HeadlessConsole {
 public:
  std::string ReadKey() override {
    Note();
    return HeadlessConsole::ReadKey();
  }
  std::string ReadKeyWithin(int milliseconds) override {
    Note();
    return HeadlessConsole::ReadKeyWithin(milliseconds);
  }
  void Note() {
    for (int row = 20; row <= 25; ++row) {
      const std::string text = Row(row);
      const size_t start = text.find(" * ");
      const size_t end = start == std::string::npos ? start : text.find(" * ", start + 3);
      if (end == std::string::npos) continue;
      const std::string message = text.substr(start, end + 3 - start);
      if (std::find(told.begin(), told.end(), message) == told.end()) told.push_back(message);
    }
  }
  std::vector<std::string> told;
};

// Whether a message of the counter says that what the clerk did was not done whole. A
// ticket saved whose ready notice the disk refused was done whole: only its notice is missing.
bool SaysFailed(const std::string& message) {
  if (message.find(" Saved - Ready Notice Not Queued") != std::string::npos) return false;
  for (const char* word : {"Error", "Not ", "Nothing", "Index", "Cut Short"})
    if (message.find(word) != std::string::npos) return true;
  return false;
}

// What one run of a transaction came to.
struct Outcome {
  bool killed = false;
  long operations = 0;
  bool ended = false;  // the program ended (a ProgramEnd), with its message in told
  std::vector<std::string> told;
  std::string operationList;
  bool ToldFailed() const {
    if (ended) return true;
    for (const std::string& m : told)
      if (SaysFailed(m)) return true;
    return false;
  }
  std::string Told() const {
    std::string all;
    for (const std::string& m : told) all += "[" + m + "]";
    return all;
  }
};

// A record's bytes shown readably, without the blanks and zeros at its end.
std::string Readable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127) out += static_cast<char>(c);
    else if (c == 0) out += '.';
    else out += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
  }
  size_t last = out.find_last_not_of(". ");
  return last == std::string::npos ? "" : out.substr(0, last + 1);
}

class TransactionFaults;

// The power cut itself: what a sync made lasting stays, the rest is lost.
TEST(PowerCut, LeavesWhatTheLastSyncsMadeLastingAndNothingElse) {
  char pattern[] = "/tmp/tk-power-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string directory = pattern;
  std::ofstream(directory + "/A.MAS", std::ios::binary) << "old";
  std::ofstream(directory + "/B.MAS", std::ios::binary) << "bbb";
  std::ofstream(directory + "/X.IDX-shm", std::ios::binary) << "shared";
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    shopDirectory = directory;
    StartLasting();
    RecordFile a, b, c;
    const bool done = a.Open(directory + "/A.MAS", 3) && a.Write(1, "new") && a.Sync() && a.Write(2, "two") &&
                      b.Open(directory + "/B.MAS", 3) && b.Write(1, "BBB") &&
                      c.Open(directory + "/C.MAS", 3) && c.Write(1, "ccc");
    if (!done) _exit(1);
    CutThePower();
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kKilledStatus) << status;
  EXPECT_EQ(BytesOf(directory + "/A.MAS"), "new");        // synced; its second record was not
  EXPECT_EQ(BytesOf(directory + "/B.MAS"), "bbb");        // never synced: as it was
  EXPECT_FALSE(std::filesystem::exists(directory + "/C.MAS"));      // new and never synced
  EXPECT_FALSE(std::filesystem::exists(directory + "/X.IDX-shm"));  // memory, not disk
  std::filesystem::remove_all(directory);
}

// A record as what it holds: a record of values by its values without their padding
// (a posting finished by another station pads them its own way), any other byte for byte.
std::string Values(const std::string& bytes) {
  if (bytes.empty() || bytes[0] != '"') return Readable(bytes);
  std::string text;
  for (const std::string& value : DecodeRecordValues(bytes).texts) text += "|" + Trim(value);
  return text;
}

// One transaction of the table: the shop made ready for it, the counter's memory as the
// clerk has it before it starts (in a counter just started on the shop), and the
// transaction itself driven through the console.
struct Transaction {
  const char* name;
  std::function<void(TransactionFaults&)> prepare;
  std::function<void(TransactionFaults&)> resume;
  std::function<void(Context&)> run;
  std::vector<std::string> otherFiles;  // files outside the keyed ones it writes
  // In the transaction's process before the counter starts: its devices made ready.
  std::function<void(TransactionFaults&)> devices = nullptr;
};

class TransactionFaults : public CounterShop,
                          public ::testing::WithParamInterface<std::tuple<const Transaction*, IndexJournal>> {
 public:
  using CounterShop::AddCustomer;
  using CounterShop::AddTicket;
  using CounterShop::console;
  using CounterShop::ctx;
  using CounterShop::Customer;
  using CounterShop::RunUntilEnd;
  const Transaction& T() const { return *std::get<0>(GetParam()); }
  IndexJournal Journal() const { return std::get<1>(GetParam()); }

  // The customer the ticket transactions serve, with 50.00 of sales to date.
  void AddServedCustomer(const char* type = "C") {
    CustomerRecord c = Customer(kCode, "OKAFOR", "BEN");
    c.CustomerType = type;
    c.SalesToDate = Money("50");
    customerRecord = AddCustomer(c);
  }
  // The served customer read into the counter's memory.
  void Serve() {
    ReadCustomer(*ctx, customerRecord);
    ctx->customerLookUp.CurrentCustomerRecord = customerRecord;
  }
  // Open tickets 1501.. of the served customer, racked, with the totals given.
  void AddTickets(const std::vector<const char*>& totals, const std::function<void(TicketState&)>& fill = nullptr) {
    for (size_t i = 0; i < totals.size(); ++i)
      records.push_back(AddTicket(kCode, std::to_string(1501 + i), totals[i], [&](TicketState& t) {
        t.CompleteStamp = "1221261600";
        t.Location = "R" + std::to_string(i + 1);
        t.SalesTax = Money("1.00");
        if (fill) fill(t);
      }));
  }

  // The host settings of the shop: its index journal, and COM2 on a device when given.
  void WriteHostSettings(const std::string& com2 = "") {
    WriteFile("tkhost.cfg", std::string(kIndexJournalSetting) + " = " + IndexJournalText(Journal()) + "\n" +
                                (com2.empty() ? "" : "serial.2 = " + com2 + "\n"));
  }

  static constexpr const char* kCode = "4441234";
  std::unique_ptr<PseudoTerminal> wand;  // the wand dock of the transaction's process
  int customerRecord = 0;
  std::vector<int> records;

 protected:
  void SetUp() override {
    // Beneath the index kit's own layer, which takes the default one at its first open.
    static bool installed = false;
    if (!installed) testing::InstallCountingLayer();
    installed = true;
    CounterShop::SetUp();
    pristine = dir + "-pristine";
  }
  void TearDown() override {
    CounterShop::TearDown();
    std::filesystem::remove_all(pristine);
  }

  // The shop made ready once, closed, and kept aside so that every run starts from it.
  void PrepareShop() {
    WriteHostSettings();
    StartCounter();
    T().prepare(*this);
    ASSERT_FALSE(HasFailure());
    CloseAll();
    // A shop that has posted nothing yet still has its transaction file, empty.
    if (!FileExists("OB04.TRN")) WriteFile("OB04.TRN", "");
    std::filesystem::copy(dir, pristine, std::filesystem::copy_options::recursive);
  }
  void Restore() {
    std::filesystem::remove_all(dir);
    std::filesystem::copy(pristine, dir, std::filesystem::copy_options::recursive);
  }
  void CloseAll() {
    if (ctx) {
      CloseFiles(*ctx);
      CloseAllDataFiles(*ctx);
    }
    ctx.reset();
    drawer.reset();
    seams.reset();
  }

  // A counter started on the shop with a console that notes what the clerk is told.
  TellingConsole* OpenTelling() {
    ClockReading reading;
    EXPECT_TRUE(ParseClockText("2026-12-22 09:30", reading));
    ctx.reset();
    auto telling = std::make_unique<TellingConsole>();
    TellingConsole* told = telling.get();
    console = told;
    seams = MakeSeams(dir, std::move(telling), std::make_unique<FixedClock>(reading), 1);
    ctx = std::make_unique<Context>();
    AttachSeams(*ctx, *seams);
    return told;
  }

  // Runs the transaction in a process of its own cut at operation n (none: counted only).
  Outcome RunCut(Cut cut, long n) {
    Outcome outcome;
    int channel[2];
    if (pipe(channel) != 0) return outcome;
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
      ::close(channel[0]);
      std::string report;
      if (T().devices) T().devices(*this);
      TellingConsole* told = OpenTelling();
      console->PushKeys({"27", "27", "27"});
      bool started = RunUntilEnd(StartUp).exitStatus == -1;
      console->DropKeys();
      ctx->shell.OperatorId = 7;
      drawerEvents.clear();
      // The drawer on a recording port, unless the transaction has devices of its own.
      if (!T().devices) {
        drawer = std::make_unique<SerialPorts>(ParseHostSettings("serial.3 = /dev/drawer"), dir, FakeSerialOpener(drawerEvents));
        ctx->os.serial = drawer.get();
      }
      ctx->config.ConfigurationTable[8] = "010000200000";
      ctx->config.StationFlags[11] = 0;
      ctx->config.StationFlags[kWandStationFlag] = 0;
      told->told.clear();
      T().resume(*this);
      for (int i = 0; i < 6; ++i) console->PushKeys({"27"});
      operationsSeen = 0;
      cutAt = n;
      cutKind = cut;
      shopDirectory = dir;
      if (cut == Cut::kPowerCut) StartLasting();
      SetFileOperationFault(CutOperation);
      const ProgramEnd end = RunUntilEnd(T().run);
      SetFileOperationFault(nullptr);
      told->Note();
      if (end.exitStatus != -1) told->told.push_back("ended: " + end.message);
      report = std::string(started ? "" : "start failed\n") + "operations " + std::to_string(operationsSeen) + "\n" +
               (end.exitStatus != -1 ? "ended\n" : "");
      for (const std::string& m : told->told) report += "told " + m + "\n";
      report += "list\n" + operationList;
      // The clerk leaves the counter as it ends.
      try {
        CloseFiles(*ctx);
      } catch (const ProgramEnd&) {
      }
      CloseAllDataFiles(*ctx);
      seams->kit->CloseAll();
      for (size_t done = 0; done < report.size();) {
        ssize_t w = ::write(channel[1], report.data() + done, report.size() - done);
        if (w <= 0) break;
        done += static_cast<size_t>(w);
      }
      _exit(0);
    }
    ::close(channel[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t r; (r = ::read(channel[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(r));
    ::close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.killed = WIFEXITED(status) && WEXITSTATUS(status) == kKilledStatus;
    EXPECT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || outcome.killed)) << status;
    EXPECT_EQ(said.find("start failed"), std::string::npos);
    size_t at = said.find("operations ");
    if (at != std::string::npos) outcome.operations = std::stol(said.substr(at + 11));
    outcome.ended = said.find("\nended\n") != std::string::npos;
    if (size_t list = said.find("list\n"); list != std::string::npos) {
      outcome.operationList = said.substr(list + 5);
      said.erase(list);
    }
    for (size_t line = 0; (line = said.find("told ", line)) != std::string::npos;) {
      size_t eol = said.find('\n', line);
      outcome.told.push_back(said.substr(line + 5, eol - line - 5));
      line = eol;
    }
    return outcome;
  }

  // The counter started again on the shop, as the station's next start: what it said. After
  // a power cut the machine has started again too: another boot.
  std::string Recover(Cut cut = Cut::kNone) {
    if (cut == Cut::kPowerCut) setenv("TK_BOOT_ID", "after-the-power-cut", 1);
    TellingConsole* told = OpenTelling();
    for (int i = 0; i < 4; ++i) console->PushKeys({"27"});
    ProgramEnd end = RunUntilEnd(StartUp);
    // The drop-in's save settles a save left half done before its next save.
    if (end.exitStatus == -1) end = RunUntilEnd(CheckUnfinishedSave);
    told->Note();
    std::string said;
    for (const std::string& m : told->told) said += "[" + m + "]";
    if (end.exitStatus != -1) said += "[ended: " + end.message + "]";
    CloseAll();
    unsetenv("TK_BOOT_ID");
    return said;
  }

  // What the shop holds: every key of every keyed file with the record it leads to, and the
  // other files the transaction writes.
  std::set<std::string> Holdings() {
    std::set<std::string> lines;
    ShopContext shop;
    ShopData data;
    std::string error;
    if (!OpenShop(shop, dir, error) || !ReadShop(shop, data, error)) {
      lines.insert("unreadable: " + error);
      return lines;
    }
    for (const KeyedData& k : data.keyed) {
      if (!k.problem.empty()) lines.insert(std::string(k.file.label) + " problem " + k.problem);
      for (const IndexContents::Key& key : k.index.keys) {
        const size_t record = static_cast<size_t>(key.record);
        const std::string bytes = record >= 1 && record <= k.data.records.size() ? k.data.records[record - 1] : "<none>";
        lines.insert(std::string(k.file.label) + " key " + std::to_string(key.keyNumber) + " " + key.key + " -> " +
                     Values(bytes));
      }
    }
    for (const std::string& name : T().otherFiles) lines.insert(name + ": " + Readable(FileBytes(name)));
    return lines;
  }

  // The lines one holding has and the other lacks (the first few).
  static std::string Difference(const std::set<std::string>& from, const std::set<std::string>& to) {
    std::string text;
    int shown = 0;
    for (const std::string& l : from)
      if (!to.count(l) && ++shown <= 8) text += "  - " + l + "\n";
    for (const std::string& l : to)
      if (!from.count(l) && ++shown <= 8) text += "  + " + l + "\n";
    if (shown > 8) text += "  (" + std::to_string(shown - 8) + " more)\n";
    return text;
  }

  std::string pristine;
};

// Runs a transaction cut at every one of its operations in every way, with the checks.
TEST_P(TransactionFaults, IsWholeOrNotThereAfterACutAtEveryOperation) {
  PrepareShop();
  ASSERT_FALSE(HasFailure());
  const std::map<std::string, Decimal> opening = {{kCode, Money("50")}};

  // Before, and after a run that nothing cuts.
  Restore();
  EXPECT_EQ(Recover(), "");
  const std::set<std::string> before = Holdings();
  Restore();
  const Outcome whole = RunCut(Cut::kNone, 0);
  ASSERT_FALSE(whole.ToldFailed()) << whole.Told();
  ASSERT_GT(whole.operations, 0);
  EXPECT_EQ(Recover(), "");
  const std::set<std::string> after = Holdings();
  ASSERT_NE(before, after) << "the transaction changed nothing";
  ExpectShopConsistent(dir, opening);
  std::printf("%s %s: %ld file operations\n%s", T().name, IndexJournalText(Journal()), whole.operations,
              whole.operationList.c_str());

  // The kind of each operation of the run not cut ("write", "sync", ...), by number.
  std::map<long, std::string> kinds;
  {
    std::istringstream lines(whole.operationList);
    long number = 0;
    std::string kind;
    for (std::string line; std::getline(lines, line);)
      if (std::istringstream(line) >> number >> kind) kinds[number] = kind;
  }

  // Each way a point went wrong, with the points: the first few of each way described in
  // full, all of them listed at the end.
  std::map<std::string, std::vector<long>> points;
  for (Cut cut : {Cut::kKill, Cut::kPowerCut, Cut::kDiskFull, Cut::kDiskError, Cut::kStaysFull}) {
    for (long n = 1; n <= whole.operations; ++n) {
      const std::string at = std::string(CutName(cut)) + " at operation " + std::to_string(n) + " of " +
                             std::to_string(whole.operations);
      Restore();
      const Outcome o = RunCut(cut, n);
      EXPECT_EQ(o.killed, cut == Cut::kKill || cut == Cut::kPowerCut) << at;
      const std::string recovery = Recover(cut);
      const std::set<std::string> now = Holdings();
      const bool isBefore = now == before, isAfter = now == after;
      std::map<std::string, std::string> wrong;  // the way, what shows it
      if (!isBefore && !isAfter)
        wrong["half-done"] = "against after:\n" + Difference(after, now) + "against before:\n" + Difference(before, now);
      if (!o.killed) {
        // Told saved: whole. Told failed: not there, or finished at the start and said so.
        if (!o.ToldFailed() && !isAfter) wrong["told-saved-not-whole"] = "";
        // A sync refused: what it was to make last may not be on the disk, so not saved. The
        // ready notice's outbox is written once the transaction is whole: a refusal there is
        // told as the notice's alone.
        bool noticeRefused = false;
        for (const std::string& m : o.told) noticeRefused = noticeRefused || m.find("Ready Notice Not Queued") != std::string::npos;
        if (!o.ToldFailed() && kinds[n] == "sync" && !noticeRefused && cut != Cut::kStaysFull)
          wrong["told-saved-sync-refused"] = "";
        if (o.ToldFailed() && !isBefore && !(isAfter && !recovery.empty())) wrong["told-failed-but-kept"] = "";
        for (const std::string& m : o.told)
          if (m.find("Command:") != std::string::npos) wrong["raw-index-code"] = m;
      }
      CheckOptions options;
      options.openingSales = &opening;
      ShopCheck check;
      std::string error;
      ASSERT_TRUE(CheckShop(dir, options, check, error)) << error;
      std::string found;
      for (const Finding& f : check.findings) found += "  " + f.Text() + "\n";
      if (!found.empty()) wrong["check-findings"] = found;
      if (wrong.empty()) wrong["sound"] = "";
      for (const auto& [way, shows] : wrong) {
        std::vector<long>& those = points[std::string(CutName(cut)) + " " + way];
        those.push_back(n);
        if (way != "sound" && those.size() <= 3)
          ADD_FAILURE() << at << ": " << way << "; told " << o.Told() << ", at the start " << recovery << "\n" << shows;
      }
    }
  }
  std::string summary;
  for (const auto& [way, those] : points) {
    std::string list;
    for (long n : those) list += (list.empty() ? "" : ",") + std::to_string(n);
    std::printf("%s %s: %-28s %3zu of %ld\n", T().name, IndexJournalText(Journal()), way.c_str(), those.size(),
                whole.operations);
    if (way.find("sound") == std::string::npos) summary += "  " + way + " at " + list + "\n";
  }
  EXPECT_EQ(summary, "") << "operations of the run not cut:\n" << whole.operationList;
}

const Transaction kPickUp{
    "pick-up",
    [](TransactionFaults& f) {
      f.AddServedCustomer();
      f.AddTickets({"10", "6"});
    },
    [](TransactionFaults& f) {
      // Both tickets, cash, 20 handed over, verified, finished.
      f.console->Type("1");
      f.console->Type(TransactionFaults::kCode);
      for (const char* k : {kCr, kCr, kTab}) f.console->PushKeys({k});
      f.console->Type("1");
      f.console->Type("20");
      for (const char* k : {kCr, kCr, kPlus, kEsc, kEsc}) f.console->PushKeys({k});
    },
    [](Context& c) { PickUpTickets(c, 0); },
    {}};

// The served customer's drop-in as the item entry leaves it: one pair of pants at 5.95.
void PrepareDropIn(TransactionFaults& f) {
  f.Serve();
  ClearTicket(*f.ctx);
  TicketState& t = f.ctx->ticket;
  t.ItemTable[1] = {1, 0, 0, 2, 1, 1, 1};
  t.ItemPrice[1] = Money("5.95");
  t.DiscountRate = Decimal::FromInteger(1);
  t.DueStamp = "12242617";
  f.ctx->dropIn.Department = 1;
}

const Transaction kVoid{
    "void",
    // Ticket 1001 dropped in today and 5.00 of it prepaid, both by the counter itself: the
    // void posts the prepayment back.
    [](TransactionFaults& f) {
      f.AddServedCustomer();
      PrepareDropIn(f);
      ASSERT_EQ(f.RunUntilEnd(SaveTicket).exitStatus, -1);
      f.ctx->dropIn.DropInList = {"", std::to_string(f.ctx->ticket.CurrentTicketRecord)};
      f.console->Type("5");
      f.console->PushKeys({kCr});
      f.console->Type("1");
      f.console->PushKeys({kCr, kCr, kPlus});
      ASSERT_EQ(f.RunUntilEnd([](Context& c) { PrepayTickets(c, 1, 1); }).exitStatus, -1);
    },
    [](TransactionFaults& f) {
      f.Serve();
      ClearTicket(*f.ctx);
      f.console->Type("1001");
      f.console->PushKeys({kCr, kPlus});
    },
    [](Context& c) { VoidTicket(c, 0); },
    {}};

const Transaction kPrepay{
    "prepay",
    [](TransactionFaults& f) {
      f.AddServedCustomer();
      f.AddTickets({"20", "15"});
    },
    [](TransactionFaults& f) {
      f.Serve();
      f.ctx->dropIn.DropInList = {""};
      for (int r : f.records) f.ctx->dropIn.DropInList.push_back(std::to_string(r));
      // 25 over the two tickets, cash, the exact amount, verified, finished.
      f.console->Type("25");
      f.console->PushKeys({kCr});
      f.console->Type("1");
      f.console->PushKeys({kCr, kCr, kPlus});
    },
    [](Context& c) { PrepayTickets(c, 1, 2); },
    {}};

const Transaction kPrepayTicket{
    "prepay-ticket",
    [](TransactionFaults& f) {
      f.AddServedCustomer();
      f.AddTickets({"30"});
    },
    [](TransactionFaults& f) {
      f.Serve();
      // From the Helpers menu: the ticket, 5.00 on it, cash, the exact amount, verified.
      f.console->Type("1501");
      f.console->PushKeys({kCr});
      f.console->Type("5");
      f.console->PushKeys({kCr});
      f.console->Type("1");
      f.console->PushKeys({kCr, kCr, kPlus});
    },
    [](Context& c) { PrepayTickets(c, 0, 0); },
    {}};

const Transaction kDrawer{
    "drawer-exchange",
    [](TransactionFaults&) {},
    [](TransactionFaults& f) {
      f.console->Type("2");
      f.console->Type("100");
      f.console->PushKeys({kCr});
      f.console->Type("FLOAT");
      f.console->PushKeys({kCr});
    },
    [](Context& c) { CashDrawer(c); },
    {}};

const Transaction kRack{
    "rack",
    [](TransactionFaults& f) {
      f.AddServedCustomer();
      f.AddTickets({"12"}, [](TicketState& t) { t.CompleteStamp = ""; t.Location = ""; });
    },
    [](TransactionFaults& f) {
      f.ctx->config.ConfigurationTable[8] = "010021000000";
      f.console->Type("1501");
      f.console->PushKeys({kCr});
      f.console->Type("0012");
      f.console->PushKeys({kCr, kEsc});
    },
    [](Context& c) { RackTickets(c); },
    {}};

const Transaction kWandRack{
    "wand-rack",
    [](TransactionFaults& f) {
      f.AddServedCustomer();
      f.AddTickets({"12", "7"}, [](TicketState& t) { t.CompleteStamp = ""; t.Location = ""; });
    },
    [](TransactionFaults& f) {
      f.ctx->config.ConfigurationTable[8] = "010021000000";
      f.ctx->config.StationFlags[kWandStationFlag] = 1;
      // The scan method, format 1, <+>, the results, saved, not printed, done.
      f.console->PushKeys({"49", "49", kPlus, kCr, "51", "78", kEsc});
    },
    [](Context& c) { RackTickets(c); },
    {},
    // A dock of its own holding one transmission: tickets 1501 and 1502 at bins 12 and 99.
    [](TransactionFaults& f) {
      f.wand = std::make_unique<PseudoTerminal>();
      f.WriteHostSettings(f.wand->Path());
      f.wand->Send(FormOne({"12", "  15010A", "0099", "  15020A"}));
      EXPECT_TRUE(f.wand->SlaveReadable());
    }};

const Transaction kNewCustomer{
    "new-customer",
    [](TransactionFaults& f) { f.AddServedCustomer(); },
    [](TransactionFaults& f) {
      f.ctx->config.StationValues[3] = "0";
      f.ctx->config.StationValues[4] = "7";
      f.ctx->shell.ActivityCode = 1;
      f.ctx->shell.ScreenTitle = "DROP-IN TICKETS";
      f.console->Type("5557777");
      f.console->Type("kowalski,ewa");
      f.console->PushKeys({kCr, kCr, kCr});
    },
    [](Context& c) {
      if (IdentifyDropInCustomer(c) == DropInCustomer::kNew) AddNewCustomer(c);
    },
    {}};

const Transaction kDropIn{
    "drop-in",
    [](TransactionFaults& f) { f.AddServedCustomer(); },
    PrepareDropIn,
    [](Context& c) { SaveTicket(c); },
    {}};

const Transaction kAdjust{
    "adjust",
    [](TransactionFaults& f) {
      f.AddServedCustomer();
      f.AddTickets({"5"}, [](TicketState& t) {
        t.ItemTable[1] = {0, 0, 0, 2, 1, 1, 1};
        t.ItemPrice[1] = Money("5");
        t.SalesTax = Money("0");
      });
    },
    [](TransactionFaults& f) {
      f.Serve();
      ReadTicket(*f.ctx, f.records[0]);
      f.ctx->ticket.CurrentTicketRecord = f.records[0];
      // The line, its quantity kept, the price 4, saved, no reprint.
      f.console->PushKeys({kCr, kCr});
      f.console->Type("4");
      f.console->PushKeys({kCr, kTab});
      f.console->Type("N");
    },
    [](Context& c) { AdjustCurrentTicket(c); },
    {"OBPCHG.MAS"}};

const Transaction kLocationPickUp{
    "location-pick-up",
    [](TransactionFaults& f) {
      f.AddServedCustomer();
      CustomerRecord account = f.Customer("5550000", "ADEYEMI", "ADA");
      account.CustomerType = "A";
      f.AddCustomer(account);
      f.AddTickets({"4"}, [](TicketState& t) { t.Location = "R7"; });
      f.AddTicket("5550000", "1601", "3", [](TicketState& t) {
        t.NameKey = "ADEYEMI ADA";
        t.Location = "R7";
        t.CompleteStamp = "1221261600";
      });
    },
    [](TransactionFaults& f) {
      // The menu's second line, location R7, all listed picked up.
      f.console->Type("2");
      f.console->Type("R7");
      f.console->PushKeys({kCr});
      f.console->Type("Y");
      f.console->PushKeys({kEsc});
    },
    [](Context& c) { PickUpTickets(c, 0); },
    {}};

const Transaction* const kTransactions[] = {&kDropIn,  &kPickUp, &kLocationPickUp, &kVoid,       &kPrepay,
                                            &kPrepayTicket, &kAdjust, &kRack,   &kWandRack,        &kNewCustomer, &kDrawer};

INSTANTIATE_TEST_SUITE_P(
    Counter, TransactionFaults,
    ::testing::Combine(::testing::ValuesIn(kTransactions), ::testing::Values(IndexJournal::kWriteAhead, IndexJournal::kRollback)),
    [](const ::testing::TestParamInfo<std::tuple<const Transaction*, IndexJournal>>& param) {
      std::string name = std::get<0>(param.param)->name;
      std::replace(name.begin(), name.end(), '-', '_');
      return name + "_" + IndexJournalText(std::get<1>(param.param));
    });

// A posting outside a logged transaction (as a save left half done is settled at the next
// start): its record is written inside the posting section and the flush that makes it
// durable comes after the section, while other stations may post. Cut at each of its file
// operations in every way, then the next station starts and posts one of its own. Each
// record of the posting is then whole, not there, or (the process or the power gone after
// its key was kept and before its record was) keyed and blank, which every reader of the
// file passes over and the next posting goes past. Once its record is written the posting
// is whole after a kill: the page cache keeps it. A refused sync is told as a posting not
// recorded (or, for a refused index write, with the index's own message, which ends the
// program outside a logged transaction). The shop is otherwise exactly as the other cases
// leave it.
class PostingFaults : public TransactionFaults {
 protected:
  // The next station's posting: a drop-in of ticket 2001 of the served customer.
  void PostNext() {
    OpenTelling();
    for (int i = 0; i < 4; ++i) console->PushKeys({"27"});
    ASSERT_EQ(RunUntilEnd(StartUp).exitStatus, -1);
    ctx->shell.OperatorId = 8;
    ClearTicket(*ctx);
    ctx->ticket.TicketStatus = kTicketOpen;
    ctx->ticket.TicketNumber = "2001";
    ctx->ticket.TicketTotal = Money("7.50");
    ctx->transaction.TransactionCode = transaction_code::kDropIn;
    Now(*ctx);
    bool posted = false;
    EXPECT_EQ(RunUntilEnd([&](Context& c) { posted = PostTransaction(c); }).exitStatus, -1);
    EXPECT_TRUE(posted);
    CloseAll();
  }
};

// Whether a key line of the holdings is another one with its record blank, or past the
// end of its file (a record nobody has written after it, which reads as blank).
bool IsBlanked(const std::string& line, const std::string& whole) {
  const size_t arrow = whole.find(" -> ");
  if (arrow == std::string::npos || line == whole) return false;
  const std::string key = whole.substr(0, arrow + 4);
  return line == key || line == key + "<none>";
}

TEST_P(PostingFaults, IsWholeOrNotThereOrKeyedBlankAfterACutAtEveryOperation) {
  PrepareShop();
  ASSERT_FALSE(HasFailure());
  Restore();
  EXPECT_EQ(Recover(), "");
  PostNext();
  const std::set<std::string> none = Holdings();
  Restore();
  const Outcome whole = RunCut(Cut::kNone, 0);
  ASSERT_FALSE(whole.ToldFailed()) << whole.Told();
  EXPECT_EQ(Recover(), "");
  PostNext();
  const std::set<std::string> all = Holdings();
  // The posting's own lines, and the operation after which its transaction record is written.
  std::set<std::string> own;
  for (const std::string& line : all)
    if (!none.count(line)) own.insert(line);
  for (const std::string& line : none) EXPECT_TRUE(all.count(line)) << "the posting took away " << line;
  ASSERT_FALSE(own.empty()) << "the posting changed nothing";
  std::map<long, std::string> kinds;
  long recordWritten = 0;
  {
    std::istringstream lines(whole.operationList);
    long number = 0;
    std::string kind, file;
    for (std::string line; std::getline(lines, line);) {
      if (!(std::istringstream(line) >> number >> kind >> file)) continue;
      kinds[number] = kind;
      if (kind == "write" && file == "OB04.TRN") recordWritten = number;
    }
  }
  ASSERT_GT(recordWritten, 0) << whole.operationList;
  std::printf("%s %s: %ld file operations, the record written at %ld\n%s", T().name, IndexJournalText(Journal()),
              whole.operations, recordWritten, whole.operationList.c_str());

  std::map<std::string, std::vector<long>> points;
  for (Cut cut : {Cut::kKill, Cut::kPowerCut, Cut::kDiskFull, Cut::kDiskError, Cut::kStaysFull}) {
    for (long n = 1; n <= whole.operations; ++n) {
      const std::string at = std::string(CutName(cut)) + " at operation " + std::to_string(n) + " of " +
                             std::to_string(whole.operations);
      Restore();
      const Outcome o = RunCut(cut, n);
      const std::string recovery = Recover(cut);
      PostNext();
      const std::set<std::string> now = Holdings();
      std::map<std::string, std::string> wrong;
      if (!recovery.empty()) wrong["told-at-the-start"] = recovery;
      // Every line of the shop without the posting, and of the posting each key's line
      // whole, blank or not there.
      int kept = 0, blank = 0;
      std::string shows;
      for (const std::string& line : none)
        if (!now.count(line)) shows += "  - " + line + "\n";
      for (const std::string& line : now) {
        if (none.count(line)) continue;
        if (own.count(line)) {
          ++kept;
          continue;
        }
        bool blanked = false;
        for (const std::string& mine : own) blanked = blanked || IsBlanked(line, mine);
        if (blanked) ++blank;
        else shows += "  + " + line + "\n";
      }
      if (!shows.empty()) wrong["half-done"] = shows;
      const bool isWhole = kept == static_cast<int>(own.size());
      // A record the disk refused whose key the full disk would not let go either.
      if (blank > 0 && !o.killed && !o.ToldFailed()) wrong["blank-told-saved"] = "";
      if (cut == Cut::kKill && n > recordWritten && !isWhole) wrong["killed-after-the-write-not-whole"] = "";
      if (!o.killed) {
        if (!o.ToldFailed() && !isWhole) wrong["told-saved-not-whole"] = "";
        if (!o.ToldFailed() && (kinds[n] == "sync" || kinds[n] == "write-out") && cut != Cut::kStaysFull)
          wrong["told-saved-sync-refused"] = "";
      }
      if (wrong.empty()) wrong[blank > 0 ? "sound-blank" : isWhole ? "sound-whole" : kept == 0 ? "sound-none" : "sound-part"] = "";
      for (const auto& [way, what] : wrong) {
        std::vector<long>& those = points[std::string(CutName(cut)) + " " + way];
        those.push_back(n);
        if (way.rfind("sound", 0) != 0 && those.size() <= 3)
          ADD_FAILURE() << at << ": " << way << "; told " << o.Told() << "\n" << what;
      }
    }
  }
  std::string summary;
  for (const auto& [way, those] : points) {
    std::string list;
    for (long n : those) list += (list.empty() ? "" : ",") + std::to_string(n);
    std::printf("%s %s: %-36s at %s\n", T().name, IndexJournalText(Journal()), way.c_str(), list.c_str());
    if (way.find("sound") == std::string::npos) summary += "  " + way + " at " + list + "\n";
  }
  EXPECT_EQ(summary, "") << "operations of the run not cut:\n" << whole.operationList;
}

// The ticket of a posting outside a logged transaction: ticket 1501 of the served customer.
void PrepareLonePosting(TransactionFaults& f, const char* code) {
  f.Serve();
  ClearTicket(*f.ctx);
  TicketState& t = f.ctx->ticket;
  t.TicketStatus = kTicketOpen;
  t.CustomerCode = TransactionFaults::kCode;
  t.NameKey = "OKAFOR BEN";
  t.TicketNumber = "1501";
  t.TicketPieces = 2;
  t.TicketTotal = Money("12.40");
  t.SalesTax = Money("0.40");
  t.CurrentTicketRecord = 1;
  f.ctx->transaction.TransactionCode = code;
}

const Transaction kLonePosting{
    "posting",
    [](TransactionFaults& f) { f.AddServedCustomer(); },
    [](TransactionFaults& f) { PrepareLonePosting(f, transaction_code::kDropIn); },
    [](Context& c) {
      Now(c);
      PostTransaction(c);
    },
    {}};

// A billed pick-up's posting: its charge to the customer's account and the transaction,
// two records in two files, flushed together.
const Transaction kLoneBilledPosting{
    "billed-posting",
    [](TransactionFaults& f) { f.AddServedCustomer("A"); },
    [](TransactionFaults& f) {
      PrepareLonePosting(f, transaction_code::kBilledPickUp);
      f.ctx->ticket.TicketStatus = 2;
    },
    [](Context& c) {
      Now(c);
      PostTransaction(c);
    },
    {}};

const Transaction* const kLonePostings[] = {&kLonePosting, &kLoneBilledPosting};

INSTANTIATE_TEST_SUITE_P(
    Counter, PostingFaults,
    ::testing::Combine(::testing::ValuesIn(kLonePostings), ::testing::Values(IndexJournal::kWriteAhead, IndexJournal::kRollback)),
    [](const ::testing::TestParamInfo<std::tuple<const Transaction*, IndexJournal>>& param) {
      std::string name = std::get<0>(param.param)->name;
      std::replace(name.begin(), name.end(), '-', '_');
      return name + "_" + IndexJournalText(std::get<1>(param.param));
    });

}  // namespace
}  // namespace tk
