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

// How a replacement ended.
enum class ReplaceOutcome {
  kReplaced,   // the new contents are in place, their folder synced
  kUnchanged,  // refused before any swap: every file as it was, or still absent
  kNotSynced,  // the new contents are in place, but their folder could not be synced after
               // the rename: until it is, a power cut may still bring back the old contents
};

// Replaces (or creates) a host file with bytes. Unchanged, with a reason in error (the file
// name and the system's words, such as "No space left on device"), when the new contents
// could not be written aside; not synced, with the folder, the file and the system's words
// in error, when the folder could not be synced after the rename. A replaced file keeps its
// permissions.
ReplaceOutcome ReplaceFileSynced(const std::string& hostPath, const std::string& bytes, std::string& error);
// ReplaceFileSynced for callers that need only know whether the new contents are in place:
// false when unchanged; a folder that cannot be synced is left as it is.
bool ReplaceFile(const std::string& hostPath, const std::string& bytes, std::string& error);
// Removes what a ReplaceFile of hostPath left beside it when its process was stopped half
// way (its temporary file); the file itself is not touched.
void RemoveLeftAsideFiles(const std::string& hostPath);
// Replaces several files as one: every new content is written aside and synced first, then
// all are swapped in. When any step up to the swaps fails, every file keeps its old
// contents (unchanged); when a folder cannot be synced after them, error names it and the
// files swapped into it (not synced).
ReplaceOutcome ReplaceFilesSynced(const std::vector<FileContents>& files, std::string& error);
// ReplaceFilesSynced, false when unchanged; a folder that cannot be synced is left as it is.
bool ReplaceFiles(const std::vector<FileContents>& files, std::string& error);

}  // namespace tk
