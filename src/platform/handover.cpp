// Program hand-over: finding the next program and starting it in place of this one.
#include "platform/handover.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/program_end.h"

namespace tk {

namespace {

// The casts matter because tolower is undefined for negative values other than EOF, which a plain
// char above 127 can be. The size check also lets the loop index b safely.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The regular-file test is needed because directories normally carry the execute bit too, so
// access alone would accept them.
bool IsExecutableFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The executable in one directory whose name is wanted, ignoring case; an exact match wins.
std::string FindInDirectory(const std::string& directory, const std::string& wanted) {
  std::string exact = directory + "/" + wanted;
  // Tried before the listing because readdir has no fixed order: with both JrnPrn and JRNPRN
  // present, the scan could meet the wrong one first.
  if (IsExecutableFile(exact)) return exact;
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return "";
  std::string found;
  while (dirent* entry = readdir(listing)) {
    std::string candidate = directory + "/" + entry->d_name;
    // A name that matches but cannot be executed does not end the scan, since another spelling
    // further on may be a program.
    if (SameIgnoringCase(entry->d_name, wanted) && IsExecutableFile(candidate)) {
      found = candidate;
      break;
    }
  }
  closedir(listing);
  return found;
}

std::vector<std::string> SearchDirectories(const std::string& programDirectory, const std::string& pathList) {
  std::vector<std::string> directories;
  if (!programDirectory.empty()) directories.push_back(programDirectory);
  size_t start = 0;
  // Using <= lets a trailing colon count as an empty entry: for "/bin:" the second pass has start
  // 5, equal to the size, and adds ".". A wholly empty list adds nothing.
  while (start <= pathList.size() && !pathList.empty()) {
    size_t colon = pathList.find(':', start);
    std::string part = pathList.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    directories.push_back(part.empty() ? "." : part);  // an empty PATH entry is the current directory
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return directories;
}

// Descriptors still open (lock files above all) must not live on in the next program.
void CloseDescriptorsOnExec() {
  // Marks the descriptors instead of closing them, so they stay usable if exec fails. Starting at
  // 3 leaves standard input, output and error to the next program.
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
  long limit = sysconf(_SC_OPEN_MAX);
  // sysconf gives -1 when there is no definite limit, and a huge limit would make the loop below
  // very slow.
  if (limit < 0 || limit > 65536) limit = 65536;
  for (int fd = 3; fd < limit; ++fd) {
    int flags = fcntl(fd, F_GETFD);
    if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  }
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string ProgramDirectory(const HostSettings& settings) {
  std::string configured = settings.Get("programs");
  if (!configured.empty()) return configured;
  char self[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the returned length.
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return ".";
  std::string path(self, static_cast<size_t>(length));
  size_t slash = path.rfind('/');
  // An executable directly under the root has its slash at position 0, where the plain substr
  // would give an empty directory.
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string FindProgram(const std::string& name, const std::string& programDirectory, const std::string& pathList) {
  // A slash would let the name lead out of the directories being searched.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return "";
  for (const std::string& directory : SearchDirectories(programDirectory, pathList)) {
    std::string found = FindInDirectory(directory, name);
    // Both spellings are tried before moving to the next directory, so RTCORB.sh in the program
    // directory is chosen over RTCORB on PATH.
    if (found.empty()) found = FindInDirectory(directory, name + ".sh");
    if (!found.empty()) return found;
  }
  return "";
}

int StartProgram(const std::string& caller, const std::string& name, const std::string& commandLine,
                 const std::string& programDirectory, const std::string& pathList) {
  std::string path = FindProgram(name, programDirectory, pathList);
  if (path.empty()) {
    std::fprintf(stderr, "%s: cannot start %s: no such program in %s or on PATH\n", caller.c_str(),
                 Cp437ToUtf8(name).c_str(), programDirectory.c_str());
    return kProgramNotFound;
  }
  // A successful exec discards this process's memory, including buffered output, so everything is
  // written out first.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  CloseDescriptorsOnExec();
  std::string programName = BaseName(path);
  // The array holds pointers into programName and argument, so both strings must stay alive and
  // unchanged until the last execv.
  std::vector<char*> arguments = {programName.data()};
  std::string argument = commandLine;
  if (!argument.empty()) arguments.push_back(argument.data());
  arguments.push_back(nullptr);
  execv(path.c_str(), arguments.data());
  // Saved at once, as later library calls may overwrite errno.
  int failure = errno;
  if (failure == ENOEXEC) {
    // A script without a "#!" line: run it with the shell, as the shell itself would.
    std::string shell = "sh";
    // The script's full path becomes its $0, and the command line still arrives as one argument
    // after it.
    std::vector<char*> shellArguments = {shell.data(), path.data()};
    if (!argument.empty()) shellArguments.push_back(argument.data());
    shellArguments.push_back(nullptr);
    execv("/bin/sh", shellArguments.data());
    failure = errno;
  }
  std::fprintf(stderr, "%s: cannot start %s (%s): %s\n", caller.c_str(), Cp437ToUtf8(name).c_str(), path.c_str(),
               std::strerror(failure));
  // ENOENT can also come from a file that was found but whose "#!" interpreter is missing; that
  // too gives 127.
  return failure == ENOENT ? kProgramNotFound : kProgramNotRunnable;
}

std::string ScreenLines(const VideoMemory& video, int firstRow, int lastRow) {
  std::vector<std::string> rows;
  // Rows outside the screen are clamped away, and a first row beyond the last gives an empty
  // result.
  for (int row = std::max(firstRow, 1); row <= std::min(lastRow, kScreenRows); ++row) {
    std::string text;
    // A cell takes two bytes, the character first: row 2, column index 0 is byte 160.
    for (int column = 0; column < kScreenColumns; ++column)
      text += static_cast<char>(video[static_cast<size_t>(((row - 1) * kScreenColumns + column) * 2)]);
    text.erase(text.find_last_not_of(' ') == std::string::npos ? 0 : text.find_last_not_of(' ') + 1);
    rows.push_back(text);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  // Blank rows between texts are kept, so the texts keep their vertical distance.
  size_t first = 0;
  while (first < rows.size() && rows[first].empty()) ++first;
  std::string lines;
  for (size_t i = first; i < rows.size(); ++i) lines += Cp437ToUtf8(rows[i]) + "\n";
  return lines;
}

int FinishProgram(const std::string& caller, const ProgramEnd& end, Console* console, const HostSettings& settings) {
  std::string kept;
  if (console != nullptr) {
    console->Refresh();
    console->Restore();
    if (end.firstKeptRow > 0) kept = ScreenLines(console->Video(), end.firstKeptRow, end.lastKeptRow);
  }
  // The message also serves when rows were asked for but were all blank.
  if (!kept.empty()) std::fputs(kept.c_str(), stderr);
  else if (!end.message.empty()) std::fprintf(stderr, "%s\n", Cp437ToUtf8(end.message).c_str());
  // The end's own exit status counts only here; with a next program named, a failed start supplies
  // the status instead.
  if (end.nextProgram.empty()) return end.exitStatus;
  const char* path = std::getenv("PATH");
  return StartProgram(caller, end.nextProgram, end.commandLine, ProgramDirectory(settings), path ? path : "");
}

}  // namespace tk
