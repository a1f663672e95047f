// The journal update's log: written whole through a rename, read back only when whole; the
// work files put in place or removed; the start-up check every program makes.
#include "data/journal_update_log.h"

#include <set>

#include "data/record_layer.h"
#include "data/configuration.h"
#include "data/ticket_record.h"
#include "platform/durable_files.h"
#include "platform/file_claims.h"
#include "platform/file_replace.h"
#include "platform/network_shell.h"
#include "platform/program_end.h"
#include "station/station.h"
#include "ui/screen.h"

namespace tk {

namespace {

constexpr const char* kLogHeading = "TK JOURNAL UPDATE 1";
constexpr const char* kLogEnd = "end";
constexpr size_t kLongestLog = 16384;
// What an index file may have beside it while it is open or after a station died with it
// open: its rollback journal, its write-ahead log and the log's shared memory.
constexpr const char* kIndexCompanions[] = {"-journal", "-wal", "-shm"};

std::string Host(RecordLayer& ctx, const std::string& dosPath) { return ctx.os.files->HostPath(dosPath); }

FileClaims* ClaimsOf(RecordLayer& ctx) { return ctx.os.network ? &ctx.os.network->Claims() : nullptr; }

// Removes what an index could have left beside a file's name.
bool RemoveCompanions(const std::string& hostPath) {
  bool ok = true;
  for (const char* suffix : kIndexCompanions) ok = RemoveDurably(hostPath + suffix) && ok;
  return ok;
}

}  // namespace

bool RemoveFileAndCompanions(const std::string& hostPath) {
  RemoveLeftAsideFiles(hostPath);
  bool ok = RemoveCompanions(hostPath);
  return RemoveDurably(hostPath) && ok;
}

bool HasIndexCompanions(const std::string& hostPath) {
  for (const char* suffix : kIndexCompanions)
    if (IsExistingFile(hostPath + suffix)) return true;
  return false;
}

namespace {

// Takes every target of the log that exists for this station alone; false (nothing taken)
// when another station has one of them.
bool TakeTargets(RecordLayer& ctx, const UpdateLog& log, std::vector<std::string>& taken) {
  for (const UpdateFile& f : log.files) {
    if (!IsExistingFile(Host(ctx, f.target))) continue;
    int status = 0;
    SetFileAttributes(ctx, status, "NNNN", f.target);
    if (status != 0) {
      for (const std::string& name : taken) SetFileAttributes(ctx, status, "SNNN", name);
      taken.clear();
      return false;
    }
    taken.push_back(f.target);
  }
  return true;
}

}  // namespace

std::string SiblingPath(const std::string& dosPath, const std::string& name) {
  size_t cut = dosPath.find_last_of("\\/");
  if (cut == std::string::npos) cut = dosPath.size() >= 2 && dosPath[1] == ':' ? 1 : std::string::npos;
  return (cut == std::string::npos ? std::string() : dosPath.substr(0, cut + 1)) + name;
}

std::string UpdateLogPath(RecordLayer& ctx) {
  ResolveFileParameters(ctx, kTicketMasterEntry);
  return SiblingPath(ctx.config.DataPath, kUpdateLogName);
}

bool WriteUpdateLog(RecordLayer& ctx, const UpdateLog& log) {
  std::string text = std::string(kLogHeading) + "\n" + (log.committed ? "committed" : "begun") + "\n";
  for (const UpdateFile& f : log.files) {
    // One name a line: a name holding a line end cannot be recorded.
    if (f.work.find_first_of("\r\n") != std::string::npos || f.target.find_first_of("\r\n") != std::string::npos)
      return false;
    text += "work " + f.work + "\ntarget " + f.target + "\n";
  }
  text += std::string(kLogEnd) + "\n";
  std::string error;
  return ReplaceFile(Host(ctx, UpdateLogPath(ctx)), text, error);
}

bool ReadUpdateLog(RecordLayer& ctx, UpdateLog& log) {
  std::string text;
  if (!ReadSmallFile(Host(ctx, UpdateLogPath(ctx)), kLongestLog, text)) return false;
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) return false;  // every line of a whole log ends
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (lines.size() < 3 || lines[0] != kLogHeading || lines.back() != kLogEnd) return false;
  UpdateLog read;
  if (lines[1] == "committed") read.committed = true;
  else if (lines[1] != "begun") return false;
  if ((lines.size() - 3) % 2 != 0) return false;
  for (size_t i = 2; i + 1 < lines.size(); i += 2) {
    if (lines[i].rfind("work ", 0) != 0 || lines[i + 1].rfind("target ", 0) != 0) return false;
    read.files.push_back({lines[i].substr(5), lines[i + 1].substr(7)});
  }
  log = read;
  return true;
}

