// Index kit over SQLite: parses command texts, runs each command as one transaction
// (a new index held alone is one transaction from "C" to "K"; a run of reads may share
// one snapshot), hands out record numbers, keeps each index in the chosen journal mode.
#include "platform/index_kit.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/file_claims.h"
#include "platform/file_system.h"
#include "platform/sync_batch.h"

namespace tk {

namespace {

using namespace index_code;

constexpr const char* kFormat = "tk-index 1";
constexpr const char* kMapHeading = "TK INDEX MAP 1";
constexpr size_t kMaxCommandLength = 4096;
constexpr size_t kMaxMapLength = 4096;

// Keys are byte strings compared as such (memcmp order); entries of one key number are
// ordered by (key, record), which is the order "A" and "N" walk in. Every number up to the
// highest ever handed out is either in use or free.
constexpr const char* kSchema =
    "CREATE TABLE meta(name TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE used_numbers(rec INTEGER PRIMARY KEY);"
    "CREATE TABLE free_numbers(rec INTEGER PRIMARY KEY);"
    "CREATE TABLE keys(k INTEGER NOT NULL, key BLOB NOT NULL, rec INTEGER NOT NULL,"
    " PRIMARY KEY(k, key, rec)) WITHOUT ROWID;";

// A new index file has pages of 1 KiB: an insert changes four or five pages (a leaf of each
// key and of the numbers in use), each of which goes whole into the log at the commit, so
// small pages make a small write to sync. SQLite reads a file of any page size; a file
// keeps the size it was made with.
constexpr const char* kNewFileSettings = "PRAGMA page_size=1024;";

// A new index is filled by one station alone: one lock and one transaction for all of it,
// with a rollback journal (a build never closed is rolled back to the empty index); at
// "K" it is put in the chosen journal mode.
constexpr const char* kHeldAloneSettings = "PRAGMA locking_mode=EXCLUSIVE; PRAGMA cache_size=-65536;";

// Files SQLite keeps beside an index: the write-ahead log, its shared memory, the
// rollback journal.
constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};
constexpr const char* kLogSuffix = "-wal";
constexpr const char* kSharedMemorySuffix = "-shm";

bool HasSideFile(const std::string& hostPath, const char* suffix) {
  struct stat st;
  return ::lstat((hostPath + suffix).c_str(), &st) == 0;
}

// Bytes 18 and 19 of an SQLite file header: 2 and 2 in write-ahead log mode, 1 and 1 with
// a rollback journal.
constexpr size_t kHeaderVersionOffset = 18;
constexpr char kSqliteMagic[16] = "SQLite format 3";  // with its zero byte
constexpr char kWriteAheadVersion = 2;

enum Stmt {
  kFindExact, kFindAtOrAfter, kFindAfter, kHasKey, kInsertKey, kDeleteKey, kUpdateKey,
  kLowestFree, kTakeFree, kHighestUsed, kUse, kUnuse, kFree, kBegin, kBeginRead, kCommit, kRollback,
  kJournalMode, kWalk, kWalkFrom, kStmtCount
};

constexpr const char* kStatements[kStmtCount] = {
    "SELECT rec FROM keys WHERE k=?1 AND key=?2 ORDER BY rec LIMIT 1",
    "SELECT key, rec FROM keys WHERE k=?1 AND key>=?2 ORDER BY key, rec LIMIT 1",
    "SELECT key, rec FROM keys WHERE k=?1 AND (key, rec)>(?2, ?3) ORDER BY key, rec LIMIT 1",
    "SELECT 1 FROM keys WHERE k=?1 AND key=?2 AND rec=?3",
    "INSERT INTO keys(k, key, rec) VALUES(?1, ?2, ?3)",
    "DELETE FROM keys WHERE k=?1 AND key=?2 AND rec=?3",
    "UPDATE keys SET key=?4 WHERE k=?1 AND key=?2 AND rec=?3",
    "SELECT rec FROM free_numbers WHERE rec<=?1 ORDER BY rec LIMIT 1",
    "DELETE FROM free_numbers WHERE rec=?1",
    "SELECT coalesce(max(rec), 0) + 1 FROM used_numbers",
    "INSERT INTO used_numbers(rec) VALUES(?1)",
    "DELETE FROM used_numbers WHERE rec=?1",
    "INSERT INTO free_numbers(rec) VALUES(?1)",
    "BEGIN IMMEDIATE",
    "BEGIN",
    "COMMIT",
    "ROLLBACK",
    "PRAGMA journal_mode",
    // A walk: stepped row after row while a snapshot holds, instead of seeking each key.
    "SELECT key, rec FROM keys WHERE k=?1 AND (key, rec)>(?2, ?3) ORDER BY key, rec",
    // A walk from a key at or after another ("G", "F"): the steps after it go on from its row.
    "SELECT key, rec FROM keys WHERE k=?1 AND key>=?2 ORDER BY key, rec",
};
// The log's syncs at commit, set between transactions only (SQLite refuses the change
// inside one, already when preparing it): a commit left to a batch of syncs, and the
// connection's own setting again.
enum SyncStmt { kSyncAtBatchEnd, kSyncAtCommit, kSyncStmtCount };
constexpr const char* kSyncStatements[kSyncStmtCount] = {"PRAGMA synchronous=NORMAL", "PRAGMA synchronous=FULL"};

// The kit's code for an SQLite failure.
int CodeFor(sqlite3* db, int rc, bool writing) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return kBusy;
    case SQLITE_FULL:
      return kDiskFull;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return kReadError;
    case SQLITE_CANTOPEN:
      return kNotPresentOnOpen;
    case SQLITE_IOERR: {
      int err = db ? sqlite3_system_errno(db) : 0;
      if (err == ENOSPC || err == EDQUOT || err == EFBIG) return kDiskFull;
      return writing ? kWriteError : kReadError;
    }
    default:
      return writing ? kWriteError : kReadError;
  }
}

// Whether a number from an index is one the kit hands out.
bool IsRecordNumber(sqlite3_int64 number) { return number >= 1 && number <= kIndexRecordLimit; }

bool IsRegularFile(const std::string& path, struct stat& st) {
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Whether two looks at a file saw it unchanged: the same file, size and change time.
bool SameFileState(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// A number field: blanks around it allowed, digits only, at most max.
bool ParseNumber(const std::string& field, int max, int& value) {
  size_t begin = field.find_first_not_of(' ');
  if (begin == std::string::npos) return false;
  size_t end = field.find_last_not_of(' ') + 1;
  if (end - begin > 6) return false;
  int n = 0;
  for (size_t i = begin; i < end; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(field[i]))) return false;
    n = n * 10 + (field[i] - '0');
  }
  if (n > max) return false;
  value = n;
  return true;
}

bool WriteWholeFile(const std::string& path, const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0664);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

bool ReadSmallFile(const std::string& path, std::string& text) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[kMaxMapLength + 1];
  ssize_t n = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  if (n < 0 || static_cast<size_t>(n) > kMaxMapLength) return false;
  text.assign(buffer, static_cast<size_t>(n));
  return true;
}

// The journal mode an existing index file is in, from its header; false when the header
// cannot be read (the open itself then reports the file).
bool JournalOfFile(const std::string& path, IndexJournal& journal) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char header[kHeaderVersionOffset + 2];
  ssize_t n = ::pread(fd, header, sizeof header, 0);
  ::close(fd);
  if (n != static_cast<ssize_t>(sizeof header) || std::memcmp(header, kSqliteMagic, sizeof kSqliteMagic) != 0)
    return false;
  const char* versions = header + kHeaderVersionOffset;
  journal = versions[0] == kWriteAheadVersion && versions[1] == kWriteAheadVersion ? IndexJournal::kWriteAhead
                                                                                   : IndexJournal::kRollback;
  return true;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The mode a connection is in ("wal", "delete", ...), lower case.
std::string ConnectionJournal(sqlite3* db) {
  sqlite3_stmt* s = nullptr;
  std::string mode;
  if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(s, 0);
    if (text) mode = reinterpret_cast<const char*>(text);
  }
  sqlite3_finalize(s);
  for (char& c : mode) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return mode;
}

const char* SqliteJournalMode(IndexJournal journal) {
  return journal == IndexJournal::kWriteAhead ? "wal" : "delete";
}

std::string OtherStationProblem(const std::string& name, IndexJournal inFile) {
  return "The index " + name + " is in index_journal = " + IndexJournalText(inFile) +
         " mode and open at another station: stop every station before changing index_journal";
}

std::string MapText(int keyCount, const std::string& description) {
  return std::string(kMapHeading) + "\nkeys " + std::to_string(keyCount) + "\ndescription " + description + "\n";
}

// Key count named by a map file's text; 0 when the text is not a map.
int MapKeyCount(const std::string& text) {
  std::string heading = std::string(kMapHeading) + "\nkeys ";
  if (text.compare(0, heading.size(), heading) != 0) return 0;
  size_t end = text.find('\n', heading.size());
  int keys = 0;
  if (end == std::string::npos || !ParseNumber(text.substr(heading.size(), end - heading.size()), kIndexMaxKeyCount, keys))
    return 0;
  return keys;
}

