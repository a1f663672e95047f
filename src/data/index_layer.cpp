// Keyed index layer: command texts composed for the kit, its return codes turned into
// IndexStatus and IndexRecord, its messages shown, fatal codes ending the program.
#include "data/index_layer.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "data/configuration.h"
#include "data/intent_log.h"
#include "data/record_layer.h"
#include "platform/index_kit.h"
#include "platform/program_end.h"
#include "station/data_files.h"
#include "station/station.h"
#include "ui/screen.h"

namespace tk {

namespace {

// Message texts of the kit's codes 0-27; an empty text is shown as such (codes 1-3,
// 17-21), codes 12-16 are never shown.
constexpr const char* kStatusTexts[] = {
    "",                              // 0
    "", "", "",                      // 1-3
    "Wrong Key For Integer File",    // 4
    "Generic Integer",               // 5
    "Key Not Found On Delete",       // 6
    "Wrong # Primary Keys",          // 7
    "Bad Command String",            // 8
    "Key Space Full",                // 9
    "Key Too Large",                 // 10
    "Access of UnOpened File",       // 11
    "", "", "", "", "",              // 12-16
    "", "", "", "", "",              // 17-21
    "File Not Created on Open",      // 22
    "Out Of Directory Space",        // 23
    "Diskette Full",                 // 24
    "Write Error",                   // 25
    "File Not Present When Closed",  // 26
    "Read Error - End of File",      // 27
};
// Last index of kStatusTexts. The two must change together, since IndexStatusMessage looks up
// every code up to this one in the table.
constexpr int kHighestKnownStatus = 27;

constexpr const char* kOverflowMessage = " * Index Overflow - Record 32766 Exceeded * ";

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char above 127 can be.
std::string Upper(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Shows the message of a status and waits for Esc (held back while this station holds
// what others wait for); codes 23 and 24 then end the program, at once while held, so that
// the end lets the other stations go.
void ReportIndexStatus(RecordLayer& ctx, int status) {
  // Inside a logged transaction (or its undo) a disk that refuses the index's writes (or the
  // reads of an index it opens, such as a rollback its journal calls for) fails the
  // transaction: it is undone, or left for recovery, and the clerk told in its own
  // words; the program goes on.
  // What follows from such a refusal in the same transaction (a file it kept from opening
  // is then "not open") is part of the same failure and not shown either.
  if (ctx.intent.open || ctx.intent.undoing) {
    if (status == index_code::kDiskFull || status == index_code::kWriteError || status == index_code::kReadError)
      ctx.intent.indexRefused = true;
    if (ctx.intent.indexRefused) return;
  }
  const std::string& command = ctx.index.IndexCommand;
  std::string message = IndexStatusMessage(command.empty() ? ' ' : command[0], status);
  if (message.empty()) return;
  if (status != index_code::kCreateFailed && status != index_code::kDiskFull) return ReportToClerk(ctx, message);
  ShowMessage(ctx, message);
  if (!MessagesHeld(ctx)) WaitEsc(ctx);
  throw ProgramEnd{1, message, "", ""};
}

void Run(RecordLayer& ctx, const std::string& command) {
  ctx.index.IndexCommand = command;
  RunIndexCommand(ctx);
}

// The kit's answer to the command of IndexCommand, as run by call(recordNumber,
// keyPosition): IndexStatus, IndexRecord and KeyPosition set, the status reported, a record
// number above 32766 ending the program.
template <typename Call>
void TakeAnswer(RecordLayer& ctx, Call call) {
  IndexState& index = ctx.index;
  index.IndexRecord = 0;
  index.IndexStatus = 0;
  index.KeyPosition = 0;
  int rawRecord = 0, keyPosition = 0;
  int rawStatus = ctx.os.kit ? call(rawRecord, keyPosition) : index_code::kNotOpen;
  index.IndexStatus = rawStatus;
  index.KeyPosition = keyPosition;
  if (rawStatus != 0) ReportIndexStatus(ctx, rawStatus);
  // The kit's record number is an unsigned 16-bit value.
  if (rawRecord < 0) rawRecord += 65536;
  if (rawRecord > kIndexRecordLimit) {
    ShowMessage(ctx, kOverflowMessage);
    if (!MessagesHeld(ctx)) WaitEsc(ctx);
    throw ProgramEnd{1, kOverflowMessage, "", ""};
  }
  index.IndexRecord = rawRecord;
}

// Whether a letter is the one command letter c, in either case.
bool IsLetter(const std::string& letter, char c) {
  return letter.size() == 1 && (letter[0] == c || letter[0] == c - 'A' + 'a');
}

// The key number of IndexKeyNumber as the kit reads it from a command: empty is key 1, one
// or two digits their number (out of range: the kit's code 8). False for any other text,
// which goes to the kit as a command text.
bool PlainKeyNumber(const std::string& text, int& keyNumber) {
  if (text.empty()) {
    keyNumber = 1;
    return true;
  }
  if (text.size() > 2) return false;
  keyNumber = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    keyNumber = keyNumber * 10 + (c - '0');
  }
  return true;
}

}  // namespace

// For letter D and status 6 the result is " * Command:D     6:Index Key Not Found On Delete * ". A
// code such as 28 has no table entry and gets the "Code Bad" ending instead.
std::string IndexStatusMessage(char commandLetter, int status) {
  if (status <= 0 || (status >= 12 && status <= 16)) return "";
  std::string head = std::string(" * Command:") + commandLetter + "    " + " " + std::to_string(status);
  if (status > kHighestKnownStatus) return head + ":Index Code Bad* ";
  return head + ":Index " + kStatusTexts[status] + " * ";
}

void RunIndexCommand(RecordLayer& ctx) {
  TakeAnswer(ctx, [&](int& record, int& position) { return ctx.os.kit->Run(ctx.index.IndexCommand, record, position); });
}

void OpenKeyedFile(RecordLayer& ctx, int /*ignored*/, int fileNumber) {
  Run(ctx, "Y\\2");
  Run(ctx, "O\\" + QuoteKey(ctx.config.IndexPath) + "\\" + std::to_string(fileNumber));
  OpenRandomFile(ctx, fileNumber, ctx.config.DataPath, ctx.config.RecordLength);
}

void CheckIndexJournals(RecordLayer& ctx) {
  if (!ctx.os.kit) return;
  for (int entry = 1; entry < static_cast<int>(ctx.config.FileParameterTable.size()); ++entry) {
    ResolveFileParameters(ctx, entry);
    if (ctx.config.IndexPath.empty()) continue;
    std::string problem = ctx.os.kit->JournalProblem(ctx.config.IndexPath);
    if (problem.empty()) continue;
    // The reason and what to do, each on a line of its own.
    size_t colon = problem.find(": ");
    ClearToEnd(ctx, 1, 1);
    ShowAt(ctx, 10, 1, problem.substr(0, colon), 1);
    if (colon != std::string::npos) ShowAt(ctx, 11, 1, problem.substr(colon + 2), 1);
    throw ProgramEnd{2, problem, "", ""};
  }
}

void CheckKeyedFileLength(RecordLayer& ctx, int fileNumber) {
  OpenDataFile* f = DataFile(ctx, fileNumber);
  if (!f || !ctx.os.kit) return;
  const int count = f->file.RecordCount();
  std::string tail;
  int highest = 0;
  const bool cutInside = f->file.Read(count + 1, tail) == RecordRead::kPartial;
  const bool keysPast = ctx.os.kit->HighestRecordInUse(fileNumber, highest) == index_code::kOk && highest > count + 1;
  if (!cutInside && !keysPast) return;
  const std::string message = " * " + f->dosPath + " Cut Short At Record " + std::to_string(count + 1) + " * ";
  ShowMessage(ctx, message);
  if (!MessagesHeld(ctx)) WaitEsc(ctx);
  throw ProgramEnd{1, message, "", ""};
}

ReadWalk::ReadWalk(RecordLayer& ctx, int fileNumber)
    : ctx_(ctx), fileNumber_(fileNumber), held_(ctx.os.kit && ctx.os.kit->BeginRead(fileNumber) == 0) {}

ReadWalk::~ReadWalk() {
  if (held_ && ctx_.os.kit) ctx_.os.kit->EndRead(fileNumber_);
}

void KeyedCommand(RecordLayer& ctx, const std::string& letter, int fileNumber, const std::string& key) {
  std::string command = Upper(letter);
  int status = 0;
  UpdateFileSize(ctx, status, fileNumber);
  const std::string file = std::to_string(fileNumber);
  if (command == "I" || command == "B") {
    Run(ctx, command + "\\" + file + "\\" + key);
  } else if (command == "D") {
    Run(ctx, "D\\" + std::to_string(ctx.index.IndexRecord) + "\\Y\\" + file + "\\" + key);
  } else {
    if (ctx.index.IndexKeyNumber.empty()) ctx.index.IndexKeyNumber = "1";
    Run(ctx, command + "\\" + ctx.index.IndexKeyNumber + "\\" + file + "\\" + QuoteKey(key));
  }
}

void FileCommand(RecordLayer& ctx, const std::string& letter, int fileNumber) {
  if (!IsLetter(letter, 'N')) return Run(ctx, Upper(letter) + "\\" + std::to_string(fileNumber));
  // The next key of a walk goes to the kit as a call; IndexCommand holds its letter.
  ctx.index.IndexCommand.assign(1, 'N');
  TakeAnswer(ctx, [&](int& record, int& position) { return ctx.os.kit->Next(fileNumber, record, position); });
}

void NextKeyCommand(RecordLayer& ctx, const std::string& letter, int fileNumber, const std::string& key) {
  IndexState& index = ctx.index;
  if (index.IndexRecord == 0) index.IndexRecord = 1;
  int keyNumber = 0;
  if (!IsLetter(letter, 'A') || !PlainKeyNumber(index.IndexKeyNumber, keyNumber) ||
      key.size() > static_cast<size_t>(kIndexMaxKeyLength)) {
    Run(ctx, Upper(letter) + "\\" + index.IndexKeyNumber + "\\" + std::to_string(index.IndexRecord) + "\\" +
                 std::to_string(fileNumber) + "\\" + QuoteKey(key));
    return;
  }
  // A step of a walk goes to the kit as a call, no text composed for it to parse again;
  // IndexCommand holds its letter (all that the messages of its codes show).
  const int afterRecord = index.IndexRecord;
  index.IndexCommand.assign(1, 'A');
  TakeAnswer(ctx, [&](int& record, int& position) {
    return ctx.os.kit->After(keyNumber, afterRecord, fileNumber, key, record, position);
  });
}

void ReplaceKeyCommand(RecordLayer& ctx, int keyNumber, int recordNumber, int fileNumber, const std::string& oldKey,
                       const std::string& newKey) {
  ctx.index.IndexKeyNumber = std::to_string(keyNumber);
  Run(ctx, "R\\" + ctx.index.IndexKeyNumber + "\\" + std::to_string(recordNumber) + "\\" +
               std::to_string(fileNumber) + "\\" + QuoteKey(oldKey) + "\\" + QuoteKey(newKey));
}

void KeyNumberCommand(RecordLayer& ctx, const std::string& letter, const std::string& keyNumber, const std::string& key) {
  ctx.index.IndexKeyNumber = keyNumber;
  Run(ctx, letter + "\\" + keyNumber + "\\" + QuoteKey(key));
}

void ReadFoundKey(RecordLayer& ctx, int& position, int length) {
  --position;
  std::string& found = ctx.index.FoundKey;
  found.clear();
  if (!ctx.os.kit || position < 0) return;
  // Only the found key's own slot of the key area is read.
  const std::string& area = ctx.os.kit->KeyArea();
  long slotEnd = std::min<long>(static_cast<long>(ctx.index.KeyPosition) + kIndexKeySlot, static_cast<long>(area.size()));
  long at = std::max(0L, static_cast<long>(ctx.index.KeyPosition) + position);
  const long end = std::min(static_cast<long>(ctx.index.KeyPosition) + position + length, slotEnd);
  if (at >= end) return;
  // Mostly a key and the zeros after it: the key taken whole, the rest byte by byte.
  const char* bytes = area.data();
  const void* zero = std::memchr(bytes + at, '\0', static_cast<size_t>(end - at));
  const long keyEnd = zero ? static_cast<const char*>(zero) - bytes : end;
  found.assign(bytes + at, static_cast<size_t>(keyEnd - at));
  static const char kZeros[kIndexKeySlot] = {};
  if (std::memcmp(bytes + keyEnd, kZeros, static_cast<size_t>(end - keyEnd)) == 0) return;
  for (at = keyEnd; at < end; ++at) {
    if (bytes[at] != '\0') found += bytes[at];
  }
}

// Puts the quote character before each backslash and each quote character, so that only bare
// backslashes separate the parts of a command.
std::string QuoteKey(const std::string& key) {
  std::string out;
  out.reserve(key.size() + 4);
  for (char c : key) {
    if (c == '\\' || c == kIndexQuote) out += kIndexQuote;
    out += c;
  }
  return out;
}

// The separators are added after quoting and stay bare, so two keys remain two even when one
// contains a backslash. An empty list gives an empty text.
std::string KeyList(const std::vector<std::string>& keys) {
  std::string out;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) out += '\\';
    out += QuoteKey(keys[i]);
  }
  return out;
}

}  // namespace tk
