// tkshop notify: sends the shop's unsent ready notices, in outbox order, through the owner's
// command (host setting "notify = pipe:COMMAND"), one notice per run of the command on its
// standard input; a notice is marked sent, durably, only once its command ended with status
// 0. Runs are claimed one at a time, so two at once never send a notice twice.
#pragma once
#include <string>
#include <vector>

namespace tk {

// How the notices reach the command: host setting "notify_format", "tab" (default) or "json".
enum class NoticeFormat { kTab, kJson };

// What one pass over the outbox did.
struct NotifyPass {
  int sent = 0;                      // notices sent and marked in this pass
  int left = 0;                      // unsent notices left for the next pass
  std::vector<std::string> lines;    // what was sent, and what went wrong, one line each
  bool failed = false;               // the command failed, or a file could not be read or written
};

// The sending command and form of a shop's host settings; false with a reason when the
// command is not set or the form is not known.
bool NotifySettings(const std::string& shopDirectory, std::string& command, NoticeFormat& format, std::string& error);
// One pass: under the shop's notify claim (waited for while another run holds it), every
// notice of the outbox without its sent mark is sent in turn until the first the command
// fails; that one and those after it are left.
NotifyPass SendReadyNotices(const std::string& shopDirectory, const std::string& command, NoticeFormat format);

// Runs "tkshop notify DIR [--watch]" with the arguments after "notify"; the exit status:
// 0 every notice sent, 1 something failed (notices left), 2 the arguments are wrong. With
// --watch it sends new notices as they come and does not end by itself.
int NotifyCommand(const std::vector<std::string>& arguments);

}  // namespace tk