// The files of an index go through a thin layer over the system's own file layer, so that
// a write or sync refused for want of room (no space, quota, file size limit) is reported
// as a full disk whatever the cause; SQLite itself reports only ENOSPC that way.
// A write-ahead log also grows ahead of its frames, a chunk of zeros at a time: a commit
// then writes into space the file already has, and its one sync need not also commit a
// new file size. (The log's frames carry their own checksums; zeros past the last frame
// are never read as frames.)
struct RoomFile {
  sqlite3_file base;
  sqlite3_file* real;  // the system layer's file, stored right after this one
  sqlite3_int64 logSize;  // a write-ahead log: its size when last seen; -1 for any other file
  int deferredError;  // a held frame header's failed write, told at the log's next write or sync
};
constexpr sqlite3_int64 kLogChunk = 1 << 20;

sqlite3_vfs* systemVfs = nullptr;
sqlite3_vfs roomVfs;
constexpr const char* kRoomVfsName = "tk-index";

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<RoomFile*>(file)->real; }

int NoRoomAsFull(sqlite3_file* real, int rc) {
  if ((rc & 0xff) != SQLITE_IOERR) return rc;
  int err = 0;
  real->pMethods->xFileControl(real, SQLITE_FCNTL_LAST_ERRNO, &err);
  return err == ENOSPC || err == EDQUOT || err == EFBIG ? SQLITE_FULL : rc;
}

// Zeros from the end of a write-ahead log to the chunk boundary past `end`. Other
// stations write the same log: its size is read again first (the writer holds the log's
// write lock, so nobody else writes it meanwhile).
int GrowLog(RoomFile* room, sqlite3_int64 end) {
  static const std::vector<char> zeros(64 * 1024, '\0');
  if (int rc = room->real->pMethods->xFileSize(room->real, &room->logSize); rc != SQLITE_OK) return rc;
  sqlite3_int64 target = (end + kLogChunk - 1) / kLogChunk * kLogChunk;
  while (room->logSize < target) {
    int amount = static_cast<int>(std::min<sqlite3_int64>(target - room->logSize, static_cast<sqlite3_int64>(zeros.size())));
    int rc = room->real->pMethods->xWrite(room->real, zeros.data(), amount, room->logSize);
    if (rc != SQLITE_OK) return rc;
    room->logSize += amount;
  }
  return SQLITE_OK;
}

int WriteLog(RoomFile* room, const void* buffer, int amount, sqlite3_int64 offset) {
  if (offset + amount > room->logSize) {
    if (int rc = GrowLog(room, offset + amount); rc != SQLITE_OK) return NoRoomAsFull(room->real, rc);
  }
  return NoRoomAsFull(room->real, room->real->pMethods->xWrite(room->real, buffer, amount, offset));
}

// A frame of a write-ahead log is a header and the page after it, which SQLite writes one
// right after the other: the header is held back for that one call, and both go to the
// file in one write (a system call fewer for each page of a commit). Any other call to
// this layer, on any file, first writes a header held on its own, so that nothing any
// other connection or station may read (the log's shared memory is reached through the
// index file) or any sync is ever ahead of it.
constexpr int kFrameHeaderSize = 24;
struct HeldHeader {
  RoomFile* log = nullptr;  // null: none held
  sqlite3_int64 offset = 0;
  unsigned char bytes[kFrameHeaderSize] = {};
};
thread_local HeldHeader held;

void WriteHeldHeader() {
  RoomFile* log = held.log;
  if (!log) return;
  held.log = nullptr;
  if (int rc = WriteLog(log, held.bytes, kFrameHeaderSize, held.offset); rc != SQLITE_OK && !log->deferredError)
    log->deferredError = rc;
}
// Writes a held header, then tells the failure of one held by this file, if any.
int SettleHeld(RoomFile* room) {
  WriteHeldHeader();
  const int rc = room->deferredError;
  room->deferredError = SQLITE_OK;
  return rc;
}
sqlite3_file* Settled(sqlite3_file* f) {
  WriteHeldHeader();
  return f;
}

int RoomClose(sqlite3_file* f) {
  const int heldError = SettleHeld(reinterpret_cast<RoomFile*>(f));
  const int rc = Real(f)->pMethods->xClose(Real(f));
  return heldError != SQLITE_OK ? heldError : rc;
}
int RoomRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  Settled(f);
  return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
}

int RoomWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
  auto* room = reinterpret_cast<RoomFile*>(f);
  if (room->logSize < 0) {
    Settled(f);
    return NoRoomAsFull(Real(f), Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset));
  }
  if (held.log == room && offset == held.offset + kFrameHeaderSize) {
    thread_local std::vector<unsigned char> frame;
    const auto* page = static_cast<const unsigned char*>(buffer);
    frame.assign(held.bytes, held.bytes + kFrameHeaderSize);
    frame.insert(frame.end(), page, page + amount);
    held.log = nullptr;
    return WriteLog(room, frame.data(), static_cast<int>(frame.size()), offset - kFrameHeaderSize);
  }
  if (int rc = SettleHeld(room); rc != SQLITE_OK) return rc;
  if (amount == kFrameHeaderSize) {
    held.log = room;
    held.offset = offset;
    std::memcpy(held.bytes, buffer, kFrameHeaderSize);
    return SQLITE_OK;
  }
  return WriteLog(room, buffer, amount, offset);
}
int RoomTruncate(sqlite3_file* f, sqlite3_int64 size) {
  auto* room = reinterpret_cast<RoomFile*>(Settled(f));
  if (room->logSize > size) room->logSize = size;
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
int RoomSync(sqlite3_file* f, int flags) {
  if (int rc = SettleHeld(reinterpret_cast<RoomFile*>(f)); rc != SQLITE_OK) return rc;
  return NoRoomAsFull(Real(f), Real(f)->pMethods->xSync(Real(f), flags));
}
int RoomFileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(Settled(f))->pMethods->xFileSize(Real(f), size); }
int RoomLock(sqlite3_file* f, int level) { return Real(Settled(f))->pMethods->xLock(Real(f), level); }
int RoomUnlock(sqlite3_file* f, int level) { return Real(Settled(f))->pMethods->xUnlock(Real(f), level); }
int RoomCheckReservedLock(sqlite3_file* f, int* out) {
  return Real(Settled(f))->pMethods->xCheckReservedLock(Real(f), out);
}
int RoomFileControl(sqlite3_file* f, int op, void* arg) { return Real(Settled(f))->pMethods->xFileControl(Real(f), op, arg); }
int RoomSectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int RoomDeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
// The write-ahead log's shared memory and memory mapping pass through unchanged.
int RoomShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  Settled(f);
  return Real(f)->pMethods->iVersion >= 2 ? Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out) : SQLITE_IOERR;
}
int RoomShmLock(sqlite3_file* f, int offset, int n, int flags) {
  Settled(f);
  return Real(f)->pMethods->iVersion >= 2 ? Real(f)->pMethods->xShmLock(Real(f), offset, n, flags) : SQLITE_IOERR;
}
void RoomShmBarrier(sqlite3_file* f) {
  Settled(f);
  if (Real(f)->pMethods->iVersion >= 2) Real(f)->pMethods->xShmBarrier(Real(f));
}
int RoomShmUnmap(sqlite3_file* f, int deleteFlag) {
  Settled(f);
  return Real(f)->pMethods->iVersion >= 2 ? Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag) : SQLITE_OK;
}
int RoomFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  Settled(f);
  if (Real(f)->pMethods->iVersion >= 3) return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
  *out = nullptr;
  return SQLITE_OK;
}
int RoomUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
  Settled(f);
  return Real(f)->pMethods->iVersion >= 3 ? Real(f)->pMethods->xUnfetch(Real(f), offset, page) : SQLITE_OK;
}

constexpr sqlite3_io_methods kRoomMethods = {
    3,           RoomClose,       RoomRead,      RoomWrite,          RoomTruncate,  RoomSync,
    RoomFileSize, RoomLock,       RoomUnlock,    RoomCheckReservedLock, RoomFileControl, RoomSectorSize,
    RoomDeviceCharacteristics, RoomShmMap, RoomShmLock, RoomShmBarrier, RoomShmUnmap, RoomFetch,
    RoomUnfetch,
};

int RoomOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  WriteHeldHeader();
  auto* room = reinterpret_cast<RoomFile*>(file);
  room->real = reinterpret_cast<sqlite3_file*>(room + 1);
  int rc = systemVfs->xOpen(systemVfs, name, room->real, flags, outFlags);
  room->base.pMethods = rc == SQLITE_OK && room->real->pMethods ? &kRoomMethods : nullptr;
  room->logSize = -1;
  room->deferredError = SQLITE_OK;
  if (room->base.pMethods && (flags & SQLITE_OPEN_WAL)) {
    sqlite3_int64 size = 0;
    if (room->real->pMethods->xFileSize(room->real, &size) == SQLITE_OK) room->logSize = size;
  }
  return rc;
}

// Name of the file layer index connections open with.
const char* RoomVfs() {
  static const bool registered = [] {
    systemVfs = sqlite3_vfs_find(nullptr);
    roomVfs = *systemVfs;
    roomVfs.zName = kRoomVfsName;
    roomVfs.szOsFile = static_cast<int>(sizeof(RoomFile)) + systemVfs->szOsFile;
    roomVfs.xOpen = RoomOpen;
    roomVfs.pNext = nullptr;
    return sqlite3_vfs_register(&roomVfs, 0) == SQLITE_OK;
  }();
  return registered ? kRoomVfsName : nullptr;
}

