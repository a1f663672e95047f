// Tests of the program hand-over: finding the next program, starting it with the
// command-line text intact, and the message and status when it is not there.
#include "platform/handover.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/console.h"
#include "platform/program_end.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

// A temporary folder with a program directory and a second directory standing for PATH.
class HandOverFolder : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tk_handover_XXXXXX";
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    programs_ = root_ + "/programs";
    onPath_ = root_ + "/bin";
    fs::create_directories(programs_);
    fs::create_directories(onPath_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Writes a file; executable unless told otherwise.
  void Write(const std::string& path, const std::string& text, bool executable = true) {
    // The temporary stream closes at the end of this statement. A script still open for writing
    // could be refused by exec with "text file busy".
    std::ofstream(path) << text;
    chmod(path.c_str(), executable ? 0755 : 0644);
  }
  // A script that writes its argument count and arguments, one per line, next to itself.
  std::string ArgumentRecorder(bool withShebang = true) {
    // Brackets around the arguments make trailing blanks visible. The "inherited" line appears
    // only if the descriptor named in TK_WATCHED_FD is open in the script's shell, and status 7
    // cannot be confused with the hand-over's own 126 and 127.
    return std::string(withShebang ? "#!/bin/sh\n" : "") +
           "out=\"$(dirname \"$0\")/arguments.txt\"\n"
           "echo \"$#\" > \"$out\"\n"
           "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$out\"; done\n"
           "if [ -n \"$TK_WATCHED_FD\" ] && [ -e /proc/$$/fd/$TK_WATCHED_FD ]; then echo inherited >> \"$out\"; fi\n"
           "exit 7\n";
  }
  // A missing file reads as an empty string, so a program that never ran shows up as a mismatch
  // with the expected record.
  std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Runs StartProgram in a child process (it replaces the process when it succeeds);
  // gives the child's exit status.
  int StartInChild(const std::string& name, const std::string& commandLine, int watchedFd = -1) {
    // The child gets copies of the parent's open descriptors, which is what lets the watched one
    // reach StartProgram.
    pid_t child = fork();
    if (child == 0) {
      if (watchedFd >= 0) setenv("TK_WATCHED_FD", std::to_string(watchedFd).c_str(), 1);
      // Reached with a value only when the start failed. _exit then leaves without running the
      // test runner's exit handlers a second time in the child.
      _exit(StartProgram("tkdesk", name, commandLine, programs_, onPath_));
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal gives -1, which no exit status can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string root_, programs_, onPath_;
};

// Needs a file system that tells case apart, since JrnPrn and JRNPRN must exist side by side. The
// ENDMENU directory checks that a matching name of the wrong kind does not stop the search from
// going on to PATH.
TEST_F(HandOverFolder, FindsProgramsIgnoringCaseInTheProgramDirectoryThenOnThePath) {
  Write(programs_ + "/e$orb", "#!/bin/sh\n");
  Write(programs_ + "/RTCORB.sh", "#!/bin/sh\n");
  Write(programs_ + "/JrnPrn", "#!/bin/sh\n");
  Write(programs_ + "/JRNPRN", "#!/bin/sh\n");
  Write(programs_ + "/NOTES", "just text\n", false);
  fs::create_directories(programs_ + "/ENDMENU");  // a directory is not a program
  Write(onPath_ + "/endmenu", "#!/bin/sh\n");
  Write(onPath_ + "/E$ORB", "#!/bin/sh\n");
  struct Case { const char* name; std::string found; };
  const Case cases[] = {
      {"E$ORB", programs_ + "/e$orb"},      // program directory before PATH
      {"e$orb", programs_ + "/e$orb"},
      {"RTCORB", programs_ + "/RTCORB.sh"}, // with the script suffix
      {"JRNPRN", programs_ + "/JRNPRN"},    // an exact match wins over another case
      {"ENDMENU", onPath_ + "/endmenu"},    // found on PATH
      {"NOTES", ""},                        // not executable
      {"JRNUPD", ""},
      {"", ""},
      {"../programs/e$orb", ""},            // names only, no paths
      {"RTCORB.SH.sh", ""},
  };
  // The last case finds nothing because case folding does not strip suffixes: "RTCORB.SH.sh" is
  // compared whole with RTCORB.sh, and then again with ".sh" added.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindProgram(c.name, programs_, onPath_), c.found);
  }
}

TEST_F(HandOverFolder, PathListIsSearchedInOrder) {
  std::string second = root_ + "/second";
  fs::create_directories(second);
  Write(second + "/RTCORB", "#!/bin/sh\n");
  // The first entry cannot be opened and the second holds no match, so reaching the third shows
  // that neither ends the search.
  EXPECT_EQ(FindProgram("rtcorb", programs_, "/nonexistent:" + onPath_ + ":" + second), second + "/RTCORB");
  EXPECT_EQ(FindProgram("rtcorb", programs_, ""), "");
}

TEST(HandOver, ProgramDirectoryIsTheSettingOrTheExecutablesOwn) {
  HostSettings set = ParseHostSettings("programs = /opt/suite/bin\n");
  EXPECT_EQ(ProgramDirectory(set), "/opt/suite/bin");
  char self[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(length, 0);
  // The expected value comes from the path library, independently of the slash handling in
  // ProgramDirectory.
  EXPECT_EQ(ProgramDirectory(HostSettings{}), fs::path(std::string(self, length)).parent_path().string());
}

TEST_F(HandOverFolder, MissingProgramIsAClearMessageAndStatus127) {
  testing::internal::CaptureStderr();
  // Can run in the test process itself: with no file found, StartProgram returns before it reaches
  // exec.
  int status = StartProgram("tkdesk", "E$ORB", "", programs_, onPath_);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 127);
  EXPECT_EQ(said, "tkdesk: cannot start E$ORB: no such program in " + programs_ + " or on PATH\n");
}

// The two trailing blanks in the command line are the point: splitting or trimming anywhere on the
// way would change the count or the bracketed text. An empty command line must give no argument at
// all, hence "0" rather than "1" with empty brackets.
TEST_F(HandOverFolder, CommandLineTextArrivesIntactAsTheOnlyArgument) {
  struct Case { const char* name; bool shebang; std::string commandLine; std::string recorded; };
  const Case cases[] = {
      {"RTCORB", true, "RTCLOCK TKDESK  ", "1\n[RTCLOCK TKDESK  ]\n"},
      {"E$ORB", true, "", "0\n"},
      {"JRNPRN", false, "RTCLOCK TKDESK  ", "1\n[RTCLOCK TKDESK  ]\n"},  // script without "#!"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = programs_ + "/" + c.name;
    Write(file, ArgumentRecorder(c.shebang));
    // Clears the record of the previous case, so that a script which fails to run cannot pass on
    // old output.
    fs::remove(programs_ + "/arguments.txt");
    EXPECT_EQ(StartInChild(c.name, c.commandLine), 7) << "the program did not run";
    EXPECT_EQ(Read(programs_ + "/arguments.txt"), c.recorded);
    fs::remove(file);
  }
}

TEST_F(HandOverFolder, OpenFilesAreNotHandedToTheNextProgram) {
  Write(programs_ + "/rtcorb", ArgumentRecorder());
  // Opened without O_CLOEXEC on purpose of the check: the descriptor would survive exec unless
  // StartProgram marks it.
  int lockFile = open((root_ + "/station.lck").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(lockFile, 3);
  EXPECT_EQ(StartInChild("RTCORB", "RTCLOCK TKDESK  ", lockFile), 7);
  // An inherited descriptor would add a third line, "inherited", to this record.
  EXPECT_EQ(Read(programs_ + "/arguments.txt"), "1\n[RTCLOCK TKDESK  ]\n");
  close(lockFile);
}

TEST_F(HandOverFolder, ProgramWhoseInterpreterIsMissingIsReportedNotRun) {
  Write(programs_ + "/JRNUPD", "#!/no/such/interpreter\n");
  testing::internal::CaptureStderr();
  // The kernel refuses the exec because the interpreter does not exist, so control comes back to
  // the test process.
  int status = StartProgram("jrnprn", "JRNUPD", "", programs_, onPath_);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 127);
  // Only the start is compared, leaving the system's error text after the colon free. The path in
  // brackets shows that the file itself was found.
  EXPECT_EQ(said.rfind("jrnprn: cannot start JRNUPD (" + programs_ + "/JRNUPD): ", 0), 0u) << said;
}

// A console that notes when the screen is drawn and when the terminal is given back.
class RecordingConsole : public Console {
 public:
  std::string ReadKey() override { return "27"; }
  void Beep() override {}
  void Refresh() override { calls += "refresh "; }
  void Restore() override {
    calls += "restore ";
    ++restores;
  }
  // Rows and columns count from 1, and the attribute bytes are left alone. Row 10, column 28
  // starts at cell 9 * 80 + 27 = 747, which is byte 1494.
  void Put(int row, int column, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i)
      video_[(static_cast<size_t>(row - 1) * kScreenColumns + static_cast<size_t>(column - 1) + i) * 2] =
          static_cast<uint8_t>(text[i]);
  }
  std::string calls;
  int restores = 0;
};

