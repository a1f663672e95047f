// Keyed index layer: composes the index kit's command texts, runs them, turns the
// return code into the shared status and record number, shows the kit's messages and
// reads back the text of a found key.
#pragma once
#include <string>
#include <vector>

namespace tk {

struct RecordLayer;

struct IndexState {
  std::string IndexCommand;   // last command sent to the kit
  int IndexStatus = 0;        // kit return code; 0 = success
  int IndexRecord = 0;        // record number returned, 1-32766; 0 = none
  std::string IndexKeyNumber; // key number for keyed commands; empty = "1"
  std::string FoundKey;       // set by ReadFoundKey
  int KeyPosition = 0;        // where the found key lies in the kit's key area
};

// Runs IndexCommand: sets IndexStatus, IndexRecord and KeyPosition, shows the message of
// the status, ends the program on codes 23 and 24 and on a record number above 32766.
// Inside a logged transaction or its undo codes 24 and 25 are neither shown nor end the program: the
// transaction is marked (IntentState::indexRefused) and its commit refuses it.
void RunIndexCommand(RecordLayer& ctx);
// Opens the index at IndexPath and the data file at DataPath (record length RecordLength)
// under a file number, as ResolveFileParameters left them; the first argument is ignored.
void OpenKeyedFile(RecordLayer& ctx, int ignored, int fileNumber);
// Tells the server the data file's size, then runs a keyed command: "I" and "B" insert the
// key list, "D" deletes IndexRecord with its key list, any other letter works on one key
// under IndexKeyNumber (set to "1" when empty).
void KeyedCommand(RecordLayer& ctx, const std::string& letter, int fileNumber, const std::string& key);
// Runs letter + "\" + file number ("K" closes the index, "N" goes to the next key).
void FileCommand(RecordLayer& ctx, const std::string& letter, int fileNumber);
// Runs the key after key and IndexRecord (1 when 0) under IndexKeyNumber ("A").
void NextKeyCommand(RecordLayer& ctx, const std::string& letter, int fileNumber, const std::string& key);
// Changes key keyNumber of a record from oldKey to newKey; IndexKeyNumber becomes keyNumber.
void ReplaceKeyCommand(RecordLayer& ctx, int keyNumber, int recordNumber, int fileNumber, const std::string& oldKey,
                       const std::string& newKey);
// Runs letter + "\" + key number + "\" + key ("F"); IndexKeyNumber becomes keyNumber.
void KeyNumberCommand(RecordLayer& ctx, const std::string& letter, const std::string& keyNumber, const std::string& key);
// FoundKey := characters position to position + length - 1 of the last found key, zero
// bytes skipped; position is decreased by one.
void ReadFoundKey(RecordLayer& ctx, int& position, int length);

// Start-up check of the journal mode: for the index of every keyed file of the file
// parameter table, whether the journal mode of the host settings can be in force; the
// first that cannot ends the program with the reason on the screen.
void CheckIndexJournals(RecordLayer& ctx);

// Start-up check of a keyed file opened under a file number (its index and data file): a
// data file that ends inside a record, or whose keys lead more than one record past its end,
// is cut short. " * C:OB01.MAS Cut Short At Record 11 * " (the first record missing) is
// shown on the message bar, Esc awaited, and the program ends. One record keyed past the end
// is no damage: another station may be writing it (or stopped before it could).
void CheckKeyedFileLength(RecordLayer& ctx, int fileNumber);

// A run of keyed reads of one file that belong together (a page of look-alikes, a ticket
// list, a pass over an index): while it lives, the reads of that file's index come from one
// snapshot, so the run sees the index as it stood at its first read, whatever other
// stations write meanwhile. A write command of this station on the index, and every wait
// for a key (EndReadSnapshots, in field input), end the snapshot; the run then goes on from
// a fresh one. Hold one for the reads of one screen, never across a wait for the clerk: a
// snapshot kept open stops the write-ahead log being folded back into the index (and, with
// the rollback journal, holds back every other station's writes).
class ReadWalk {
 public:
  ReadWalk(RecordLayer& ctx, int fileNumber);
  ~ReadWalk();
  ReadWalk(const ReadWalk&) = delete;
  ReadWalk& operator=(const ReadWalk&) = delete;

 private:
  RecordLayer& ctx_;
  int fileNumber_;
  bool held_;
};

// One key as it goes into a command text: every "\" and DLE preceded by DLE, so the key
// cannot change the command's fields. The single-key routines above quote their keys.
std::string QuoteKey(const std::string& key);
// A record's keys in key-number order as the key list of an insert or delete: each key
// quoted, joined by "\" (plain keys come out exactly as joined by "\").
std::string KeyList(const std::vector<std::string>& keys);
// The message bar text for a kit status after a command letter; empty when none is shown.
std::string IndexStatusMessage(char commandLetter, int status);

}  // namespace tk
