// Data files under file numbers: random files of fixed-length records. Each open file
// holds this station's claim on it, so a station that takes a file for itself is
// refused while others have it open, and others cannot open it while it is taken.
#include "station/data_files.h"

#include <vector>

#include "station/station_layer.h"
#include "platform/durable_files.h"
#include "platform/file_system.h"
#include "platform/network_shell.h"
#include "platform/program_end.h"
#include "platform/sync_batch.h"
#include "ui/screen.h"

namespace tk {

namespace {

FileClaims* ClaimsOf(StationLayer& ctx) { return ctx.os.network ? &ctx.os.network->Claims() : nullptr; }

}  // namespace

bool OpenRandomFile(StationLayer& ctx, int fileNumber, const std::string& dosPath, int recordLength) {
  CloseDataFile(ctx, fileNumber);
  auto entry = std::make_unique<OpenDataFile>();
  entry->dosPath = dosPath;
  std::string hostPath = ctx.os.files->HostPath(dosPath);
  FileClaims* claims = ClaimsOf(ctx);
  if (claims && !claims->Claim(hostPath)) return false;
  if (!entry->file.Open(hostPath, recordLength)) {
    if (claims) claims->Release(hostPath);
    return false;
  }
  ctx.files.open[fileNumber] = std::move(entry);
  return true;
}

void CloseDataFile(StationLayer& ctx, int fileNumber) {
  auto it = ctx.files.open.find(fileNumber);
  if (it == ctx.files.open.end()) return;
  std::string hostPath = it->second->file.Path();
  // The close syncs what was written; a sync that fails is counted, for whoever must know
  // that all it wrote is on the disk (a transaction's commit).
  if (!it->second->file.Sync()) ++ctx.files.failedSyncs;
  ctx.files.open.erase(it);
  if (FileClaims* claims = ClaimsOf(ctx)) claims->Release(hostPath);
}

void CloseAllDataFiles(StationLayer& ctx) {
  while (!ctx.files.open.empty()) CloseDataFile(ctx, ctx.files.open.begin()->first);
}

OpenDataFile* DataFile(StationLayer& ctx, int fileNumber) {
  auto it = ctx.files.open.find(fileNumber);
  return it == ctx.files.open.end() ? nullptr : it->second.get();
}

bool SeesOtherStationsOnlyAtOpen(StationLayer& ctx, int fileNumber) {
  OpenDataFile* f = DataFile(ctx, fileNumber);
  return f && IsOnNetworkFileSystemCached(DirectoryOf(f->file.Path()));
}

RecordRead ReadRecordInto(StationLayer& ctx, int fileNumber, int recordNumber, std::string& bytes) {
  OpenDataFile* f = DataFile(ctx, fileNumber);
  if (!f) {
    bytes.clear();
    return RecordRead::kFailed;
  }
  return f->file.Read(recordNumber, bytes);
}

std::string ReadErrorMessage(StationLayer& ctx, int fileNumber, int recordNumber) {
  OpenDataFile* f = DataFile(ctx, fileNumber);
  const std::string name = f ? f->dosPath : "file " + std::to_string(fileNumber);
  return " * Read Error In " + name + " Record " + std::to_string(recordNumber) + " * ";
}

std::string ReadRecord(StationLayer& ctx, int fileNumber, int recordNumber) {
  std::string bytes;
  ReadRecordTo(ctx, fileNumber, recordNumber, bytes);
  return bytes;
}

void ReadRecordTo(StationLayer& ctx, int fileNumber, int recordNumber, std::string& bytes) {
  if (!DataFile(ctx, fileNumber)) {
    bytes.clear();
    return;
  }
  if (ReadRecordInto(ctx, fileNumber, recordNumber, bytes) != RecordRead::kFailed) return;
  const std::string message = ReadErrorMessage(ctx, fileNumber, recordNumber);
  if (ctx.os.console) {
    ShowMessage(ctx, message);
    if (!MessagesHeld(ctx)) WaitEsc(ctx);
  }
  throw ProgramEnd{1, message, "", ""};
}

std::string ReadRecordRun(StationLayer& ctx, int fileNumber, int firstRecord, int count) {
  OpenDataFile* f = DataFile(ctx, fileNumber);
  if (!f) return std::string();
  std::string bytes;
  if (f->file.ReadRun(firstRecord, count, bytes) != RecordRead::kFailed) return bytes;
  const std::string message = ReadErrorMessage(ctx, fileNumber, firstRecord);
  if (ctx.os.console) {
    ShowMessage(ctx, message);
    if (!MessagesHeld(ctx)) WaitEsc(ctx);
  }
  throw ProgramEnd{1, message, "", ""};
}

bool WriteRecord(StationLayer& ctx, int fileNumber, int recordNumber, const std::string& bytes) {
  OpenDataFile* f = DataFile(ctx, fileNumber);
  return f && f->file.Write(recordNumber, bytes);
}

bool WriteRecordRun(StationLayer& ctx, int fileNumber, int firstRecord, const std::string& bytes) {
  OpenDataFile* f = DataFile(ctx, fileNumber);
  return f && f->file.WriteRun(firstRecord, bytes);
}

bool SaveRecordWrites(StationLayer& ctx, int fileNumber) {
  OpenDataFile* f = DataFile(ctx, fileNumber);
  if (!f || !f->file.Sync()) return false;
  // In a group the sync is only gathered: the group's end is the saved point.
  if (ctx.files.afterSaved && !SyncBatchOpen() && !ctx.files.inTransaction) ctx.files.afterSaved();
  return true;
}

bool ReopenFailedFiles(StationLayer& ctx) {
  std::vector<int> failed;
  for (auto& [number, f] : ctx.files.open)
    if (f->file.SyncFailed()) failed.push_back(number);
  bool all = true;
  for (int number : failed) {
    OpenDataFile* f = DataFile(ctx, number);
    const std::string path = f->dosPath;
    const int length = f->file.RecordLength();
    CloseDataFile(ctx, number);
    all = OpenRandomFile(ctx, number, path, length) && all;
  }
  return all;
}

bool SyncDataFiles(StationLayer& ctx) {
  bool all = true;
  for (auto& [number, f] : ctx.files.open) all = f->file.Sync() && all;
  return all;
}

RecordSyncGroup::RecordSyncGroup(StationLayer& ctx, IndexCommits indexCommits) : ctx_(ctx) {
  ++ctx_.files.syncGroups;
  BeginSyncBatch(indexCommits);
}

RecordSyncGroup::~RecordSyncGroup() {
  if (open_) End();
}

bool RecordSyncGroup::End() {
  if (!open_) return true;
  open_ = false;
  --ctx_.files.syncGroups;
  // What an open file wrote without SaveRecordWrites joins the batch too.
  const bool gathered = SyncDataFiles(ctx_);
  const bool synced = EndSyncBatch() && gathered;
  if (ctx_.files.syncGroups > 0) return synced;  // an inner group: the outer one syncs
  if (synced && ctx_.files.afterSaved && !ctx_.files.inTransaction) ctx_.files.afterSaved();
  return synced;
}

}  // namespace tk
