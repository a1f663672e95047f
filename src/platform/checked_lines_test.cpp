// Tests of checked-line files: lines read back as appended, one append per key, damaged and
// cut-short lines named and left out, a cut-short tail never joined by the next append, and
// appends from many processes at once all whole.
#include "platform/checked_lines.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/durable_files.h"

namespace tk {
namespace {

std::vector<std::string> operations;
void Record(const char* operation, const std::string& path) {
  operations.push_back(std::string(operation) + " " + std::filesystem::path(path).filename().string());
}

class CheckedLinesFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tk-lines-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    path = dir + "/OUT.TXT";
  }
  void TearDown() override {
    SetFileOperationHook(nullptr);
    std::filesystem::remove_all(dir);
  }
  std::string Bytes() const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void AppendRaw(const std::string& bytes) const { std::ofstream(path, std::ios::binary | std::ios::app) << bytes; }
  AppendOutcome Append(const std::string& text) {
    std::string error;
    const std::string key = text.substr(0, text.find(' '));
    return AppendCheckedLine(path, text, [&key](std::string_view line) { return line.substr(0, line.find(' ')) == key; },
                             error);
  }
  CheckedLines Read() {
    CheckedLines lines;
    std::string error;
    EXPECT_TRUE(ReadCheckedLines(path, lines, error)) << error;
    return lines;
  }
  std::string dir, path;
};

TEST_F(CheckedLinesFile, LinesComeBackInOrderEachKeyOnce) {
  EXPECT_TRUE(Read().lines.empty());  // no file yet: no lines
  EXPECT_EQ(Append("a first\twith a tab"), AppendOutcome::kAppended);
  EXPECT_EQ(Append("b second"), AppendOutcome::kAppended);
  EXPECT_EQ(Append("a again"), AppendOutcome::kAlreadyThere);
  const CheckedLines lines = Read();
  EXPECT_EQ(lines.lines, (std::vector<std::string>{"a first\twith a tab", "b second"}));
  EXPECT_TRUE(lines.damaged.empty());
  EXPECT_EQ(Bytes(), "a first\twith a tab\t" + LineCheck("a first\twith a tab") + "\nb second\t" + LineCheck("b second") + "\n");
  std::string error;
  EXPECT_EQ(AppendCheckedLine(path, "two\nlines", nullptr, error), AppendOutcome::kFailed);
}

TEST_F(CheckedLinesFile, AnAppendIsSyncedAndANewFileItsFolderToo) {
  SetFileOperationHook(Record);
  operations.clear();
  ASSERT_EQ(Append("a one"), AppendOutcome::kAppended);
  ASSERT_EQ(Append("b two"), AppendOutcome::kAppended);
  const std::string leaf = std::filesystem::path(dir).filename().string();
  EXPECT_EQ(operations, (std::vector<std::string>{"write OUT.TXT", "sync OUT.TXT", "sync " + leaf, "write OUT.TXT",
                                                  "sync OUT.TXT"}));
}

TEST_F(CheckedLinesFile, DamagedLinesAreNamedAndACutTailStaysApart) {
  ASSERT_EQ(Append("a one"), AppendOutcome::kAppended);
  AppendRaw("b changed on the way\t" + LineCheck("b two") + "\n");
  AppendRaw("c cut sh");  // an append that stopped half way
  {
    const CheckedLines lines = Read();
    EXPECT_EQ(lines.lines, (std::vector<std::string>{"a one"}));
    EXPECT_EQ(lines.damaged, (std::vector<std::string>{"line 2: fails its check, left out",
                                                       "line 3: cut short (no line end), left out"}));
  }
  // The next append ends the cut tail first: it is a damaged line of its own, the new one whole.
  ASSERT_EQ(Append("d four"), AppendOutcome::kAppended);
  const CheckedLines lines = Read();
  EXPECT_EQ(lines.lines, (std::vector<std::string>{"a one", "d four"}));
  EXPECT_EQ(lines.damaged, (std::vector<std::string>{"line 2: fails its check, left out",
                                                     "line 3: fails its check, left out"}));
}

// A line of the same key that fails its check (an append cut short by a crash) holds
// nothing: the append made again goes in.
TEST_F(CheckedLinesFile, ADamagedLineOfTheSameKeyDoesNotStopTheAppend) {
  AppendRaw("a torn\t" + LineCheck("a whole") + "\n");
  AppendRaw("a cut sh");
  EXPECT_EQ(Append("a whole"), AppendOutcome::kAppended);
  EXPECT_EQ(Append("a again"), AppendOutcome::kAlreadyThere);
  EXPECT_EQ(Read().lines, std::vector<std::string>{"a whole"});
}

// A file longer than the blocks it is read in: every line is found again, also one that
// spans two blocks.
TEST_F(CheckedLinesFile, EveryLineOfALongFileIsRecognised) {
  constexpr int kLines = 3000;
  std::string bytes;
  for (int i = 0; i < kLines; ++i) {
    const std::string text = "k" + std::to_string(i) + " " + std::string(40 + i % 23, 'x');
    bytes += text + "\t" + LineCheck(text) + "\n";
  }
  ASSERT_GT(bytes.size(), 3u * 65536);
  AppendRaw(bytes);
  for (int i = 0; i < kLines; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(Append("k" + std::to_string(i) + " again"), AppendOutcome::kAlreadyThere);
  }
  EXPECT_EQ(Append("k" + std::to_string(kLines) + " new"), AppendOutcome::kAppended);
  EXPECT_EQ(Read().lines.size(), static_cast<size_t>(kLines + 1));
}

TEST_F(CheckedLinesFile, AppendsOfManyProcessesAtOnceAreAllWholeAndNoKeyTwice) {
  constexpr int kProcesses = 8, kEach = 25;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Every process appends the same keys: each must land once.
      bool ok = true;
      for (int i = 0; i < kEach; ++i) {
        std::string error;
        const std::string key = "k" + std::to_string(i);
        const AppendOutcome outcome = AppendCheckedLine(
            path, key + " from " + std::to_string(p),
            [&key](std::string_view line) { return line.substr(0, line.find(' ')) == key; }, error);
        ok = ok && outcome != AppendOutcome::kFailed;
      }
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const CheckedLines lines = Read();
  EXPECT_TRUE(lines.damaged.empty());
  std::set<std::string> keys;
  for (const std::string& line : lines.lines) keys.insert(line.substr(0, line.find(' ')));
  EXPECT_EQ(lines.lines.size(), static_cast<size_t>(kEach));
  EXPECT_EQ(keys.size(), static_cast<size_t>(kEach));
}

}  // namespace
}  // namespace tk