void Bind(sqlite3_stmt* s, int i, int value) { sqlite3_bind_int(s, i, value); }
void Bind(sqlite3_stmt* s, int i, const std::string& bytes) {
  sqlite3_bind_blob(s, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
}

}  // namespace

struct IndexKit::OpenIndex {
  sqlite3* db = nullptr;
  std::string hostPath;
  int keyCount = 0;
  bool heldAlone = false;  // created with "C": one transaction until "K"
  bool broken = false;     // a held-alone build that failed and was dropped
  sqlite3_stmt* stmt[kStmtCount] = {};
  // Where "N" goes on from: the last key found.
  bool positioned = false;
  int cursorKeyNumber = 1;
  std::string cursorKey;
  int cursorRecord = 0;
  // A walk in a snapshot: the walk statement stays on its last row, the cursor's key and
  // record, so that the next "N" or "A" from there takes one step instead of a seek.
  bool walking = false;
  Stmt walkStmt = kWalk;  // the statement the walk stands on

  // The index file the connection was opened on, to know it again when it is kept, and
  // its map file as last read, which need not be read again while it is unchanged.
  dev_t device = 0;
  ino_t inode = 0;
  struct stat mapState {};

  int busyTimeoutMs = 0;
  std::chrono::steady_clock::time_point busySince;
  // The index file as SQLite opened it, and whether its connection works through the
  // write-ahead log: where the busy wait sees other stations' commits.
  sqlite3_file* mainFile = nullptr;
  bool writeAhead = false;
  uint32_t waitStamp = 0;
  // Read snapshots: how many BeginRead are open, and whether the read transaction is.
  int readHolds = 0;
  bool inSnapshot = false;
  // A build with PlaceRecord: the highest number handed out so far (-1: not yet read).
  sqlite3_int64 placedHighest = -1;

  // A number that changes with every command committed to the index by any station: the
  // wal-index header's transaction counter with the write-ahead log, the file change
  // counter in the index header with the rollback journal. Read through SQLite's own file,
  // never through a file of our own (closing one would drop this process's locks on it).
  uint32_t ChangeStamp() const {
    if (!mainFile || !mainFile->pMethods) return 0;
    unsigned char bytes[4] = {};
    if (writeAhead) {
      void volatile* region = nullptr;
      if (mainFile->pMethods->xShmMap(mainFile, 0, 32768, 0, &region) != SQLITE_OK || !region) return 0;
      // iChange, at offset 8 of the wal-index header, in host order.
      const volatile unsigned char* header = static_cast<const volatile unsigned char*>(region);
      for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = header[8 + i];
      uint32_t counter = 0;
      std::memcpy(&counter, bytes, sizeof counter);
      return counter;
    }
    if (mainFile->pMethods->xRead(mainFile, bytes, sizeof bytes, 24) != SQLITE_OK) return 0;
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
  }

  // While another station holds the index: look again soon and often (a command takes a
  // few milliseconds). The lock goes to whoever asks first once it is free, so a station
  // writing one command after another can keep it for longer than any fixed wait; the
  // wait therefore ends only when busyTimeoutMs pass without any station committing.
  static int WaitForOtherStation(void* self, int attempt) {
    auto* index = static_cast<OpenIndex*>(self);
    auto now = std::chrono::steady_clock::now();
    uint32_t stamp = index->ChangeStamp();
    if (attempt == 0 || stamp != index->waitStamp) {
      index->busySince = now;
      index->waitStamp = stamp;
    }
    if (now - index->busySince >= std::chrono::milliseconds(index->busyTimeoutMs)) return 0;
    ::usleep(attempt < 20 ? 100 : 1000);
    return 1;
  }

  // A commit whose log sync is left to the open batch of syncs (sync_batch.h), and this
  // connection's own descriptor on the log for it: the log is never locked, so closing
  // the descriptor drops no lock of SQLite's.
  bool commitInBatch = false;
  bool logSyncedAtCommit = true;  // the connection's setting now
  sqlite3_stmt* syncStmt[kSyncStmtCount] = {};
  int logFd = -1;
  dev_t logDevice = 0;
  ino_t logInode = 0;

  // Pages in the write-ahead log after this connection's last commit (other stations'
  // included), as SQLite tells after each commit; past foldAtCommitFrames the commit folds
  // the log itself (see Folding in index_kit.h).
  int logFrames = 0;
  int foldAtCommitFrames = 0;
  static int AfterCommit(void* self, sqlite3*, const char*, int frames) {
    auto* index = static_cast<OpenIndex*>(self);
    index->logFrames = frames;
    if (frames >= index->foldAtCommitFrames) index->FoldLog();
    return SQLITE_OK;
  }
  // Copies the log's pages into the index file, waiting for no other station.
  void FoldLog() {
    sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    logFrames = 0;
  }

  ~OpenIndex() {
    EndWalk();
    if (logFd >= 0) ::close(logFd);
    for (sqlite3_stmt* s : syncStmt) sqlite3_finalize(s);
    for (sqlite3_stmt* s : stmt) sqlite3_finalize(s);
    if (db) sqlite3_close(db);
  }

  // Sets the log's syncs at commit, preparing the statement at its first use; true when set.
  bool SetSync(SyncStmt which) {
    if (!syncStmt[which] &&
        sqlite3_prepare_v3(db, kSyncStatements[which], -1, SQLITE_PREPARE_PERSISTENT, &syncStmt[which], nullptr) !=
            SQLITE_OK)
      return false;
    const int rc = sqlite3_step(syncStmt[which]);
    sqlite3_reset(syncStmt[which]);
    return rc == SQLITE_DONE;
  }

  // The write-ahead log at the index's path, opened once and again only when the file at
  // the path is another one; -1 when it cannot be opened.
  int LogDescriptor() {
    const std::string path = hostPath + "-wal";
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -1;
    if (logFd >= 0 && st.st_dev == logDevice && st.st_ino == logInode) return logFd;
    if (logFd >= 0) ::close(logFd);
    logFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat opened;
    if (logFd >= 0 && (::fstat(logFd, &opened) != 0 || opened.st_ino != st.st_ino || opened.st_dev != st.st_dev)) {
      ::close(logFd);
      logFd = -1;
    }
    logDevice = st.st_dev;
    logInode = st.st_ino;
    return logFd;
  }
  // After a commit left to the batch: its log joins the batch, or is synced at once
  // through SQLite's own file when it cannot.
  int GatherLog() {
    const int fd = LogDescriptor();
    if (fd >= 0 && GatherSync(fd, hostPath + "-wal", GatheredSync::kInPlace)) return kOk;
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log ||
        !log->pMethods || log->pMethods->xSync(log, SQLITE_SYNC_NORMAL) != SQLITE_OK)
      return kWriteError;
    return kOk;
  }

  // Steps a statement once and resets it; a row's values are read through onRow first.
  template <typename OnRow>
  int Step(Stmt which, OnRow onRow) {
    sqlite3_stmt* s = stmt[which];
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) onRow(s);
    sqlite3_reset(s);
    return rc;
  }
  int Step(Stmt which) {
    return Step(which, [](sqlite3_stmt*) {});
  }
  // The connection's journal mode, in lower case, through the prepared statement. A
  // connection found in write-ahead mode is not asked again: it stays in the mode until it
  // changes its own (while it is open, no other station can take the file out of it).
  bool knownWriteAhead = false;
  std::string Journal() {
    if (knownWriteAhead) return "wal";
    std::string mode;
    Step(kJournalMode, [&](sqlite3_stmt* s) {
      if (const unsigned char* text = sqlite3_column_text(s, 0)) mode = reinterpret_cast<const char*>(text);
    });
    for (char& c : mode) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    knownWriteAhead = mode == "wal";
    return mode;
  }

  int Prepare() {
    for (int i = 0; i < kStmtCount; ++i) {
      int rc = sqlite3_prepare_v3(db, kStatements[i], -1, SQLITE_PREPARE_PERSISTENT, &stmt[i], nullptr);
      if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
  }

  // Starts the snapshot of a run of reads, once, at its first read.
  int EnterSnapshot() {
    if (heldAlone || readHolds == 0 || inSnapshot) return SQLITE_DONE;
    int rc = Step(kBeginRead);
    if (rc == SQLITE_DONE) inSnapshot = true;
    return rc;
  }
  // Lets go of the walk's row (the statement would otherwise keep its read going).
  void EndWalk() {
    if (!walking) return;
    walking = false;
    sqlite3_reset(stmt[walkStmt]);
  }
  // Ends the read transaction of a snapshot; the run's next read starts a fresh one.
  void LeaveSnapshot() {
    EndWalk();
    if (!inSnapshot) return;
    inSnapshot = false;
    if (!sqlite3_get_autocommit(db)) Step(kCommit);
  }

  // Ends what the last open left, for the connection to be kept: its read snapshot and
  // position. False when a transaction stays open (the connection is then not kept).
  bool Settle() {
    readHolds = 0;
    LeaveSnapshot();
    if (!sqlite3_get_autocommit(db)) Step(kRollback);
    positioned = false;
    cursorKey.clear();
    return sqlite3_get_autocommit(db) != 0;
  }
  // Closing without folding the log: for a connection whose file is no longer at its
  // path (or is about to be created anew), where folding would write the old file and
  // remove a log by the path's name.
  void ForgetLog() {
    if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }

  // Starts a writing command: its own transaction, unless the index is held alone.
  int BeginWrite() {
    EndWalk();
    if (heldAlone) return kOk;
    LeaveSnapshot();
    // In a batch that takes index commits the commit writes its log without syncing it
    // (the index stays whole through a power cut, its last commits may go), and the
    // batch's end syncs the log with everything else written in it. Outside one every
    // commit syncs its log again; a connection that cannot be set back writes nothing.
    const bool syncAtCommit = !(writeAhead && SyncBatchTakesIndexCommits());
    if (syncAtCommit != logSyncedAtCommit) {
      if (SetSync(syncAtCommit ? kSyncAtCommit : kSyncAtBatchEnd)) logSyncedAtCommit = syncAtCommit;
      else if (syncAtCommit) return kWriteError;
    }
    commitInBatch = !logSyncedAtCommit;
    int rc = Step(kBegin);
    return rc == SQLITE_DONE ? kOk : CodeFor(db, rc, true);
  }
  // Ends a writing command: commits on success, undoes it otherwise.
  int EndWrite(int code) {
    if (heldAlone) return code;
    if (code == kOk) {
      int rc = Step(kCommit);
      code = rc == SQLITE_DONE ? kOk : CodeFor(db, rc, true);
    }
    if (!sqlite3_get_autocommit(db)) Step(kRollback);
    if (commitInBatch && code == kOk) code = GatherLog();
    commitInBatch = false;
    return code;
  }
  // An SQLite failure in the middle of a writing command: nothing of it may stay. A shared
  // index rolls the command back; a held-alone build cannot undo one command alone, so the
  // whole build is dropped and every later command on it fails.
  int Fail(int rc) {
    int code = CodeFor(db, rc, true);
    if (!sqlite3_get_autocommit(db)) Step(kRollback);
    if (heldAlone) broken = true;
    commitInBatch = false;
    return code;
  }
};

