// Whole-file replacement over write(2), fsync(2) and rename(2): written aside, checked,
// synced, then swapped in; several files swapped together or not at all.
#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/durable_files.h"

namespace tk {

namespace {

std::string BaseOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Reason(const std::string& path, int err) { return "cannot write " + path + ": " + std::strerror(err); }

// Syncs the folders the files were renamed into; not synced, with the folders and files
// that failed in error, when any of them cannot be.
ReplaceOutcome SyncFolders(const std::vector<std::string>& paths, std::string& error) {
  std::vector<std::string> folders;
  for (const std::string& path : paths)
    if (std::find(folders.begin(), folders.end(), DirectoryOf(path)) == folders.end()) folders.push_back(DirectoryOf(path));
  std::string failed;
  for (const std::string& folder : folders) {
    if (SyncDirectory(folder)) continue;
    const int err = errno;
    std::string names;
    for (const std::string& path : paths)
      if (DirectoryOf(path) == folder) names += (names.empty() ? "" : " and ") + path;
    failed += (failed.empty() ? "" : "; ") + ("cannot sync the folder " + folder + " after replacing " + names + ": " +
                                             std::strerror(err));
  }
  if (failed.empty()) return ReplaceOutcome::kReplaced;
  error = failed;
  return ReplaceOutcome::kNotSynced;
}

// A new, empty, uniquely named file beside path; its name, or empty with errno set.
std::string AsidePrefix(const std::string& path, const char* tag) { return "." + BaseOf(path) + "." + tag + "-"; }

std::string UniqueFileBeside(const std::string& path, const char* tag) {
  std::string pattern = DirectoryOf(path) + "/" + AsidePrefix(path, tag) + "XXXXXX";
  int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return "";
  ::close(fd);
  return pattern;
}

// Writes bytes to a temporary file beside path, with the permissions path has (or a new
// file's), synced and closed; its name in tempPath. Nothing is left behind on failure.
bool WriteAside(const std::string& path, const std::string& bytes, std::string& tempPath, std::string& error) {
  tempPath = UniqueFileBeside(path, "tk-new");
  if (tempPath.empty()) {
    error = Reason(path, errno);
    return false;
  }
  int fd = ::open(tempPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  int err = fd < 0 ? errno : 0;
  if (fd >= 0) {
    struct stat old;
    mode_t mode;
    if (::stat(path.c_str(), &old) == 0) {
      mode = old.st_mode & 07777;
      // Another owner or group is kept where this user may give it; stations of other
      // users reach the file through its group.
      if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      }
    } else {
      mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) err = errno;
    if (err == 0) err = FileOperationFaultOf("write", tempPath);
    for (size_t done = 0; err == 0 && done < bytes.size();) {
      ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) err = n < 0 ? errno : ENOSPC;
      else done += static_cast<size_t>(n);
    }
    if (err == 0) NoteFileOperation("write", tempPath);
    if (err == 0) err = FileOperationFaultOf("sync", tempPath);
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (err == 0) NoteFileOperation("sync", tempPath);
    if (::close(fd) != 0 && err == 0) err = errno;
  }
  if (err != 0) {
    ::unlink(tempPath.c_str());
    tempPath.clear();
    error = Reason(path, err);
    return false;
  }
  return true;
}

}  // namespace

ReplaceOutcome ReplaceFileSynced(const std::string& hostPath, const std::string& bytes, std::string& error) {
  std::string temp;
  if (!WriteAside(hostPath, bytes, temp, error)) return ReplaceOutcome::kUnchanged;
  const int fault = FileOperationFaultOf("rename", hostPath);
  if (fault != 0 || ::rename(temp.c_str(), hostPath.c_str()) != 0) {
    error = Reason(hostPath, fault != 0 ? fault : errno);
    ::unlink(temp.c_str());
    return ReplaceOutcome::kUnchanged;
  }
  NoteFileOperation("rename", hostPath);
  return SyncFolders({hostPath}, error);
}

bool ReplaceFile(const std::string& hostPath, const std::string& bytes, std::string& error) {
  std::string reason;
  const ReplaceOutcome outcome = ReplaceFileSynced(hostPath, bytes, reason);
  if (outcome == ReplaceOutcome::kUnchanged) error = reason;
  return outcome != ReplaceOutcome::kUnchanged;
}

void RemoveLeftAsideFiles(const std::string& hostPath) {
  const std::string prefix = AsidePrefix(hostPath, "tk-new");
  const std::string directory = DirectoryOf(hostPath);
  DIR* listing = opendir(directory.c_str());
  if (!listing) return;
  std::vector<std::string> left;
  while (dirent* entry = readdir(listing))
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0) left.push_back(entry->d_name);
  closedir(listing);
  for (const std::string& name : left) RemoveDurably(directory + "/" + name);
}

ReplaceOutcome ReplaceFilesSynced(const std::vector<FileContents>& files, std::string& error) {
  struct Swap {
    std::string temp;    // the new contents, until swapped in
    std::string backup;  // the old file while the swap is under way
    bool swapped = false;
  };
  std::vector<Swap> swaps(files.size());
  auto undo = [&] {
    for (size_t i = swaps.size(); i-- > 0;) {
      Swap& s = swaps[i];
      if (s.swapped) {
        if (s.backup.empty()) ::unlink(files[i].hostPath.c_str());
        else ::rename(s.backup.c_str(), files[i].hostPath.c_str());
      } else if (!s.backup.empty()) {
        ::rename(s.backup.c_str(), files[i].hostPath.c_str());
      }
      if (!s.temp.empty()) ::unlink(s.temp.c_str());
    }
  };
  // 1. Every new content written aside, so a full disk stops the work before any swap.
  for (size_t i = 0; i < files.size(); ++i) {
    if (!WriteAside(files[i].hostPath, files[i].bytes, swaps[i].temp, error)) {
      undo();
      return ReplaceOutcome::kUnchanged;
    }
  }
  // 2. Each old file moved to a backup name and the new one put in its place.
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& path = files[i].hostPath;
    Swap& s = swaps[i];
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) {
      s.backup = UniqueFileBeside(path, "tk-old");
      if (s.backup.empty() || ::rename(path.c_str(), s.backup.c_str()) != 0) {
        error = Reason(path, errno);
        if (!s.backup.empty()) ::unlink(s.backup.c_str());
        s.backup.clear();
        undo();
        return ReplaceOutcome::kUnchanged;
      }
    }
    if (::rename(s.temp.c_str(), path.c_str()) != 0) {
      error = Reason(path, errno);
      undo();
      return ReplaceOutcome::kUnchanged;
    }
    s.temp.clear();
    s.swapped = true;
  }
  // 3. The old files go, and the folders are synced.
  std::vector<std::string> paths;
  for (size_t i = 0; i < files.size(); ++i) {
    if (!swaps[i].backup.empty()) ::unlink(swaps[i].backup.c_str());
    paths.push_back(files[i].hostPath);
  }
  return SyncFolders(paths, error);
}

bool ReplaceFiles(const std::vector<FileContents>& files, std::string& error) {
  std::string reason;
  const ReplaceOutcome outcome = ReplaceFilesSynced(files, reason);
  if (outcome == ReplaceOutcome::kUnchanged) error = reason;
  return outcome != ReplaceOutcome::kUnchanged;
}

}  // namespace tk
