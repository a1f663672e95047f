// Batches of syncs: gathered descriptors, written out together at the batch's end.
#include "platform/sync_batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/durable_files.h"

namespace tk {

namespace {

struct Gathered {
  int fd;
  std::string path;
  dev_t device;
  ino_t inode;
};

thread_local int depth = 0;
thread_local long number = 0;  // of the open batch; the last one's once it ended
thread_local std::vector<Gathered> gathered;

}  // namespace

void BeginSyncBatch() {
  if (depth++ == 0) ++number;
}

bool SyncBatchOpen() { return depth > 0; }

long SyncBatchNumber() { return depth > 0 ? number : 0; }

bool GatherSync(int fd, const std::string& hostPath) {
  if (depth == 0 || fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  for (const Gathered& g : gathered)
    if (g.device == st.st_dev && g.inode == st.st_ino) return true;  // one sync serves every write
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return false;
  gathered.push_back({copy, hostPath, st.st_dev, st.st_ino});
  return true;
}

bool EndSyncBatch() {
  if (depth == 0 || --depth > 0) return true;
  // The writes start together; each wait then finds its own mostly done.
  for (const Gathered& g : gathered) ::sync_file_range(g.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  bool all = true;
  for (const Gathered& g : gathered) {
    if (::fdatasync(g.fd) == 0) NoteFileOperation("sync", g.path);
    else all = false;
    ::close(g.fd);
  }
  gathered.clear();
  return all;
}

}  // namespace tk
