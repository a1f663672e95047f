// The keyed index kit: B-tree indexes beside the keyed master files, driven by command
// texts such as "I\2\key1\key2\key3" or "S\1\2\key". Each index file is an SQLite database
// holding the keys and the record-number map; its map file (same name, extension MAP) names its layout.
#pragma once
#include <sys/stat.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/host_settings.h"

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

// How an index file journals its commits; the host setting "index_journal" chooses.
//   kWriteAhead ("wal", the default): a write-ahead log beside the index (NAME-wal, with
//     NAME-shm, memory the processes of one host share); one sync of the log per commit,
//     durable at commit. Readers never wait for a writer.
//   kRollback ("rollback"): a rollback journal (NAME-journal), for a shop directory on a
//     network file system, where the write-ahead log cannot work; a commit syncs the
//     journal, the index and, once the journal is removed, its directory.
enum class IndexJournal { kWriteAhead, kRollback };
constexpr const char* kIndexJournalSetting = "index_journal";
// The journal named by a setting's text ("wal" or "rollback", any case; empty: "wal");
// false for any other text.
bool IndexJournalFromText(const std::string& text, IndexJournal& journal);
// The setting's text of a journal.
const char* IndexJournalText(IndexJournal journal);
// The journal a host's settings choose ("index_journal"); false, with what is wrong in
// problem, when the setting names none.
bool IndexJournalFromSettings(const HostSettings& settings, IndexJournal& journal, std::string& problem);
// The SQLite statements every shared index connection runs with: its journal mode and
// its syncs at commit (synchronous=FULL with the log, EXTRA with the rollback journal).
std::string IndexConnectionSettings(IndexJournal journal);
// The SQLite statements a new index file is made with, before its first table: its page size.
const char* IndexNewFileSettings();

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
  // How long a command waits for another station that holds the index and commits
  // nothing meanwhile; code 17 after that.
  int busyTimeoutMs = 5000;
  IndexJournal journal = IndexJournal::kWriteAhead;
  // Whether a directory lies on a network file system (the write-ahead log is refused there).
  bool (*onNetworkShare)(const std::string& directory) = nullptr;  // null: IsOnNetworkFileSystem
  // Whether "K" keeps the index's connection for the next "O" of the same file (see Closing).
  bool keepConnections = false;
  // Folding the write-ahead log (see Folding): frames it holds before FoldGrownLogs folds
  // it, and before a commit folds it itself.
  int foldWhenIdleFrames = 1000;
  int foldAtCommitFrames = 4000;
};

// Journal modes at open. An index keeps its journal mode in its own file. "O" puts it in
// the chosen mode when it is in the other one, which only a station that no other station
// shares the index with may do; otherwise, and for the write-ahead log in a folder on a
// network file system, "O" is refused (code 22) and Problem() says why. JournalProblem
// tells the same before anything is opened, for the start-up check.
//
// Closing. "K" on the last open of an index anywhere folds the write-ahead log into the
// index file and removes NAME-wal and NAME-shm: a closed index is one file (and its map).
// A station that dies with an index open leaves NAME-wal (or NAME-journal) behind; the
// next open folds it in (or rolls it back). Never remove or copy these files by hand.
//
// Kept connections. With keepConnections, "K" ends the open as always (its claim, its
// position and any read snapshot go; no transaction stays open, so other stations' writes
// and checkpoints never wait for it) but keeps the index's connection for the next "O" of
// the same file, which then costs no folding of the log at "K" and no new connection at
// "O". The log stays beside the index meanwhile (NAME-wal, NAME-shm): CloseKept (or
// CloseAll, at the program's end and hand-over) folds it in. A kept connection is used
// again only for the same file still in the chosen journal mode; a file put in its place
// is opened afresh. A program that replaces an index file calls CloseKept first.
//
// Folding. A commit writes only the write-ahead log: one sync of space the log already
// has. The log's pages are copied into the index file (a checkpoint, which writes and
// syncs the index file) while the program waits for the clerk, by FoldGrownLogs, once the
// log holds foldWhenIdleFrames pages; a commit does it itself only once the log holds
// foldAtCommitFrames (a program that seldom waits for a key). Once folded, the log is
// written again from its start, at the same size.
//
// Everything an index holds, as ReadContents reads it from one snapshot.
struct IndexContents {
  struct Key {
    int keyNumber = 0;
    std::string key;
    int record = 0;
  };
  int keyCount = 0;               // keys each record has
  std::vector<Key> keys;          // in key-number, key and record order
  std::vector<int> usedRecords;   // record numbers in use, ascending
  std::string problem;            // what SQLite's integrity check or the layout check found; empty when sound
};

