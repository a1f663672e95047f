// Host settings file: "key = value" lines, case-insensitive keys.
#include "platform/host_settings.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace tk {

namespace {
// Turns settings text into a map of lower-cased keys and trimmed values, and looks values up in
// it. Loading reads the whole file and hands its text to the parser. The parser and the lookup
// each lower-case the key, and must go on doing it alike or stored keys are no longer found.
std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}
}  // namespace

std::string HostSettings::Get(const std::string& key, const std::string& fallback) const {
  std::string lower = key;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  auto it = values.find(lower);
  return it == values.end() || it->second.empty() ? fallback : it->second;
}

HostSettings ParseHostSettings(const std::string& text) {
  HostSettings settings;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    size_t hash = line.find('#');
    // A "#" cuts the line wherever it stands, so a value cannot contain one.
    if (hash != std::string::npos) line.erase(hash);
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = Trim(line.substr(0, eq));
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    // A repeated key replaces the earlier value, even with an empty one, which Get then answers
    // with the fallback.
    if (!key.empty()) settings.values[key] = Trim(line.substr(eq + 1));
  }
  return settings;
}

HostSettings LoadHostSettings(const std::string& shopDirectory) {
  std::ifstream in(shopDirectory + "/" + kHostSettingsFile);
  if (!in) return {};
  std::stringstream text;
  text << in.rdbuf();
  return ParseHostSettings(text.str());
}

}  // namespace tk
