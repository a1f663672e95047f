// Durable file operations over write(2), fsync(2), rename(2) and unlink(2).
#include "platform/durable_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tk {

namespace {

FileOperationHook fileOperationHook = nullptr;

bool WriteAll(int fd, const char* data, size_t size) {
  for (size_t done = 0; done < size;) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Writes bytes into a new file at path (replacing one there), synced and closed.
bool WriteSyncedFile(const std::string& path, const std::string& bytes, mode_t mode) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes.data(), bytes.size());
  if (ok) NoteFileOperation("write", path);
  ok = ok && ::fsync(fd) == 0;
  if (ok) NoteFileOperation("sync", path);
  ok = ::close(fd) == 0 && ok;
  if (!ok) ::unlink(path.c_str());
  return ok;
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  return 0664;
}

}  // namespace

void SetFileOperationHook(FileOperationHook hook) { fileOperationHook = hook; }

void NoteFileOperation(const char* operation, const std::string& hostPath) {
  if (fileOperationHook) fileOperationHook(operation, hostPath);
}

std::string DirectoryOf(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

bool SyncDirectory(const std::string& directory) {
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  if (ok) NoteFileOperation("sync", directory);
  return ok;
}

std::string AsidePath(const std::string& hostPath) { return hostPath + ".tk-new"; }

bool ReplaceFileDurably(const std::string& hostPath, const std::string& bytes) {
  const std::string aside = AsidePath(hostPath);
  if (!WriteSyncedFile(aside, bytes, ModeOf(hostPath))) return false;
  if (std::rename(aside.c_str(), hostPath.c_str()) != 0) {
    ::unlink(aside.c_str());
    return false;
  }
  NoteFileOperation("rename", hostPath);
  return SyncDirectory(DirectoryOf(hostPath));
}

bool CopyFileDurably(const std::string& fromHostPath, const std::string& toHostPath) {
  int in = ::open(fromHostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  std::string bytes;
  char buffer[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(in);
  return ok && WriteSyncedFile(toHostPath, bytes, ModeOf(fromHostPath));
}

bool RenameDurably(const std::string& fromHostPath, const std::string& toHostPath) {
  if (std::rename(fromHostPath.c_str(), toHostPath.c_str()) != 0) return false;
  NoteFileOperation("rename", toHostPath);
  bool ok = SyncDirectory(DirectoryOf(toHostPath));
  if (DirectoryOf(fromHostPath) != DirectoryOf(toHostPath)) ok = SyncDirectory(DirectoryOf(fromHostPath)) && ok;
  return ok;
}

bool RemoveDurably(const std::string& hostPath) {
  if (::unlink(hostPath.c_str()) != 0) return errno == ENOENT;
  NoteFileOperation("remove", hostPath);
  return SyncDirectory(DirectoryOf(hostPath));
}

bool IsExistingFile(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace tk