bool IndexJournalFromText(const std::string& text, IndexJournal& journal) {
  if (text.empty() || strcasecmp(text.c_str(), "wal") == 0) {
    journal = IndexJournal::kWriteAhead;
    return true;
  }
  if (strcasecmp(text.c_str(), "rollback") == 0) {
    journal = IndexJournal::kRollback;
    return true;
  }
  return false;
}

bool IndexJournalFromSettings(const HostSettings& settings, IndexJournal& journal, std::string& problem) {
  const std::string text = settings.Get(kIndexJournalSetting);
  if (IndexJournalFromText(text, journal)) return true;
  problem = std::string(kHostSettingsFile) + ": " + kIndexJournalSetting + " = " + text + " is neither wal nor rollback";
  return false;
}

const char* IndexJournalText(IndexJournal journal) {
  return journal == IndexJournal::kWriteAhead ? "wal" : "rollback";
}

std::string IndexConnectionSettings(IndexJournal journal) {
  // With the rollback journal, EXTRA also syncs the directory once the journal is
  // removed: without that a power cut can bring the journal back and roll the commit back.
  return std::string("PRAGMA journal_mode=") + SqliteJournalMode(journal) + "; PRAGMA synchronous=" +
         (journal == IndexJournal::kWriteAhead ? "FULL" : "EXTRA") + "; PRAGMA cache_size=-16384;";
}

const char* IndexNewFileSettings() { return kNewFileSettings; }

std::string IndexMapPath(const std::string& indexPath) {
  size_t n = indexPath.size();
  if (n >= 3 && strncasecmp(indexPath.c_str() + n - 3, "IDX", 3) == 0) return indexPath.substr(0, n - 3) + "MAP";
  size_t dot = indexPath.find_last_of('.');
  size_t sep = indexPath.find_last_of("\\/:");
  if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) return indexPath.substr(0, dot) + ".MAP";
  return indexPath + ".MAP";
}

IndexKit::IndexKit(FileSystem* files, FileClaims* claims, IndexKitOptions options)
    : files_(files), claims_(claims), options_(options),
      keyArea_(static_cast<size_t>(kIndexMaxFileNumber + 1) * kIndexKeySlot, '\0'),
      fields_(8) {}

IndexKit::~IndexKit() { CloseAll(); }

void IndexKit::CloseAll() {
  while (!open_.empty()) Release(open_.begin()->first, false);
  CloseKept();
}

void IndexKit::CloseKept() { kept_.clear(); }

std::string IndexKit::HostPath(const std::string& dosPath) const {
  return files_ ? files_->HostPath(dosPath) : dosPath;
}

int IndexKit::Run(const std::string& command, int& recordNumber, int& keyPosition) {
  recordNumber = 0;
  keyPosition = 0;
  if (command.empty() || command.size() > kMaxCommandLength) return kBadCommand;
  // Split on "\"; DLE makes the next byte part of the field. Plain runs are copied whole.
  fieldCount_ = 1;
  std::string* field = &fields_[0];
  field->clear();
  const char* text = command.data();
  const size_t length = command.size();
  size_t runStart = 0;
  for (size_t i = 0; i < length; ++i) {
    char c = text[i];
    if (c != '\\' && c != kIndexQuote) continue;
    field->append(text + runStart, i - runStart);
    if (c == kIndexQuote) {
      if (++i == length) return kBadCommand;
      *field += text[i];
    } else {
      if (fieldCount_ == static_cast<int>(fields_.size())) fields_.emplace_back();
      field = &fields_[static_cast<size_t>(fieldCount_++)];
      field->clear();
    }
    runStart = i + 1;
  }
  field->append(text + runStart, length - runStart);
  return Dispatch(recordNumber, keyPosition);
}

// Fields from `from` on, as one text: a field that takes the rest of the command (a key
// or a path) may hold unquoted "\", which then belong to it.
const std::string& IndexKit::Rest(int from, int endBefore) {
  if (endBefore - from == 1) return fields_[from];
  joined_.clear();
  for (int i = from; i < endBefore; ++i) {
    if (i > from) joined_ += '\\';
    joined_ += fields_[i];
  }
  return joined_;
}

int IndexKit::Dispatch(int& recordNumber, int& keyPosition) {
  const std::string& head = fields_[0];
  if (head.size() != 1) return kBadCommand;
  char letter = head[0] >= 'a' && head[0] <= 'z' ? static_cast<char>(head[0] - 'a' + 'A') : head[0];
  int n = fieldCount_;
  int fileNumber = 0, keyNumber = 1, record = 0;
  // A key number field may be empty: key 1.
  auto keyNumberField = [&](int i) {
    if (fields_[i].find_first_not_of(' ') == std::string::npos) return true;
    return ParseNumber(fields_[i], kIndexMaxKeyCount, keyNumber) && keyNumber >= 1;
  };
  auto fileField = [&](int i) { return ParseNumber(fields_[i], kIndexMaxFileNumber, fileNumber) && fileNumber >= 1; };
  auto recordField = [&](int i) { return ParseNumber(fields_[i], 65535, record); };
  auto openIndex = [&](int number) -> OpenIndex* {
    auto it = open_.find(number);
    return it == open_.end() ? nullptr : it->second.get();
  };

  switch (letter) {
    case 'Y':  // Y\mode
      if (n != 2 || !ParseNumber(fields_[1], 99, mode_)) return kBadCommand;
      return kOk;
    case 'O':  // O\path\file
      if (n < 3 || !fileField(n - 1)) return kBadCommand;
      return Open(Rest(1, n - 1), fileNumber);
    case 'C': {  // C\path\key description\3\A\file
      int keyCount = 0;
      if (n < 6 || !fileField(n - 1) || !ParseNumber(fields_[n - 4], kIndexMaxKeyCount, keyCount) || keyCount < 1)
        return kBadCommand;
      std::string description = fields_[n - 4] + "\\" + fields_[n - 3] + "\\" + fields_[n - 2];
      return Create(Rest(1, n - 4), keyCount, description, fileNumber);
    }
    case 'K':  // K\file
      if (n != 2 || !fileField(1)) return kBadCommand;
      return Close(fileNumber);
    default:
      break;
  }

  // The rest work on an open index.
  OpenIndex* index = nullptr;
  switch (letter) {
    case 'I':
    case 'B':  // I\file\key list
      if (n < 3 || !fileField(1)) return kBadCommand;
      if (!(index = openIndex(fileNumber))) return kNotOpen;
      if (index->broken) return kWriteError;
      return Insert(*index, &fields_[2], n - 2, recordNumber);
    case 'D':  // D\record\Y\file\key list
      if (n < 5 || !recordField(1) || fields_[2] != "Y" || !fileField(3)) return kBadCommand;
      if (!(index = openIndex(fileNumber))) return kNotOpen;
      if (index->broken) return kWriteError;
      return Delete(*index, record, &fields_[4], n - 4);
    case 'R':  // R\key number\record\file\old key\new key
      if (n != 6 || !keyNumberField(1) || !recordField(2) || !fileField(3)) return kBadCommand;
      if (!(index = openIndex(fileNumber))) return kNotOpen;
      if (index->broken) return kWriteError;
      if (keyNumber > index->keyCount) return kBadCommand;
      if (int code = Replace(*index, keyNumber, record, fields_[4], fields_[5]); code != kOk) return code;
      recordNumber = record;
      return kOk;
    case 'S':
    case 'G':  // S\key number\file\key
      if (n < 4 || !keyNumberField(1) || !fileField(2)) return kBadCommand;
      break;
    case 'A':  // A\key number\record\file\key
      if (n < 5 || !keyNumberField(1) || !recordField(2) || !fileField(3)) return kBadCommand;
      break;
    case 'F':  // F\key number\key, in the index last opened with "O"
      if (n < 3 || !keyNumberField(1)) return kBadCommand;
      fileNumber = lastOpened_;
      break;
    case 'N':  // N\file
      if (n != 2 || !fileField(1)) return kBadCommand;
      break;
    default:
      return kBadCommand;
  }
  if (letter == 'N') return Next(fileNumber, recordNumber, keyPosition);
  if (letter == 'A') return After(keyNumber, record, fileNumber, Rest(4, n), recordNumber, keyPosition);
  if (!(index = openIndex(fileNumber))) return kNotOpen;
  if (index->broken) return kWriteError;
  if (keyNumber > index->keyCount) return kBadCommand;
  return Find(*index, letter, keyNumber, Rest(letter == 'F' ? 2 : 3, n), record, fileNumber, recordNumber,
              keyPosition);
}

