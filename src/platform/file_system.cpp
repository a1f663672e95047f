// Files seam: drive letters to directories, case-insensitive DOS names.
#include "platform/file_system.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>

namespace tk {

namespace {

// A directory as an absolute path without "." parts or a trailing "/", so that paths made
// from it (drive directories relative to it among them) hold from any working directory.
std::string AbsoluteDirectory(const std::string& dir) {
  std::error_code ignored;
  // The error_code overload reports a failure without throwing. lexically_normal works on the text
  // alone, so symbolic links stay as named; "." becomes the working directory with a trailing "/",
  // which the loop below strips while leaving a lone "/" whole.
  std::string path = std::filesystem::absolute(dir.empty() ? "." : dir, ignored).lexically_normal().string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

// The settings are copied, so later changes to the caller's object do not reach the drive map.
FileSystem::FileSystem(std::string shopDirectory, const HostSettings& settings)
    : shop_(AbsoluteDirectory(shopDirectory)), settings_(settings) {
  std::string drive = settings_.Get("current_drive", "C");
  currentDrive_ = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0]))));
}

std::string FileSystem::DriveDirectory(char letter) const {
  std::string key = "drive.";
  // Lower-cased because settings keys are: 'F' looks up "drive.f".
  key += static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  std::string dir = settings_.Get(key, shop_);
  // A relative mapping lies inside the shop directory: "data" gives shop_ + "/data".
  if (!dir.empty() && dir[0] != '/') dir = shop_ + "/" + dir;
  return dir;
}

// Tries the exact spelling first, so it wins over a name differing only in case; the directory is
// scanned only when that fails.
std::string FileSystem::MatchEntry(const std::string& dir, const std::string& name) const {
  std::string path = dir + "/" + name;
  if (spelledAsAsked_.count(path)) return name;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    // Only exact hits are remembered. A miss is looked up anew each time, since a file of another
    // case may appear later.
    spelledAsAsked_.insert(std::move(path));
    return name;
  }
  DIR* d = opendir(dir.c_str());
  // A directory that cannot be opened leaves the name as written, so a path below a missing
  // directory still gets a host path.
  if (!d) return name;
  std::string found = name;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

std::string FileSystem::HostPath(const std::string& dosPath) const {
  std::string rest = dosPath;
  std::string dir = DriveDirectory(currentDrive_[0]);
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    dir = DriveDirectory(rest[0]);
    rest = rest.substr(2);
  }
  // Each part of a directory path is matched on its own.
  size_t start = 0;
  // With data/Sub/File.Txt on disk, "F:SUB\FILE.TXT" grows dir from shop/data to shop/data/Sub,
  // then to shop/data/Sub/File.Txt. Each part is matched in the directory found so far, so the
  // order matters.
  while (start <= rest.size()) {
    size_t sep = rest.find_first_of("\\/", start);
    std::string part = rest.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
    // Empty parts are skipped: "F:" gives the drive directory itself, and doubled or trailing
    // separators add nothing.
    if (!part.empty()) dir += "/" + MatchEntry(dir, part);
    if (sep == std::string::npos) break;
    start = sep + 1;
  }
  return dir;
}

bool FileSystem::Exists(const std::string& dosPath) const {
  struct stat st;
  // stat follows symbolic links, so a link to a regular file counts; a directory does not.
  return stat(HostPath(dosPath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> FileSystem::NamesBeside(const std::string& dosPath) const {
  const std::string host = HostPath(dosPath);
  const size_t slash = host.find_last_of('/');
  // A slash at position 0 is kept, so the root's entries are read from "/" and not from an empty
  // path.
  const std::string dir = slash == std::string::npos ? "." : host.substr(0, slash == 0 ? 1 : slash);
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) names.emplace_back(e->d_name);
  closedir(d);
  return names;
}

bool FileSystem::Remove(const std::string& dosPath) const { return unlink(HostPath(dosPath).c_str()) == 0; }

bool FileSystem::Rename(const std::string& fromDosPath, const std::string& toDosPath) const {
  // The target is matched too: an existing file of another case is replaced and its spelling kept.
  // A rename across file systems fails.
  return std::rename(HostPath(fromDosPath).c_str(), HostPath(toDosPath).c_str()) == 0;
}

namespace {

// statfs f_type of the network and cluster file systems.
constexpr long long kNetworkFileSystemTypes[] = {
    0x6969,      // NFS
    0x517B,      // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
    0x564C,      // NCP (NetWare)
    0x01021997,  // 9P
    0x5346414F,  // AFS
    0x6B414653,  // kAFS
    0x73757245,  // Coda
    0x00C36400,  // Ceph
    0x0BD00BD0,  // Lustre
    0x7461636F,  // OCFS2
    0x01161970,  // GFS2
};

}  // namespace

bool IsNetworkFileSystemType(long long type) {
  // Compared as 32 bits because f_type may arrive sign-extended: 0xFF534D42 held in a signed
  // 32-bit field widens to a negative number that would not equal the table's value.
  for (long long known : kNetworkFileSystemTypes)
    if (static_cast<uint32_t>(type) == static_cast<uint32_t>(known)) return true;
  return false;
}

bool IsOnNetworkFileSystem(const std::string& directory) {
  struct statfs fs {};
  if (statfs(directory.empty() ? "." : directory.c_str(), &fs) != 0) return false;
  return IsNetworkFileSystemType(static_cast<long long>(fs.f_type));
}

bool IsOnNetworkFileSystemCached(const std::string& directory) {
  static std::map<std::string, bool> answers;
  auto it = answers.find(directory);
  // Keyed by the text given, so two spellings of one directory are asked about separately.
  if (it == answers.end()) it = answers.emplace(directory, IsOnNetworkFileSystem(directory)).first;
  return it->second;
}

}  // namespace tk
