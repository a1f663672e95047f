// Fixed-length record files over pread/pwrite.
#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/durable_files.h"

namespace tk {

RecordFile::~RecordFile() { Close(); }

bool RecordFile::Open(const std::string& hostPath, int recordLength) {
  Close();
  if (recordLength <= 0) return false;
  created_ = false;
  fd_ = ::open(hostPath.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0 && errno == ENOENT) {
    fd_ = ::open(hostPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0664);
    created_ = fd_ >= 0;
    // Another station may have made it at the same moment.
    if (fd_ < 0 && errno == EEXIST) fd_ = ::open(hostPath.c_str(), O_RDWR | O_CLOEXEC);
  }
  if (fd_ < 0) fd_ = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return false;
  recordLength_ = recordLength;
  written_ = false;
  path_ = hostPath;
  return true;
}

void RecordFile::Close() {
  if (fd_ < 0) return;
  // What was written is not left behind unsynced when the file closes.
  Sync();
  ::close(fd_);
  fd_ = -1;
}

std::string RecordFile::Read(int recordNumber) const {
  std::string bytes(recordLength_, '\0');
  if (fd_ < 0 || recordNumber < 1) return bytes;
  off_t offset = static_cast<off_t>(recordNumber - 1) * recordLength_;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pread(fd_, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return bytes;
}

bool RecordFile::Write(int recordNumber, const std::string& bytes) {
  // A record longer than the file's would lose its tail: it is refused, never cut.
  if (fd_ < 0 || recordNumber < 1 || bytes.size() > static_cast<size_t>(recordLength_)) return false;
  std::string record = bytes;
  record.resize(recordLength_, '\0');
  off_t offset = static_cast<off_t>(recordNumber - 1) * recordLength_;
  size_t done = 0;
  while (done < record.size()) {
    ssize_t n = ::pwrite(fd_, record.data() + done, record.size() - done, offset + static_cast<off_t>(done));
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
    written_ = true;
  }
  NoteFileOperation("write", path_);
  return true;
}

int RecordFile::RecordCount() const {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) return 0;
  return static_cast<int>(st.st_size / recordLength_);
}

bool RecordFile::Sync() {
  if (fd_ < 0) return false;
  if (!written_) return true;
  if (fdatasync(fd_) != 0) return false;
  NoteFileOperation("sync", path_);
  if (created_) {
    // A new file's name is only durable once its directory is synced.
    size_t slash = path_.find_last_of('/');
    std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
    int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool synced = dir >= 0 && fsync(dir) == 0;
    if (dir >= 0) ::close(dir);
    if (!synced) return false;
    NoteFileOperation("sync", directory);
    created_ = false;
  }
  written_ = false;
  return true;
}

}  // namespace tk
