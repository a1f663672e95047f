// The network shell over open-file-description locks: one lock file per drive and file
// name under shop/locks/records, one byte per record number; file claims under
// shop/locks/files.
#include "platform/network_shell.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "platform/lock_files.h"
#include "platform/program_end.h"

namespace tk {

namespace {

constexpr int kFileNameLength = 12;  // drive letter and 11 name characters

// Only upper-case digits count, so a lower-case "a" gives -1 and a name that holds it is refused
// by LogRecord.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The record number of a name's last four characters (low byte first) as an unsigned
// 16-bit value: record -2 is 65534, apart from every record 0-32766; -1 when not hex.
long long RecordOffsetOf(const std::string& name) {
  // The name must reach four characters past the file part; LogRecord checks its length before
  // calling. The digits "0100" give low 1 and high 0, so offset 1; "FEFF" gives low 254 and high
  // 255, so 65534.
  int digits[4];
  for (int i = 0; i < 4; ++i)
    if ((digits[i] = HexDigit(name[kFileNameLength + i])) < 0) return -1;
  int low = digits[0] * 16 + digits[1];
  int high = digits[2] * 16 + digits[3];
  return high * 256 + low;
}

// A span of zero or less returns at once.
void SleepFor(std::chrono::nanoseconds span) {
  if (span.count() <= 0) return;
  struct timespec wait {};
  wait.tv_sec = static_cast<time_t>(span.count() / 1000000000);
  wait.tv_nsec = static_cast<long>(span.count() % 1000000000);
  // On a signal nanosleep writes the unslept time back into wait, so the next round sleeps only
  // the remainder and signals do not lengthen the pause.
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

// The ticks are widened before the multiplication, because even 3 ticks give 3000000000, more than
// a 32-bit int holds.
std::chrono::nanoseconds TicksToTime(int ticks) {
  return std::chrono::nanoseconds(static_cast<long long>(ticks) * 1000000000LL / kTicksPerSecond);
}

}  // namespace

// An unset or empty variable means station 1; a value that is present but unusable ends the
// program rather than falling back to a default.
int ConnectionNumberFromEnvironment() {
  const char* text = std::getenv("TK_STATION");
  if (!text || !*text) return 1;
  int value = 0;
  // A character that is not a digit sets the value just above the limit, which ends the loop and
  // fails the range check. Stopping there also keeps a long row of digits from overflowing.
  // Leading zeros are accepted, so "02" is 2, while "0" is refused below.
  for (const char* p = text; *p && value <= kHighestConnection; ++p)
    value = *p >= '0' && *p <= '9' ? value * 10 + (*p - '0') : kHighestConnection + 1;
  if (value < 1 || value > kHighestConnection) {
    // The value as typed, in the code page the message is shown in.
    const std::string shown = HostTextForMessage(text, 20);
    throw ProgramEnd{2,
                     "TK_STATION \"" + shown + "\" is not a connection number: give a whole number from 1 to " +
                         std::to_string(kHighestConnection) + " in digits alone, such as TK_STATION=2",
                     "", ""};
  }
  return value;
}

NetworkShell::NetworkShell(const std::string& shopDirectory, int connectionNumber)
    : connection_(connectionNumber),
      lockDirectory_(shopDirectory + "/locks"),
      recordDirectory_(shopDirectory + "/locks/records"),
      stationDirectory_(shopDirectory + "/locks/stations"),
      claims_(shopDirectory + "/locks/files", shopDirectory) {}

// Closing the descriptors also drops the locks held through them. The logged names share the
// descriptors of lockFiles_, so each is closed once, from the map.
NetworkShell::~NetworkShell() {
  for (auto& [name, fd] : lockFiles_) ::close(fd);
  if (stationFd_ >= 0) ::close(stationFd_);
}

// On false, an empty claimProblem_ means another process holds the station; otherwise it holds the
// text of the failure.
bool NetworkShell::ClaimStation(int stationNumber) {
  claimProblem_.clear();
  // A repeated claim must stop here: a second open of the same file would conflict with this
  // object's own lock and look like another station.
  if (stationFd_ >= 0 && stationClaimed_ == stationNumber) return true;
  if (!MakeDirectories(stationDirectory_)) {
    claimProblem_ = LockFolderProblem(errno);
    return false;
  }
  const std::string path = stationDirectory_ + "/station" + std::to_string(stationNumber) + ".lock";
  int fd = OpenLockFile(path);
  if (fd < 0) {
    claimProblem_ = "The lock file " + path + " cannot be opened: " + std::strerror(errno);
    return false;
  }
  if (!SetRangeLock(fd, 0, RangeLock::kExclusive)) {
    // Held by another process as that station, unless the lock itself failed.
    if (errno != EAGAIN && errno != EACCES)
      claimProblem_ = "The lock file " + path + " cannot be locked: " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  // The earlier station is let go only once the new one is locked, so a failed claim leaves the
  // old claim in force.
  if (stationFd_ >= 0) ::close(stationFd_);
  stationFd_ = fd;
  stationClaimed_ = stationNumber;
  return true;
}

std::vector<int> NetworkShell::RunningStations() const {
  std::vector<int> running;
  for (int station = 1; station <= kHighestConnection; ++station)
    if (StationRunning(station)) running.push_back(station);
  return running;
}

bool NetworkShell::StationRunning(int stationNumber) const {
  // The station claimed here is reported as not running, which keeps it out of RunningStations.
  if (stationNumber == stationClaimed_ && stationFd_ >= 0) return false;
  const std::string path = stationDirectory_ + "/station" + std::to_string(stationNumber) + ".lock";
  // Opened without creating, so asking leaves no files behind; a file that is missing counts as a
  // station not running.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = RangeLockHeldElsewhere(fd, 0, RangeLock::kExclusive);
  ::close(fd);
  return held;
}

// A plain file in the folder's place is looked for first, since MakeDirectories can then fail
// without setting errno. The error comes in by value, so the stat calls here cannot change it.
std::string NetworkShell::LockFolderProblem(int error) const {
  for (const std::string& folder : {lockDirectory_, stationDirectory_}) {
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
      return "The locks folder " + folder + " is not a folder: move that file away, then start again";
  }
  return "The locks folder " + stationDirectory_ + " cannot be made: " + std::strerror(error);
}

// One descriptor per file name is kept open until destruction, because locks from two opens of one
// file would conflict even within this station. A failed open is not remembered, so a later call
// tries again.
int NetworkShell::LockFileOf(const std::string& fileName) {
  auto it = lockFiles_.find(fileName);
  if (it != lockFiles_.end()) return it->second;
  if (!MakeDirectories(recordDirectory_)) return -1;
  int fd = OpenLockFile(recordDirectory_ + "/" + LockFileNameOf(fileName) + ".lock");
  if (fd >= 0) lockFiles_[fileName] = fd;
  return fd;
}

NetworkShell::LoggedName* NetworkShell::Find(const std::string& name) {
  for (LoggedName& entry : logged_)
    if (entry.name == name) return &entry;
  return nullptr;
}

// Logging takes no lock; it only adds the name to the set for LockSet or LockSetWaiting. "FOB02
// MAS" followed by "0100" becomes byte 1 of FOB02----MAS.lock. A name logged twice stays one entry
// and still succeeds.
int NetworkShell::LogRecord(const std::string& name) {
  if (name.size() != kLockNameLength) return kShellFailure;
  if (Find(name)) return kShellSuccess;
  long long offset = RecordOffsetOf(name);
  if (offset < 0) return kShellFailure;
  int fd = LockFileOf(name.substr(0, kFileNameLength));
  if (fd < 0) return kShellFailure;
  logged_.push_back({name, fd, offset, false});
  return kShellSuccess;
}

// Returns null once the whole set is locked, else the entry that could not be locked. The pointer
// goes into logged_, so the set must not change while it is in use.
NetworkShell::LoggedName* NetworkShell::TryLockAll() {
  std::vector<LoggedName*> taken;
  for (LoggedName& entry : logged_) {
    if (entry.locked) continue;
    if (!SetRangeLock(entry.fd, entry.offset, RangeLock::kExclusive)) {
      // Only locks taken in this call are undone; entries that were locked before it keep theirs.
      for (LoggedName* back : taken) {
        SetRangeLock(back->fd, back->offset, RangeLock::kNone);
        back->locked = false;
      }
      return &entry;
    }
    entry.locked = true;
    taken.push_back(&entry);
  }
  return nullptr;
}

// The deadline is one fixed moment shared by all rounds, so waiting for several names in turn does
// not extend the total wait.
int NetworkShell::LockAllWaiting(std::optional<std::chrono::steady_clock::time_point> deadline) {
  LoggedName* waitedFor = nullptr;  // taken by waiting, held while the rest are tried
  for (;;) {
    LoggedName* busy = TryLockAll();
    if (!busy) return kShellSuccess;
    // Asleep on a name, this station holds nothing of the set: two stations can never
    // each hold what the other waits for.
    if (waitedFor) {
      SetRangeLock(waitedFor->fd, waitedFor->offset, RangeLock::kNone);
      waitedFor->locked = false;
      waitedFor = nullptr;
    }
    switch (WaitRangeLock(busy->fd, busy->offset, RangeLock::kExclusive, deadline)) {
      case LockWait::kTaken:
        // Marked as locked so that the next TryLockAll skips this entry and tries only the others.
        busy->locked = true;
        waitedFor = busy;
        break;
      case LockWait::kTimedOut:
        return kShellTimeout;
      case LockWait::kFailed:
        return kShellFailure;
    }
  }
}

int NetworkShell::LockSet(int timeoutTicks) {
  // Zero or fewer ticks means a single attempt without sleeping.
  if (timeoutTicks <= 0) return TryLockAll() ? kShellTimeout : kShellSuccess;
  return LockAllWaiting(std::chrono::steady_clock::now() + TicksToTime(timeoutTicks));
}

int NetworkShell::LockSetWaiting() { return LockAllWaiting(std::nullopt); }

// Releases the lock if held and forgets the name; a name that was not logged is a failure. The
// function returns right after the erase, which invalidates the iterator.
int NetworkShell::ClearRecord(const std::string& name) {
  for (auto it = logged_.begin(); it != logged_.end(); ++it) {
    if (it->name != name) continue;
    if (it->locked) SetRangeLock(it->fd, it->offset, RangeLock::kNone);
    logged_.erase(it);
    return kShellSuccess;
  }
  return kShellFailure;
}

// The lock files stay open in lockFiles_, so names logged later reuse their descriptors.
void NetworkShell::ClearSet() {
  for (LoggedName& entry : logged_)
    if (entry.locked) SetRangeLock(entry.fd, entry.offset, RangeLock::kNone);
  logged_.clear();
}

int NetworkShell::ClearFile(const std::string& hostPath) {
  claims_.Clear(hostPath);
  return kShellSuccess;
}

// With the shareable bit set the file's claim is shared, otherwise an exclusive claim is tried and
// may fail. A path that is not an existing regular file is refused before any claim is touched.
int NetworkShell::SetFileAttributes(const std::string& hostPath, int attributeBits) {
  constexpr int kShareable = 0x80;
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return kShellFailure;
  if (attributeBits & kShareable) {
    claims_.Share(hostPath);
    return kShellSuccess;
  }
  return claims_.TakeExclusive(hostPath) ? kShellSuccess : kShellFailure;
}

void NetworkShell::PauseTicks(int ticks) { SleepFor(TicksToTime(ticks)); }

bool NetworkShell::IsLogged(const std::string& name) const {
  for (const LoggedName& entry : logged_)
    if (entry.name == name) return true;
  return false;
}

// False both for a name that is not logged and for one logged but not yet locked; IsLogged tells
// them apart.
bool NetworkShell::IsLocked(const std::string& name) const {
  for (const LoggedName& entry : logged_)
    if (entry.name == name) return entry.locked;
  return false;
}

}  // namespace tk
