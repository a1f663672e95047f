// Printer destinations over open(2) for files and devices and posix_spawn(3) for print
// commands; writes are whole and byte-exact, and a command that stops reading never
// kills the program with SIGPIPE.
#include "platform/printer_port.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/lock_files.h"

// Turns the text of a printer setting into a destination, then carries print jobs to it as raw
// bytes. Print opens the destination on first use and leaves it open, so successive calls add to
// one job until EndJob closes it; the next Print opens it afresh. An open job is a non-negative
// fd_, and a command not yet waited for is a positive child_. A failure returns false and leaves
// its reason in error_, which a later success does not clear.
extern char** environ;

namespace tk {

namespace {

struct Prefix {
  const char* text;
  PrinterDestination::Kind kind;
};

constexpr Prefix kPrefixes[] = {
    {"file:", PrinterDestination::Kind::kFile},
    {"device:", PrinterDestination::Kind::kDevice},
    {"pipe:", PrinterDestination::Kind::kPipe},
};

std::string InShop(const std::string& path, const std::string& shopDirectory) {
  return !path.empty() && path[0] != '/' ? shopDirectory + "/" + path : path;
}

// Writes all bytes. Into a pipe (a print command, or a destination that is a named pipe or
// a socket), a reader that has gone gives EPIPE, and its SIGPIPE is held back for the write
// and taken back before it is delivered; a plain file or a device raises none, so its
// writes need no mask.
bool WriteAll(int fd, const std::string& bytes, bool intoPipe) {
  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  if (intoPipe) pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  bool ok = true;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (intoPipe && errno == EPIPE) {
        struct timespec none {};
        sigtimedwait(&pipeSignal, nullptr, &none);
      }
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (intoPipe) pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return ok;
}

}  // namespace

bool ParsePrinterDestination(const std::string& text, const std::string& shopDirectory, PrinterDestination& out) {
  for (const Prefix& prefix : kPrefixes) {
    std::string p = prefix.text;
    // Something must follow the prefix, so "pipe:" alone is refused, and case counts, so "FILE:/x"
    // matches nothing.
    if (text.size() <= p.size() || text.compare(0, p.size(), p) != 0) continue;
    out.kind = prefix.kind;
    out.target = text.substr(p.size());
    if (prefix.kind != PrinterDestination::Kind::kPipe) out.target = InShop(out.target, shopDirectory);
    return true;
  }
  return false;
}

PrinterDestination PrinterDestinationFor(const HostSettings& settings, const std::string& shopDirectory,
                                         int stationNumber) {
  PrinterDestination destination;
  // The common setting stands in only for a missing station setting. With printer.4 = lpt1,
  // station 4 goes to its spool file even when "printer" is valid.
  std::string text = settings.Get("printer." + std::to_string(stationNumber), settings.Get("printer"));
  if (!text.empty() && ParsePrinterDestination(text, shopDirectory, destination)) return destination;
  char name[32];
  std::snprintf(name, sizeof name, "spool/station%02d.prn", stationNumber);
  destination.kind = PrinterDestination::Kind::kFile;
  destination.target = shopDirectory + "/" + name;
  return destination;
}

PrinterPort::PrinterPort(PrinterDestination destination) : destination_(std::move(destination)) {}

// May block, since ending the job waits for a running command to exit.
PrinterPort::~PrinterPort() { EndJob(); }

bool PrinterPort::Fail(const std::string& why) {
  error_ = why;
  return false;
}

bool PrinterPort::Open() {
  if (fd_ >= 0) return true;
  if (!OpenDestination()) return false;
  struct stat st;
  intoPipe_ = destination_.kind == PrinterDestination::Kind::kPipe || ::fstat(fd_, &st) != 0 || S_ISFIFO(st.st_mode) ||
              S_ISSOCK(st.st_mode);
  return true;
}

bool PrinterPort::OpenDestination() {
  switch (destination_.kind) {
    case PrinterDestination::Kind::kFile: {
      size_t slash = destination_.target.find_last_of('/');
      if (slash != std::string::npos && slash > 0) MakeDirectories(destination_.target.substr(0, slash));
      fd_ = ::open(destination_.target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
      return fd_ >= 0 || Fail(destination_.target + ": " + std::strerror(errno));
    }
    case PrinterDestination::Kind::kDevice:
      // A device is never created: a missing one is an error, not a new file.
      fd_ = ::open(destination_.target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      return fd_ >= 0 || Fail(destination_.target + ": " + std::strerror(errno));
    case PrinterDestination::Kind::kPipe: {
      int ends[2];
      if (pipe2(ends, O_CLOEXEC) != 0) return Fail(std::string("cannot make a pipe: ") + std::strerror(errno));
      // The command reads the job on its input; what it says goes nowhere, so that it
      // cannot write over the counter screen.
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
      const char* shell = "/bin/sh";
      std::string command = destination_.target;
      char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), command.data(), nullptr};
      pid_t pid = -1;
      int spawned = posix_spawn(&pid, shell, &actions, nullptr, argv, environ);
      posix_spawn_file_actions_destroy(&actions);
      ::close(ends[0]);
      if (spawned != 0) {
        ::close(ends[1]);
        return Fail("cannot start /bin/sh: " + std::string(std::strerror(spawned)));
      }
      child_ = pid;
      fd_ = ends[1];
      return true;
    }
  }
  return false;
}

bool PrinterPort::Print(const std::string& bytes) {
  if (!Open()) return false;
  if (WriteAll(fd_, bytes, intoPipe_)) return true;
  return Fail(destination_.kind == PrinterDestination::Kind::kPipe
                  ? "the print command stopped taking the job: " + destination_.target
                  : destination_.target + ": " + std::strerror(errno));
}

bool PrinterPort::EndJob() {
  bool ok = true;
  if (fd_ >= 0) {
    // Closing comes before the wait, because a command reading to the end of its input would
    // otherwise never exit.
    ok = ::close(fd_) == 0 || Fail(destination_.target + ": " + std::strerror(errno));
    fd_ = -1;
  }
  if (child_ > 0) {
    int status = 0;
    pid_t done;
    do {
      done = waitpid(child_, &status, 0);
    } while (done < 0 && errno == EINTR);
    // Only a normal exit with status 0 counts as printed; "exit 3" is reported as "ended with
    // status 3".
    ok = done == child_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok) {
      std::string how = done == child_ && WIFEXITED(status) ? "ended with status " + std::to_string(WEXITSTATUS(status))
                        : done == child_ && WIFSIGNALED(status) ? "was stopped by signal " + std::to_string(WTERMSIG(status))
                                                                 : "was lost";
      Fail("the print command " + how + ": " + destination_.target);
    }
    child_ = -1;
  }
  return ok;
}

}  // namespace tk
