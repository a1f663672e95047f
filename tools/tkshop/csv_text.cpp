// CSV fields and records, UTF-8 to CP437, and refusals cut to a readable amount.
#include "csv_text.h"

#include "platform/cp437.h"
#include "text/text_justify.h"

namespace tk {

namespace {

// Longest part of a value a refusal quotes, and most refusals listed before the count.
constexpr size_t kQuotedLength = 40;
constexpr size_t kMostRefusalsShown = 20;

// A field without the blanks and tabs around it (the import takes a tab as a blank).
std::string TrimField(const std::string& field) {
  // Line ends are not trimmed, so one inside a quoted field still reaches the code that takes the
  // row.
  const size_t first = field.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return field.substr(first, field.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string CsvField(const std::string& text) {
  bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
               (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return text;
  std::string out = "\"";
  for (char c : text) {
    // A quote is doubled, which CsvReader turns back into one: 5" hem is written as "5"" hem".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string AmountText(const Decimal& value) {
  std::string text = value.ToText();
  size_t point = text.find('.');
  if (point == std::string::npos) return text + ".00";
  // One digit after the point gains a zero: in "12.5" the point is at 2 of 4 characters, so the
  // difference is 2. Longer fractions are not rounded.
  if (text.size() - point == 2) text += '0';
  return text;
}

// The reader keeps a reference, not a copy, so the text must outlive it.
CsvReader::CsvReader(const std::string& text) : text_(text) {
  if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;  // a spreadsheet's byte order mark
}

bool CsvReader::Next(std::vector<std::string>& fields, bool& readable, std::string& reason) {
  fields.clear();
  readable = true;
  reason.clear();
  const size_t n = text_.size();
  if (pos_ >= n) return false;
  // Taken before the fields are read, since line ends inside quotes move line_ on.
  recordLine_ = line_;
  // A line end: LF, CRLF, or a CR that ends the text.
  auto lineEndAt = [&](size_t p) {
    return p >= n || text_[p] == '\n' || (text_[p] == '\r' && (p + 1 >= n || text_[p + 1] == '\n'));
  };
  // Moves past the next LF, over the CR of a CRLF or the rest of a refused line, so that the next
  // call starts on a new line.
  auto endRecord = [&] {
    while (pos_ < n && text_[pos_] != '\n') ++pos_;
    if (pos_ < n) {
      ++pos_;
      ++line_;
    }
  };
  for (;;) {
    std::string field;
    // Only p skips the blanks: an unquoted field is read again from pos_ and keeps them.
    size_t p = pos_;
    while (p < n && text_[p] == ' ') ++p;
    if (p < n && text_[p] == '"') {
      bool closed = false;
      for (++p; p < n; ++p) {
        if (text_[p] == '"') {
          if (p + 1 < n && text_[p + 1] == '"') {
            field += '"';
            ++p;
            continue;
          }
          ++p;
          closed = true;
          break;
        }
        // Line ends inside quotes are counted here because endRecord sees only the one that ends
        // the record.
        if (text_[p] == '\n') ++line_;
        field += text_[p];
      }
      if (!closed) {
        readable = false;
        reason = "a quote that is not closed";
        // Nothing after an open quote can be split into records, so the rest is given up; this
        // call still returns true to deliver the reason, and the next returns false.
        pos_ = n;
        return true;
      }
      while (p < n && text_[p] == ' ') ++p;
      pos_ = p;
      if (p < n && text_[p] != ',' && !lineEndAt(p)) {
        readable = false;
        reason = "text after a closing quote";
        endRecord();
        return true;
      }
    } else {
      for (p = pos_; p < n && text_[p] != ',' && !lineEndAt(p); ++p) field += text_[p];
      pos_ = p;
    }
    fields.push_back(field);
    if (pos_ < n && text_[pos_] == ',') {
      // The loop runs again even when the comma was the last character, so "a," gives two fields,
      // the second empty.
      ++pos_;
      continue;
    }
    endRecord();
    return true;
  }
}

bool ToCp437(const std::string& utf8, std::string& out, std::string& reason) {
  // On a refusal out holds the characters converted before the bad one, so it is of use only when
  // the result is true.
  out.clear();
  for (size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    size_t length = 1;
    if (!DecodeUtf8(utf8, i, c, length)) {
      reason = "text that is not UTF-8";
      return false;
    }
    int code = c == '\t' ? ' ' : UnicodeToCp437(c);
    if (code < 0 || code == 0) {
      reason = "the character " + Quoted(utf8.substr(i, length)) + ", which the counter cannot show";
      return false;
    }
    out += static_cast<char>(code);
    i += length;
  }
  return true;
}

std::string FromCp437(const std::string& cp437) {
  std::string out;
  out.reserve(cp437.size());
  // The code is taken as unsigned so that those from 128 up do not turn negative.
  for (unsigned char code : cp437) AppendUtf8(out, Cp437ToUnicode(code));
  return out;
}

std::string Quoted(const std::string& utf8) {
  if (utf8.size() <= kQuotedLength) return "\"" + utf8 + "\"";
  // The text is longer than the cut, so the byte there exists. If it continues a character, the
  // cut moves back to that character's first byte and leaves it out whole.
  size_t cut = kQuotedLength;
  while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
  return "\"" + utf8.substr(0, cut) + "...\"";
}

void Refusals::Add(const std::string& reason) {
  // The count of the others starts only once the list is full, which is why Empty can look at
  // shown alone.
  if (shown.size() < kMostRefusalsShown) shown.push_back(reason);
  else ++leftOut;
}

std::vector<std::string> Refusals::Lines() const {
  std::vector<std::string> lines = shown;
  if (leftOut > 0) lines.push_back("... and " + std::to_string(leftOut) + " more refusals");
  return lines;
}

int ReadCsvRows(const std::string& csv, const std::vector<std::string>& columns, Refusals& refusals,
                const std::function<void(int line, const std::vector<std::string>& fields)>& row) {
  std::string header;
  for (const std::string& column : columns) header += (header.empty() ? "" : ",") + column;
  CsvReader reader(csv);
  bool atHeader = true;
  int rows = 0;
  std::vector<std::string> fields;
  bool readable = true;
  std::string reason;
  while (reader.Next(fields, readable, reason)) {
    const std::string line = "line " + std::to_string(reader.Line()) + ": ";
    if (!readable) {
      refusals.Add(line + reason);
      // Without a readable header the columns are unknown, so reading stops; a later bad record
      // costs only itself.
      if (atHeader) return rows;
      continue;
    }
    // Trimmed before the tests below, so a padded column name still matches and a row of blanks
    // counts as empty.
    for (std::string& f : fields) f = TrimField(f);
    if (atHeader) {
      atHeader = false;
      // Extra columns after the known ones are accepted; too few make matches false before fields
      // is indexed.
      bool matches = fields.size() >= columns.size();
      for (size_t i = 0; i < columns.size() && matches; ++i) matches = UpperCase(fields[i]) == UpperCase(columns[i]);
      if (!matches) {
        refusals.Add(line + "the first line must be the header " + header);
        return rows;
      }
      continue;
    }
    bool empty = true;
    for (const std::string& f : fields) empty = empty && f.empty();
    if (empty) continue;
    ++rows;
    // The number of fields is not checked against the columns, so row must do that before it
    // indexes them.
    row(reader.Line(), fields);
  }
  // Reached only when the text held no record at all; a lone empty line is refused above as a
  // wrong header.
  if (atHeader) refusals.Add("the file is empty; the first line must be " + header);
  return rows;
}

}  // namespace tk
