// Byte fields of the fixed record layouts (ticket and customer master): int16 low byte
// first, blank-padded texts left- or right-justified, dec4 amounts, and the rewrite of a
// record under its logical lock.
#pragma once
#include <functional>
#include <string>

#include "values/money.h"

namespace tk {

struct RecordLayer;

enum class Justify { kLeft, kRight };

// A text fitted to a field width. Left: the text as it is, cut to the width or padded with
// blanks. Right: trimmed, cut to the width (its first characters kept), blanks in front.
std::string FitText(const std::string& text, int width, Justify how);
// Puts the fitted text at offset (bytes grow with zero bytes when too short).
void PutText(std::string& bytes, int offset, int width, const std::string& text, Justify how);
// The text of a field as stored; zero bytes (a record never written) read as blanks.
std::string GetText(const std::string& bytes, int offset, int width);

// Puts an integer as int16, low byte first; values outside -32768..32767 are held at the limit.
void PutInt16(std::string& bytes, int offset, int value);
// The int16 at offset; missing bytes read as zero.
int GetInt16(const std::string& bytes, int offset);

// Puts an amount as dec4; false (bytes unchanged) when it does not fit a dec4.
bool PutDec4(std::string& bytes, int offset, const Decimal& value);
// The dec4 at offset; missing bytes read as zero.
Decimal GetDec4(const std::string& bytes, int offset);

// Whether the number at the start of a text (blanks skipped) is above 0: "0004441" yes,
// "SMITH" and "0" no.
bool IsPositiveNumber(const std::string& text);

// Record update protocol: logs (file, lockRecord), locks it (waiting up to 5 seconds while
// another station holds it; nothing is written without it), reads the record as it is on
// file, lets fill overwrite the fields it owns (what it leaves alone is kept), writes it
// (through the intent log inside a transaction), saves it to stable storage
// (SaveRecordWrites) and clears the lock name. A record the file does not hold yet (an
// append) starts as zero bytes. False when the lock cannot be had, the read fails (nothing
// is written then), fill refuses, or the write or its sync fails.
bool RewriteRecord(RecordLayer& ctx, int fileNumber, int recordNumber, int lockRecord,
                   const std::function<bool(std::string& bytes)>& fill);

}  // namespace tk