int IndexKit::After(int keyNumber, int afterRecord, int fileNumber, const std::string& key, int& recordNumber,
                    int& keyPosition) {
  recordNumber = 0;
  keyPosition = 0;
  if (keyNumber < 1 || keyNumber > kIndexMaxKeyCount || afterRecord < 0 || afterRecord > 65535 || fileNumber < 1 ||
      fileNumber > kIndexMaxFileNumber)
    return kBadCommand;
  auto it = open_.find(fileNumber);
  if (it == open_.end()) return kNotOpen;
  OpenIndex& index = *it->second;
  if (index.broken) return kWriteError;
  if (keyNumber > index.keyCount) return kBadCommand;
  return Find(index, 'A', keyNumber, key, afterRecord, fileNumber, recordNumber, keyPosition);
}

int IndexKit::Next(int fileNumber, int& recordNumber, int& keyPosition) {
  recordNumber = 0;
  keyPosition = 0;
  if (fileNumber < 1 || fileNumber > kIndexMaxFileNumber) return kBadCommand;
  auto it = open_.find(fileNumber);
  if (it == open_.end()) return kNotOpen;
  OpenIndex& index = *it->second;
  if (index.broken) return kWriteError;
  if (!index.positioned) return kBadCommand;
  // Find reads the key it goes on from before it sets the position anew.
  return Find(index, 'N', index.cursorKeyNumber, index.cursorKey, index.cursorRecord, fileNumber, recordNumber,
              keyPosition);
}

int IndexKit::Open(const std::string& dosPath, int fileNumber) {
  if (open_.count(fileNumber)) Close(fileNumber);
  problem_.clear();
  std::string host = HostPath(dosPath);
  std::string map = HostPath(IndexMapPath(dosPath));
  struct stat hostState, mapState;
  if (!IsRegularFile(host, hostState) || !IsRegularFile(map, mapState)) return kNotPresentOnOpen;
  // A connection "K" kept that no longer serves this file goes first, so that the file
  // itself is checked as any other.
  if (std::unique_ptr<OpenIndex> kept = TakeKept(host)) {
    if (StillServes(*kept, hostState, map, mapState)) kept_[host] = std::move(kept);
    else kept->ForgetLog();
  }
  bool mustSwitch = false;
  problem_ = JournalCheck(host, false, mustSwitch);
  if (!problem_.empty()) return kNotPresentOnOpen;
  if (claims_ && !claims_->Claim(host)) return kNotPresentOnOpen;
  if (std::unique_ptr<OpenIndex> kept = TakeKept(host)) {
    open_[fileNumber] = std::move(kept);
    lastOpened_ = fileNumber;
    return kOk;
  }
  // What lay beside the index before: a failed open must not leave more there.
  const bool hadLog = HasSideFile(host, kLogSuffix), hadSharedMemory = HasSideFile(host, kSharedMemorySuffix);
  auto index = std::make_unique<OpenIndex>();
  index->hostPath = host;
  int code = kOk;
  int rc = sqlite3_open_v2(host.c_str(), &index->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, RoomVfs());
  struct stat st;
  if (rc != SQLITE_OK || stat(host.c_str(), &st) != 0) {
    code = kNotPresentOnOpen;
  } else {
    index->device = st.st_dev;
    index->inode = st.st_ino;
    sqlite3_extended_result_codes(index->db, 1);
    index->busyTimeoutMs = options_.busyTimeoutMs;
    sqlite3_file_control(index->db, "main", SQLITE_FCNTL_FILE_POINTER, &index->mainFile);
    sqlite3_busy_handler(index->db, &OpenIndex::WaitForOtherStation, index.get());
    rc = SetJournal(*index, mustSwitch);
    index->writeAhead = rc == SQLITE_OK && options_.journal == IndexJournal::kWriteAhead;
    // The log is folded when the program waits for the clerk, instead of SQLite's fold
    // at the commit that passes 1000 pages.
    index->foldAtCommitFrames = options_.foldAtCommitFrames;
    sqlite3_wal_hook(index->db, &OpenIndex::AfterCommit, index.get());
    // The layout recorded in the index itself must agree with its map file.
    std::string format, keys, mapText;
    if (rc == SQLITE_OK) {
      sqlite3_stmt* s = nullptr;
      rc = sqlite3_prepare_v2(index->db, "SELECT name, value FROM meta", -1, &s, nullptr);
      while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        const unsigned char* name = sqlite3_column_text(s, 0);
        const unsigned char* value = sqlite3_column_text(s, 1);
        std::string text = value ? reinterpret_cast<const char*>(value) : "";
        if (name && std::strcmp(reinterpret_cast<const char*>(name), "format") == 0) format = text;
        if (name && std::strcmp(reinterpret_cast<const char*>(name), "keys") == 0) keys = text;
        rc = SQLITE_OK;
      }
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
      sqlite3_finalize(s);
    }
    if (!problem_.empty()) {
      code = kNotPresentOnOpen;
    } else if (rc != SQLITE_OK) {
      code = CodeFor(index->db, rc, false);
      if (code == kWriteError || code == kNotPresentOnOpen) code = kReadError;
    } else if (format != kFormat || !ParseNumber(keys, kIndexMaxKeyCount, index->keyCount) || index->keyCount < 1 ||
               !ReadSmallFile(map, mapText) || MapKeyCount(mapText) != index->keyCount) {
      code = kReadError;
    } else if (index->Prepare() != SQLITE_OK) {
      code = kReadError;
    }
    index->mapState = mapState;
  }
  if (code != kOk) {
    index.reset();  // closed before what it left beside the file is looked at
    RemoveSidesOfAFailedOpen(host, hadLog, hadSharedMemory);
    if (claims_) claims_->Release(host);
    return code;
  }
  open_[fileNumber] = std::move(index);
  lastOpened_ = fileNumber;
  return kOk;
}

void IndexKit::RemoveSidesOfAFailedOpen(const std::string& hostPath, bool hadLog, bool hadSharedMemory) {
  const std::string log = hostPath + kLogSuffix, sharedMemory = hostPath + kSharedMemorySuffix;
  struct stat st;
  // A log that holds anything is never removed; nor anything while this kit has another
  // connection to the file, or while another station may have the index open.
  const bool removeLog = !hadLog && ::stat(log.c_str(), &st) == 0 && st.st_size == 0;
  const bool removeSharedMemory = !hadSharedMemory && ::stat(sharedMemory.c_str(), &st) == 0;
  if ((!removeLog && !removeSharedMemory) || !claims_ || ConnectionTo(hostPath)) return;
  const bool held = claims_->HeldExclusively(hostPath);
  if (!held && !claims_->TakeExclusive(hostPath)) return;
  if (removeLog) ::unlink(log.c_str());
  if (removeSharedMemory) ::unlink(sharedMemory.c_str());
  if (!held) claims_->Share(hostPath);
}

