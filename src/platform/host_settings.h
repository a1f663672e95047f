// Host settings: what the shop's configuration files cannot know about this host
// (drive map, program directory, printers, serial ports). One small text file,
// "tkhost.cfg" in the shop directory, lines of "key = value"; "#" starts a comment.
#pragma once
#include <map>
#include <string>

namespace tk {

constexpr const char* kHostSettingsFile = "tkhost.cfg";

struct HostSettings {
  std::map<std::string, std::string> values;  // keys lower-cased

  // The value of a key, or fallback when it is not set.
  std::string Get(const std::string& key, const std::string& fallback = "") const;
};

// Reads the host settings file of a directory; a missing file gives no settings.
HostSettings LoadHostSettings(const std::string& shopDirectory);
// Parses the text of a host settings file.
HostSettings ParseHostSettings(const std::string& text);

}  // namespace tk
