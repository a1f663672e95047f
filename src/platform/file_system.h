// The files seam: DOS paths ("F:OB01.MAS", "NAME.EXT", "F:DIR\NAME.EXT") mapped to host
// paths. Each drive letter is a directory (host setting "drive.X"; default the shop
// directory); names match existing files case-insensitively.
#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/host_settings.h"

namespace tk {

class FileSystem {
 public:
  FileSystem(std::string shopDirectory, const HostSettings& settings);

  const std::string& ShopDirectory() const { return shop_; }
  // Letter of the current drive ("C" unless the host setting "current_drive" says otherwise).
  std::string CurrentDrive() const { return currentDrive_; }
  // Directory a drive letter maps to.
  std::string DriveDirectory(char letter) const;
  // Host path of a DOS path; an existing file of another case is found, otherwise the
  // name is kept as written (for files about to be created).
  std::string HostPath(const std::string& dosPath) const;
  bool Exists(const std::string& dosPath) const;
  // The names of the entries in the directory a DOS path lies in, as the host spells them.
  std::vector<std::string> NamesBeside(const std::string& dosPath) const;
  bool Remove(const std::string& dosPath) const;
  bool Rename(const std::string& fromDosPath, const std::string& toDosPath) const;

 private:
  // The entry of dir whose name equals name ignoring case; name itself when none does.
  std::string MatchEntry(const std::string& dir, const std::string& name) const;

  std::string shop_;
  std::string currentDrive_;
  HostSettings settings_;
  // Host paths found under the very spelling asked for. Such a name is the answer from
  // then on (a file removed since gives the same answer), so it is not looked up again:
  // the counter maps the same few names thousands of times a day.
  mutable std::unordered_set<std::string> spelledAsAsked_;
};

// Whether a file system type (statfs f_type) is one whose files other hosts share over a
// network (NFS, SMB/CIFS, NetWare, 9P, AFS, Coda, Ceph, Lustre, cluster file systems):
// memory shared by the processes of one host cannot coordinate stations there.
bool IsNetworkFileSystemType(long long type);
// Whether the directory lies on such a file system (false when it cannot be told).
bool IsOnNetworkFileSystem(const std::string& directory);
// The same, told once per directory for the run: a directory stays where it is mounted.
bool IsOnNetworkFileSystemCached(const std::string& directory);

}  // namespace tk
