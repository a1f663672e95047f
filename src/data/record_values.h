// Record-value files: fixed-length records holding a sequence of values (texts and numbers)
// written and read back in order: department, category, tax, credit and charges files.
//
// Layout of a record: every value as text in double quotes, values separated by commas, a
// quote inside a value written twice; the rest of the record is filled with blanks:
//   "1","SHIRTS","3"," 1501","say ""hi"", a\b"          (then blanks to the record length)
// Numbers are written in their decimal form ("12.35", "-0.5"), never with an exponent.
// Reading takes values while a comma follows the last one; blanks or zero bytes after it are
// fill. A record that is blank or starts with a zero byte (never written) has no values, so
// every value reads as "" (and as 0 for a number). Unquoted values (typed into the file by
// hand) run to the next comma, leading and trailing blanks dropped.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "values/money.h"

namespace tk {

struct RecordLayer;

// The values of one record, in record order. Accessors count from 1, as the record tables do.
struct RecordValues {
  std::vector<std::string> texts;  // texts[0] is value 1

  // Value n as text; "" for a value the record does not hold (or n below 1).
  std::string Text(int n) const;
  // Value n as a number; 0 when it is not one (blanks around the number are allowed).
  Decimal Number(int n) const;
  // Value n as a number rounded to a whole number, an exact half away from zero.
  int64_t Integer(int n) const;
  // Sets value n (n from 1), adding empty values before it as needed.
  void SetText(int n, const std::string& text);
  void SetNumber(int n, const Decimal& value);
  void SetInteger(int n, int64_t value);
  // Appends one value after the last.
  void AddText(const std::string& text);
  void AddNumber(const Decimal& value);
  void AddInteger(int64_t value);
};

// Encodes the values into a record of recordLength bytes. A record the values do not fit
// is refused: false, a message in error, and bytes left unchanged.
bool EncodeRecordValues(const RecordValues& values, int recordLength, std::string& bytes, std::string& error);
// Decodes the values of a record's bytes (see the layout above).
RecordValues DecodeRecordValues(const std::string& bytes);

// Reads record n of an open data file as values (a file not open, or a record past its end,
// gives no values), as ReadRecord: a read that fails ends the program.
RecordValues ReadRecordValues(RecordLayer& ctx, int fileNumber, int recordNumber);
// Writes values as record n of an open data file, encoded to its record length; false with
// a message in error when the file is not open, the values do not fit, or the write fails.
bool WriteRecordValues(RecordLayer& ctx, int fileNumber, int recordNumber, const RecordValues& values,
                       std::string& error);

}  // namespace tk
