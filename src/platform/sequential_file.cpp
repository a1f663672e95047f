// Sequential text files: comma or line separated values, quoted values, numeric prefixes.
#include "platform/sequential_file.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/file_replace.h"
#include "platform/program_end.h"

namespace tk {

// Binary mode hands line ends and an end-of-file mark to the parser unchanged. An empty file still
// opens: it gives an empty text, and the reader is at its end at once.
bool SequentialReader::Open(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return false;
  std::stringstream all;
  all << in.rdbuf();
  // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path becomes
  // the name.
  OpenText(all.str(), hostPath.substr(hostPath.find_last_of('/') + 1));
  return true;
}

void SequentialReader::OpenText(std::string text, std::string name) {
  text_ = std::move(text);
  // A DOS end-of-file mark ends the text.
  size_t eof = text_.find('\x1a');
  if (eof != std::string::npos) text_.erase(eof);
  pos_ = 0;
  name_ = std::move(name);
}

bool SequentialReader::AtEnd() const {
  // The scan moves a copy of the position, so asking for the end consumes nothing and BytesLeft
  // stays the same.
  size_t p = pos_;
  while (p < text_.size() && (text_[p] == ' ' || text_[p] == '\r' || text_[p] == '\n' || text_[p] == '\t')) ++p;
  return p >= text_.size();
}

std::string SequentialReader::ReadText() {
  // Past this check a non-blank byte is known to remain, so the skip loop below needs no bounds
  // test. The throw leaves pos_ alone, so a repeated read throws again.
  if (AtEnd()) throw ProgramEnd{2, "Input past end of file " + name_, "", ""};
  while (text_[pos_] == ' ' || text_[pos_] == '\r' || text_[pos_] == '\n' || text_[pos_] == '\t') ++pos_;
  std::string value;
  if (text_[pos_] == '"') {
    size_t close = text_.find('"', pos_ + 1);
    // A quote never closed takes the rest of the text.
    if (close == std::string::npos) close = text_.size();
    value = text_.substr(pos_ + 1, close - pos_ - 1);
    // An unclosed quote has close at the text's size; without the clamp pos_ would pass the end
    // and BytesLeft would wrap.
    pos_ = std::min(close + 1, text_.size());
    // Anything up to the separator after a quoted value is dropped.
    while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\n' && text_[pos_] != '\r') ++pos_;
  } else {
    size_t end = pos_;
    while (end < text_.size() && text_[end] != ',' && text_[end] != '\n' && text_[end] != '\r') ++end;
    value = text_.substr(pos_, end - pos_);
    pos_ = end;
  }
  // One separator is taken, with CR LF counting as one. In "a,,b" the second comma therefore stays
  // and the next read gives an empty value.
  if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
  else if (pos_ < text_.size() && text_[pos_] == '\r') { ++pos_; if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_; }
  else if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  return value;
}

int SequentialReader::ReadInteger() { return static_cast<int>(IntegerValueOf(ReadText())); }

std::string NumericPrefix(const std::string& text) {
  size_t p = 0;
  while (p < text.size() && text[p] == ' ') ++p;
  std::string number;
  if (p < text.size() && (text[p] == '-' || text[p] == '+')) number += text[p++];
  bool digits = false, point = false;
  while (p < text.size()) {
    char c = text[p];
    // The cast is needed because isdigit is undefined for negative char values, which bytes above
    // 127 can be.
    if (std::isdigit(static_cast<unsigned char>(c))) digits = true;
    else if (c == '.' && !point) point = true;
    else break;
    number += c;
    ++p;
  }
  // A sign or point alone, as in "-" or ".", is no number.
  return digits ? number : "";
}

long IntegerValueOf(const std::string& text) {
  std::string number = NumericPrefix(text);
  if (number.empty()) return 0;
  bool negative = number[0] == '-';
  long whole = 0;
  size_t p = (number[0] == '-' || number[0] == '+') ? 1 : 0;
  for (; p < number.size() && number[p] != '.'; ++p) {
    if (whole > 100000000000L) break;
    whole = whole * 10 + (number[p] - '0');
  }
  // The first decimal alone decides, on the magnitude: "2.49" gives 2, and "-1.5" becomes 2 before
  // the sign makes it -2.
  if (p < number.size() && number[p] == '.' && p + 1 < number.size() && number[p + 1] >= '5') ++whole;
  return negative ? -whole : whole;
}

void SequentialWriter::Value(const std::string& text) {
  // The comma goes before a value, so a line does not end in one.
  if (lineStarted_) text_ += ',';
  // Empty values are quoted: the reader skips blank lines and leading blanks and tabs.
  bool quote = text.empty() || text.find_first_of(",\"\r\n") != std::string::npos || text[0] == ' ' ||
               text[0] == '\t';
  if (quote) {
    std::string clean;
    // The reader has no escape for a quote inside a quoted value, so one would end the value
    // early. Replacement is byte for byte.
    for (char c : text) clean += (c == '"' || c == '\r' || c == '\n') ? '\'' : c;
    text_ += '"' + clean + '"';
  } else {
    text_ += text;
  }
  lineStarted_ = true;
}

void SequentialWriter::Number(long value) { Value(std::to_string(value)); }

void SequentialWriter::EndLine() {
  text_ += "\r\n";
  lineStarted_ = false;
}

bool SequentialWriter::Save(const std::string& hostPath, std::string& error) const {
  return ReplaceFile(hostPath, text_, error);
}

}  // namespace tk

namespace tk {

bool ReadFixedRecord(const std::string& hostPath, int recordLength, int recordNumber, std::string& bytes) {
  // Filling first means a failed call also leaves a full record of zeros.
  bytes.assign(static_cast<size_t>(std::max(recordLength, 0)), '\0');
  std::ifstream in(hostPath, std::ios::binary);
  if (!in || recordNumber < 1) return false;
  // Records count from 1: with length 4, record 2 starts at byte 4.
  in.seekg(static_cast<std::streamoff>(recordNumber - 1) * recordLength);
  in.read(bytes.data(), recordLength);
  return true;
}

}  // namespace tk
