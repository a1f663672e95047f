// File watches over inotify(7) and poll(2).
#include "platform/file_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/durable_files.h"

namespace tk {

FileWatch::FileWatch(const std::string& hostPath) {
  const size_t slash = hostPath.find_last_of('/');
  name_ = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  // Non-blocking so that Wait can read until the queue is empty; close-on-exec so that a program
  // started in this one's place does not inherit the descriptor.
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return;
  const uint32_t events = IN_MODIFY | IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE | IN_ATTRIB;
  if (inotify_add_watch(fd_, DirectoryOf(hostPath).c_str(), events) < 0) {
    ::close(fd_);
    // Marks the watch as absent for Watching and Wait, and keeps the destructor from closing the
    // descriptor again.
    fd_ = -1;
  }
}

FileWatch::~FileWatch() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileWatch::Wait(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The events already queued are always looked at, even with no time to wait.
  for (bool first = true;; first = false) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() < 0) left = std::chrono::milliseconds(0);
    // The first pass goes on even with no time left, so a limit of 0 still polls once.
    if (!first && left.count() == 0) return false;
    if (fd_ < 0) {
      // Nothing to watch with: the time is waited out in poll's sleep.
      poll(nullptr, 0, static_cast<int>(left.count()));
      if (left.count() == 0) return false;
      continue;
    }
    struct pollfd p {fd_, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) return false;
    // A timeout or an interrupting signal goes back to the top, where the time left is worked out
    // again from the fixed deadline.
    if (ready <= 0) continue;
    alignas(struct inotify_event) char buffer[8192];
    bool changed = false;
    // Empties the queue before answering, so the several events of one write give one true and the
    // next Wait starts afresh.
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (char* at = buffer; at < buffer + n;) {
        const auto* event = reinterpret_cast<const struct inotify_event*>(at);
        // The directory's events cover all its files, so names are compared. The name is padded
        // with null bytes that len counts, hence a C string comparison.
        if (event->len > 0 && name_ == event->name) changed = true;
        if (event->mask & IN_Q_OVERFLOW) changed = true;  // events were lost: look again
        // Records vary in length: the fixed header plus len bytes of name.
        at += sizeof(struct inotify_event) + event->len;
      }
    }
    if (changed) return true;
  }
}

}  // namespace tk
