// Station identity and logical record locks: the station number, the control-block form
// of file names, lock names "#dFILENAMEextRNRN", record and set locks, file claims.
#pragma once
#include <string>

namespace tk {

struct StationLayer;

struct StationState {
  int status = 0;  // status of the last wrapper call: 0 success, 1 failure
};

// Shown once while posting waits for another station's exclusive section.
constexpr const char* kPostingLockedMessage = " Transactions Locked By Another Station...Stand By ";

// Control-block form of a file name: "F:NAME    .EXT" (14 characters, upper case); a
// name that is too short or has no name after the drive ends the program.
void NormalizeFileName(StationLayer& ctx, std::string& name);
// The 38-character control-block text of a normalized name: drive letter, 8 name and
// 3 extension characters, 26 blanks.
std::string ControlBlockText(const std::string& normalizedName);
// The shell's file control block of a control-block text: drive number (A = 1), "_" in
// the name as a blank, the 26 trailing characters as zero bytes.
std::string FileControlBlock(const std::string& controlBlockText);
// The 17-character logical record name "#dFILENAMEextRNRN" of a file control block:
// drive letter, 11 name characters, the record number as 4 hex digits, low byte first.
std::string LogicalRecordName(const std::string& fileControlBlock, int recordNumber);
// Whether a file name takes the control-block form without loss: no directory part, at
// most one point, 8 name and 3 extension characters. Other names cannot be cut to it
// without giving two files one name.
bool FitsControlBlock(const std::string& name);
// The logical record name of a record of an open file; empty when the number is not open.
// A name that does not fit the control-block form is named by its drive letter, "\" and
// ten hexadecimal digits of a tag of the file it resolves to, unique per file.
std::string RecordLockName(StationLayer& ctx, int fileNumber, int recordNumber);

// Two upper-case hexadecimal digits of the connection number.
void GetStation(StationLayer& ctx, std::string& text);
// Claims a station number for this program alone, for as long as it runs; false while
// another program runs as that station, or when the lock folder cannot be used (true
// without a network shell).
bool ClaimStation(StationLayer& ctx, int stationNumber);
// Why the last claim failed other than by another program running as that station, in
// the shop's words; empty when it did not.
std::string StationClaimProblem(StationLayer& ctx);
// Adds the lock name of (file, record) to this station's logged set.
void LogRecord(StationLayer& ctx, int& status, int fileNumber, int recordNumber);
// Locks every logged name; timeout in ticks of 1/18 second, 0 = do not wait. A wait
// sleeps until the names are let go (no polling) and takes them at once.
void LockSet(StationLayer& ctx, int& status, int timeoutTicks);
// Locks every logged name, waiting without limit, asleep until the other stations let
// them go: the blocking wait that posting's exclusive section repeats.
void LockSetWaiting(StationLayer& ctx, int& status);
// Unlocks the lock name of (file, record) and removes it from the logged set.
void ClearRecord(StationLayer& ctx, int& status, int fileNumber, int recordNumber);
// Unlocks and forgets every logged name of this station.
void ClearSet(StationLayer& ctx);
// Makes records this station appended to an open file visible to every other station.
void UpdateFileSize(StationLayer& ctx, int& status, int fileNumber);
// Releases this station's claim on a closed file.
void ClearFile(StationLayer& ctx, int& status, const std::string& fileName);
// ClearFile after closing a file, where nobody tests the status.
void ReleaseFile(StationLayer& ctx, const std::string& fileName);
// The attribute bits of a 4-character attributes text: each character that is not "N"
// sets 80h (shareable), 04h, 02h and 01h (read-only) in turn.
int FileAttributeBits(const std::string& attributes);
// "NNNN" takes a file for this station alone (status 1 while another station has it
// open); "SNNN" shares it again.
void SetFileAttributes(StationLayer& ctx, int& status, const std::string& attributes, const std::string& fileName);

// Record update protocol: log the lock of (file, lockRecord), lock waiting one tick,
// write the record and save it to stable storage (SaveRecordWrites), clear the lock. The
// lock outcome is not tested; false when the write or its sync fails.
bool WriteRecordUnderLock(StationLayer& ctx, int fileNumber, int recordNumber, const std::string& bytes,
                          int lockRecord);
// Posting's exclusive section: the whole-file lock names (record 0) of two open files,
// waiting without limit (asleep, LockSetWaiting) while another station holds them, with
// the "Stand By" message shown once.
void EnterExclusiveSection(StationLayer& ctx, int firstFile, int secondFile);
// Clears both names of the exclusive section.
void LeaveExclusiveSection(StationLayer& ctx, int firstFile, int secondFile);

}  // namespace tk