int IndexKit::Create(const std::string& dosPath, int keyCount, const std::string& description, int fileNumber) {
  if (open_.count(fileNumber)) Close(fileNumber);
  problem_.clear();
  std::string host = HostPath(dosPath);
  std::string map = HostPath(IndexMapPath(dosPath));
  bool mustSwitch = false;
  problem_ = JournalCheck(host, false, mustSwitch);
  if (!problem_.empty()) return kCreateFailed;
  if (claims_ && !claims_->Claim(host)) return kCreateFailed;
  // The new index replaces whatever had its name; a log or journal left beside the old
  // one would otherwise be read into the new file.
  if (std::unique_ptr<OpenIndex> kept = TakeKept(host)) kept->ForgetLog();
  ::unlink(host.c_str());
  for (const char* side : kSideFiles) ::unlink((host + side).c_str());
  ::unlink(map.c_str());
  auto index = std::make_unique<OpenIndex>();
  index->hostPath = host;
  index->keyCount = keyCount;
  index->heldAlone = true;
  int rc = sqlite3_open_v2(host.c_str(), &index->db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, RoomVfs());
  std::string schema = std::string(kNewFileSettings) + "BEGIN;" + kSchema + "INSERT INTO meta VALUES('format', '" + kFormat +
                       "'), ('keys', '" + std::to_string(keyCount) + "');COMMIT;";
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(index->db, 1);
    index->knownWriteAhead = false;
    rc = sqlite3_exec(index->db, IndexConnectionSettings(IndexJournal::kRollback).c_str(), nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(index->db, schema.c_str(), nullptr, nullptr, nullptr);
  bool mapWritten = rc == SQLITE_OK && WriteWholeFile(map, MapText(keyCount, description));
  if (mapWritten) rc = sqlite3_exec(index->db, kHeldAloneSettings, nullptr, nullptr, nullptr);
  if (mapWritten && rc == SQLITE_OK) rc = sqlite3_exec(index->db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
  if (mapWritten && rc == SQLITE_OK) rc = index->Prepare();
  if (!mapWritten || rc != SQLITE_OK) {
    int err = index->db ? sqlite3_system_errno(index->db) : errno;
    bool full = (rc & 0xff) == SQLITE_FULL || err == ENOSPC || err == EDQUOT || err == EFBIG;
    index.reset();
    ::unlink(host.c_str());
    ::unlink(map.c_str());
    if (claims_) claims_->Release(host);
    return full ? kDiskFull : kCreateFailed;
  }
  open_[fileNumber] = std::move(index);
  return kOk;
}

int IndexKit::Close(int fileNumber) {
  auto it = open_.find(fileNumber);
  if (it == open_.end()) return kNotPresentOnClose;
  OpenIndex& index = *it->second;
  int code = kOk;
  if (index.broken) {
    code = kWriteError;
  } else if (index.heldAlone) {
    int rc = index.Step(kCommit);
    if (rc != SQLITE_DONE) code = index.Fail(rc);
    // Still held alone, the new index takes the chosen mode; closing then leaves one file.
    if (code == kOk && options_.journal == IndexJournal::kWriteAhead) {
      index.knownWriteAhead = false;
      rc = sqlite3_exec(index.db, IndexConnectionSettings(options_.journal).c_str(), nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) code = CodeFor(index.db, rc, true);
      else if (ConnectionJournal(index.db) != SqliteJournalMode(options_.journal)) code = kWriteError;
    }
  }
  // A build held alone keeps its exclusive lock as long as its connection: never kept.
  Release(fileNumber, options_.keepConnections && !index.heldAlone && !index.broken);
  return code;
}

std::string IndexKit::JournalProblem(const std::string& dosPath) {
  bool mustSwitch = false;
  return JournalCheck(HostPath(dosPath), true, mustSwitch);
}

std::string IndexKit::JournalCheck(const std::string& hostPath, bool probe, bool& mustSwitch) {
  mustSwitch = false;
  const std::string name = BaseName(hostPath);
  const std::string directory = DirectoryOf(hostPath);
  if (options_.journal == IndexJournal::kWriteAhead && OnNetworkShare(directory))
    return "The index " + name + " is on a network file system, where index_journal = wal cannot work: set "
           "index_journal = rollback in tkhost.cfg";
  IndexJournal inFile = options_.journal;
  // With a connection of this kit to the file, its mode is that connection's: opening and
  // closing the file here would end the locks the connection holds on it (locks on a file
  // end with any of the process's descriptors of it).
  if (OpenIndex* connection = ConnectionTo(hostPath)) {
    if (connection->Journal() == SqliteJournalMode(options_.journal)) return "";
    inFile = options_.journal == IndexJournal::kWriteAhead ? IndexJournal::kRollback : IndexJournal::kWriteAhead;
  } else if (!JournalOfFile(hostPath, inFile) || inFile == options_.journal) {
    return "";
  }
  mustSwitch = true;
  if (!probe || !claims_ || claims_->HeldExclusively(hostPath)) return "";
  // Only a station that has the index to itself may change its mode.
  if (claims_->TakeExclusive(hostPath)) {
    claims_->Share(hostPath);
    return "";
  }
  return OtherStationProblem(name, inFile);
}

int IndexKit::SetJournal(OpenIndex& index, bool mustSwitch) {
  const std::string name = BaseName(index.hostPath);
  bool took = false;
  if (mustSwitch && claims_ && !claims_->HeldExclusively(index.hostPath)) {
    if (!claims_->TakeExclusive(index.hostPath)) {
      IndexJournal inFile = IndexJournal::kRollback;
      JournalOfFile(index.hostPath, inFile);
      problem_ = OtherStationProblem(name, inFile);
      return SQLITE_CANTOPEN;
    }
    took = true;
  }
  index.knownWriteAhead = false;
  int rc = sqlite3_exec(index.db, IndexConnectionSettings(options_.journal).c_str(), nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK && ConnectionJournal(index.db) != SqliteJournalMode(options_.journal)) {
    problem_ = "The index " + name + " cannot be put in index_journal = " + IndexJournalText(options_.journal) + " mode";
    rc = SQLITE_CANTOPEN;
  }
  if (took) claims_->Share(index.hostPath);
  return rc;
}

int IndexKit::BeginRead(int fileNumber) {
  auto it = open_.find(fileNumber);
  if (it == open_.end()) return kNotOpen;
  ++it->second->readHolds;
  return kOk;
}

void IndexKit::EndRead(int fileNumber) {
  auto it = open_.find(fileNumber);
  if (it == open_.end() || it->second->readHolds == 0) return;
  if (--it->second->readHolds == 0) it->second->LeaveSnapshot();
}

void IndexKit::EndSnapshots() {
  for (auto& [number, index] : open_) index->LeaveSnapshot();
}

void IndexKit::FoldGrownLogs() {
  auto fold = [&](OpenIndex& index) {
    if (index.writeAhead && !index.inSnapshot && index.logFrames >= options_.foldWhenIdleFrames &&
        sqlite3_get_autocommit(index.db))
      index.FoldLog();
  };
  for (auto& [number, index] : open_) fold(*index);
  for (auto& [path, index] : kept_) fold(*index);
}

void IndexKit::Release(int fileNumber, bool keep) {
  auto it = open_.find(fileNumber);
  if (it == open_.end()) return;
  std::unique_ptr<OpenIndex> index = std::move(it->second);
  open_.erase(it);
  const std::string host = index->hostPath;
  if (keep && index->Settle()) {
    // One kept connection a file: another one kept before closes (the newer stays open,
    // so nothing is folded).
    std::unique_ptr<OpenIndex>& slot = kept_[host];
    slot.reset();
    slot = std::move(index);
  }
  index.reset();  // an uncommitted build is rolled back as its connection closes
  if (claims_) claims_->Release(host);
  if (lastOpened_ == fileNumber) lastOpened_ = 0;
}

std::unique_ptr<IndexKit::OpenIndex> IndexKit::TakeKept(const std::string& hostPath) {
  auto it = kept_.find(hostPath);
  if (it == kept_.end()) return nullptr;
  std::unique_ptr<OpenIndex> index = std::move(it->second);
  kept_.erase(it);
  return index;
}

bool IndexKit::StillServes(OpenIndex& index, const struct stat& file, const std::string& mapPath,
                           const struct stat& map) {
  if (file.st_dev != index.device || file.st_ino != index.inode) return false;
  if (!SameFileState(map, index.mapState)) {
    std::string mapText;
    if (!ReadSmallFile(mapPath, mapText) || MapKeyCount(mapText) != index.keyCount) return false;
    index.mapState = map;
  }
  return index.Journal() == SqliteJournalMode(options_.journal);
}

bool IndexKit::OnNetworkShare(const std::string& directory) {
  // A test's stand-in answers afresh each time; a real directory stays where it is mounted.
  if (options_.onNetworkShare) return options_.onNetworkShare(directory);
  return IsOnNetworkFileSystemCached(directory);
}

IndexKit::OpenIndex* IndexKit::ConnectionTo(const std::string& hostPath) {
  for (auto& [number, index] : open_)
    if (index->hostPath == hostPath) return index.get();
  auto it = kept_.find(hostPath);
  return it == kept_.end() ? nullptr : it->second.get();
}

int IndexKit::Insert(OpenIndex& index, const std::string* keys, int keyCount, int& recordNumber) {
  if (keyCount != index.keyCount) return kWrongKeyCount;
  for (int i = 0; i < keyCount; ++i)
    if (keys[i].size() > kIndexMaxKeyLength) return kKeyTooLarge;
  int code = index.BeginWrite();
  if (code != kOk) return code;
  // The lowest free number: a freed one, else one past the highest in use.
  sqlite3_int64 next = 0;
  Bind(index.stmt[kLowestFree], 1, options_.recordLimit);
  int rc = index.Step(kLowestFree, [&](sqlite3_stmt* s) { next = sqlite3_column_int64(s, 0); });
  if (rc == SQLITE_ROW) {
    sqlite3_bind_int64(index.stmt[kTakeFree], 1, next);
    rc = index.Step(kTakeFree);
  } else if (rc == SQLITE_DONE) {
    rc = index.Step(kHighestUsed, [&](sqlite3_stmt* s) { next = sqlite3_column_int64(s, 0); });
    if (rc == SQLITE_ROW) rc = SQLITE_DONE;
  }
  if (rc != SQLITE_DONE) return index.Fail(rc);
  if (next < 1) return index.EndWrite(kReadError);  // a number below 1 in use or free: damage
  if (next > options_.recordLimit) {
    recordNumber = kIndexNoRecordFree;
    return index.EndWrite(kKeySpaceFull);
  }
  const int number = static_cast<int>(next);
  Bind(index.stmt[kUse], 1, number);
  rc = index.Step(kUse);
  for (int i = 0; i < keyCount && rc == SQLITE_DONE; ++i) {
    sqlite3_stmt* s = index.stmt[kInsertKey];
    Bind(s, 1, i + 1);
    Bind(s, 2, keys[i]);
    Bind(s, 3, number);
    rc = index.Step(kInsertKey);
  }
  if (rc != SQLITE_DONE) return index.Fail(rc);
  code = index.EndWrite(kOk);
  if (code == kOk) recordNumber = number;
  return code;
}

int IndexKit::Delete(OpenIndex& index, int recordNumber, const std::string* keys, int keyCount) {
  if (keyCount != index.keyCount) return kWrongKeyCount;
  for (int i = 0; i < keyCount; ++i)
    if (keys[i].size() > kIndexMaxKeyLength) return kKeyTooLarge;
  int code = index.BeginWrite();
  if (code != kOk) return code;
  // Every key must be on the record before any is removed.
  for (int i = 0; i < keyCount; ++i) {
    sqlite3_stmt* s = index.stmt[kHasKey];
    Bind(s, 1, i + 1);
    Bind(s, 2, keys[i]);
    Bind(s, 3, recordNumber);
    int rc = index.Step(kHasKey);
    if (rc == SQLITE_DONE) return index.EndWrite(kKeyNotFoundOnDelete);
    if (rc != SQLITE_ROW) return index.Fail(rc);
  }
  int rc = SQLITE_DONE;
  for (int i = 0; i < keyCount && rc == SQLITE_DONE; ++i) {
    sqlite3_stmt* s = index.stmt[kDeleteKey];
    Bind(s, 1, i + 1);
    Bind(s, 2, keys[i]);
    Bind(s, 3, recordNumber);
    rc = index.Step(kDeleteKey);
  }
  if (rc == SQLITE_DONE) {
    Bind(index.stmt[kUnuse], 1, recordNumber);
    rc = index.Step(kUnuse);
  }
  if (rc == SQLITE_DONE) {
    Bind(index.stmt[kFree], 1, recordNumber);
    rc = index.Step(kFree);
  }
  if (rc != SQLITE_DONE) return index.Fail(rc);
  return index.EndWrite(kOk);
}

int IndexKit::Replace(OpenIndex& index, int keyNumber, int recordNumber, const std::string& oldKey,
                      const std::string& newKey) {
  if (oldKey.size() > kIndexMaxKeyLength || newKey.size() > kIndexMaxKeyLength) return kKeyTooLarge;
  int code = index.BeginWrite();
  if (code != kOk) return code;
  sqlite3_stmt* s = index.stmt[kUpdateKey];
  Bind(s, 1, keyNumber);
  Bind(s, 2, oldKey);
  Bind(s, 3, recordNumber);
  Bind(s, 4, newKey);
  int rc = index.Step(kUpdateKey);
  if (rc != SQLITE_DONE) return index.Fail(rc);
  if (sqlite3_changes(index.db) == 0) return index.EndWrite(kReplaceMiss);
  return index.EndWrite(kOk);
}

int IndexKit::Find(OpenIndex& index, char command, int keyNumber, const std::string& key, int afterRecord,
                   int fileNumber, int& recordNumber, int& keyPosition) {
  if (key.size() > kIndexMaxKeyLength) return kKeyTooLarge;
  if (int rc = index.EnterSnapshot(); rc != SQLITE_DONE) return CodeFor(index.db, rc, false);
  Stmt which = command == 'S' ? kFindExact : (command == 'G' || command == 'F') ? kFindAtOrAfter : kFindAfter;
  // In a snapshot a key after another is a step of a walk statement: the next row when
  // the walk stands on that very key and record, else the walk starts again from there. A
  // key at or after another starts a walk too, so that the steps after it take no seek.
  // Outside one every read is its own transaction, so no statement may stay on a row.
  const bool walk = (which == kFindAfter || which == kFindAtOrAfter) && index.inSnapshot;
  const bool stepOn = walk && which == kFindAfter && index.walking && index.cursorKeyNumber == keyNumber &&
                      index.cursorRecord == afterRecord && index.cursorKey == key;
  if (walk) which = which == kFindAfter ? kWalk : kWalkFrom;
  sqlite3_stmt* s = index.stmt[stepOn ? index.walkStmt : which];
  if (!stepOn) {
    index.EndWalk();
    index.walkStmt = which;
    Bind(s, 1, keyNumber);
    // The walk steps on after the key's text is gone: SQLite keeps its own copy.
    if (walk) sqlite3_bind_blob(s, 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    else Bind(s, 2, key);
    if (which == kFindAfter || which == kWalk) Bind(s, 3, afterRecord);
  }
  // The found key goes to this file's slot of the key area.
  size_t slot = static_cast<size_t>(fileNumber) * kIndexKeySlot;
  sqlite3_int64 found = 0;
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    const void* bytes = key.data();
    int length = static_cast<int>(key.size());
    if (which == kFindExact) {
      found = sqlite3_column_int64(s, 0);
    } else {
      bytes = sqlite3_column_blob(s, 0);
      length = sqlite3_column_bytes(s, 0);
      found = sqlite3_column_int64(s, 1);
    }
    // A key on a record number no index hands out is damage, and is never passed on.
    if (IsRecordNumber(found)) {
      if (length > kIndexMaxKeyLength) length = kIndexMaxKeyLength;
      std::memset(&keyArea_[slot], 0, kIndexKeySlot);
      if (length > 0) std::memcpy(&keyArea_[slot], bytes, static_cast<size_t>(length));
      index.cursorKey.assign(&keyArea_[slot], static_cast<size_t>(length));
    }
  }
  index.walking = walk && rc == SQLITE_ROW && IsRecordNumber(found);
  if (!index.walking) sqlite3_reset(s);
  if (rc == SQLITE_ROW && !IsRecordNumber(found)) return kReadError;
  if (rc == SQLITE_ROW) {
    index.positioned = true;
    index.cursorKeyNumber = keyNumber;
    index.cursorRecord = static_cast<int>(found);
    recordNumber = static_cast<int>(found);
    keyPosition = static_cast<int>(slot);
    return kOk;
  }
  if (rc != SQLITE_DONE) return CodeFor(index.db, rc, false);
  switch (command) {
    case 'S': return kSearchMiss;
    case 'G': return kGetMiss;
    case 'F': return kFirstMiss;
    default: return kEndOfIndex;
  }
}

namespace {

// What is wrong with an index: SQLite's integrity check, then the layout the kit keeps
// (each record with one key of each number, numbers in use or free); empty when sound.
std::string IndexProblems(sqlite3* db, int keyCount, int recordLimit) {
  const std::string keys = std::to_string(keyCount);
  const std::string limit = std::to_string(recordLimit);
  struct Check {
    std::string sql;
    const char* problem;
  };
  const Check checks[] = {
      {"SELECT count(*) FROM keys WHERE k<1 OR k>" + keys + " OR rec<1 OR rec>" + limit,
       "a key with a bad key number or record number"},
      {"SELECT count(*) FROM (SELECT rec FROM keys GROUP BY rec HAVING count(*)<>" + keys +
           " OR count(DISTINCT k)<>" + keys + ")",
       "a record without exactly one key of each number"},
      {"SELECT count(*) FROM (SELECT DISTINCT rec FROM keys) WHERE rec NOT IN (SELECT rec FROM used_numbers)",
       "a key on a record number not in use"},
      {"SELECT count(*) FROM used_numbers WHERE rec NOT IN (SELECT rec FROM keys)", "a record in use without keys"},
      {"SELECT count(*) FROM used_numbers JOIN free_numbers USING(rec)", "a record number both in use and free"},
      {"SELECT count(*) FROM (SELECT rec FROM used_numbers UNION ALL SELECT rec FROM free_numbers) WHERE rec<1",
       "a record number below 1"},
  };
  sqlite3_stmt* s = nullptr;
  std::string result;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(s, 0);
    std::string answer = text ? reinterpret_cast<const char*>(text) : "";
    if (answer != "ok") result = "integrity check: " + answer;
  } else {
    result = std::string("integrity check failed: ") + sqlite3_errmsg(db);
  }
  sqlite3_finalize(s);
  for (const Check& check : checks) {
    if (!result.empty()) break;
    s = nullptr;
    if (sqlite3_prepare_v2(db, check.sql.c_str(), -1, &s, nullptr) != SQLITE_OK || sqlite3_step(s) != SQLITE_ROW) {
      result = std::string("check failed: ") + sqlite3_errmsg(db);
    } else if (sqlite3_column_int(s, 0) != 0) {
      result = check.problem;
    }
    sqlite3_finalize(s);
  }
  // A number up to the highest handed out is either in use or free.
  if (result.empty()) {
    s = nullptr;
    const char* sql =
        "SELECT (SELECT count(*) FROM used_numbers) + (SELECT count(*) FROM free_numbers),"
        " coalesce((SELECT max(rec) FROM (SELECT rec FROM used_numbers UNION ALL SELECT rec FROM free_numbers)), 0)";
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
      if (sqlite3_column_int(s, 0) != sqlite3_column_int(s, 1)) result = "a record number neither in use nor free";
    } else {
      result = std::string("check failed: ") + sqlite3_errmsg(db);
    }
    sqlite3_finalize(s);
  }
  return result;
}

// The highest number an index has handed out (in use or free), by one statement; -1 when
// it cannot be read.
sqlite3_int64 HighestHandedOut(sqlite3* db) {
  sqlite3_stmt* s = nullptr;
  sqlite3_int64 highest = -1;
  const char* sql =
      "SELECT coalesce((SELECT max(rec) FROM (SELECT rec FROM used_numbers UNION ALL SELECT rec FROM free_numbers)), 0)";
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    highest = sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  return highest;
}

}  // namespace

