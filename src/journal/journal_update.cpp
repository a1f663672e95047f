// The journal update, read top-down as its steps: start, cut-off date, taking the ticket
// master, the pass over index 3, and the replacement of the ticket master and the journal.
#include "journal/journal_update.h"

#include <set>
#include <string>
#include <vector>

#include "data/configuration.h"
#include "data/data_files.h"
#include "data/index_layer.h"
#include "data/journal_record.h"
#include "data/journal_update_log.h"
#include "data/program_context.h"
#include "data/program_start.h"
#include "data/record_fields.h"
#include "data/ticket_record.h"
#include "devices/station.h"
#include "platform/durable_files.h"
#include "platform/index_kit.h"
#include "platform/program_end.h"
#include "platform/sequential_file.h"
#include "ui/date_time.h"
#include "ui/field_input.h"
#include "ui/menu.h"
#include "ui/picture_format.h"
#include "ui/screen.h"
#include "ui/text_justify.h"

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
  long cutOff = 0;  // YYYYMMDD of the cut-off date
  int firstNext = 0;
  int next = 0;
  Counter counters[kCounterKinds];
  int sinceRefresh = 0;
};

std::string Host(Context& ctx, const std::string& dosPath) { return ctx.os.files->HostPath(dosPath); }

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

void ShareAgain(Context& ctx, UpdateFiles& files) {
  int status = 0;
  for (const std::string& name : files.taken) {
    ReleaseFile(ctx, name);
    SetFileAttributes(ctx, status, "SNNN", name);
  }
  files.taken.clear();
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

// The ticket master's files (and the journal, which the update replaces too) for this
// station alone; false, with the message shown, when another station has one open.
bool TakeTicketMaster(Context& ctx, UpdateFiles& files) {
  ClearToEnd(ctx, 21, 1);
  const char* refusal = nullptr;
  if (!Take(ctx, files, files.index) || !Take(ctx, files, files.data) || !Take(ctx, files, files.map)) {
    refusal = kInUse;
  } else if (ctx.os.files->Exists(files.journal) && !Take(ctx, files, files.journal)) {
    refusal = kJournalInUse;
  }
  if (!refusal) return true;
  ShareAgain(ctx, files);
  ShowMessage(ctx, refusal);
  Bell(ctx);
  WaitEsc(ctx);
  return false;
}

// The work files of the run, in the order they are put in place.
UpdateLog WorkFilesOf(const UpdateFiles& f, bool withJournal) {
  UpdateLog log;
  log.files = {{f.newData, f.data}, {f.newIndex, f.index}, {f.newMap, f.map}};
  if (withJournal) log.files.push_back({f.newJournal, f.journal});
  return log;
}

// Whether index 3 holds a picked-up ticket: its first key at or after "2" begins with "2".
bool HasPickedUpTickets(Context& ctx) {
  ctx.index.IndexKeyNumber = "3";
  KeyedCommand(ctx, "G", kTicketMasterFile, "2");
  if (ctx.index.IndexStatus != 0) return false;
  int position = 1;
  ReadFoundKey(ctx, position, 1);
  return ctx.index.FoundKey == "2";
}

[[noreturn]] void NothingToJournalize(Context& ctx, UpdateFiles& files) {
  FileCommand(ctx, "K", kTicketMasterFile);
  CloseDataFile(ctx, kTicketMasterFile);
  ReleaseFile(ctx, files.data);
  ShareAgain(ctx, files);
  ShowMessage(ctx, kNothingToJournalize);
  WaitEsc(ctx);
  HandOverToJournalPrint(ctx);
}

// --- 4. The pass --------------------------------------------------------------------------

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
  pass.firstNext = pass.next = JournalNextFree(ReadRecord(ctx, kJournalFile, 1));
  return true;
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
void ShowCounters(Context& ctx, const Pass& pass) {
  for (int kind = 0; kind < kCounterKinds; ++kind) ShowCounter(ctx, pass, static_cast<CounterKind>(kind));
  ctx.os.console->Refresh();
}

void Count(Context& ctx, Pass& pass, CounterKind kind, const std::string& nameKey) {
  Counter& c = pass.counters[kind];
  ++c.count;
  c.nameCharacter = nameKey.substr(0, 1);
  // Drawn now and then, not after every ticket: the terminal sees the same counters.
  if (++pass.sinceRefresh >= kCounterRefreshTickets) {
    ShowCounters(ctx, pass);
    pass.sinceRefresh = 0;
  }
}

// Writes the current ticket into the journal at record next; false when it cannot be.
bool Journalize(Context& ctx, Pass& pass) {
  std::string bytes;
  if (!EncodeJournalRecord(JournalRecordOf(ctx.ticket), bytes) || !WriteRecord(ctx, kJournalFile, pass.next, bytes))
    return false;
  ++pass.next;
  return true;
}

// Puts the ticket of a record into the new ticket master, keyed by its own status, at the
// record number its insert returns; its bytes are copied as they are.
bool Retain(Context& ctx, const std::string& recordBytes) {
  TicketState& t = ctx.ticket;
  BuildTicketKeys(ctx, 0, t.TicketStatus, t.CustomerCode, t.TicketNumber, t.NameKey, t.DepartmentIndex);
  // The new index is this station's alone until it is put in place: no file size to publish.
  ctx.index.IndexCommand = "I\\" + std::to_string(kNewMasterFile) + "\\" + t.TicketKey;
  RunIndexCommand(ctx);
  return ctx.index.IndexStatus == 0 && WriteRecord(ctx, kNewMasterFile, ctx.index.IndexRecord, recordBytes);
}

// One ticket of the pass; false when it could not be put anywhere.
bool PassTicket(Context& ctx, Pass& pass, int recordNumber) {
  const std::string bytes = ReadRecord(ctx, kTicketMasterFile, recordNumber);
  TicketState& t = ctx.ticket;
  // The garments go across with the record's bytes: only the header is looked at.
  static_cast<TicketRecord&>(t) = DecodeTicketHeader(bytes);
  const std::string nameKey = t.NameKey;
  bool closed = t.TicketStatus == kTicketPickedUp || t.TicketStatus == kTicketVoided;
  if (closed && FullDateNumber(CloseDateOf(t.CloseStamp)) <= pass.cutOff && pass.next <= kLastJournalTicket) {
    if (!Journalize(ctx, pass)) return false;
    Count(ctx, pass, t.TicketStatus == kTicketPickedUp ? kJournalizedPickUps : kJournalizedVoids, nameKey);
    return true;
  }
  // Every other ticket stays, whatever its status: none is ever dropped.
  Count(ctx, pass, t.TicketStatus == kTicketOpen ? kRetainedDropIns : kRetainedClosed, nameKey);
  return Retain(ctx, bytes);
}

// Walks index 3 of the ticket master from its first key to its end; false when a ticket
// could not be put anywhere or the walk stopped before the end.
bool RunPass(Context& ctx, Pass& pass) {
  ShowPassScreen(ctx);
  ShowCounters(ctx, pass);
  // One snapshot of the old index for the whole walk: no other station writes it now.
  ReadWalk walk(ctx, kTicketMasterFile);
  KeyNumberCommand(ctx, "F", "3", "");
  while (ctx.index.IndexStatus == 0) {
    if (!PassTicket(ctx, pass, ctx.index.IndexRecord)) return false;
    FileCommand(ctx, "N", kTicketMasterFile);
  }
  ShowCounters(ctx, pass);
  // Only the end of the index ends the pass; a read error must not leave tickets behind.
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

// Undoes the update: the work files go, the ticket master and the journal stay as they were.
[[noreturn]] void Fail(Context& ctx, UpdateFiles& files, const UpdateLog& begun) {
  CloseJournalUpdateFiles(ctx);
  ReleaseWorkFiles(ctx, files);
  RemoveWorkFiles(ctx, begun);
  ShareAgain(ctx, files);
  ClearToEnd(ctx, 1, 1);
  Bell(ctx);
  ShowMessage(ctx, kFailed);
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
  Pass pass;
  pass.cutOff = cutOff;
  try {
    if (!CreateWorkFiles(ctx, files, pass) || !RunPass(ctx, pass) || !CompleteWorkFiles(ctx, files, pass))
      Fail(ctx, files, begun);
  } catch (const ProgramEnd& end) {
    // A fatal index code: nothing of the update may stay, and jrnprn still follows.
    if (end.nextProgram == "JRNPRN") throw;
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
  if (!journalized) {
    ShowAt(ctx, 10, 15, kNoneBeforeDate, 2);
    WaitEsc(ctx);
  } else {
    ShowAt(ctx, 10, 27, kUpdated, 2);
  }
  HandOverToJournalPrint(ctx);
}

}  // namespace

void JournalProgramStartUp(Context& ctx, const std::string& programFile) {
  CommonStartUp(ctx);
  ReleaseFile(ctx, programFile);
  LoadTables(ctx, "OB3.MAS", 19);
  FinishInterruptedUpdate(ctx);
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
    OpenTicketMaster(ctx);
    if (!HasPickedUpTickets(ctx)) NothingToJournalize(ctx, files);
    UpdateTakenFiles(ctx, files, FullDateNumber(cutOff));
  }
}

void CloseJournalUpdateFiles(Context& ctx) {
  // An index left open here is closed without a word; a new one not closed is dropped.
  if (ctx.os.kit) ctx.os.kit->CloseAll();
  for (int fileNumber : {kNewMasterFile, kTicketMasterFile, kJournalFile}) CloseDataFile(ctx, fileNumber);
}

}  // namespace tk
