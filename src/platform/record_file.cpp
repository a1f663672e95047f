// Fixed-length record files over pread/pwrite.
#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/durable_files.h"

namespace tk {

RecordFile::~RecordFile() { Close(); }

bool RecordFile::Open(const std::string& hostPath, int recordLength) {
  Close();
  if (recordLength <= 0) return false;
  fd_ = ::open(hostPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0664);
  if (fd_ < 0) fd_ = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return false;
  recordLength_ = recordLength;
  written_ = false;
  path_ = hostPath;
  return true;
}

void RecordFile::Close() {
  if (fd_ >= 0) ::close(fd_);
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
  if (fd_ < 0 || recordNumber < 1) return false;
  std::string record = bytes.substr(0, recordLength_);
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
  written_ = false;
  return true;
}

}  // namespace tk