// Replacing an index file by rename (as the journal update does with a rebuilt index):
//   1. take the index out of shared use (SetFileAttributes without the shareable bit on
//      the index and its data file) so that no other station has it open;
//   2. close it here with "K" (and CloseKept, with keepConnections), and build the
//      replacement under another name with "C" ... "K" (a new index is written whole at
//      "K", in the chosen journal mode, as one file);
//   3. check that neither name has a NAME-wal, NAME-shm or NAME-journal beside it (one
//      left by a station that died: open and close that index once to fold it in) -- a
//      log left beside the old name would be read into the new file and damage it;
//   4. rename the new index and its map over the old ones, then sync their directory;
//   5. share the files again.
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
  // "A" and "N" without a command text, for walks: the same code, record number, key
  // position, key area and position as Run of "A\keyNumber\afterRecord\file\key" (the key
  // quoted) and of "N\file". A number outside its field's range is code 8.
  virtual int After(int keyNumber, int afterRecord, int fileNumber, const std::string& key, int& recordNumber,
                    int& keyPosition);
  virtual int Next(int fileNumber, int& recordNumber, int& keyPosition);
  // Consistency check of an open index: empty when sound, otherwise what is wrong.
  std::string CheckIndex(int fileNumber);
  // Reads an open index whole: its consistency check and every key and record number in
  // use, all from one snapshot (the one a BeginRead holds, else its own). Code 11 when
  // nothing is open under the number, 27 when the rows cannot be read (problem says why).
  int ReadContents(int fileNumber, IndexContents& contents);
  // The highest record number in use in an open index (0 when none): code 0, 11 or 27.
  int HighestRecordInUse(int fileNumber, int& highest);
  // Adds a record under the number it already has, with its keys in key-number order, to a
  // new index held alone (made with "C"): for an index rebuilt beside its data file. Every
  // number below it not in use stays free. Code 8 when the index is not one being built or
  // the number is out of range or already in use; 7, 10 as for an insert.
  int PlaceRecord(int fileNumber, int recordNumber, const std::vector<std::string>& keys);
  // Copies an open index, as its snapshot holds it when a BeginRead holds one (see
  // StartSnapshot), into a new index file at a host path (replaced when it exists; a copy
  // may lie outside the shop) with its map beside it: SQLite's backup of the pages, the
  // copy put in the chosen journal mode and closed as one file. Code 0, 8 for a new index
  // held alone, 23 when the copy cannot be made, 24 on a full disk, 27 when the index
  // cannot be read.
  int BackupTo(int fileNumber, const std::string& hostPath);
  // Closes every index and every kept connection. A new index not closed with "K" is
  // dropped back to empty.
  void CloseAll();
  // Closes the connections "K" kept (the last one of an index anywhere folds its log in).
  void CloseKept();

  // Why the last "O" or "C" was refused for its journal mode; empty when it was not.
  const std::string& Problem() const { return problem_; }
  // Why the chosen journal mode could not be in force for the index at a DOS path (its
  // folder on a network file system, or the file in the other mode while another station
  // has it open); empty when it can. Opens nothing.
  std::string JournalProblem(const std::string& dosPath);

  // Read snapshots. Between BeginRead and EndRead of a file number (they nest), its
  // keyed reads ("S", "G", "A", "N", "F") come from one snapshot of the index: one read
  // transaction for the whole run instead of one each. A write command on that index
  // ends the snapshot first (it writes, and later reads see the write); EndSnapshots
  // ends every snapshot held, the reads going on from a fresh one. A snapshot held open
  // keeps the write-ahead log from being folded back (with the rollback journal it holds
  // back every other station's writes), so it must never outlast a wait for the clerk.
  // BeginRead returns the code of the file number (11 when not open).
  int BeginRead(int fileNumber);
  // BeginRead with the snapshot taken at once: the moment its reads (and BackupTo) see.
  int StartSnapshot(int fileNumber);
  void EndRead(int fileNumber);
  void EndSnapshots();
  // Before a wait for the clerk (no snapshot held): folds into its index file the log of
  // each connection whose commits left it holding foldWhenIdleFrames pages or more. The
  // fold waits for no other station; pages another station's snapshot still reads stay in
  // the log for a later fold.
  void FoldGrownLogs();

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
  // Ends the open of a file number; keep: its connection is kept for the next "O".
  void Release(int fileNumber, bool keep);
  // The kept connection of an index file, taken out of the kept ones; null when none.
  std::unique_ptr<OpenIndex> TakeKept(const std::string& hostPath);
  // Whether a kept connection may serve an open of its file again: the same file, its map
  // of the same layout, the connection in the chosen journal mode.
  bool StillServes(OpenIndex& index, const struct stat& file, const std::string& mapPath, const struct stat& map);
  // Whether a directory lies on a network file system (a test's stand-in when given).
  bool OnNetworkShare(const std::string& directory);
  // The connection of this kit to an index file, open or kept; null when none.
  OpenIndex* ConnectionTo(const std::string& hostPath);
  // The problem of the chosen journal for an index at a host path; mustSwitch tells
  // whether the file is in the other mode (probe: whether another station shares it).
  std::string JournalCheck(const std::string& hostPath, bool probe, bool& mustSwitch);
  // Puts an open connection in the chosen journal mode: an SQLite code; SQLITE_CANTOPEN
  // with problem_ set when the mode cannot be in force.
  int SetJournal(OpenIndex& index, bool mustSwitch);
  // After an "O" that failed (a full disk, say): removes the empty write-ahead log and the
  // shared memory it made beside an index that had none, when no other station has the
  // index open, so that nothing is left behind.
  void RemoveSidesOfAFailedOpen(const std::string& hostPath, bool hadLog, bool hadSharedMemory);

  FileSystem* files_;
  FileClaims* claims_;
  IndexKitOptions options_;
  std::map<int, std::unique_ptr<OpenIndex>> open_;  // by file number
  std::map<std::string, std::unique_ptr<OpenIndex>> kept_;  // by host path
  int lastOpened_ = 0;                              // file of the last "O", used by "F"
  int mode_ = 0;                                    // set by "Y"
  std::string keyArea_;
  std::vector<std::string> fields_;  // fields of the command being run, unquoted
  int fieldCount_ = 0;
  std::string joined_;
  std::string problem_;
};

// The map file beside an index: its path with the extension "IDX" replaced by "MAP".
std::string IndexMapPath(const std::string& indexPath);

}  // namespace tk
