// CSV texts an owner edits in a spreadsheet: fields written and read back (a quoted field
// may hold commas, doubled quotes and line ends), UTF-8 turned into the counter's CP437,
// and refusals kept to what a screen can show.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "values/money.h"

namespace tk {

// A field as CSV: quoted when it holds a separator, a quote or blanks at its ends.
std::string CsvField(const std::string& text);

// An amount as an owner writes money: at least two decimals ("12.50", "0.125").
std::string AmountText(const Decimal& value);

// Reads a CSV text record by record. Records end at a line end (CRLF or LF) outside quotes;
// a field in double quotes may hold commas, line ends and quotes written twice; blanks
// around a quoted field are dropped. A byte order mark at the start is skipped.
class CsvReader {
 public:
  explicit CsvReader(const std::string& text);
  // The fields of the next record; false at the end of the text. A record that does not
  // read (a quote not closed, text after a closing quote) gives false in readable and a
  // reason; the reader goes on after it.
  bool Next(std::vector<std::string>& fields, bool& readable, std::string& reason);
  // The line the last record started on, counted from 1.
  int Line() const { return recordLine_; }

 private:
  const std::string& text_;
  size_t pos_ = 0;
  int line_ = 1;
  int recordLine_ = 0;
};

// UTF-8 text as CP437 bytes (a tab as a blank); false with a reason when a character has
// no CP437 code or the text is not UTF-8.
bool ToCp437(const std::string& utf8, std::string& out, std::string& reason);

// CP437 bytes as UTF-8 text for an export: every code as the character the counter shows
// for it, the symbols of codes 1-31 and 127 included (code 0, shown as a blank, as a blank),
// so that ToCp437 takes the text back as it was.
std::string FromCp437(const std::string& cp437);

// A value as a refusal quotes it: in double quotes, cut to a readable length (with "..."),
// never in the middle of a UTF-8 character.
std::string Quoted(const std::string& utf8);

// The refusals of an import: the first ones a screen can show, and how many more there were.
struct Refusals {
  std::vector<std::string> shown;
  int leftOut = 0;

  void Add(const std::string& reason);
  bool Empty() const { return shown.empty(); }
  // The lines to print: the refusals shown, then the count of the others when there are any.
  std::vector<std::string> Lines() const;
};

// Reads the rows of an import's CSV. The first record must be the header: its first fields
// the column names, in any case (without it the columns are unknown: a spreadsheet may have
// used ";"). A record that does not read, a wrong header and an empty file are refused as
// "line N: ..." (after a wrong header nothing more is read). Empty rows are skipped; every
// other row goes to row with its line and its fields trimmed (of blanks and tabs). Returns how many rows went.
int ReadCsvRows(const std::string& csv, const std::vector<std::string>& columns, Refusals& refusals,
                const std::function<void(int line, const std::vector<std::string>& fields)>& row);

}  // namespace tk
