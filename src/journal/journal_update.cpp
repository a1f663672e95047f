// The journal update, read top-down as its steps: start, cut-off date, taking the ticket
// master, the pass over index 3, and the replacement of the ticket master and the journal.
#include "journal/journal_update.h"

#include <set>
#include <string>
#include <vector>

#include "context/program_context.h"
#include "context/program_start.h"
#include "data/configuration.h"
#include "data/index_layer.h"
#include "data/journal_record.h"
#include "data/journal_update_log.h"
#include "data/record_fields.h"
#include "data/ticket_record.h"
#include "platform/durable_files.h"
#include "platform/index_kit.h"
#include "platform/program_end.h"
#include "platform/sequential_file.h"
#include "station/data_files.h"
#include "station/station.h"
#include "text/dates.h"
#include "text/picture_format.h"
#include "text/text_justify.h"
#include "ui/date_time.h"
#include "ui/field_input.h"
#include "ui/menu.h"
#include "ui/progress_pace.h"
#include "ui/screen.h"

namespace tk {

namespace {

// File numbers of the run: the new ticket master, the old one and the journal.
constexpr int kNewMasterFile = 1;
constexpr int kJournalFile = 3;
// Work files, beside the files they replace.
constexpr const char* kNewDataName = "TNewR1.MAS";
constexpr const char* kNewIndexName = "TNewR1.IDX";
constexpr const char* kNewMapName = "TNewR1.MAP";
constexpr const char* kNewJournalName = "TNewJ1.MAS";

constexpr const char* kTitle = "Update Journal";
constexpr const char* kStandBy = "Please Stand By...";
constexpr const char* kInUse = " * Another Station USING Ticket Master * ";
constexpr const char* kJournalInUse = " * Another Station USING Journal * ";
constexpr const char* kNothingToJournalize = " * No Tickets To Journalize * ";
constexpr const char* kNoneBeforeDate = " * No Tickets could be Journalized From Date Given * ";
constexpr const char* kUpdated = " Journal Updated ";
constexpr const char* kFailed = " * Journal Update Failed - Nothing Changed * ";
constexpr const char* kDiskFull = " * Disk Full - Journal Update Failed - Nothing Changed * ";
constexpr const char* kNoDirectorySpace = " * Out Of Directory Space - Journal Update Failed - Nothing Changed * ";
constexpr const char* kCounterPicture = " #,###,###   !";
// The earliest cut-off refused: 01/01/80 or before.
constexpr long kEarliestRefused = 19800101;

// The four counters of the pass, as shown during it.
enum CounterKind { kRetainedDropIns, kRetainedClosed, kJournalizedPickUps, kJournalizedVoids, kCounterKinds };
struct CounterLine {
  int row;
  const char* label;
};
constexpr CounterLine kCounterLines[kCounterKinds] = {
    {8, "      Retained Drop Ins:"},
    {10, "Retained Pick Ups/Voids:"},
    {13, "   Journalized Pick Ups:"},
    {14, "      Journalized Voids:"},
};
constexpr int kCounterColumn = 20;

// The ticket master and journal as the file parameter table names them, and their work files.
struct UpdateFiles {
  std::string data, index, map, journal;  // DOS paths
  std::string newData, newIndex, newMap, newJournal;
  int recordLength = 0;
  int journalRecordLength = 0;
  std::string keyDescription;  // column 6 of the ticket master's entry
  std::vector<std::string> taken;  // names taken for this station alone
};

struct Counter {
  long count = 0;
  std::string nameCharacter;
};

struct Pass {
  explicit Pass(Context& ctx) : pace(ctx) {}
  long cutOff = 0;  // YYYYMMDD of the cut-off date
  int firstNext = 0;
  int next = 0;
  Counter counters[kCounterKinds];
  ProgressPace pace;  // when the counters are put on the terminal
  long stayedForFull = 0;  // tickets due for the journal that it had no room for
  std::string problem;     // why the pass stopped, for the clerk; empty: it failed for no reason told
  // The old ticket master read whole before the walk (every station is stopped): its
  // whole records, and whether a cut record follows them. Not loaded when that read
  // failed: each ticket is then read on its own.
  bool loaded = false;
  std::string master;
  int wholeRecords = 0;
  bool cutRecordAfter = false;
  // Records gathered for one write each: the journal's from firstNext on, and a run of
  // records of the new master from keptFirst on.
  std::string journalRun;
  int keptFirst = 0;
  std::string keptRun;
};

// Gathered records go out once they reach this size, and at the pass's end.
constexpr size_t kWriteRun = 1 << 20;

std::string Host(Context& ctx, const std::string& dosPath) { return ctx.os.files->HostPath(dosPath); }

// The name of a file without its drive and folder: "C:DATA\OB02.MAS" gives "OB02.MAS".
std::string NameOf(const std::string& dosPath) {
  size_t cut = dosPath.find_last_of("\\/:");
  return cut == std::string::npos ? dosPath : dosPath.substr(cut + 1);
}

std::string Plural(long n, const char* one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); }

// Messages of what is wrong with the files; each ends saying that nothing changed.
std::string MissingFileMessage(const std::string& dosPath) {
  return " * Ticket Master File " + NameOf(dosPath) + " Missing - Nothing Changed * ";
}
std::string DamagedIndexMessage(const UpdateFiles& files) {
  return " * Ticket Master Index " + NameOf(files.index) + " Damaged - Nothing Changed * ";
}
std::string JournalFullMessage(long stayed) {
  return " * Journal Full - " + Plural(stayed, "Ticket") + " Stayed In Ticket Master - Print And Initialize * ";
}

[[noreturn]] void HandOverToJournalPrint(Context& ctx) {
  ShowMessage(ctx, kStandBy);
  throw ProgramEnd{0, "", "JRNPRN", ""};
}

void Bell(Context& ctx) { ctx.os.console->Beep(); }

// --- 1. Start -----------------------------------------------------------------------------

void ShowStartScreen(Context& ctx) {
  ClearToEnd(ctx, 1, 1);
  ShowHeader(ctx, kTitle, ctx.config.ConfigurationTable[1], ctx.shell.TodayText);
  SelectBoxStyle(ctx, 0);
  DrawBox(ctx, 2, 1, 14, kScreenColumns, 0);
  ShowAt(ctx, 4, 27, "      Update Journal      ", 1);
  if (IntegerValueOf(ctx.config.ConfigurationTable[6]) > 1) {
    ShowAt(ctx, 7, 27, "    **** WARNING ****    ", 0);
    ShowAt(ctx, 9, 23, "EXIT ALL OTHER STATIONS TO DOS NOW!", 0);
  }
}

// --- 2. Cut-off date ----------------------------------------------------------------------

// Asks for the cut-off until a valid one is given: its YYMMDD, or false on Esc.
bool AskCutOff(Context& ctx, std::string& cutOff) {
  for (;;) {
    ShowMessage(ctx, " <Esc>=Cancel ");
    ShowPrompt(ctx, "Update Journal On or Before What Date ?");
    ctx.screen.ExitKeys = "1";
    InputField(ctx, 42, 24, "D", 6, 0);
    const std::string typed = ctx.screen.FieldResult;
    if (typed == "ESC") return false;
    cutOff = typed.substr(4, 2) + typed.substr(0, 4);
    // Compared by the real day: two-digit years alone refuse every date from 2000 on. A
    // date that is not on the calendar (month 13, February 30) is no cut-off at all.
    long day = FullDateNumber(cutOff);
    if (IsCalendarDate(typed) && day > kEarliestRefused && day <= TodayDateNumber(ctx)) return true;
    Bell(ctx);
    ShowMessage(ctx, " Invalid Date " + typed + " ");
    WaitEsc(ctx);
  }
}

// Shows the cut-off and asks for <+>; false on Esc.
bool ConfirmCutOff(Context& ctx, const std::string& cutOff) {
  std::string date = cutOff.substr(2, 4) + cutOff.substr(0, 2);
  ShowDate(ctx, date);
  ShowAt(ctx, 18, 20, "Update Pick Ups Before: " + ctx.date.DateShown, 1);
  ShowMessage(ctx, " <Esc>=Cancel ");
  ShowPrompt(ctx, "Press <+> To Update Pick Ups");
  ctx.screen.ExitKeys = "12";
  InputField(ctx, 31, 24, "K", 1, 0);
  bool confirmed = ctx.screen.FieldResult == "PLUS";
  if (!confirmed) ClearWindow(ctx, 18, 2, 18, kScreenColumns - 1);
  return confirmed;
}

// --- 3. Taking the ticket master ----------------------------------------------------------

// Shares the files taken again, and then the update's claim: from then on a station may
// start and open the ticket master.
void ShareAgain(Context& ctx, UpdateFiles& files) {
  int status = 0;
  for (const std::string& name : files.taken) {
    ReleaseFile(ctx, name);
    SetFileAttributes(ctx, status, "SNNN", name);
  }
  files.taken.clear();
  ShareUpdateClaim(ctx);
}

// Takes a file for this station alone; false when another station has it open.
bool Take(Context& ctx, UpdateFiles& files, const std::string& name) {
  int status = 0;
  SetFileAttributes(ctx, status, "NNNN", name);
  if (status != 0) return false;
  files.taken.push_back(name);
  return true;
}

UpdateFiles NameFiles(Context& ctx) {
  UpdateFiles f;
  ResolveFileParameters(ctx, kJournalEntry);
  f.journal = ctx.config.DataPath;
  f.journalRecordLength = ctx.config.RecordLength;
  ResolveFileParameters(ctx, kTicketMasterEntry);
  f.data = ctx.config.DataPath;
  f.index = ctx.config.IndexPath;
  f.map = ctx.config.MapPath;
  f.recordLength = ctx.config.RecordLength;
  f.keyDescription = Trim(ctx.config.FileParameterTable[kTicketMasterEntry][6]);
  f.newData = SiblingPath(f.data, kNewDataName);
  f.newIndex = SiblingPath(f.index, kNewIndexName);
  f.newMap = SiblingPath(f.map, kNewMapName);
  f.newJournal = SiblingPath(f.journal, kNewJournalName);
  return f;
}

// Lets go of whatever was taken and tells the clerk why the update cannot run; false.
bool RefuseTaking(Context& ctx, UpdateFiles& files, const std::string& refusal) {
  ShareAgain(ctx, files);
  ShowMessage(ctx, refusal);
  Bell(ctx);
  WaitEsc(ctx);
  return false;
}

// The ticket master's files (and the journal, which the update replaces too) for this
// station alone, the update's claim taken first: a station that starts meanwhile is told
// that an update runs, and one that is starting holds the update off until it has the
// ticket master open. False, with the message shown, when another station has a file
// open or is starting, or a file of the ticket master is missing.
bool TakeTicketMaster(Context& ctx, UpdateFiles& files) {
  ClearToEnd(ctx, 21, 1);
  if (!TakeUpdateClaim(ctx)) return RefuseTaking(ctx, files, kInUse);
  // A file that is not there is named, not taken for one another station holds.
  for (const std::string& name : {files.data, files.index, files.map})
    if (!ctx.os.files->Exists(name)) return RefuseTaking(ctx, files, MissingFileMessage(name));
  std::string refusal;
  if (!Take(ctx, files, files.index) || !Take(ctx, files, files.data) || !Take(ctx, files, files.map)) {
    refusal = kInUse;
  } else if (ctx.os.files->Exists(files.journal) && !Take(ctx, files, files.journal)) {
    refusal = kJournalInUse;
  }
  if (refusal.empty()) return true;
  return RefuseTaking(ctx, files, refusal);
}

// The work files of the run, in the order they are put in place.
UpdateLog WorkFilesOf(const UpdateFiles& f, bool withJournal) {
  UpdateLog log;
  log.files = {{f.newData, f.data}, {f.newIndex, f.index}, {f.newMap, f.map}};
  if (withJournal) log.files.push_back({f.newJournal, f.journal});
  return log;
}

// The index's own words for what went wrong, held back while the update ran: the first
// message held, or that of the last command's status; empty when there is none.
std::string IndexWords(Context& ctx) {
  if (!ctx.screen.held.texts.empty()) return ctx.screen.held.texts.front();
  const std::string& command = ctx.index.IndexCommand;
  return IndexStatusMessage(command.empty() ? ' ' : command[0], ctx.index.IndexStatus);
}

// What the opened ticket master holds for the update.
enum class PickedUp { kSome, kNone, kUnreadable };

// Whether index 3 holds a picked-up ticket: its first key at or after "2" begins with "2".
// An index that does not open, or that fails otherwise than by finding no such key, is
// damaged: it cannot tell.
PickedUp FindPickedUpTickets(Context& ctx) {
  if (ctx.index.IndexStatus != 0 || !DataFile(ctx, kTicketMasterFile)) return PickedUp::kUnreadable;
  ctx.index.IndexKeyNumber = "3";
  KeyedCommand(ctx, "G", kTicketMasterFile, "2");
  if (ctx.index.IndexStatus == index_code::kGetMiss) return PickedUp::kNone;
  if (ctx.index.IndexStatus != 0) return PickedUp::kUnreadable;
  int position = 1;
  ReadFoundKey(ctx, position, 1);
  return ctx.index.FoundKey == "2" ? PickedUp::kSome : PickedUp::kNone;
}

// Ends the update before its first work file: the ticket master closed and shared again,
// the message waited on, then jrnprn. A notice (the index's own words for a damage) goes on
// the notice line with the bell.
[[noreturn]] void EndUntouched(Context& ctx, UpdateFiles& files, const std::string& message,
                               const std::string& notice = "") {
  FileCommand(ctx, "K", kTicketMasterFile);
  CloseDataFile(ctx, kTicketMasterFile);
  ReleaseFile(ctx, files.data);
  ShareAgain(ctx, files);
  ShowMessage(ctx, message);
  if (!notice.empty()) {
    Bell(ctx);
    ShowNotice(ctx, notice);
  }
  WaitEsc(ctx);
  HandOverToJournalPrint(ctx);
}

// --- 4. The pass --------------------------------------------------------------------------

// The journal header's next free record, into the pass; false, with the problem said, when
// the journal cannot be read or its header is damaged. A journal without a header yet (none
// was ever made) takes its first ticket at record 2; a header that names as free a record
// the journal holds would have the update write over journalized tickets.
bool ReadJournalHeader(Context& ctx, const UpdateFiles& files, Pass& pass) {
  const std::string name = NameOf(files.journal);
  std::string header, atNext;
  RecordRead read = ReadRecordInto(ctx, kJournalFile, 1, header);
  pass.firstNext = pass.next = JournalNextFree(header);
  RecordRead free = read == RecordRead::kFailed ? read : ReadRecordInto(ctx, kJournalFile, pass.next, atNext);
  if (read == RecordRead::kFailed || free == RecordRead::kFailed) {
    pass.problem = " * " + name + " Cannot Be Read - Nothing Changed * ";
  } else if (read == RecordRead::kPartial) {
    pass.problem = " * " + name + " Header Damaged - Nothing Changed * ";
  } else if (free != RecordRead::kAbsent) {
    pass.problem = " * " + name + " Header Damaged - Next Record " + std::to_string(pass.next) +
                   " In Use - Nothing Changed * ";
  }
  return pass.problem.empty();
}

// The new ticket master (file 1, its index created empty) and the new journal (file 3, a
// copy of the journal); false when either cannot be made.
bool CreateWorkFiles(Context& ctx, UpdateFiles& files, Pass& pass) {
  if (!OpenRandomFile(ctx, kNewMasterFile, files.newData, files.recordLength)) return false;
  ctx.index.IndexCommand = "C\\" + QuoteKey(files.newIndex) + "\\" + files.keyDescription + "\\3\\A\\ 1";
  RunIndexCommand(ctx);
  if (ctx.index.IndexStatus != 0) return false;
  const std::string journal = Host(ctx, files.journal), newJournal = Host(ctx, files.newJournal);
  // Synced with the records added to it, once the pass is done.
  if (IsExistingFile(journal) && !CopyFile(journal, newJournal)) return false;
  if (!OpenRandomFile(ctx, kJournalFile, files.newJournal, files.journalRecordLength)) return false;
  return ReadJournalHeader(ctx, files, pass);
}

void ShowPassScreen(Context& ctx) {
  ClearToEnd(ctx, 1, 1);
  SelectBoxStyle(ctx, 0);
  DrawBox(ctx, 2, 1, 20, kScreenColumns, 0);
  ShowAt(ctx, 4, 22, "Working....Do Not Interrupt", 1);
}

void ShowCounter(Context& ctx, const Pass& pass, CounterKind kind) {
  const Counter& c = pass.counters[kind];
  const CounterLine& line = kCounterLines[kind];
  ShowAt(ctx, line.row, kCounterColumn,
         line.label + FormatPicture(kCounterPicture, {PictureValue::Of(c.count), c.nameCharacter}), 1);
}

// The four counters as they stand, on the screen and the terminal.
void ShowCounters(Context& ctx, Pass& pass) {
  for (int kind = 0; kind < kCounterKinds; ++kind) ShowCounter(ctx, pass, static_cast<CounterKind>(kind));
  pass.pace.Show();
}

void Count(Context& ctx, Pass& pass, CounterKind kind, const std::string& nameKey) {
  Counter& c = pass.counters[kind];
  ++c.count;
  c.nameCharacter = nameKey.substr(0, 1);
  // Drawn a few times a second, not after every ticket: the terminal sees the same counters.
  if (pass.pace.Due()) ShowCounters(ctx, pass);
}

// Writes the journal records gathered, from the first one not yet written; false when
// they cannot be written.
bool WriteJournalRun(Context& ctx, Pass& pass) {
  if (pass.journalRun.empty()) return true;
  OpenDataFile* journal = DataFile(ctx, kJournalFile);
  if (!journal || journal->file.RecordLength() <= 0) return false;
  const int records = static_cast<int>(pass.journalRun.size() / static_cast<size_t>(journal->file.RecordLength()));
  const bool ok = WriteRecordRun(ctx, kJournalFile, pass.next - records, pass.journalRun);
  pass.journalRun.clear();
  return ok;
}

// Writes the run of new master records gathered; false when it cannot be written.
bool WriteKeptRun(Context& ctx, Pass& pass) {
  if (pass.keptRun.empty()) return true;
  const bool ok = WriteRecordRun(ctx, kNewMasterFile, pass.keptFirst, pass.keptRun);
  pass.keptRun.clear();
  return ok;
}

// Adds the current ticket to the journal at record next, written with the records around
// it in one write; false when it cannot be.
bool Journalize(Context& ctx, Pass& pass) {
  std::string bytes;
  OpenDataFile* journal = DataFile(ctx, kJournalFile);
  if (!journal || !EncodeJournalRecord(JournalRecordOf(ctx.ticket), bytes)) return false;
  // A record longer than the journal's is refused, never cut.
  const size_t length = static_cast<size_t>(journal->file.RecordLength());
  if (bytes.size() > length) return false;
  bytes.resize(length, '\0');
  pass.journalRun += bytes;
  ++pass.next;
  return pass.journalRun.size() < kWriteRun || WriteJournalRun(ctx, pass);
}

// Puts the ticket of a record into the new ticket master, keyed by its own status, at the
// record number its insert returns; its bytes are copied as they are, written with the
// records numbered after one another in one write.
bool Retain(Context& ctx, Pass& pass, const std::string& recordBytes) {
  TicketState& t = ctx.ticket;
  BuildTicketKeys(ctx, 0, t.TicketStatus, t.CustomerCode, t.TicketNumber, t.NameKey, t.DepartmentIndex);
  // The new index is this station's alone until it is put in place: no file size to publish.
  ctx.index.IndexCommand = "I\\" + std::to_string(kNewMasterFile) + "\\" + t.TicketKey;
  RunIndexCommand(ctx);
  if (ctx.index.IndexStatus != 0) return false;
  const size_t length = recordBytes.size();
  const int record = ctx.index.IndexRecord;
  if (length == 0 || (!pass.keptRun.empty() &&
                      record != pass.keptFirst + static_cast<int>(pass.keptRun.size() / length)) ||
      pass.keptRun.size() >= kWriteRun) {
    if (!WriteKeptRun(ctx, pass)) return false;
  }
  if (pass.keptRun.empty()) pass.keptFirst = record;
  pass.keptRun += recordBytes;
  return true;
}

// The ticket of a record as its keys name it: "Ticket 101" from key 1, or "Record 5" when
// no key 1 names the record. Walks index 1 from its start (the pass stops here anyway).
std::string TicketNamed(Context& ctx, int recordNumber) {
  ctx.index.IndexKeyNumber = "1";
  KeyedCommand(ctx, "G", kTicketMasterFile, "");
  for (; ctx.index.IndexStatus == 0; FileCommand(ctx, "N", kTicketMasterFile)) {
    if (ctx.index.IndexRecord != recordNumber) continue;
    int position = 2;  // after the status digit: the ticket number
    ReadFoundKey(ctx, position, 6);
    return "Ticket " + Trim(ctx.index.FoundKey);
  }
  return "Record " + std::to_string(recordNumber);
}

// Reads the ticket at a record the index named; false, with the problem said, when it
// cannot be read or the ticket master does not hold it whole (every station is stopped: no
// save of another is under way, the file is damaged).
bool ReadPassTicket(Context& ctx, Pass& pass, const UpdateFiles& files, int recordNumber, std::string& bytes) {
  RecordRead read = RecordRead::kAbsent;
  if (!pass.loaded) {
    read = ReadRecordInto(ctx, kTicketMasterFile, recordNumber, bytes);
  } else if (recordNumber >= 1 && recordNumber <= pass.wholeRecords) {
    const size_t length = static_cast<size_t>(files.recordLength);
    bytes.assign(pass.master, static_cast<size_t>(recordNumber - 1) * length, length);
    read = RecordRead::kWhole;
  } else if (recordNumber == pass.wholeRecords + 1 && pass.cutRecordAfter) {
    read = RecordRead::kPartial;
  }
  if (read == RecordRead::kWhole) return true;
  const std::string ticket = TicketNamed(ctx, recordNumber);
  if (read == RecordRead::kFailed)
    pass.problem = " * " + ticket + " Cannot Be Read From " + NameOf(files.data) + " - Nothing Changed * ";
  else
    pass.problem = " * " + NameOf(files.data) + " Damaged - " + ticket + " Missing - Nothing Changed * ";
  return false;
}

// One ticket of the pass; false when it could not be put anywhere.
bool PassTicket(Context& ctx, Pass& pass, const UpdateFiles& files, int recordNumber) {
  std::string bytes;
  if (!ReadPassTicket(ctx, pass, files, recordNumber, bytes)) return false;
  TicketState& t = ctx.ticket;
  // The garments go across with the record's bytes: only the header is looked at.
  static_cast<TicketRecord&>(t) = DecodeTicketHeader(bytes);
  const std::string nameKey = t.NameKey;
  bool closed = t.TicketStatus == kTicketPickedUp || t.TicketStatus == kTicketVoided;
  if (closed && FullDateNumber(CloseDateOf(t.CloseStamp)) <= pass.cutOff) {
    if (pass.next <= kLastJournalTicket) {
      // The journal keeps the amounts alone: bytes that are no amount must not become 0.00.
      const std::string damaged = DamagedTicketAmount(bytes);
      if (!damaged.empty()) {
        pass.problem =
            " * Ticket " + Trim(t.TicketNumber) + " Damaged - " + damaged + " Not An Amount - Nothing Changed * ";
        return false;
      }
      if (!Journalize(ctx, pass)) return false;
      Count(ctx, pass, t.TicketStatus == kTicketPickedUp ? kJournalizedPickUps : kJournalizedVoids, nameKey);
      return true;
    }
    // The journal is full: the ticket stays for an update after the journal is emptied.
    ++pass.stayedForFull;
  }
  // Every other ticket stays, whatever its status: none is ever dropped.
  Count(ctx, pass, t.TicketStatus == kTicketOpen ? kRetainedDropIns : kRetainedClosed, nameKey);
  return Retain(ctx, pass, bytes);
}

// Reads the old ticket master whole into the pass, in one read; left unloaded when the
// read fails, for each ticket's own read to tell which one cannot be read.
void LoadMaster(Context& ctx, Pass& pass) {
  OpenDataFile* f = DataFile(ctx, kTicketMasterFile);
  if (!f) return;
  const int count = f->file.RecordCount();
  std::string cut;
  const RecordRead after = f->file.Read(count + 1, cut);
  if (after == RecordRead::kFailed || f->file.ReadRun(1, count, pass.master) == RecordRead::kFailed) {
    pass.master.clear();
    return;
  }
  pass.wholeRecords = count;
  pass.cutRecordAfter = after == RecordRead::kPartial;
  pass.loaded = true;
}

// Walks index 3 of the ticket master from its first key to its end; false when a ticket
// could not be put anywhere or the walk stopped before the end.
bool RunPass(Context& ctx, Pass& pass, const UpdateFiles& files) {
  ShowPassScreen(ctx);
  ShowCounters(ctx, pass);
  LoadMaster(ctx, pass);
  // One snapshot of the old index for the whole walk: no other station writes it now.
  ReadWalk walk(ctx, kTicketMasterFile);
  KeyNumberCommand(ctx, "F", "3", "");
  while (ctx.index.IndexStatus == 0) {
    if (!PassTicket(ctx, pass, files, ctx.index.IndexRecord)) return false;
    FileCommand(ctx, "N", kTicketMasterFile);
  }
  ShowCounters(ctx, pass);
  if (!WriteJournalRun(ctx, pass) || !WriteKeptRun(ctx, pass)) return false;
  // Only the end of the index ends the pass; a read error must not leave tickets behind.
  if (ctx.index.IndexStatus == index_code::kReadError) pass.problem = DamagedIndexMessage(files);
  return ctx.index.IndexStatus == index_code::kEndOfIndex;
}

// --- 5. Replacing the ticket master -------------------------------------------------------

// Closes a data file after putting what was written on stable storage; false when that failed.
bool SyncAndClose(Context& ctx, int fileNumber) {
  int status = 0;
  UpdateFileSize(ctx, status, fileNumber);
  CloseDataFile(ctx, fileNumber);
  return status == 0;
}

// Closes the old and the new ticket master and the new journal, every work file complete
// on stable storage; false when any of them is not.
bool CompleteWorkFiles(Context& ctx, const UpdateFiles& files, const Pass& pass) {
  bool ok = true;
  if (pass.next != pass.firstNext) {
    ok = WriteRecord(ctx, kJournalFile, 1, JournalHeaderBytes(pass.next));
  }
  FileCommand(ctx, "K", kTicketMasterFile);
  CloseDataFile(ctx, kTicketMasterFile);
  // The kit keeps the connection of a closed index for its next open: the old index is
  // let go for good (its log folded in) before it is replaced.
  if (ctx.os.kit) ctx.os.kit->CloseKept();
  // Closing the new index writes it whole as one file.
  FileCommand(ctx, "K", kNewMasterFile);
  ok = ctx.index.IndexStatus == 0 && ok;
  ok = SyncAndClose(ctx, kNewMasterFile) && ok;
  ok = SyncAndClose(ctx, kJournalFile) && ok;
  // Closed here as the last open anywhere, neither index may have a log or journal beside
  // it: one left beside the old name would be read into the new index once renamed.
  ok = !HasIndexCompanions(Host(ctx, files.newIndex)) && !HasIndexCompanions(Host(ctx, files.index)) && ok;
  std::set<std::string> folders;
  for (const std::string& name : {files.newData, files.newIndex, files.newMap, files.newJournal})
    folders.insert(DirectoryOf(Host(ctx, name)));
  for (const std::string& folder : folders) ok = SyncDirectory(folder) && ok;
  return ok;
}

void ReleaseWorkFiles(Context& ctx, const UpdateFiles& files) {
  for (const std::string& name : {files.newData, files.newIndex, files.newMap, files.newJournal})
    ReleaseFile(ctx, name);
}

// Undoes the update: the work files go, the ticket master and the journal stay as they were;
// the clerk is told why (the index's own words, when it had any, on the notice line).
[[noreturn]] void Fail(Context& ctx, UpdateFiles& files, const UpdateLog& begun, const std::string& message = kFailed,
                       const std::string& notice = "") {
  CloseJournalUpdateFiles(ctx);
  ReleaseWorkFiles(ctx, files);
  RemoveWorkFiles(ctx, begun);
  ShareAgain(ctx, files);
  ClearToEnd(ctx, 1, 1);
  Bell(ctx);
  ShowMessage(ctx, message);
  if (!notice.empty()) ShowNotice(ctx, notice);
  WaitEsc(ctx);
  HandOverToJournalPrint(ctx);
}

// Steps 4 and 5 on files already taken: the work files, the pass, the commit, the renames.
void UpdateTakenFiles(Context& ctx, UpdateFiles& files, long cutOff) {
  const UpdateLog begun = WorkFilesOf(files, true);
  // Work files an earlier run left behind must go first: the new files start empty.
  bool cleared = true;
  for (const UpdateFile& f : begun.files) cleared = RemoveFileAndCompanions(Host(ctx, f.work)) && cleared;
  if (!cleared || !WriteUpdateLog(ctx, begun)) Fail(ctx, files, UpdateLog{});
  Pass pass(ctx);
  pass.cutOff = cutOff;
  try {
    // The index's messages are held back: a failure is told once, with what it changed.
    HoldMessages held(ctx);
    if (!CreateWorkFiles(ctx, files, pass) || !RunPass(ctx, pass, files) || !CompleteWorkFiles(ctx, files, pass))
      Fail(ctx, files, begun, pass.problem.empty() ? kFailed : pass.problem, IndexWords(ctx));
  } catch (const ProgramEnd& end) {
    // A fatal index code: nothing of the update may stay, and jrnprn still follows.
    if (end.nextProgram == "JRNPRN") throw;
    const int code = ctx.index.IndexStatus;
    if ((code == index_code::kDiskFull || code == index_code::kCreateFailed) && end.message == IndexWords(ctx))
      Fail(ctx, files, begun, code == index_code::kDiskFull ? kDiskFull : kNoDirectorySpace, end.message);
    CloseJournalUpdateFiles(ctx);
    ReleaseWorkFiles(ctx, files);
    RemoveWorkFiles(ctx, begun);
    ShareAgain(ctx, files);
    throw ProgramEnd{end.exitStatus, end.message, "JRNPRN", ""};
  }
  ReleaseWorkFiles(ctx, files);
  bool journalized = pass.next != pass.firstNext;
  UpdateLog committed = WorkFilesOf(files, journalized);
  committed.committed = true;
  // The commit point: from here on the next start puts the new files in place.
  if (!WriteUpdateLog(ctx, committed)) Fail(ctx, files, begun);
  if (!PutWorkFilesInPlace(ctx, committed)) {
    // The log stays: the next start of any of the programs finishes the replacement.
    ShowMessage(ctx, kUpdateStuckMessage);
    WaitEsc(ctx);
    throw ProgramEnd{1, kUpdateStuckMessage, "", ""};
  }
  if (!journalized) RemoveDurably(Host(ctx, files.newJournal));
  ShareAgain(ctx, files);
  ClearToEnd(ctx, 1, 1);
  if (journalized) ShowAt(ctx, 10, 27, kUpdated, 2);
  if (pass.stayedForFull > 0) {
    // Tickets the journal had no room for: the clerk must know they were not moved.
    Bell(ctx);
    ShowMessage(ctx, JournalFullMessage(pass.stayedForFull));
    WaitEsc(ctx);
  } else if (!journalized) {
    ShowAt(ctx, 10, 15, kNoneBeforeDate, 2);
    WaitEsc(ctx);
  }
  HandOverToJournalPrint(ctx);
}

}  // namespace

