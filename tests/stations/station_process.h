// Drives a station helper process from a test: starts a helper (station_lock_helper unless
// named) on a shop with a connection number, sends line commands, reads one-line answers,
// and can kill it or wait for its end.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace tk::testing {

// Where the helper executables were built.
inline std::string HelperDirectory() {
  if (const char* dir = std::getenv("TK_BIN_DIR"); dir && *dir) return dir;
#ifdef TK_BIN_DIR
  return TK_BIN_DIR;
#else
  return "build/bin";
#endif
}

class StationProcess {
 public:
  // Starts a station; connection 0 leaves TK_STATION unset. The helper gets the shop and
  // then the extra arguments.
  StationProcess(const std::string& shop, int connection, const std::string& helper = "station_lock_helper",
                 const std::vector<std::string>& extra = {}) {
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) return;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "TK_STATION=", 11) != 0) env.emplace_back(*e);
    if (connection > 0) env.push_back("TK_STATION=" + std::to_string(connection));
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = HelperDirectory() + "/" + helper;
    std::vector<std::string> args = {program, shop};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    input_ = toChild[1];
    output_ = fromChild[0];
  }

  ~StationProcess() {
    if (input_ >= 0) ::close(input_);  // end of input: the helper leaves
    if (pid_ > 0) {
      // A helper still busy (say, waiting on a lock after a failed test) is killed.
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      int status = 0;
      pid_t done = 0;
      while ((done = waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        usleep(10000);
      if (done == pid_) pid_ = -1;
      else Kill();
    }
    if (output_ >= 0) ::close(output_);
  }

  StationProcess(const StationProcess&) = delete;
  StationProcess& operator=(const StationProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

  // Sends a command without waiting for its answer.
  void Send(const std::string& command) {
    std::string line = command + "\n";
    // A helper that has gone must fail the test, not kill it with SIGPIPE.
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    if (input_ >= 0 && ::write(input_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      struct timespec none {};
      sigtimedwait(&pipeSignal, nullptr, &none);
      ::close(input_);
      input_ = -1;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }

  // The next answer line; "<no answer>" when none comes within the time (by default a
  // limit generous enough for a loaded machine, only a guard against a stuck helper).
  std::string Reply(int timeoutMs = 60000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
      size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || output_ < 0) return "<no answer>";
      struct pollfd p {output_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[256];
      ssize_t n = ::read(output_, chunk, sizeof chunk);
      if (n <= 0) return "<no answer>";
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  // Sends a command and returns its answer.
  std::string Ask(const std::string& command) {
    Send(command);
    return Reply();
  }

  // Waits for the helper to end by itself; its wait status (-1 when it was not running).
  int WaitForEnd() {
    if (pid_ <= 0) return -1;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
  }

  // Ends the station the way a crash or a power cut would: no clean-up at all.
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

 private:

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string buffer_;
};

// Runs a program to its end; its output in `output`, its wait status returned.
inline int RunProgram(const std::vector<std::string>& arguments, std::string& output) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  std::vector<std::string> args = arguments;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  output.clear();
  char chunk[512];
  for (ssize_t n; spawned == 0 && (n = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;) output.append(chunk, n);
  ::close(pipeFds[0]);
  if (spawned != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Polls a state every millisecond until it holds; false when it does not within the limit.
inline bool WaitUntil(const std::function<bool()>& state, int limitMs = 20000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!state()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    usleep(1000);
  }
  return true;
}

// Whether some process is asleep in the kernel waiting for a lock on the file at path
// (a "->" line of /proc/locks on the file's inode).
inline bool LockWaiterOn(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  std::ifstream locks("/proc/locks");
  const std::string inode = ":" + std::to_string(st.st_ino) + " ";
  std::string line;
  while (std::getline(locks, line))
    if (line.find(" -> ") != std::string::npos && line.find(inode) != std::string::npos) return true;
  return false;
}

// How much a process has run: the times it gave up the processor of its own accord
// (slept) and its processor time, of its main thread.
struct ProcessActivity {
  long long wakeUps = -1;  // voluntary context switches
  long long cpuNs = -1;
};
inline ProcessActivity ActivityOf(pid_t pid) {
  ProcessActivity activity;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) activity.wakeUps = std::atoll(line.c_str() + 24);
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  schedstat >> activity.cpuNs;
  return activity;
}

}  // namespace tk::testing
