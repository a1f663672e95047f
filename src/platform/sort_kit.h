// The sort kit: sorts the records of a fixed-length record file into a tag file of record
// numbers, driven by one command text, e.g. for the journal by status, name and ticket:
//   7\1\0\0\C:OBJRNL.MAS\C:TPkJour3.1\1\58\N\N\0\1\2\A\I\19\10\A\A\13\6\A\A\0\Y\D\1\2\I\L\2\D\1\2\I\G\3\0
// Fields are separated by "\"; a DLE byte makes the next byte part of its field, so a path
// holding "\" stays one field.
#pragma once
#include <string>
#include <vector>

namespace tk {

class FileSystem;

// Error codes of a sort.
namespace sort_code {
constexpr int kOk = 0;
constexpr int kBadCommand = 1;    // the command text does not parse
constexpr int kInputMissing = 2;  // the file to sort does not exist
constexpr int kReadError = 3;     // the file to sort cannot be read
constexpr int kDiskFull = 4;      // no room for the tag file
constexpr int kWriteError = 5;    // the tag file cannot be written for another reason
}  // namespace sort_code

// One sort key: a field of the record, compared as a 2-byte integer ("I", low byte first),
// as text ("A", byte by byte) or as a date YYMMDD with a two-digit year ("D", by the real
// day: 80-99 are 1980-1999, 00-79 are 2000-2079); ascending ("A") or descending ("D").
struct SortKey {
  int position = 1;  // from 1
  int length = 1;
  bool descending = false;
  char type = 'A';
};

// One selection test: records whose field compares to the value as the test says
// ("L" less, "G" greater, "E" equal, "N" not equal) are dropped.
struct SortDrop {
  int position = 1;
  int length = 1;
  char type = 'I';
  char test = 'L';
  std::string value;
};

// A parsed sort command. Its fields in order: "7" (sort into a tag file), the station
// number, two reserved numbers, the file to sort, the tag file, the count of leading
// records not sorted (a header), the record length, two reserved Y/N flags, a reserved
// number; the keys as position\length\order\type, ended by "0"; "Y" followed by drop tests
// "D\position\length\type\test\value" ended by "0", or "N" for no selection.
struct SortCommand {
  std::string station;
  std::string input, output;  // DOS paths
  int skippedRecords = 0;
  int recordLength = 0;
  std::vector<SortKey> keys;
  std::vector<SortDrop> drops;
};

// Parses a command text; false when it is not of the form above.
bool ParseSortCommand(const std::string& text, SortCommand& command);

class SortKit {
 public:
  // files maps the command's DOS paths to host paths.
  explicit SortKit(FileSystem* files) : files_(files) {}
  virtual ~SortKit() = default;

  // Sorts as the command says. The tag file gets 2-byte records (low byte first): record 1
  // the number of records selected, records 2 to count their record numbers in sorted
  // order (equal keys keep the file's order). errorCode is 0 on success; count is the last
  // tag record's number, 0 when no record was selected (and on an error).
  virtual void Sort(const std::string& command, int& errorCode, int& count);

 private:
  FileSystem* files_;
};

}  // namespace tk
