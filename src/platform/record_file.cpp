// Fixed-length record files over pread/pwrite.
#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/durable_files.h"
#include "platform/file_system.h"
#include "platform/sync_batch.h"

namespace tk {

namespace {

RecordReadFault readFault = nullptr;
RecordWriteFault writeFault = nullptr;

// Descriptors of closed record files, kept for their next open: a station closes and opens
// the same masters for every transaction, and an open that finds its file still at its path
// costs one look-up instead of an open and a close. Only files on a local disk are kept:
// on a network share the close and the open are what show this station the other
// stations' writes.
struct KeptDescriptor {
  std::string path;
  int fd;
  dev_t device;
  ino_t inode;
};
constexpr size_t kMostKept = 32;

std::vector<KeptDescriptor>& Kept() {
  static std::vector<KeptDescriptor> kept;
  return kept;
}

// Takes the kept descriptor of a path out of the kept ones; false when none is kept.
bool TakeKeptOf(const std::string& hostPath, KeptDescriptor& found) {
  auto& kept = Kept();
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (it->path != hostPath) continue;
    found = *it;
    kept.erase(it);
    return true;
  }
  return false;
}

// The kept descriptor of the file now at hostPath; -1 when none is (a descriptor of a file
// since replaced or removed is closed).
int TakeKept(const std::string& hostPath) {
  KeptDescriptor found;
  if (!TakeKeptOf(hostPath, found)) return -1;
  struct stat st;
  if (::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == found.device &&
      st.st_ino == found.inode)
    return found.fd;
  ::close(found.fd);
  return -1;
}

void Keep(const std::string& hostPath, int fd) {
  struct stat st;
  if (IsOnNetworkFileSystemCached(DirectoryOf(hostPath)) || ::fstat(fd, &st) != 0) {
    ::close(fd);
    return;
  }
  auto& kept = Kept();
  KeptDescriptor older;
  if (TakeKeptOf(hostPath, older)) ::close(older.fd);
  if (kept.size() >= kMostKept) {
    ::close(kept.front().fd);
    kept.erase(kept.begin());
  }
  kept.push_back({hostPath, fd, st.st_dev, st.st_ino});
}

}  // namespace

void SetRecordReadFault(RecordReadFault fault) { readFault = fault; }
void SetRecordWriteFault(RecordWriteFault fault) { writeFault = fault; }

namespace {
// Whether the test seam fails this operation; errno is set when it does.
bool Refused(const char* operation, const std::string& path) {
  const int injected = writeFault ? writeFault(operation, path) : 0;
  if (injected != 0) errno = injected;
  return injected != 0;
}
// Whether the file-operation fault fails the write or sync about to be made of the disk
// (durable_files.h); errno is set when it does.
bool Faulted(const char* operation, const std::string& path) {
  const int fault = FileOperationFaultOf(operation, path);
  if (fault != 0) errno = fault;
  return fault != 0;
}
}  // namespace

RecordFile::~RecordFile() { Close(); }

bool RecordFile::Open(const std::string& hostPath, int recordLength) {
  Close();
  if (recordLength <= 0) return false;
  created_ = false;
  writable_ = true;
  fd_ = TakeKept(hostPath);
  if (fd_ < 0) fd_ = ::open(hostPath.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0 && errno == ENOENT) {
    fd_ = ::open(hostPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0664);
    created_ = fd_ >= 0;
    // Another station may have made it at the same moment.
    if (fd_ < 0 && errno == EEXIST) fd_ = ::open(hostPath.c_str(), O_RDWR | O_CLOEXEC);
  }
  if (fd_ < 0) {
    fd_ = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    writable_ = false;
  }
  if (fd_ < 0) return false;
  recordLength_ = recordLength;
  written_ = false;
  syncFailed_ = false;
  path_ = hostPath;
  return true;
}

void RecordFile::Close() {
  if (fd_ < 0) return;
  // What was written is not left behind unsynced when the file closes.
  Sync();
  if (writable_) Keep(path_, fd_);
  else ::close(fd_);
  fd_ = -1;
}

RecordRead RecordFile::Read(int recordNumber, std::string& bytes) const { return ReadRun(recordNumber, 1, bytes); }

