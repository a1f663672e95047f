// Append-only files of checked lines: each line carries a check of its bytes, goes on the
// disk whole or is recognised as damaged, and is appended at most once for its key, under
// an open-file-description lock of the file itself. The ready-notice outbox and the record
// of notices sent are such files.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

// The lines of a checked-line file, in file order, and what could not be read.
struct CheckedLines {
  std::vector<std::string> lines;    // the lines that passed their check, without it
  std::vector<std::string> damaged;  // "line N: ..." for each line that did not
  std::vector<int> damagedNumbers;   // the N of each, counted from 1
};

// Reads a checked-line file under a shared lock (so no append is seen half made); a missing
// file has no lines. A line that fails its check, or a last line without its line end (an
// append cut short), is named in damaged and left out. False with a reason when the file
// cannot be read.
bool ReadCheckedLines(const std::string& hostPath, CheckedLines& out, std::string& error);

// How an append ended.
enum class AppendOutcome { kAppended, kAlreadyThere, kFailed };

// Appends text (one line, without its line end) unless a line already in the file, passing
// its check, is the same for sameKey (given the line's text without its check); waits for
// the file's lock while another append or read holds it. The line is synced before kAppended
// is given, and the directory too when the file is new. A damaged tail left by an append cut
// short is ended first, so the new line never joins it. kFailed with a reason in error.
AppendOutcome AppendCheckedLine(const std::string& hostPath, const std::string& text,
                                const std::function<bool(std::string_view line)>& sameKey, std::string& error);

// The check of a line's text as the file holds it: "~" and sixteen hexadecimal digits.
std::string LineCheck(const std::string& text);

}  // namespace tk