// The steps share one console, so screen text and the restore count carry over from one step to
// the next.
TEST_F(HandOverFolder, FinishingRestoresTheTerminalThenEndsOrHandsOver) {
  RecordingConsole console;
  testing::internal::CaptureStderr();
  int status = FinishProgram("tkdesk", ProgramEnd{3, "File Ob1.Mas Not Found", "", ""}, &console, HostSettings{});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "File Ob1.Mas Not Found\n");
  EXPECT_EQ(status, 3);
  EXPECT_EQ(console.restores, 1);
  // The last screen is drawn before the terminal is given back.
  EXPECT_EQ(console.calls, "refresh restore ");

  // An end whose message is on the screen leaves the screen's rows in their columns.
  console.Put(10, 28, " Invalid System Date 12/31/85");
  console.Put(18, 1, " Reenter The Date ");
  testing::internal::CaptureStderr();
  FinishProgram("tkdesk", ProgramEnd{2, "Invalid System Date", "", "", kFirstScreenRow, kLastScreenRow}, &console,
                HostSettings{});
  // Column 28 leaves 27 blanks before the text. Of the eight line ends, the first closes row 10
  // and the other seven are the blank rows 11 to 17; the blank after "Date" is trimmed.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string(27, ' ') + " Invalid System Date 12/31/85\n\n\n\n\n\n\n\n Reenter The Date\n");
  // Byte 9C is the pound sign in code page 437, which becomes the two bytes C2 A3 in UTF-8.
  console.Put(22, 31, "Please Stand \x9C");
  EXPECT_EQ(ScreenLines(console.Video(), 22, 22), std::string(30, ' ') + "Please Stand \xC2\xA3\n");
  EXPECT_EQ(ScreenLines(console.Video(), 11, 17), "");

  HostSettings settings = ParseHostSettings("programs = " + programs_ + "\n");
  testing::internal::CaptureStderr();
  status = FinishProgram("tkdesk", ProgramEnd{0, "", "NOSUCHPROGRAM", ""}, &console, settings);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 127);
  EXPECT_EQ(said.rfind("tkdesk: cannot start NOSUCHPROGRAM: no such program in " + programs_, 0), 0u) << said;
  // Three calls have been given this console so far, and the failed hand-over restored the
  // terminal just like the plain ends.
  EXPECT_EQ(console.restores, 3);

  Write(programs_ + "/rtcorb", ArgumentRecorder());
  pid_t child = fork();
  // Runs in a child because success replaces the process. The null console covers an end without
  // any screen, where drawing and restoring are skipped.
  if (child == 0) _exit(FinishProgram("tkdesk", ProgramEnd{0, "", "RTCORB", "RTCLOCK TKDESK  "}, nullptr, settings));
  int wait = 0;
  waitpid(child, &wait, 0);
  // Status 7 comes from the script, not from the 0 in the ProgramEnd.
  EXPECT_EQ(WEXITSTATUS(wait), 7);
  EXPECT_EQ(Read(programs_ + "/arguments.txt"), "1\n[RTCLOCK TKDESK  ]\n");
}

}  // namespace
}  // namespace tk