RecordRead RecordFile::ReadRun(int firstRecord, int count, std::string& bytes) const {
  const size_t length = static_cast<size_t>(recordLength_ > 0 ? recordLength_ : 0);
  bytes.assign(length * static_cast<size_t>(count > 0 ? count : 0), '\0');
  if (fd_ < 0) return RecordRead::kFailed;
  if (firstRecord < 1 || count < 1) return RecordRead::kAbsent;
  off_t offset = static_cast<off_t>(firstRecord - 1) * recordLength_;
  size_t done = 0;
  while (done < bytes.size()) {
    const int injected = readFault ? readFault(path_) : 0;
    const off_t at = offset + static_cast<off_t>(done);
    ssize_t n = injected != 0 ? -1 : ::pread(fd_, bytes.data() + done, bytes.size() - done, at);
    if (injected != 0) errno = injected;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      bytes.assign(bytes.size(), '\0');
      return RecordRead::kFailed;
    }
    if (n == 0) break;  // the end of the file
    done += static_cast<size_t>(n);
  }
  if (done == bytes.size()) return RecordRead::kWhole;
  return done == 0 ? RecordRead::kAbsent : RecordRead::kPartial;
}

bool RecordFile::Write(int recordNumber, const std::string& bytes) {
  // A record longer than the file's would lose its tail: it is refused, never cut.
  if (fd_ < 0 || recordNumber < 1 || bytes.size() > static_cast<size_t>(recordLength_)) return false;
  if (Refused("write", path_) || Faulted("write", path_)) return false;
  std::string record = bytes;
  record.resize(recordLength_, '\0');
  return WriteRun(recordNumber, record);
}

bool RecordFile::WriteRun(int firstRecord, const std::string& bytes) {
  if (fd_ < 0 || firstRecord < 1 || recordLength_ <= 0 || bytes.empty() ||
      bytes.size() % static_cast<size_t>(recordLength_) != 0)
    return false;
  off_t offset = static_cast<off_t>(firstRecord - 1) * recordLength_;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
    written_ = true;
  }
  NoteFileOperation("write", path_);
  return true;
}

bool RecordFile::HasUnsyncedWrites() const {
  return written_ || (gatheredIn_ != 0 && gatheredIn_ == SyncBatchNumber());
}

void RecordFile::LeaveToWriteBack() { written_ = false; }

int RecordFile::RecordCount() const {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) return 0;
  return static_cast<int>(st.st_size / recordLength_);
}

bool RecordFile::Sync(GatheredSync how) {
  if (fd_ < 0 || syncFailed_) return false;
  if (!written_) return true;
  if (Refused("sync", path_)) return !(syncFailed_ = true);
  // In a batch of syncs the batch's end syncs the file, and the directory of a new one
  // (a new file's name is only durable once its directory is synced).
  if (SyncBatchOpen()) {
    bool gathered = GatherSync(fd_, path_, created_ ? GatheredSync::kFull : how);
    if (gathered && created_) {
      const std::string directory = DirectoryOf(path_);
      int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      gathered = GatherSync(dir, directory);
      if (dir >= 0) ::close(dir);
    }
    if (gathered) {
      written_ = false;
      created_ = false;
      gatheredIn_ = SyncBatchNumber();
      return true;
    }
  }
  if (Faulted("sync", path_) || fdatasync(fd_) != 0) return !(syncFailed_ = true);
  NoteFileOperation("sync", path_);
  if (created_) {
    if (!SyncDirectory(DirectoryOf(path_))) return false;
    created_ = false;
  }
  written_ = false;
  return true;
}

bool RecordFile::SyncNow() {
  if (fd_ < 0) return false;
  const bool gathered = gatheredIn_ != 0 && gatheredIn_ == SyncBatchNumber();
  if (syncFailed_) return false;
  if (!written_ && !gathered) return true;
  if (Refused("sync", path_) || Faulted("sync", path_) || fdatasync(fd_) != 0) return !(syncFailed_ = true);
  NoteFileOperation("sync", path_);
  if (created_) {
    if (!SyncDirectory(DirectoryOf(path_))) return false;
    created_ = false;
  }
  written_ = false;
  return true;
}

}  // namespace tk
