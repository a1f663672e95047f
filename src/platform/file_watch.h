// Waiting for a file to change: inotify(7) on the file's directory, so a file that does not
// exist yet is seen when it is made, with a time limit after which the caller looks again
// anyway (changes made by another host on a network file system raise no event).
#pragma once
#include <chrono>
#include <string>

namespace tk {

class FileWatch {
 public:
  // Watches the file of a host path from now on: a change made after this is never missed.
  explicit FileWatch(const std::string& hostPath);
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // Whether changes can be watched at all (else Wait only waits out its time).
  bool Watching() const { return fd_ >= 0; }
  // Waits until the file has been written, made, renamed into place or removed since the
  // last Wait (or since the watch began), or until the time limit; true when it changed. A
  // limit of 0 only looks at what has happened so far.
  bool Wait(std::chrono::milliseconds limit);

 private:
  int fd_ = -1;
  std::string name_;
};

}  // namespace tk