void JournalProgramStartUp(Context& ctx, const std::string& programFile) {
  CommonStartUp(ctx);
  ReleaseFile(ctx, programFile);
  LoadTables(ctx, "OB3.MAS", 19);
  {
    // As at the counter: an update beginning at another station meanwhile is told as running.
    UpdateStartCheck noUpdateBegins(ctx);
    FinishInterruptedUpdate(ctx);
  }
  // As at the counter: the host settings' journal mode must be in force for every index.
  CheckIndexJournals(ctx);
}

void JournalUpdateStartUp(Context& ctx) { JournalProgramStartUp(ctx, "JRNUPD.Exe"); }

void RunJournalUpdate(Context& ctx) {
  ShowStartScreen(ctx);
  for (;;) {
    std::string cutOff;
    if (!AskCutOff(ctx, cutOff)) HandOverToJournalPrint(ctx);
    if (!ConfirmCutOff(ctx, cutOff)) continue;
    UpdateFiles files = NameFiles(ctx);
    if (!TakeTicketMaster(ctx, files)) continue;
    PickedUp found = PickedUp::kNone;
    {
      // An index that cannot be read is said to be damaged, once, not in its codes.
      HoldMessages held(ctx);
      OpenTicketMaster(ctx);
      found = FindPickedUpTickets(ctx);
      if (found == PickedUp::kUnreadable) EndUntouched(ctx, files, DamagedIndexMessage(files), IndexWords(ctx));
    }
    if (found == PickedUp::kNone) EndUntouched(ctx, files, kNothingToJournalize);
    UpdateTakenFiles(ctx, files, FullDateNumber(cutOff));
  }
}

void CloseJournalUpdateFiles(Context& ctx) {
  // An index left open here is closed without a word; a new one not closed is dropped.
  if (ctx.os.kit) ctx.os.kit->CloseAll();
  for (int fileNumber : {kNewMasterFile, kTicketMasterFile, kJournalFile}) CloseDataFile(ctx, fileNumber);
}

}  // namespace tk
