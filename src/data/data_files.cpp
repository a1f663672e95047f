// Data files under file numbers: random files of fixed-length records.
#include "data/data_files.h"

#include "data/program_context.h"

namespace tk {

// Keeps the open data files in a map by file number, where each read and write looks up its file.
// OpenRandomFile must succeed first: otherwise reads return an empty string and writes false.
bool OpenRandomFile(Context& ctx, int fileNumber, const std::string& dosPath, int recordLength) {
  // The old file goes first, so a failed open leaves the number without a file.
  CloseDataFile(ctx, fileNumber);
  auto entry = std::make_unique<OpenDataFile>();
  entry->dosPath = dosPath;
  if (!entry->file.Open(ctx.os.files->HostPath(dosPath), recordLength)) return false;
  ctx.files.open[fileNumber] = std::move(entry);
  return true;
}

// Destroys the entry, so pointers obtained from DataFile become invalid.
void CloseDataFile(Context& ctx, int fileNumber) { ctx.files.open.erase(fileNumber); }

void CloseAllDataFiles(Context& ctx) { ctx.files.open.clear(); }

OpenDataFile* DataFile(Context& ctx, int fileNumber) {
  auto it = ctx.files.open.find(fileNumber);
  return it == ctx.files.open.end() ? nullptr : it->second.get();
}

std::string ReadRecord(Context& ctx, int fileNumber, int recordNumber) {
  OpenDataFile* f = DataFile(ctx, fileNumber);
  return f ? f->file.Read(recordNumber) : std::string();
}

bool WriteRecord(Context& ctx, int fileNumber, int recordNumber, const std::string& bytes) {
  OpenDataFile* f = DataFile(ctx, fileNumber);
  return f && f->file.Write(recordNumber, bytes);
}

}  // namespace tk
