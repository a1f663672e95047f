// Checked-line files over open(2) with O_APPEND, pread(2), write(2) and fdatasync(2), each
// read and append under an open-file-description lock of byte 0 of the file itself.
#include "platform/checked_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/durable_files.h"
#include "platform/lock_files.h"

namespace tk {

namespace {

constexpr char kCheckMark = '~';
constexpr size_t kCheckLength = 17;  // "~" and sixteen digits
constexpr long long kLockByte = 0;

std::string Why(const std::string& hostPath, const std::string& what) {
  return hostPath + ": " + what + ": " + std::strerror(errno);
}

// The whole file from its start; false on a read error.
bool ReadAll(int fd, std::string& bytes) {
  bytes.clear();
  char buffer[65536];
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buffer, static_cast<size_t>(n));
    at += n;
  }
}

// Splits the file's bytes into the lines that pass their check and the damaged ones.
void SplitLines(const std::string& bytes, CheckedLines& out) {
  size_t at = 0;
  int number = 0;
  while (at < bytes.size()) {
    ++number;
    const size_t end = bytes.find('\n', at);
    if (end == std::string::npos) {
      out.damaged.push_back("line " + std::to_string(number) + ": cut short (no line end), left out");
      return;
    }
    const std::string line = bytes.substr(at, end - at);
    at = end + 1;
    const size_t tab = line.rfind('\t');
    if (tab == std::string::npos || line.size() - tab - 1 != kCheckLength ||
        line.compare(tab + 1, std::string::npos, LineCheck(line.substr(0, tab))) != 0) {
      out.damaged.push_back("line " + std::to_string(number) + ": fails its check, left out");
      continue;
    }
    out.lines.push_back(line.substr(0, tab));
  }
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Closes a descriptor without losing the errno of what failed before.
void CloseKeepingError(int fd) {
  const int err = errno;
  ::close(fd);
  errno = err;
}

}  // namespace

std::string LineCheck(const std::string& text) { return std::string(1, kCheckMark) + HashTag(text, 16); }

bool ReadCheckedLines(const std::string& hostPath, CheckedLines& out, std::string& error) {
  out = CheckedLines{};
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    error = Why(hostPath, "cannot open");
    return false;
  }
  std::string bytes;
  bool ok = WaitRangeLock(fd, kLockByte, RangeLock::kShared, std::nullopt) == LockWait::kTaken;
  if (!ok) error = Why(hostPath, "cannot lock");
  if (ok && !(ok = ReadAll(fd, bytes))) error = Why(hostPath, "cannot read");
  CloseKeepingError(fd);  // the lock goes with the last descriptor of its open
  if (ok) SplitLines(bytes, out);
  return ok;
}

AppendOutcome AppendCheckedLine(const std::string& hostPath, const std::string& text,
                                const std::function<bool(const std::string& line)>& sameKey, std::string& error) {
  if (text.find('\n') != std::string::npos) {
    error = hostPath + ": a line end inside the line";
    return AppendOutcome::kFailed;
  }
  const int fd = ::open(hostPath.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0664);
  if (fd < 0) {
    error = Why(hostPath, "cannot open");
    return AppendOutcome::kFailed;
  }
  auto fail = [&](const std::string& what) {
    error = Why(hostPath, what);
    CloseKeepingError(fd);
    return AppendOutcome::kFailed;
  };
  if (WaitRangeLock(fd, kLockByte, RangeLock::kExclusive, std::nullopt) != LockWait::kTaken) return fail("cannot lock");
  std::string bytes;
  if (!ReadAll(fd, bytes)) return fail("cannot read");
  CheckedLines existing;
  SplitLines(bytes, existing);
  if (sameKey) {
    for (const std::string& line : existing.lines) {
      if (sameKey(line)) {
        ::close(fd);
        return AppendOutcome::kAlreadyThere;
      }
    }
  }
  // A tail cut short is ended here: it stays a damaged line of its own.
  const std::string record = (bytes.empty() || bytes.back() == '\n' ? "" : "\n") + text + "\t" + LineCheck(text) + "\n";
  if (!WriteAll(fd, record)) {
    // Nothing of a failed append stays behind to be taken for a line.
    const int err = errno;
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {}
    errno = err;
    return fail("cannot write");
  }
  NoteFileOperation("write", hostPath);
  if (::fdatasync(fd) != 0) return fail("cannot sync");
  NoteFileOperation("sync", hostPath);
  // A file that was empty may be new: its name is made durable too.
  if (bytes.empty() && !SyncDirectory(DirectoryOf(hostPath))) return fail("cannot sync its folder");
  if (::close(fd) != 0) {
    error = Why(hostPath, "cannot close");
    return AppendOutcome::kFailed;
  }
  return AppendOutcome::kAppended;
}

}  // namespace tk
