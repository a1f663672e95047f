// The owner's command through posix_spawn(3): /bin/sh -c with a pipe on its standard input,
// SIGPIPE taken back when the command stops reading, and waitpid(2) for its status.
#include "platform/command_input.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace tk {

namespace {

// Writes all bytes until the reader goes; false when it went first.
bool WriteUntilClosed(int fd, const std::string& bytes) {
  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  bool ok = true;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (errno == EPIPE) {
        struct timespec none {};
        sigtimedwait(&pipeSignal, nullptr, &none);
      }
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return ok;
}

}  // namespace

bool RunCommandWithInput(const std::string& commandLine, const std::string& directory, const std::string& input,
                         std::string& error) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    error = std::string("cannot be started: no pipe: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  std::string command = commandLine;
  char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), command.data(), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[0]);
  if (spawned != 0) {
    ::close(ends[1]);
    error = std::string("cannot be started: ") + std::strerror(spawned);
    return false;
  }
  WriteUntilClosed(ends[1], input);
  ::close(ends[1]);
  int status = 0;
  pid_t done;
  do {
    done = waitpid(pid, &status, 0);
  } while (done < 0 && errno == EINTR);
  if (done != pid) {
    error = std::string("was lost: ") + std::strerror(errno);
    return false;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  // The shell gives 127 for a command it cannot find and 126 for one it cannot run.
  error = WIFEXITED(status) ? "ended with status " + std::to_string(WEXITSTATUS(status))
                            : "was stopped by signal " + std::to_string(WTERMSIG(status));
  return false;
}

}  // namespace tk
