// The keyed index kit: B-tree indexes beside the keyed master files, driven by command
// texts such as "I\2\key1\key2\key3" or "S\1\2\key". Each index file is an SQLite database
// holding the keys and the record-number map; its map file (same name, extension MAP) names its layout.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace tk {

class FileSystem;
class FileClaims;

// Record numbers handed out run from 1 to kIndexRecordLimit; an insert that finds none
// free returns kIndexNoRecordFree.
constexpr int kIndexRecordLimit = 32766;
constexpr int kIndexNoRecordFree = 32767;
// Longest key accepted, counted in bytes after unquoting.
constexpr int kIndexMaxKeyLength = 64;
// Quoting byte of command texts (DLE): the byte after it is taken literally, so a "\" or
// a DLE inside a key or a path never separates fields.
constexpr char kIndexQuote = '\x10';
// File numbers an index may be opened under, and the bytes of key area each one owns.
constexpr int kIndexMaxFileNumber = 255;
constexpr int kIndexKeySlot = 80;
// Most keys an index may have.
constexpr int kIndexMaxKeyCount = 16;
// Settings every index connection runs with: a rollback journal (locks work across a
// network share; WAL needs memory shared on one host) and a full sync at each commit.
constexpr const char* kIndexSharedSettings =
    "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_size=-16384;";

// Return codes of the kit.
namespace index_code {
constexpr int kOk = 0;
constexpr int kKeyNotFoundOnDelete = 6;  // a key of the delete's list is not on that record
constexpr int kWrongKeyCount = 7;        // an insert or delete list with the wrong number of keys
constexpr int kBadCommand = 8;           // the command text does not parse
constexpr int kKeySpaceFull = 9;         // no record number is free (record 32767 returned)
constexpr int kKeyTooLarge = 10;         // a key longer than kIndexMaxKeyLength
constexpr int kNotOpen = 11;             // no index open under that file number
constexpr int kSearchMiss = 12;          // "S": no key equal to the one given
constexpr int kGetMiss = 13;             // "G": no key at or after the one given
constexpr int kEndOfIndex = 14;          // "A", "N": no key after the current one
constexpr int kFirstMiss = 15;           // "F": no key at or after the one given
constexpr int kReplaceMiss = 16;         // "R": the old key is not on that record
constexpr int kBusy = 17;                // another station held the index past the wait
constexpr int kNotPresentOnOpen = 22;    // index or map file missing, or held exclusively elsewhere
constexpr int kCreateFailed = 23;        // "C" could not create the index or map file
constexpr int kDiskFull = 24;            // the disk (or the file size limit) is full
constexpr int kWriteError = 25;          // any other failure while writing
constexpr int kNotPresentOnClose = 26;   // "K" on a file number with no open index
constexpr int kReadError = 27;           // a corrupt or unreadable index file
}  // namespace index_code

struct IndexKitOptions {
  int recordLimit = kIndexRecordLimit;  // highest record number handed out
  int busyTimeoutMs = 5000;             // how long a command waits for another station
};

class IndexKit {
 public:
  // files maps DOS paths to host paths (null: paths are host paths); claims (may be null)
  // is asked for a shared claim on each index file opened and told when it is closed.
  explicit IndexKit(FileSystem* files, FileClaims* claims = nullptr, IndexKitOptions options = {});
  virtual ~IndexKit();
  IndexKit(const IndexKit&) = delete;
  IndexKit& operator=(const IndexKit&) = delete;

  // Runs one command text. Returns its code; recordNumber gets the record number (0-65535,
  // 0 = none) and keyPosition the offset of the found key in the key area (0 = none).
  virtual int Run(const std::string& command, int& recordNumber, int& keyPosition);
  // The key area: the key last found in each file's index, zero-filled, at the offsets Run gives.
  virtual const std::string& KeyArea() const { return keyArea_; }
  // Consistency check of an open index: empty when sound, otherwise what is wrong.
  std::string CheckIndex(int fileNumber);
  // Closes every index. A new index not closed with "K" is dropped back to empty.
  void CloseAll();

  struct OpenIndex;

 private:
  int Open(const std::string& dosPath, int fileNumber);
  int Create(const std::string& dosPath, int keyCount, const std::string& description, int fileNumber);
  int Close(int fileNumber);
  int Insert(OpenIndex& index, const std::string* keys, int keyCount, int& recordNumber);
  int Delete(OpenIndex& index, int recordNumber, const std::string* keys, int keyCount);
  int Replace(OpenIndex& index, int keyNumber, int recordNumber, const std::string& oldKey, const std::string& newKey);
  int Find(OpenIndex& index, char command, int keyNumber, const std::string& key, int afterRecord,
           int fileNumber, int& recordNumber, int& keyPosition);
  int Dispatch(int& recordNumber, int& keyPosition);
  const std::string& Rest(int from, int endBefore);
  std::string HostPath(const std::string& dosPath) const;
  void Release(int fileNumber);

  FileSystem* files_;
  FileClaims* claims_;
  IndexKitOptions options_;
  std::map<int, std::unique_ptr<OpenIndex>> open_;  // by file number
  int lastOpened_ = 0;                              // file of the last "O", used by "F"
  int mode_ = 0;                                    // set by "Y"
  std::string keyArea_;
  std::vector<std::string> fields_;  // fields of the command being run, unquoted
  int fieldCount_ = 0;
  std::string joined_;
};

// The map file beside an index: its path with the extension "IDX" replaced by "MAP".
std::string IndexMapPath(const std::string& indexPath);

}  // namespace tk
