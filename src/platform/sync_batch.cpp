// Batches of syncs: gathered descriptors, written out together at the batch's end.
#include "platform/sync_batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <utility>
#include <vector>

#include "platform/durable_files.h"

namespace tk {

namespace {

struct Gathered {
  int fd;
  std::string path;
  dev_t device;
  ino_t inode;
  GatheredSync how;
  bool inPlace = false;  // decided at the end: written out only, flushed by a full sync
};

thread_local int depth = 0;
thread_local long number = 0;  // of the open batch; the last one's once it ended
thread_local bool takesIndexCommits = false;
thread_local std::vector<Gathered> gathered;
// Files synced in place: their size at their last full sync by this process. Every block
// up to that size was on the disk, with the metadata that finds it, after that sync. A
// descriptor of each keeps its inode from being freed and its number given to a new file
// while it is remembered; a file removed from its directory is forgotten.
struct SyncedInPlace {
  off_t size;
  int pin;
};
thread_local std::map<std::pair<dev_t, ino_t>, SyncedInPlace> syncedInPlace;

void ForgetRemovedFiles() {
  for (auto it = syncedInPlace.begin(); it != syncedInPlace.end();) {
    struct stat st;
    if (::fstat(it->second.pin, &st) == 0 && st.st_nlink > 0) {
      ++it;
      continue;
    }
    ::close(it->second.pin);
    it = syncedInPlace.erase(it);
  }
}

// Whether a file gathered in place may be written out only: it is known, no longer than
// at its last full sync, and a full sync on its file system comes after it.
bool MayWriteOutOnly(const Gathered& g, off_t size, bool fullSyncOnDevice) {
  auto it = syncedInPlace.find({g.device, g.inode});
  return fullSyncOnDevice && it != syncedInPlace.end() && size <= it->second.size;
}

// Remembers a file in place after a full sync at `size`; false when the directory of a
// file new to the process cannot be synced (its name may be new as well).
bool RememberSynced(const Gathered& g, off_t size) {
  auto it = syncedInPlace.find({g.device, g.inode});
  if (it != syncedInPlace.end()) {
    it->second.size = size;
    return true;
  }
  if (!SyncDirectory(DirectoryOf(g.path))) return false;
  // A new file often stands where a removed one was: the removed ones are let go here.
  ForgetRemovedFiles();
  const int pin = ::fcntl(g.fd, F_DUPFD_CLOEXEC, 0);
  if (pin >= 0) syncedInPlace[{g.device, g.inode}] = {size, pin};
  return true;
}

}  // namespace

void BeginSyncBatch(IndexCommits indexCommits) {
  if (depth++ == 0) {
    ++number;
    takesIndexCommits = indexCommits == IndexCommits::kInBatch;
  }
}

bool SyncBatchOpen() { return depth > 0; }

bool SyncBatchTakesIndexCommits() { return depth > 0 && takesIndexCommits; }

long SyncBatchNumber() { return depth > 0 ? number : 0; }

bool GatherSync(int fd, const std::string& hostPath, GatheredSync how) {
  if (depth == 0 || fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  for (const Gathered& g : gathered)
    if (g.device == st.st_dev && g.inode == st.st_ino) return true;  // one sync serves every write
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return false;
  gathered.push_back({copy, hostPath, st.st_dev, st.st_ino, how});
  return true;
}

bool EndSyncBatch() {
  if (depth == 0 || --depth > 0) return true;
  takesIndexCommits = false;
  // The writes start together; each wait then finds its own mostly done.
  for (const Gathered& g : gathered) ::sync_file_range(g.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  bool all = true;
  // Files overwritten in place are waited for first: the cache flush of the full syncs
  // that follow puts every write completed before it on stable storage.
  std::vector<off_t> sizes(gathered.size(), -1);
  for (size_t i = 0; i < gathered.size(); ++i) {
    Gathered& g = gathered[i];
    if (g.how != GatheredSync::kInPlace) continue;
    struct stat st;
    if (::fstat(g.fd, &st) != 0) continue;
    sizes[i] = st.st_size;
    bool fullSyncOnDevice = false;
    for (const Gathered& other : gathered)
      fullSyncOnDevice = fullSyncOnDevice || (other.device == g.device && other.how == GatheredSync::kFull);
    if (!MayWriteOutOnly(g, sizes[i], fullSyncOnDevice)) continue;
    g.inPlace = true;
    constexpr unsigned kWriteAndWait =
        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    if (FileOperationFaultOf("sync", g.path) == 0 && ::sync_file_range(g.fd, 0, 0, kWriteAndWait) == 0)
      NoteFileOperation("write-out", g.path);
    else all = false;
  }
  // A file in place that could not ride on another's flush is synced in full, after the
  // others' write-outs, so its own flush serves them too.
  for (size_t i = 0; i < gathered.size(); ++i) {
    Gathered& g = gathered[i];
    if (g.inPlace) continue;
    if (FileOperationFaultOf("sync", g.path) != 0 || ::fdatasync(g.fd) != 0) {
      all = false;
      continue;
    }
    NoteFileOperation("sync", g.path);
    if (g.how == GatheredSync::kInPlace && sizes[i] >= 0 && !RememberSynced(g, sizes[i])) all = false;
  }
  for (const Gathered& g : gathered) ::close(g.fd);
  gathered.clear();
  return all;
}

}  // namespace tk
