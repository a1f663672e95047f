// File claims between stations: a shared claim while a station has a file open, and an
// exclusive hold that keeps every other station out; open-file-description locks on
// claim files in the lock directory, so they end with the station's process.
#pragma once
#include <map>
#include <string>

namespace tk {

class FileClaims {
 public:
  // Claim files live in claimDirectory (created when first needed); files inside the
  // shop directory are named relative to it, so stations that mount the shop at
  // different places still meet on the same claim.
  FileClaims(std::string claimDirectory, std::string shopDirectory);
  ~FileClaims();
  FileClaims(const FileClaims&) = delete;
  FileClaims& operator=(const FileClaims&) = delete;

  // One more open of a file by this station; false when another station holds the file
  // exclusively (or the claim cannot be recorded), and then nothing is claimed.
  bool Claim(const std::string& hostPath);
  // One open fewer; the claim ends with the last one.
  void Release(const std::string& hostPath);
  // Takes the file for this station alone; false while any other station has it open.
  // This station's own opens do not stand in the way and stay claimed.
  bool TakeExclusive(const std::string& hostPath);
  // Ends the exclusive hold; this station's own opens stay claimed.
  void Share(const std::string& hostPath);
  // Drops all of this station's shared claims on a file (it has closed it); an
  // exclusive hold stays until Share.
  void Clear(const std::string& hostPath);
  // This station's opens of a file and whether it holds the file exclusively.
  int OpenCount(const std::string& hostPath) const;
  bool HeldExclusively(const std::string& hostPath) const;
  // The name a file is claimed under: its path relative to the shop directory when it
  // lies inside it, else its absolute path; directories resolved through symbolic links.
  std::string KeyOf(const std::string& hostPath) const;

 private:
  struct Entry {
    int fd = -1;        // the claim file, kept open once opened (its lock alone ends a claim)
    int opens = 0;
    bool exclusive = false;
  };
  // Opens the claim file of a key; false when it cannot be created.
  bool OpenClaimFile(const std::string& key, Entry& entry);
  // Ends the entry's claim: its lock goes, the claim file stays open for the next claim,
  // which then costs one lock call instead of a path look-up, an open and a close.
  void Unclaim(Entry& entry);
  // A directory resolved through symbolic links, once per directory for the run.
  std::string RealDirectory(const std::string& dir) const;

  std::string directory_;
  std::string shop_;
  std::map<std::string, Entry> entries_;  // by key
  mutable std::map<std::string, std::string> realDirectories_;
};

}  // namespace tk
