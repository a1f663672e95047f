// Durable file operations over write(2), fsync(2), rename(2) and unlink(2).
#include "platform/durable_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/file_replace.h"

namespace tk {

namespace {

FileOperationHook fileOperationHook = nullptr;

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
  std::string error;
  return ok && ReplaceFile(toHostPath, bytes, error);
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
