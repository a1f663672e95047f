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

// One set of pointers for the whole process. Faults are asked before an operation and can refuse
// it; the hook is told only after one succeeded.
FileOperationHook fileOperationHook = nullptr;
DirectorySyncFault directorySyncFault = nullptr;
FileOperationFault fileOperationFault = nullptr;

}  // namespace

void SetFileOperationHook(FileOperationHook hook) { fileOperationHook = hook; }

void SetDirectorySyncFault(DirectorySyncFault fault) { directorySyncFault = fault; }

void SetFileOperationFault(FileOperationFault fault) { fileOperationFault = fault; }

int FileOperationFaultOf(const char* operation, const std::string& hostPath) {
  return fileOperationFault ? fileOperationFault(operation, hostPath) : 0;
}

void NoteFileOperation(const char* operation, const std::string& hostPath) {
  if (fileOperationHook) fileOperationHook(operation, hostPath);
}

// "/d/a" gives "/d", "/a" gives "/" rather than an empty string, and "a" gives ".".
std::string DirectoryOf(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

bool SyncDirectory(const std::string& directory) {
  // The directory fault is asked first; the general one is asked only when that lets the sync go
  // on.
  int fault = directorySyncFault ? directorySyncFault(directory) : 0;
  if (fault == 0) fault = FileOperationFaultOf("sync", directory);
  if (fault != 0) {
    errno = fault;
    return false;
  }
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  // Kept because close and the hook may change errno, which the caller reads after a failure.
  const int err = errno;
  ::close(fd);
  if (ok) NoteFileOperation("sync", directory);
  errno = err;
  return ok;
}

namespace {

bool ReadWholeFile(const std::string& hostPath, std::string& bytes) {
  int in = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  // Cleared only after a successful open; a later read error leaves the part read so far in bytes.
  bytes.clear();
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
  return ok;
}

}  // namespace

// The source is read completely before the target is touched, so an unreadable source changes
// nothing.
bool CopyFileDurably(const std::string& fromHostPath, const std::string& toHostPath) {
  std::string bytes, error;
  return ReadWholeFile(fromHostPath, bytes) && ReplaceFile(toHostPath, bytes, error);
}

bool CopyFile(const std::string& fromHostPath, const std::string& toHostPath) {
  std::string bytes;
  if (!ReadWholeFile(fromHostPath, bytes)) return false;
  // Asked before the open, because O_TRUNC would already have emptied an existing target.
  if (const int fault = FileOperationFaultOf("write", toHostPath)) {
    errno = fault;
    return false;
  }
  int out = ::open(toHostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0664);
  if (out < 0) return false;
  bool ok = true;
  // A write may take fewer bytes than offered: if 4 of 10 are taken, the next call offers the
  // remaining 6. An empty source skips the loop and gives an empty file.
  for (size_t done = 0; ok && done < bytes.size();) {
    ssize_t n = ::write(out, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  // close stands on the left so that it runs even after a failed write; its own error also fails
  // the copy.
  ok = ::close(out) == 0 && ok;
  // A failed copy removes the target, so a file that had that name before is gone too.
  if (ok) NoteFileOperation("write", toHostPath);
  else ::unlink(toHostPath.c_str());
  return ok;
}

bool RenameOver(const std::string& fromHostPath, const std::string& toHostPath) {
  if (const int fault = FileOperationFaultOf("rename", toHostPath)) {
    errno = fault;
    return false;
  }
  if (std::rename(fromHostPath.c_str(), toHostPath.c_str()) != 0) return false;
  NoteFileOperation("rename", toHostPath);
  return true;
}

bool RemoveDurably(const std::string& hostPath) {
  if (const int fault = FileOperationFaultOf("remove", hostPath)) {
    errno = fault;
    return false;
  }
  if (::unlink(hostPath.c_str()) != 0) return errno == ENOENT;
  NoteFileOperation("remove", hostPath);
  // The hook sees "remove" before "sync", so a test can stop between them. When the sync fails the
  // result is false although the name is already gone.
  return SyncDirectory(DirectoryOf(hostPath));
}

// stat follows symbolic links, so a link to a regular file counts; a directory does not.
bool IsExistingFile(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadSmallFile(const std::string& hostPath, size_t limit, std::string& text) {
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  text.clear();
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // The sign is tested first, so the cast never sees a negative count. With a limit of 10, a
    // file of 10 bytes passes and one of 11 is refused.
    if (n <= 0 || text.size() + static_cast<size_t>(n) > limit) {
      ::close(fd);
      // Only the end of the file gives 0 here; after a failure text may hold the chunks read
      // earlier.
      return n == 0;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace tk
