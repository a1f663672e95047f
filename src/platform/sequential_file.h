// Sequential text files with the usual conventions: values separated by commas or line
// ends, a value may be quoted, leading blanks are skipped; a number that does not read
// as one is 0.
#pragma once
#include <string>
#include <vector>

namespace tk {

class SequentialReader {
 public:
  // Reads the whole file; false when it cannot be opened.
  bool Open(const std::string& hostPath);
  // Reads from a text held in memory.
  void OpenText(std::string text, std::string name = "text");
  // Next value; reading past the end ends the program ("Input past end of file" + name).
  std::string ReadText();
  // Next value as an integer (its numeric prefix, rounded; 0 when there is none).
  int ReadInteger();
  bool AtEnd() const;
  // Bytes not read yet: an upper bound on the values left, as every value takes one at least.
  size_t BytesLeft() const { return text_.size() - pos_; }
  const std::string& Name() const { return name_; }

 private:
  std::string text_;
  size_t pos_ = 0;
  std::string name_;
};

// Numeric value of the leading number of a text, as text ("" when there is none):
// blanks skipped, optional sign, digits with at most one point.
std::string NumericPrefix(const std::string& text);
// Integer value of a text's numeric prefix, rounded half away from zero; 0 when none.
long IntegerValueOf(const std::string& text);

// Writes values in the form the reader takes back: quoted when they hold separators.
class SequentialWriter {
 public:
  void Value(const std::string& text);
  void Number(long value);
  void EndLine();
  const std::string& Text() const { return text_; }
  // Replaces a host file by the text (written aside, synced, renamed over it); false with
  // a reason in error, the old file left as it was.
  bool Save(const std::string& hostPath, std::string& error) const;

 private:
  std::string text_;
  bool lineStarted_ = false;
};

}  // namespace tk

namespace tk {

// Reads record n of a fixed-record file without opening it for writing; false when the
// file cannot be read. A short record is zero-filled.
bool ReadFixedRecord(const std::string& hostPath, int recordLength, int recordNumber, std::string& bytes);

}  // namespace tk