bool PutWorkFilesInPlace(RecordLayer& ctx, const UpdateLog& log) {
  bool ok = true;
  std::set<std::string> folders;
  for (const UpdateFile& f : log.files) {
    const std::string work = Host(ctx, f.work), target = Host(ctx, f.target);
    folders.insert(DirectoryOf(target));
    // A work file already gone was put in place before the program stopped.
    if (!IsExistingFile(work)) continue;
    // The update checked that none is there before its commit; one found now beside the old
    // index's name belongs to the file being replaced and would be read into the new one.
    ok = RemoveCompanions(target) && ok;
    if (!RenameOver(work, target)) ok = false;
  }
  // Every rename is on stable storage before the log goes.
  for (const std::string& folder : folders) ok = SyncDirectory(folder) && ok;
  return ok && RemoveDurably(Host(ctx, UpdateLogPath(ctx)));
}

bool RemoveWorkFiles(RecordLayer& ctx, const UpdateLog& log) {
  // The files replaced were never touched: once the log is gone the old state stands, and a
  // work file that would not go is removed by the next update before it begins.
  for (const UpdateFile& f : log.files) RemoveFileAndCompanions(Host(ctx, f.work));
  return RemoveDurably(Host(ctx, UpdateLogPath(ctx)));
}

bool TakeUpdateClaim(RecordLayer& ctx) {
  FileClaims* claims = ClaimsOf(ctx);
  return !claims || claims->TakeExclusive(Host(ctx, UpdateLogPath(ctx)));
}

void ShareUpdateClaim(RecordLayer& ctx) {
  if (FileClaims* claims = ClaimsOf(ctx)) claims->Share(Host(ctx, UpdateLogPath(ctx)));
}

UpdateStartCheck::UpdateStartCheck(RecordLayer& ctx) : ctx_(ctx) {
  FileClaims* claims = ClaimsOf(ctx);
  if (!claims) return;
  const std::string claim = Host(ctx, UpdateLogPath(ctx));
  if (!claims->Claim(claim)) {
    ShowMessage(ctx, kUpdateRunningMessage);
    WaitEsc(ctx);
    throw ProgramEnd{1, kUpdateRunningMessage, "", ""};
  }
  claimed_ = claim;
}

UpdateStartCheck::~UpdateStartCheck() {
  if (!claimed_.empty() && ctx_.os.network) ctx_.os.network->Claims().Release(claimed_);
}

void FinishInterruptedUpdate(RecordLayer& ctx) {
  const std::string logPath = Host(ctx, UpdateLogPath(ctx));
  // A log being written goes to a file beside it first; one left there was never a log.
  RemoveLeftAsideFiles(logPath);
  if (!IsExistingFile(logPath)) return;
  UpdateLog log;
  if (!ReadUpdateLog(ctx, log)) {
    // The log is written whole or not at all: one that does not read is damaged, and which
    // files are the true ones cannot be told from it.
    ShowMessage(ctx, kUpdateStuckMessage);
    WaitEsc(ctx);
    throw ProgramEnd{1, kUpdateStuckMessage, "", ""};
  }
  std::vector<std::string> taken;
  if (!TakeTargets(ctx, log, taken)) {
    ShowMessage(ctx, kUpdateRunningMessage);
    WaitEsc(ctx);
    throw ProgramEnd{1, kUpdateRunningMessage, "", ""};
  }
  bool done = log.committed ? PutWorkFilesInPlace(ctx, log) : RemoveWorkFiles(ctx, log);
  int status = 0;
  for (const std::string& name : taken) {
    ReleaseFile(ctx, name);
    SetFileAttributes(ctx, status, "SNNN", name);
  }
  const char* message = !done ? kUpdateStuckMessage : log.committed ? kUpdateFinishedMessage : kUpdateUndoneMessage;
  ShowMessage(ctx, message);
  WaitEsc(ctx);
  if (!done) throw ProgramEnd{1, message, "", ""};
}

}  // namespace tk
