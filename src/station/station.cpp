// Station wrappers over the network shell seam: file names in control-block form, lock
// names, the record and set locks, file claims, and the two lock protocols the record
// layers and posting use. Every wrapper with a status reduces the shell's code to 0 or 1.
#include "station/station.h"

#include "station/station_layer.h"
#include "platform/lock_files.h"
#include "platform/network_shell.h"
#include "platform/program_end.h"
#include "station/data_files.h"
#include "ui/screen.h"

namespace tk {

namespace {

constexpr int kStatusUnset = 9;       // a status before the service has answered
constexpr int kNameWidth = 10;        // drive, ":" and 8 name characters
constexpr int kControlBlockTail = 26;  // trailing characters of the control-block text
constexpr size_t kControlBlockLength = 38;
constexpr int kFatalStatus = 2;
constexpr const char* kBadLength = "Bad Length FCB Passed In >";
constexpr const char* kIllegalName = "Illegal FCB Passed In >";
constexpr char kHex[] = "0123456789ABCDEF";

// Stores a shell code as the wrapper's status (9 until the service answers): 0 success, 1 any other code.
void StoreStatus(StationLayer& ctx, int& status, int code) {
  status = code;
  status = status == 0 ? 0 : 1;
  ctx.station.status = status;
}

// The control-block messages are programming errors: blank the screen, write the
// message and end the program.
[[noreturn]] void EndWithMessage(StationLayer& ctx, const std::string& message) {
  ClearToEnd(ctx, 1, 1);
  ShowAt(ctx, 1, 1, message, 1);
  throw ProgramEnd{kFatalStatus, message, "", "", kFirstScreenRow, kLastScreenRow};
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

void NormalizeFileName(StationLayer& ctx, std::string& name) {
  size_t first = name.find_first_not_of(' ');
  name.erase(0, first == std::string::npos ? name.size() : first);
  if (name.size() < 2) EndWithMessage(ctx, kBadLength + name);
  for (char& c : name) c = UpperAscii(c);
  if (name.find(':') == std::string::npos) {
    std::string drive = " ";
    GetDrive(ctx, drive);
    name = drive.substr(0, 1) + ":" + name;
  }
  if (name.find('.') == std::string::npos) name += ".   ";
  size_t point = name.find('.');
  std::string base = (name.substr(0, point) + std::string(kNameWidth, ' ')).substr(0, kNameWidth);
  std::string extension = (name.substr(point + 1) + "   ").substr(0, 3);
  name = base + "." + extension;
  if (name[2] == ' ') EndWithMessage(ctx, kIllegalName + name);
}

std::string ControlBlockText(const std::string& normalizedName) {
  std::string padded = (normalizedName + std::string(14, ' ')).substr(0, 14);
  return padded.substr(0, 1) + padded.substr(2, 8) + padded.substr(11, 3) + std::string(kControlBlockTail, ' ');
}

std::string FileControlBlock(const std::string& controlBlockText) {
  std::string block = (controlBlockText + std::string(kControlBlockLength, ' ')).substr(0, kControlBlockLength);
  block[0] = static_cast<char>(static_cast<unsigned char>(block[0]) - 64);
  for (size_t i = 1; i <= 11; ++i)
    if (block[i] == '_') block[i] = ' ';
  for (size_t i = 12; i < block.size(); ++i) block[i] = '\0';
  return block;
}

std::string LogicalRecordName(const std::string& fileControlBlock, int recordNumber) {
  // The record number travels as 16 bits: record -2 is FFFE, written "FEFF".
  unsigned value = static_cast<unsigned>(recordNumber) & 0xFFFFu;
  unsigned low = value & 0xFFu, high = value >> 8;
  std::string block = (fileControlBlock + std::string(12, ' ')).substr(0, 12);
  std::string name = "#";
  name += static_cast<char>(static_cast<unsigned char>(block[0]) + 64);
  name += block.substr(1, 11);
  name += kHex[low >> 4];
  name += kHex[low & 15];
  name += kHex[high >> 4];
  name += kHex[high & 15];
  return name;
}

bool FitsControlBlock(const std::string& name) {
  std::string rest = name.substr(std::min(name.size(), name.find_first_not_of(' ')));
  if (rest.size() >= 2 && rest[1] == ':') rest.erase(0, 2);
  if (rest.find_first_of("\\/") != std::string::npos) return false;
  size_t point = rest.find('.');
  if (point == std::string::npos) return rest.size() <= 8;
  return point <= 8 && rest.size() - point - 1 <= 3 && rest.find('.', point + 1) == std::string::npos;
}

std::string RecordLockName(StationLayer& ctx, int fileNumber, int recordNumber) {
  OpenDataFile* file = DataFile(ctx, fileNumber);
  if (!file) return "";
  std::string name = file->dosPath;
  if (FitsControlBlock(name)) {
    NormalizeFileName(ctx, name);
    return LogicalRecordName(FileControlBlock(ControlBlockText(name)), recordNumber);
  }
  // The tag is of the file's name in the shop (as its claim is), so stations that mount the
  // shop at different places build the same lock name.
  std::string drive = name.size() >= 2 && name[1] == ':' ? name.substr(0, 1) : "";
  if (drive.empty()) GetDrive(ctx, drive);
  const std::string hostPath = ctx.os.files->HostPath(name);
  std::string tag = HashTag(ctx.os.network ? ctx.os.network->Claims().KeyOf(hostPath) : hostPath, 10);
  for (char& c : tag) c = UpperAscii(c);
  std::string block = std::string(1, static_cast<char>(UpperAscii(drive[0]) - 64)) + "\\" + tag;
  return LogicalRecordName(block, recordNumber);
}

void GetStation(StationLayer& ctx, std::string& text) {
  int connection = ctx.os.network ? ctx.os.network->ConnectionNumber() : 1;
  unsigned value = static_cast<unsigned>(connection) & 0xFFu;
  if (text.size() < 2) text.resize(2, ' ');
  text[0] = kHex[value >> 4];
  text[1] = kHex[value & 15];
}

bool ClaimStation(StationLayer& ctx, int stationNumber) {
  return !ctx.os.network || ctx.os.network->ClaimStation(stationNumber);
}

std::string StationClaimProblem(StationLayer& ctx) { return ctx.os.network ? ctx.os.network->ClaimProblem() : ""; }

void LogRecord(StationLayer& ctx, int& status, int fileNumber, int recordNumber) {
  status = kStatusUnset;
  std::string name = RecordLockName(ctx, fileNumber, recordNumber);
  // The service takes the name without its leading "#" (a length byte in its place).
  int code = ctx.os.network && !name.empty() ? ctx.os.network->LogRecord(name.substr(1)) : kShellFailure;
  StoreStatus(ctx, status, code);
}

void LockSet(StationLayer& ctx, int& status, int timeoutTicks) {
  status = kStatusUnset;
  int code = ctx.os.network ? ctx.os.network->LockSet(timeoutTicks) : kShellFailure;
  StoreStatus(ctx, status, code);
}

void LockSetWaiting(StationLayer& ctx, int& status) {
  status = kStatusUnset;
  int code = ctx.os.network ? ctx.os.network->LockSetWaiting() : kShellFailure;
  StoreStatus(ctx, status, code);
}

void ClearRecord(StationLayer& ctx, int& status, int fileNumber, int recordNumber) {
  status = kStatusUnset;
  std::string name = RecordLockName(ctx, fileNumber, recordNumber);
  int code = ctx.os.network && !name.empty() ? ctx.os.network->ClearRecord(name.substr(1)) : kShellFailure;
  StoreStatus(ctx, status, code);
}

void ClearSet(StationLayer& ctx) {
  if (ctx.os.network) ctx.os.network->ClearSet();
}

void UpdateFileSize(StationLayer& ctx, int& status, int fileNumber) {
  status = kStatusUnset;
  OpenDataFile* file = DataFile(ctx, fileNumber);
  StoreStatus(ctx, status, file && file->file.Sync() ? kShellSuccess : kShellFailure);
}

void ClearFile(StationLayer& ctx, int& status, const std::string& fileName) {
  status = kStatusUnset;
  std::string checked = fileName;
  if (FitsControlBlock(checked)) NormalizeFileName(ctx, checked);
  // The claim is the host file's, so names that share their first eight characters
  // (or a directory part) stay apart.
  int code = ctx.os.network ? ctx.os.network->ClearFile(ctx.os.files->HostPath(fileName)) : kShellFailure;
  StoreStatus(ctx, status, code);
}

void ReleaseFile(StationLayer& ctx, const std::string& fileName) {
  int status = 0;
  ClearFile(ctx, status, fileName);
}

int FileAttributeBits(const std::string& attributes) {
  constexpr int kBits[4] = {0x80, 0x04, 0x02, 0x01};
  int bits = 0;
  for (size_t i = 0; i < 4 && i < attributes.size(); ++i)
    if (attributes[i] != 'N') bits |= kBits[i];
  return bits;
}

void SetFileAttributes(StationLayer& ctx, int& status, const std::string& attributes, const std::string& fileName) {
  status = kStatusUnset;
  std::string checked = fileName;
  if (FitsControlBlock(checked)) NormalizeFileName(ctx, checked);
  int code = ctx.os.network
                 ? ctx.os.network->SetFileAttributes(ctx.os.files->HostPath(fileName), FileAttributeBits(attributes))
                 : kShellFailure;
  StoreStatus(ctx, status, code);
}

bool WriteRecordUnderLock(StationLayer& ctx, int fileNumber, int recordNumber, const std::string& bytes,
                          int lockRecord) {
  int status = 0;
  LogRecord(ctx, status, fileNumber, lockRecord);
  LockSet(ctx, status, 1);
  bool written = WriteRecord(ctx, fileNumber, recordNumber, bytes) && SaveRecordWrites(ctx, fileNumber);
  ClearRecord(ctx, status, fileNumber, lockRecord);
  return written;
}

void EnterExclusiveSection(StationLayer& ctx, int firstFile, int secondFile) {
  // Without a shell the wait could never end.
  if (!ctx.os.network) throw ProgramEnd{kFatalStatus, "No network shell for the posting section", "", ""};
  int status = 0;
  LogRecord(ctx, status, firstFile, 0);
  LockSet(ctx, status, 1);
  LogRecord(ctx, status, secondFile, 0);
  LockSet(ctx, status, 0);
  bool shown = false;
  while (status != 0) {
    if (!shown) {
      ShowMessage(ctx, kPostingLockedMessage);
      // No key is read while waiting, so the message is put on the terminal now.
      if (ctx.os.console) ctx.os.console->Refresh();
      shown = true;
    } else {
      // Only a wait that failed outright comes round again; it is not tried at full speed.
      ctx.os.network->PauseTicks(1);
    }
    LockSetWaiting(ctx, status);
  }
}

void LeaveExclusiveSection(StationLayer& ctx, int firstFile, int secondFile) {
  int status = 0;
  ClearRecord(ctx, status, firstFile, 0);
  ClearRecord(ctx, status, secondFile, 0);
}

}  // namespace tk
