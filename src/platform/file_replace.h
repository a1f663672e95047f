// Replacing whole files so that a failure never leaves one half written: the new contents
// go to a temporary file beside the old one, every write, the sync and the close are
// checked, and only then is the temporary file renamed over the old one.
#pragma once
#include <string>
#include <vector>

namespace tk {

// The new contents of one host file.
struct FileContents {
  std::string hostPath;
  std::string bytes;
};

// Replaces (or creates) a host file with bytes. False with a reason in error (the file
// name and the system's words, such as "No space left on device"); the old file, or its
// absence, is then as it was. A replaced file keeps its permissions.
bool ReplaceFile(const std::string& hostPath, const std::string& bytes, std::string& error);
// Removes what a ReplaceFile of hostPath left beside it when its process was stopped half
// way (its temporary file); the file itself is not touched.
void RemoveLeftAsideFiles(const std::string& hostPath);
// Replaces several files as one: every new content is written aside and synced first, then
// all are swapped in. When any step fails, every file keeps its old contents.
bool ReplaceFiles(const std::vector<FileContents>& files, std::string& error);

}  // namespace tk
