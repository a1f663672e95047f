// Fault injection for tests: runs a piece of a test in a child process whose files cannot
// grow past a size, the way a full disk refuses writes. A write past the limit fails with
// EFBIG instead of ending the process; what the piece says comes back through a pipe.
#pragma once
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace tk {

struct LimitedRun {
  int status = -1;   // the piece's exit status: 0 when it returned true, 1 when false; -1 when it died
  std::string said;  // what it put into its text
};

inline LimitedRun RunWithFileSizeLimit(long long bytes, const std::function<bool(std::string& said)>& piece) {
  LimitedRun run;
  int channel[2];
  if (pipe(channel) != 0) return run;
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    ::close(channel[0]);
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string said;
    bool ok = piece(said);
    for (size_t done = 0; done < said.size();) {
      ssize_t n = ::write(channel[1], said.data() + done, said.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    _exit(ok ? 0 : 1);
  }
  ::close(channel[1]);
  char buffer[4096];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) run.said.append(buffer, static_cast<size_t>(n));
  ::close(channel[0]);
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

}  // namespace tk
