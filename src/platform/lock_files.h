// Small shared pieces of the lock directory: safe file names for lock and claim files,
// creating the directories, and taking, waiting for or dropping an open-file-description
// lock.
#pragma once
#include <chrono>
#include <optional>
#include <string>

namespace tk {

// A file-name-safe form of any bytes: letters and digits kept, a blank as "-", every
// other byte as "_" and two hexadecimal digits. Different texts give different names.
std::string LockFileNameOf(const std::string& text);
// A short, stable tag of any text: the first digits (1-16) of its 64-bit FNV-1a hash in
// lower-case hexadecimal. Keeps names unique and bounded where a text is long.
std::string HashTag(const std::string& text, int digits);
// Creates a directory and its missing parents; false when it cannot be made.
bool MakeDirectories(const std::string& path);
// Opens (creating) a lock file for reading and writing, closed on exec; -1 on failure.
int OpenLockFile(const std::string& path);
// Lock kinds of SetRangeLock.
enum class RangeLock { kShared, kExclusive, kNone };
// Sets the open-file-description lock of one byte at offset, without waiting; false
// when another open of the file holds a conflicting lock (or on any error).
bool SetRangeLock(int fd, long long offset, RangeLock kind);
// Whether another open of the file holds a lock on the byte at offset that a lock of this
// kind would conflict with; asks without taking any lock. False on any error.
bool RangeLockHeldElsewhere(int fd, long long offset, RangeLock kind);
// Outcomes of WaitRangeLock.
enum class LockWait { kTaken, kTimedOut, kFailed };
// Sets the lock of one byte at offset, asleep in the kernel while another open holds a
// conflicting one: no periodic wake-ups, and the lock passes to this waiter the moment
// its holder lets it go. A timer wakes the wait at the deadline; without a deadline it
// waits without limit.
LockWait WaitRangeLock(int fd, long long offset, RangeLock kind,
                       std::optional<std::chrono::steady_clock::time_point> deadline);

}  // namespace tk
