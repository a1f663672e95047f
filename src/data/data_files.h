// Data files opened under the program's file numbers: fixed-length random files and
// text files, located through the files seam.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/record_file.h"

namespace tk {

struct Context;

struct OpenDataFile {
  RecordFile file;
  std::string dosPath;
};

struct DataFiles {
  std::map<int, std::unique_ptr<OpenDataFile>> open;  // by file number
};

// Opens a DOS path as a random file of the given record length under a file number.
bool OpenRandomFile(Context& ctx, int fileNumber, const std::string& dosPath, int recordLength);
// Closes the file of a number (nothing when none is open).
void CloseDataFile(Context& ctx, int fileNumber);
// Closes every open data file.
void CloseAllDataFiles(Context& ctx);
// Reads or writes record n of an open file; a file not open reads as zero bytes.
std::string ReadRecord(Context& ctx, int fileNumber, int recordNumber);
bool WriteRecord(Context& ctx, int fileNumber, int recordNumber, const std::string& bytes);
// The open file of a number, or null.
OpenDataFile* DataFile(Context& ctx, int fileNumber);

}  // namespace tk
