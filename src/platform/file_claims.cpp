// File claims as open-file-description locks on byte 0 of one claim file per data file:
// a read lock for a shared claim, a write lock for an exclusive hold.
#include "platform/file_claims.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/lock_files.h"

namespace tk {

namespace {

constexpr long long kClaimByte = 0;
constexpr size_t kLongestReadablePart = 48;

std::string ResolvedDirectory(const std::string& dir) {
  char resolved[PATH_MAX];
  if (realpath(dir.c_str(), resolved)) return resolved;
  return dir;
}

}  // namespace

FileClaims::FileClaims(std::string claimDirectory, std::string shopDirectory)
    : directory_(std::move(claimDirectory)), shop_(ResolvedDirectory(shopDirectory)) {}

std::string FileClaims::RealDirectory(const std::string& dir) const {
  auto it = realDirectories_.find(dir);
  if (it != realDirectories_.end()) return it->second;
  char resolved[PATH_MAX];
  if (!realpath(dir.c_str(), resolved)) return dir;
  // Kept for absolute directories only: a relative one follows the working directory. One
  // that cannot be resolved (not made yet) is looked up again next time.
  if (dir.empty() || dir[0] != '/') return resolved;
  return realDirectories_.emplace(dir, resolved).first->second;
}

FileClaims::~FileClaims() {
  for (auto& [key, entry] : entries_)
    if (entry.fd >= 0) ::close(entry.fd);
}

std::string FileClaims::KeyOf(const std::string& hostPath) const {
  size_t slash = hostPath.find_last_of('/');
  const std::string dir =
      RealDirectory(slash == std::string::npos ? "." : slash == 0 ? "/" : hostPath.substr(0, slash));
  std::string base = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  if (dir == shop_) return base;
  if (dir.size() > shop_.size() && dir.compare(0, shop_.size(), shop_) == 0 && dir[shop_.size()] == '/')
    return dir.substr(shop_.size() + 1) + "/" + base;
  return dir == "/" ? "/" + base : dir + "/" + base;
}

bool FileClaims::OpenClaimFile(const std::string& key, Entry& entry) {
  if (entry.fd >= 0) return true;
  if (!MakeDirectories(directory_)) return false;
  // The file's own name keeps the claim files readable; the tag keeps them apart.
  size_t slash = key.find_last_of('/');
  std::string readable = LockFileNameOf(slash == std::string::npos ? key : key.substr(slash + 1));
  if (readable.size() > kLongestReadablePart) readable.resize(kLongestReadablePart);
  entry.fd = OpenLockFile(directory_ + "/" + readable + "." + HashTag(key, 16) + ".claim");
  return entry.fd >= 0;
}

void FileClaims::Unclaim(Entry& entry) {
  entry.opens = 0;
  entry.exclusive = false;
  // Should the unlock fail, closing the claim file is what surely ends its lock.
  if (entry.fd >= 0 && !SetRangeLock(entry.fd, kClaimByte, RangeLock::kNone)) {
    ::close(entry.fd);
    entry.fd = -1;
  }
}

bool FileClaims::Claim(const std::string& hostPath) {
  std::string key = KeyOf(hostPath);
  Entry& entry = entries_[key];
  if (entry.opens > 0 || entry.exclusive) {
    ++entry.opens;
    return true;
  }
  if (!OpenClaimFile(key, entry) || !SetRangeLock(entry.fd, kClaimByte, RangeLock::kShared)) {
    Unclaim(entry);
    return false;
  }
  entry.opens = 1;
  return true;
}

void FileClaims::Release(const std::string& hostPath) {
  std::string key = KeyOf(hostPath);
  auto it = entries_.find(key);
  if (it == entries_.end() || it->second.opens == 0) return;
  if (--it->second.opens == 0 && !it->second.exclusive) Unclaim(it->second);
}

bool FileClaims::TakeExclusive(const std::string& hostPath) {
  std::string key = KeyOf(hostPath);
  Entry& entry = entries_[key];
  if (entry.exclusive) return true;
  // Turning this station's read lock into a write lock fails, and leaves the read lock
  // as it was, while any other station holds the byte.
  if (!OpenClaimFile(key, entry) || !SetRangeLock(entry.fd, kClaimByte, RangeLock::kExclusive)) {
    if (entry.opens == 0) Unclaim(entry);
    return false;
  }
  entry.exclusive = true;
  return true;
}

void FileClaims::Share(const std::string& hostPath) {
  std::string key = KeyOf(hostPath);
  auto it = entries_.find(key);
  if (it == entries_.end() || !it->second.exclusive) return;
  it->second.exclusive = false;
  if (it->second.opens == 0) {
    Unclaim(it->second);
    return;
  }
  // Going down from a write lock to a read lock on the same open never conflicts.
  SetRangeLock(it->second.fd, kClaimByte, RangeLock::kShared);
}

void FileClaims::Clear(const std::string& hostPath) {
  std::string key = KeyOf(hostPath);
  auto it = entries_.find(key);
  // With no open and no exclusive hold the byte is not locked: nothing to let go.
  if (it == entries_.end() || it->second.opens == 0) return;
  it->second.opens = 0;
  if (!it->second.exclusive) Unclaim(it->second);
}

int FileClaims::OpenCount(const std::string& hostPath) const {
  auto it = entries_.find(KeyOf(hostPath));
  return it == entries_.end() ? 0 : it->second.opens;
}

bool FileClaims::HeldExclusively(const std::string& hostPath) const {
  auto it = entries_.find(KeyOf(hostPath));
  return it != entries_.end() && it->second.exclusive;
}

}  // namespace tk
