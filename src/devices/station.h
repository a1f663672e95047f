// Station identity and logical record locks: the station number, the control-block form
// of file names, lock names "#dFILENAMEextRNRN", record and set locks, file claims.
#pragma once
#include <string>

namespace tk {

struct Context;

struct StationState {
  int status = 0;  // status of the last wrapper call: 0 success, 1 failure
};

// Control-block form of a file name: "F:NAME    .EXT" (14 characters, upper case).
void NormalizeFileName(Context& ctx, std::string& name);
// Two upper-case hexadecimal digits of the connection number.
void GetStation(Context& ctx, std::string& text);
void LogRecord(Context& ctx, int& status, int fileNumber, int recordNumber);
void LockSet(Context& ctx, int& status, int timeoutTicks);
void ClearRecord(Context& ctx, int& status, int fileNumber, int recordNumber);
void ClearSet(Context& ctx);
void UpdateFileSize(Context& ctx, int& status, int fileNumber);
void ClearFile(Context& ctx, int& status, const std::string& fileName);
void SetFileAttributes(Context& ctx, int& status, const std::string& attributes, const std::string& fileName);

}  // namespace tk