std::string IndexKit::CheckIndex(int fileNumber) {
  auto it = open_.find(fileNumber);
  if (it == open_.end()) return "no index open under that file number";
  return IndexProblems(it->second->db, it->second->keyCount, options_.recordLimit);
}

int IndexKit::StartSnapshot(int fileNumber) {
  auto it = open_.find(fileNumber);
  if (it == open_.end()) return kNotOpen;
  OpenIndex& index = *it->second;
  ++index.readHolds;
  int rc = index.EnterSnapshot();
  if (rc != SQLITE_DONE) return CodeFor(index.db, rc, false);
  // BEGIN alone takes no snapshot yet: the first read does.
  if (index.inSnapshot) sqlite3_exec(index.db, "SELECT 1 FROM meta LIMIT 1", nullptr, nullptr, nullptr);
  return kOk;
}

int IndexKit::ReadContents(int fileNumber, IndexContents& contents) {
  contents = IndexContents{};
  auto it = open_.find(fileNumber);
  if (it == open_.end()) return kNotOpen;
  OpenIndex& index = *it->second;
  contents.keyCount = index.keyCount;
  // The caller's snapshot when it holds one; otherwise a read transaction of its own.
  bool own = false;
  if (!index.heldAlone) {
    if (index.readHolds > 0) {
      if (int rc = index.EnterSnapshot(); rc != SQLITE_DONE) return CodeFor(index.db, rc, false);
    } else if (sqlite3_get_autocommit(index.db)) {
      if (index.Step(kBeginRead) != SQLITE_DONE) return kReadError;
      own = true;
    }
  }
  contents.problem = IndexProblems(index.db, index.keyCount, options_.recordLimit);
  int code = kOk;
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(index.db, "SELECT k, key, rec FROM keys ORDER BY k, key, rec", -1, &s, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
    IndexContents::Key key;
    key.keyNumber = sqlite3_column_int(s, 0);
    const void* bytes = sqlite3_column_blob(s, 1);
    const int length = sqlite3_column_bytes(s, 1);
    if (bytes && length > 0) key.key.assign(static_cast<const char*>(bytes), static_cast<size_t>(length));
    const sqlite3_int64 record = sqlite3_column_int64(s, 2);
    key.record = IsRecordNumber(record) ? static_cast<int>(record) : 0;
    contents.keys.push_back(std::move(key));
    rc = SQLITE_OK;
  }
  if (rc == SQLITE_DONE) rc = SQLITE_OK;
  sqlite3_finalize(s);
  s = nullptr;
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(index.db, "SELECT rec FROM used_numbers ORDER BY rec", -1, &s, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
    const sqlite3_int64 record = sqlite3_column_int64(s, 0);
    contents.usedRecords.push_back(IsRecordNumber(record) ? static_cast<int>(record) : 0);
    rc = SQLITE_OK;
  }
  if (rc == SQLITE_DONE) rc = SQLITE_OK;
  sqlite3_finalize(s);
  if (rc != SQLITE_OK) {
    code = kReadError;
    if (contents.problem.empty()) contents.problem = std::string("cannot be read: ") + sqlite3_errmsg(index.db);
  }
  if (own && !sqlite3_get_autocommit(index.db)) index.Step(kCommit);
  return code;
}

