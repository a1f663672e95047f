// Record-value codec: values quoted and comma separated inside a fixed-length record.
#include "data/record_values.h"

#include "data/record_layer.h"
#include "station/data_files.h"

namespace tk {

// Turns a list of values into one fixed-length record of quoted, comma-separated text and back
// again. Numbers travel as text: the number setters convert on the way in, and Number and Integer
// parse on the way out, so the codec itself handles only strings. A write runs from
// WriteRecordValues through EncodeRecordValues to the open file. A read runs from ReadRecordValues
// through DecodeRecordValues, which picks ReadQuoted or ReadBare by the first character of each
// value and moves one shared position along the bytes.
std::string RecordValues::Text(int n) const {
  if (n < 1 || static_cast<size_t>(n) > texts.size()) return "";
  return texts[static_cast<size_t>(n) - 1];
}

Decimal RecordValues::Number(int n) const {
  std::optional<Decimal> value = Decimal::Parse(Text(n));
  return value ? *value : Decimal();
}

int64_t RecordValues::Integer(int n) const { return Number(n).ToInteger(); }

void RecordValues::SetText(int n, const std::string& text) {
  if (n < 1) return;
  // The list only grows here, so setting a low number keeps the values after it.
  if (texts.size() < static_cast<size_t>(n)) texts.resize(static_cast<size_t>(n));
  texts[static_cast<size_t>(n) - 1] = text;
}

void RecordValues::SetNumber(int n, const Decimal& value) { SetText(n, value.ToText()); }

void RecordValues::SetInteger(int n, int64_t value) { SetText(n, std::to_string(value)); }

void RecordValues::AddText(const std::string& text) { texts.push_back(text); }

void RecordValues::AddNumber(const Decimal& value) { texts.push_back(value.ToText()); }

void RecordValues::AddInteger(int64_t value) { texts.push_back(std::to_string(value)); }

bool EncodeRecordValues(const RecordValues& values, int recordLength, std::string& bytes, std::string& error) {
  std::string record;
  for (size_t i = 0; i < values.texts.size(); ++i) {
    if (i > 0) record += ',';
    record += '"';
    for (char c : values.texts[i]) {
      if (c == '"') record += '"';
      record += c;
    }
    record += '"';
  }
  // The length is tested before the fill, because resize would silently cut a longer record.
  // Testing for a length below 1 first keeps a negative one from turning into a huge unsigned
  // size.
  if (recordLength < 1 || record.size() > static_cast<size_t>(recordLength)) {
    error = "Record values take " + std::to_string(record.size()) + " bytes, more than the record length " +
            std::to_string(recordLength);
    return false;
  }
  record.resize(static_cast<size_t>(recordLength), ' ');
  bytes = record;
  return true;
}

namespace {

// Reads the quoted value that starts after the opening quote at p; p ends after the
// closing quote. A record that ends inside the quotes gives what is there, zero fill dropped.
std::string ReadQuoted(const std::string& bytes, size_t& p) {
  std::string text;
  while (p < bytes.size()) {
    char c = bytes[p++];
    if (c != '"') {
      text += c;
    } else if (p < bytes.size() && bytes[p] == '"') {
      text += '"';
      ++p;
    } else {
      // A closed value returns as it stands, so zero bytes inside its quotes survive; only a value
      // cut off by the end of the record loses them.
      return text;
    }
  }
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

// Reads an unquoted value up to the next comma or zero byte, trailing blanks dropped.
std::string ReadBare(const std::string& bytes, size_t& p) {
  // The caller has already skipped leading blanks, and it tests the separator on which p stops.
  size_t start = p;
  while (p < bytes.size() && bytes[p] != ',' && bytes[p] != '\0') ++p;
  size_t end = p;
  while (end > start && bytes[end - 1] == ' ') --end;
  return bytes.substr(start, end - start);
}

}  // namespace

RecordValues DecodeRecordValues(const std::string& bytes) {
  RecordValues values;
  size_t p = 0;
  auto skipBlanks = [&] {
    while (p < bytes.size() && bytes[p] == ' ') ++p;
  };
  skipBlanks();
  // Without this test a blank record would reach ReadBare and give one empty value instead of
  // none.
  if (p >= bytes.size() || bytes[p] == '\0') return values;
  while (true) {
    skipBlanks();
    if (p < bytes.size() && bytes[p] == '"') {
      ++p;
      values.texts.push_back(ReadQuoted(bytes, p));
      // Anything between the closing quote and the next separator is not part of a value.
      while (p < bytes.size() && bytes[p] != ',' && bytes[p] != '\0') ++p;
    } else {
      values.texts.push_back(ReadBare(bytes, p));
    }
    if (p >= bytes.size() || bytes[p] != ',') break;
    // A comma announces another value even at the end of the bytes.
    ++p;
  }
  return values;
}

RecordValues ReadRecordValues(RecordLayer& ctx, int fileNumber, int recordNumber) {
  return DecodeRecordValues(ReadRecord(ctx, fileNumber, recordNumber));
}

bool WriteRecordValues(RecordLayer& ctx, int fileNumber, int recordNumber, const RecordValues& values,
                       std::string& error) {
  OpenDataFile* file = DataFile(ctx, fileNumber);
  if (!file) {
    error = "File " + std::to_string(fileNumber) + " is not open";
    return false;
  }
  std::string bytes;
  // The record length comes from the open file, and a record that does not fit returns before
  // WriteRecord is reached.
  if (!EncodeRecordValues(values, file->file.RecordLength(), bytes, error)) return false;
  if (!WriteRecord(ctx, fileNumber, recordNumber, bytes)) {
    error = "Cannot write record " + std::to_string(recordNumber) + " of " + file->dosPath;
    return false;
  }
  return true;
}

}  // namespace tk
