// Lock directory helpers over open(2), mkdir(2) and fcntl(2) open-file-description locks;
// waits sleep in F_OFD_SETLKW, ended at their deadline by a per-thread timer signal.
#include "platform/lock_files.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace tk {

std::string LockFileNameOf(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name;
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      name += static_cast<char>(c);
    } else if (c == ' ') {
      name += '-';
    } else {
      name += '_';
      name += kHex[c >> 4];
      name += kHex[c & 15];
    }
  }
  return name;
}

std::string HashTag(const std::string& text, int digits) {
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char tag[17];
  std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(tag, static_cast<size_t>(digits < 1 ? 1 : digits > 16 ? 16 : digits));
}

bool MakeDirectories(const std::string& path) {
  if (path.empty()) return false;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirectories(path.substr(0, slash))) return false;
  // Another station may create it at the same moment.
  return mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

int OpenLockFile(const std::string& path) {
  // Close-on-exec: a program started by hand-over or a print command must not inherit
  // the open file description, or the locks would outlive this station.
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
}

namespace {

struct flock ByteLock(long long offset, RangeLock kind) {
  struct flock lock {};
  lock.l_type = kind == RangeLock::kShared ? F_RDLCK : kind == RangeLock::kExclusive ? F_WRLCK : F_UNLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = 1;
  lock.l_pid = 0;  // required for open-file-description locks
  return lock;
}

// The signal that ends a lock wait at its deadline: a real-time signal of its own, sent
// by a timer to the waiting thread alone, its handler doing nothing but interrupt.
int WakeSignal() { return SIGRTMIN + 4; }
void Woken(int) {}

void InstallWakeHandler() {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_handler = Woken;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: the waiting fcntl returns EINTR
    return sigaction(WakeSignal(), &action, nullptr) == 0;
  }();
  (void)installed;
}

struct timespec MonotonicTime(std::chrono::steady_clock::time_point when) {
  // steady_clock counts CLOCK_MONOTONIC time.
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
  if (ns < 0) ns = 0;
  struct timespec t {};
  t.tv_sec = static_cast<time_t>(ns / 1000000000);
  t.tv_nsec = static_cast<long>(ns % 1000000000);
  return t;
}

}  // namespace

bool SetRangeLock(int fd, long long offset, RangeLock kind) {
  if (fd < 0) return false;
  struct flock lock = ByteLock(offset, kind);
  int result;
  do {
    result = fcntl(fd, F_OFD_SETLK, &lock);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool RangeLockHeldElsewhere(int fd, long long offset, RangeLock kind) {
  if (fd < 0 || kind == RangeLock::kNone) return false;
  struct flock lock = ByteLock(offset, kind);
  int result;
  do {
    result = fcntl(fd, F_OFD_GETLK, &lock);
  } while (result != 0 && errno == EINTR);
  return result == 0 && lock.l_type != F_UNLCK;
}

LockWait WaitRangeLock(int fd, long long offset, RangeLock kind,
                       std::optional<std::chrono::steady_clock::time_point> deadline) {
  if (fd < 0) return LockWait::kFailed;
  if (SetRangeLock(fd, offset, kind)) return LockWait::kTaken;
  if (errno != EAGAIN && errno != EACCES) return LockWait::kFailed;
  if (deadline && std::chrono::steady_clock::now() >= *deadline) return LockWait::kTimedOut;

  InstallWakeHandler();
  sigset_t wake, previous;
  sigemptyset(&wake);
  sigaddset(&wake, WakeSignal());
  pthread_sigmask(SIG_UNBLOCK, &wake, &previous);
  timer_t timer{};
  bool armed = false;
  if (deadline) {
    struct sigevent event {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = WakeSignal();
    event._sigev_un._tid = gettid();
    // After the deadline the timer fires every millisecond: a first signal that lands
    // just before the wait begins cannot leave it asleep past the deadline.
    struct itimerspec when {};
    when.it_value = MonotonicTime(*deadline);
    when.it_interval.tv_nsec = 1000000;
    armed = timer_create(CLOCK_MONOTONIC, &event, &timer) == 0;
    if (!armed || timer_settime(timer, TIMER_ABSTIME, &when, nullptr) != 0) {
      if (armed) timer_delete(timer);
      pthread_sigmask(SIG_SETMASK, &previous, nullptr);
      return LockWait::kFailed;
    }
  }
  struct flock lock = ByteLock(offset, kind);
  LockWait result = LockWait::kFailed;
  for (;;) {
    if (fcntl(fd, F_OFD_SETLKW, &lock) == 0) {
      result = LockWait::kTaken;
      break;
    }
    if (errno != EINTR) break;
    // Woken by the timer, or by another signal (a resized terminal): asleep again until the deadline.
    if (deadline && std::chrono::steady_clock::now() >= *deadline) {
      result = LockWait::kTimedOut;
      break;
    }
  }
  if (armed) timer_delete(timer);
  // A wake signal already on its way is taken here, not left to interrupt something later.
  pthread_sigmask(SIG_BLOCK, &wake, nullptr);
  struct timespec none {};
  while (sigtimedwait(&wake, nullptr, &none) > 0) {
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return result;
}

}  // namespace tk
