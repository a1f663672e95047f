// The shop's configuration files as tkshop writes them: file parameter table, stations,
// shop identity, key tables, operators and station settings, and the host settings.
#pragma once
#include <string>

namespace tk {

// Record length of "Ob2.Mas".
constexpr int kStationFileRecordLength = 64;
// Demo manager password (stored hashed) and the demo operators, as the README lists them.
constexpr const char* kDemoManagerPassword = "CLEAN";

// Writes a complete demo shop (configuration, price book, tables, demo customers and tickets)
// into an existing directory; false with a reason on failure.
bool WriteDemoConfiguration(const std::string& directory, std::string& error);
// Builds record n of "Ob2.Mas" from its values: comma-separated, blank-padded to 64 bytes;
// false when they do not fit.
bool StationFileRecord(const std::string& values, std::string& record);
// Replaces the manager password in record 1 of "Ob2.Mas" by the hash of a new password
// (UTF-8, as typed at a terminal; refused unless the counter's password field can take
// it), or (when newPassword is empty) by the hash of the plain password stored there.
// False with the whole message in error: why, and either that Ob2.Mas was left as it was
// or, when its folder could not be synced after the new file was put in place, which file
// to check.
bool SetManagerPassword(const std::string& directory, const std::string& newPassword, std::string& error);

}  // namespace tk
