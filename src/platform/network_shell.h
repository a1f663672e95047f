// The network shell seam: the connection number, the logged set of logical record names
// and their locks, and file claims, as open-file-description locks in the shop's lock
// directory: shared by processes and hosts, gone when the station's process ends.
#pragma once
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_claims.h"

namespace tk {

// Return codes of the shell services, as the wrappers reduce them to a status.
constexpr int kShellSuccess = 0x00;
constexpr int kShellTimeout = 0xFE;  // a name stayed locked by another station
constexpr int kShellFailure = 0xFF;  // bad name, name not logged, file missing or refused

// Length of a logical record name as the services take it: drive letter, 11 name
// characters, 4 hexadecimal digits of the record number (low byte first).
constexpr int kLockNameLength = 16;
// Clock ticks per second of lock timeouts.
constexpr int kTicksPerSecond = 18;

// Highest connection number a station can have.
constexpr int kHighestConnection = 255;

// The connection number from TK_STATION: decimal digits only, from 1 to 255; 1 when it is
// not set or empty. Any other value (a letter, a sign, a blank, 0, a number too large)
// ends the program with a message saying what the value must be.
int ConnectionNumberFromEnvironment();

class NetworkShell {
 public:
  // Locks and claims live in shopDirectory/locks (created when first needed).
  NetworkShell(const std::string& shopDirectory, int connectionNumber);
  ~NetworkShell();
  NetworkShell(const NetworkShell&) = delete;
  NetworkShell& operator=(const NetworkShell&) = delete;

  int ConnectionNumber() const { return connection_; }
  // Adds a name to the logged set without locking it (a name already logged stays once).
  int LogRecord(const std::string& name);
  // Locks every logged name, waiting up to timeoutTicks for names held elsewhere (0: one
  // try). The wait sleeps in the kernel until a name is let go, which hands it to this
  // station at once. All or nothing: when a name stays locked elsewhere, the names this
  // call took are let go again, so a waiting station never holds half a set.
  int LockSet(int timeoutTicks);
  // LockSet without a limit: asleep until every logged name is this station's (the
  // waiting of posting's exclusive section).
  int LockSetWaiting();
  // Unlocks a name and removes it from the logged set.
  int ClearRecord(const std::string& name);
  // Unlocks and forgets every logged name.
  void ClearSet();
  // Claims a station number for this process alone; false while another process runs as
  // that station, or when the lock folder cannot be used (ClaimProblem then says why). The
  // claim ends with the process, however it ends.
  bool ClaimStation(int stationNumber);
  // The station numbers other processes run as now (their station claims held), ascending;
  // asks without taking any claim, so a station starting meanwhile is never refused.
  std::vector<int> RunningStations() const;
  // Whether another process runs as a station number now (its claim held).
  bool StationRunning(int stationNumber) const;
  // Why the last ClaimStation failed other than by another station running as that one,
  // in the shop's words ("The locks folder ... is not a folder"); empty when it did not.
  const std::string& ClaimProblem() const { return claimProblem_; }
  // Drops this station's shared claims on a file.
  int ClearFile(const std::string& hostPath);
  // Attribute bits of a file: without the shareable bit (80h) the file is taken for this
  // station alone (refused while another station has it open); with it, shared again.
  // The other bits have no counterpart on the host and change nothing.
  int SetFileAttributes(const std::string& hostPath, int attributeBits);
  // Waits for a number of clock ticks.
  void PauseTicks(int ticks);
  // The claims of this station's open files; the data files and the index kit use them.
  FileClaims& Claims() { return claims_; }
  // Whether a name is in the logged set, and whether this station holds its lock.
  bool IsLogged(const std::string& name) const;
  bool IsLocked(const std::string& name) const;

 private:
  struct LoggedName {
    std::string name;
    int fd = -1;           // lock file of the name's drive and file name
    long long offset = 0;  // the record number as an unsigned 16-bit value
    bool locked = false;
  };
  // The lock file of a name's first 12 characters; -1 when it cannot be opened.
  int LockFileOf(const std::string& fileName);
  // One attempt at locking every logged name not yet locked, all or nothing: null when
  // all are locked, else the name held elsewhere (what the attempt took is let go).
  LoggedName* TryLockAll();
  // Locks every logged name, asleep on the one held elsewhere until the deadline (none:
  // without limit).
  int LockAllWaiting(std::optional<std::chrono::steady_clock::time_point> deadline);
  LoggedName* Find(const std::string& name);

  // What keeps the station folder from use: a part of its path that is a file, or the
  // system's words for a folder that cannot be made or opened.
  std::string LockFolderProblem(int error) const;

  int connection_;
  std::string lockDirectory_;
  std::string recordDirectory_;
  std::string stationDirectory_;
  int stationFd_ = -1;       // lock file of the station number claimed
  int stationClaimed_ = 0;
  std::string claimProblem_;
  std::map<std::string, int> lockFiles_;  // by drive and 11-character file name
  std::vector<LoggedName> logged_;
  FileClaims claims_;
};

}  // namespace tk
