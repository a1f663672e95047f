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
  struct stat st;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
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

// A whole line of the file split into its text and its check (empty when it has none).
void SplitCheck(const std::string& line, std::string& text, std::string& check) {
  const size_t tab = line.rfind('\t');
  text = tab == std::string::npos ? line : line.substr(0, tab);
  check = tab == std::string::npos ? "" : line.substr(tab + 1);
}

bool Passes(const std::string& text, const std::string& check) {
  return check.size() == kCheckLength && check == LineCheck(text);
}

// Splits the file's bytes into the lines that pass their check and the damaged ones.
void SplitLines(const std::string& bytes, CheckedLines& out) {
  size_t at = 0;
  int number = 0;
  std::string text, check;
  while (at < bytes.size()) {
    ++number;
    const size_t end = bytes.find('\n', at);
    if (end == std::string::npos) {
      out.damaged.push_back("line " + std::to_string(number) + ": cut short (no line end), left out");
      out.damagedNumbers.push_back(number);
      return;
    }
    SplitCheck(bytes.substr(at, end - at), text, check);
    at = end + 1;
    if (Passes(text, check)) {
      out.lines.push_back(text);
    } else {
      out.damaged.push_back("line " + std::to_string(number) + ": fails its check, left out");
      out.damagedNumbers.push_back(number);
    }
  }
}

// What a scan of the file for a line of the same key found.
struct Scan {
  bool same = false;       // a whole line that passes its check is the same for the key
  off_t size = 0;          // the bytes scanned: the whole file when no line was the same
  bool endsWhole = true;   // the file is empty or ends with a line end
};

// Reads the file from its start a block at a time and gives each whole line's text to
// sameKey; only the lines it takes are checked, so a long file costs one pass of comparisons
// in a buffer of fixed size. False on a read error.
bool ScanForSame(int fd, const std::function<bool(std::string_view line)>& sameKey, Scan& scan) {
  char block[65536];
  std::string carry;  // the start of a line the last block ended inside
  for (;;) {
    const ssize_t n = ::pread(fd, block, sizeof block, scan.size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    scan.size += n;
    scan.endsWhole = block[n - 1] == '\n';
    std::string_view rest(block, static_cast<size_t>(n));
    for (size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1)) {
      std::string_view line = rest.substr(0, end);
      if (!carry.empty()) {
        carry.append(line);
        line = carry;
      }
      const size_t tab = line.rfind('\t');
      if (tab != std::string_view::npos && sameKey && sameKey(line.substr(0, tab)) &&
          Passes(std::string(line.substr(0, tab)), std::string(line.substr(tab + 1)))) {
        scan.same = true;
        return true;
      }
      carry.clear();
    }
    carry.append(rest);
  }
  return true;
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
                                const std::function<bool(std::string_view line)>& sameKey, std::string& error) {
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
  Scan scan;
  if (!ScanForSame(fd, sameKey, scan)) return fail("cannot read");
  if (scan.same) {
    ::close(fd);
    return AppendOutcome::kAlreadyThere;
  }
  // A tail cut short is ended here: it stays a damaged line of its own.
  const std::string record = (scan.endsWhole ? "" : "\n") + text + "\t" + LineCheck(text) + "\n";
  if (!WriteAll(fd, record)) {
    // Nothing of a failed append stays behind to be taken for a line.
    const int err = errno;
    if (::ftruncate(fd, scan.size) != 0) {}
    errno = err;
    return fail("cannot write");
  }
  NoteFileOperation("write", hostPath);
  if (::fdatasync(fd) != 0) return fail("cannot sync");
  NoteFileOperation("sync", hostPath);
  // A file that was empty may be new: its name is made durable too.
  if (scan.size == 0 && !SyncDirectory(DirectoryOf(hostPath))) return fail("cannot sync its folder");
  if (::close(fd) != 0) {
    error = Why(hostPath, "cannot close");
    return AppendOutcome::kFailed;
  }
  return AppendOutcome::kAppended;
}

}  // namespace tk