int IndexKit::HighestRecordInUse(int fileNumber, int& highest) {
  highest = 0;
  auto it = open_.find(fileNumber);
  if (it == open_.end()) return kNotOpen;
  OpenIndex& index = *it->second;
  if (int rc = index.EnterSnapshot(); rc != SQLITE_DONE) return CodeFor(index.db, rc, false);
  sqlite3_stmt* s = nullptr;
  int code = kReadError;
  if (sqlite3_prepare_v2(index.db, "SELECT coalesce(max(rec), 0) FROM used_numbers", -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW) {
    const sqlite3_int64 found = sqlite3_column_int64(s, 0);
    if (found == 0 || IsRecordNumber(found)) {
      highest = static_cast<int>(found);
      code = kOk;
    }
  }
  sqlite3_finalize(s);
  return code;
}

int IndexKit::PlaceRecord(int fileNumber, int recordNumber, const std::vector<std::string>& keys) {
  auto it = open_.find(fileNumber);
  if (it == open_.end()) return kNotOpen;
  OpenIndex& index = *it->second;
  if (!index.heldAlone) return kBadCommand;
  if (index.broken) return kWriteError;
  if (static_cast<int>(keys.size()) != index.keyCount) return kWrongKeyCount;
  if (recordNumber < 1 || recordNumber > options_.recordLimit) return kBadCommand;
  for (const std::string& key : keys)
    if (key.size() > kIndexMaxKeyLength) return kKeyTooLarge;
  if (index.placedHighest < 0) {
    index.placedHighest = HighestHandedOut(index.db);
    if (index.placedHighest < 0) return index.Fail(SQLITE_ERROR);
  }
  int rc = SQLITE_DONE;
  if (recordNumber > index.placedHighest) {
    // The numbers passed over are free, as if handed out and given back.
    for (sqlite3_int64 n = index.placedHighest + 1; n < recordNumber && rc == SQLITE_DONE; ++n) {
      sqlite3_bind_int64(index.stmt[kFree], 1, n);
      rc = index.Step(kFree);
    }
    if (rc != SQLITE_DONE) return index.Fail(rc);
    index.placedHighest = recordNumber;
  } else {
    // A number below the highest is free, or already in use.
    sqlite3_bind_int64(index.stmt[kTakeFree], 1, recordNumber);
    rc = index.Step(kTakeFree);
    if (rc != SQLITE_DONE) return index.Fail(rc);
    if (sqlite3_changes(index.db) == 0) return kBadCommand;
  }
  Bind(index.stmt[kUse], 1, recordNumber);
  rc = index.Step(kUse);
  for (size_t i = 0; i < keys.size() && rc == SQLITE_DONE; ++i) {
    sqlite3_stmt* s = index.stmt[kInsertKey];
    Bind(s, 1, static_cast<int>(i) + 1);
    Bind(s, 2, keys[i]);
    Bind(s, 3, recordNumber);
    rc = index.Step(kInsertKey);
  }
  if (rc != SQLITE_DONE) return index.Fail(rc);
  return kOk;
}

int IndexKit::BackupTo(int fileNumber, const std::string& hostPath) {
  auto it = open_.find(fileNumber);
  if (it == open_.end()) return kNotOpen;
  OpenIndex& index = *it->second;
  if (index.heldAlone) return kBadCommand;
  const std::string& host = hostPath;
  const std::string map = IndexMapPath(hostPath);
  std::string mapText;
  if (!ReadSmallFile(IndexMapPath(index.hostPath), mapText) || MapKeyCount(mapText) != index.keyCount)
    return kReadError;
  // The caller's moment when a snapshot is held.
  if (index.readHolds > 0) {
    if (int rc = index.EnterSnapshot(); rc != SQLITE_DONE) return CodeFor(index.db, rc, false);
  }
  ::unlink(host.c_str());
  for (const char* side : kSideFiles) ::unlink((host + side).c_str());
  sqlite3* copy = nullptr;
  int rc = sqlite3_open_v2(host.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           RoomVfs());
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(copy, 1);
    rc = sqlite3_exec(copy, IndexConnectionSettings(IndexJournal::kRollback).c_str(), nullptr, nullptr, nullptr);
  }
  bool readFailed = false;
  if (rc == SQLITE_OK) {
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", index.db, "main");
    if (!backup) {
      rc = sqlite3_errcode(copy);
    } else {
      rc = sqlite3_backup_step(backup, -1);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
      const int finished = sqlite3_backup_finish(backup);
      if (rc == SQLITE_OK) rc = finished;
      // A failure of the source's pages is the index's damage, not the copy's.
      readFailed = rc != SQLITE_OK && (rc & 0xff) != SQLITE_FULL && (rc & 0xff) != SQLITE_IOERR;
    }
  }
  // The copy in the chosen mode, closed as one file.
  if (rc == SQLITE_OK)
    rc = sqlite3_exec(copy, IndexConnectionSettings(options_.journal).c_str(), nullptr, nullptr, nullptr);
  int code = kOk;
  if (rc != SQLITE_OK) {
    const int err = copy ? sqlite3_system_errno(copy) : errno;
    const bool full = (rc & 0xff) == SQLITE_FULL || err == ENOSPC || err == EDQUOT || err == EFBIG;
    code = full ? kDiskFull : readFailed ? kReadError : kCreateFailed;
  }
  if (copy) sqlite3_close(copy);
  if (code == kOk && !WriteWholeFile(map, mapText)) code = errno == ENOSPC ? kDiskFull : kCreateFailed;
  if (code != kOk) {
    ::unlink(host.c_str());
    for (const char* side : kSideFiles) ::unlink((host + side).c_str());
    ::unlink(map.c_str());
  }
  return code;
}

}  // namespace tk
