// The intent log: one record file per station beside the department file. Record 1 is the
// header (state, serial, the transaction's name); records 2 on are the entries of the
// transaction, each tagged with its serial, each on the disk before the change it names.
// The commit sends its mark to the disk together with the changes, in one batch of syncs; a
// transaction found with its mark is done when it was made in this boot of the machine, and
// otherwise (a power cut) when no change it names was lost. Undo is the only way back: a
// transaction in flight was never reported saved.
#include "data/intent_log.h"

#include <strings.h>

#include <algorithm>

#include "data/account_tables.h"
#include "data/configuration.h"
#include "data/customer_record.h"
#include "data/departments.h"
#include "data/index_layer.h"
#include "data/price_changes.h"
#include "data/record_layer.h"
#include "data/ticket_record.h"
#include "data/transaction_record.h"
#include "platform/boot_id.h"
#include "platform/file_system.h"
#include "platform/index_kit.h"
#include "platform/network_shell.h"
#include "platform/record_file.h"
#include "platform/sync_batch.h"
#include "station/data_files.h"
#include "station/station.h"
#include "text/text_justify.h"
#include "ui/screen.h"

namespace tk {

namespace {

// The station's own log, and another station's while it is recovered.
constexpr int kIntentLogFile = 16;
constexpr int kOtherLogFile = 17;
constexpr int kLogRecordLength = 4096;
constexpr const char* kLogName = "TKXACT.";
constexpr char kInFlight = '1';
constexpr char kDone = '0';
// Committing: the mark went to the disk with the changes, whose syncs may not all have been
// made. Done when every change is found made; undone otherwise.
constexpr char kCommitting = 'D';
constexpr char kSeparator = '|';
// Lock of a station's log while it is recovered, on the department file: one recovery at a time.
constexpr int kRecoveryLockBase = -1000;

// The files a transaction changes and their file parameter entries: the keyed files, and
// the price change file (records only) of an adjustment.
struct KeyedEntry {
  int fileNumber;
  int entry;
  bool keyed = true;
};
constexpr KeyedEntry kKeyedEntries[] = {{kCustomerMasterFile, kCustomerMasterEntry},
                                        {kTicketMasterFile, kTicketMasterEntry},
                                        {kTransactionFile, kTransactionEntry},
                                        {kChargesFile, kChargesEntry},
                                        {kPriceChangeFile, kPriceChangeEntry, false}};

int EntryOf(int fileNumber) {
  for (const KeyedEntry& k : kKeyedEntries)
    if (k.fileNumber == fileNumber) return k.entry;
  return 0;
}

bool IsKeyed(int fileNumber) {
  for (const KeyedEntry& k : kKeyedEntries)
    if (k.fileNumber == fileNumber) return k.keyed;
  return false;
}

enum class Kind : char { kWrite = 'W', kInsert = 'I', kReplaceKey = 'R' };

struct Entry {
  long serial = 0;
  Kind kind = Kind::kWrite;
  int fileNumber = 0;
  int record = 0;     // 0 for an insert whose number the index has not given yet
  int keyNumber = 0;  // of a replace
  std::string keys;   // key list of an insert; the old key of a replace
  std::string newKey; // the new key of a replace
  std::string before; // image of a write before it
  std::string after;  // image written (a write, an insert)
};

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string Hex(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += kHexDigits[c >> 4];
    out += kHexDigits[c & 15];
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Unhex(const std::string& text, std::string& bytes) {
  if (text.size() % 2 != 0) return false;
  bytes.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = HexValue(text[i]), low = HexValue(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
  }
  return true;
}

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> fields(1);
  for (char c : text) {
    if (c == kSeparator)
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

// The text of a record up to its first zero byte.
std::string TextOf(const std::string& record) { return record.substr(0, record.find('\0')); }

std::string EncodeEntry(const Entry& e) {
  return std::to_string(e.serial) + kSeparator + static_cast<char>(e.kind) + kSeparator + std::to_string(e.fileNumber) +
         kSeparator + std::to_string(e.record) + kSeparator + std::to_string(e.keyNumber) + kSeparator + Hex(e.keys) +
         kSeparator + Hex(e.newKey) + kSeparator + Hex(e.before) + kSeparator + Hex(e.after);
}

bool DecodeEntry(const std::string& record, Entry& e) {
  const std::vector<std::string> f = Split(TextOf(record));
  if (f.size() != 9 || f[1].size() != 1) return false;
  try {
    e.serial = std::stol(f[0]);
    e.fileNumber = std::stoi(f[2]);
    e.record = std::stoi(f[3]);
    e.keyNumber = std::stoi(f[4]);
  } catch (...) {
    return false;
  }
  e.kind = static_cast<Kind>(f[1][0]);
  if (e.kind != Kind::kWrite && e.kind != Kind::kInsert && e.kind != Kind::kReplaceKey) return false;
  return EntryOf(e.fileNumber) != 0 && Unhex(f[5], e.keys) && Unhex(f[6], e.newKey) && Unhex(f[7], e.before) &&
         Unhex(f[8], e.after);
}

struct Header {
  char state = kDone;
  long serial = 0;
  std::string what;
  std::string boot;  // of a commit: the boot of the machine it was made in (BootId)
};

std::string EncodeHeader(const Header& h) {
  std::string text = std::string(1, h.state) + kSeparator + std::to_string(h.serial) + kSeparator + h.what;
  if (!h.boot.empty()) text += kSeparator + h.boot;
  return text;
}

Header DecodeHeader(const std::string& record) {
  Header h;
  const std::vector<std::string> f = Split(TextOf(record));
  if (f.size() < 3 || f[0].size() != 1) return h;
  try {
    h.serial = std::stol(f[1]);
  } catch (...) {
    return h;
  }
  h.state = f[0][0];
  h.what = f[2];
  if (f.size() > 3) h.boot = f[3];
  return h;
}

// The header of a transaction marked done.
Header DoneHeader(const Header& h) {
  Header done = h;
  done.state = kDone;
  done.boot.clear();
  return done;
}

bool OpenLog(RecordLayer& ctx, int logFile, int station) {
  if (DataFile(ctx, logFile)) return true;
  return OpenRandomFile(ctx, logFile, IntentLogPath(ctx, station), kLogRecordLength);
}

// The entries of the transaction a header names, in the order they were made.
// readRecord(record, bytes) reads a record of the log.
template <typename ReadLogRecord>
std::vector<Entry> EntriesOf(long serial, ReadLogRecord readRecord) {
  std::vector<Entry> entries;
  for (int record = 2;; ++record) {
    std::string bytes;
    if (readRecord(record, bytes) != RecordRead::kWhole) break;
    Entry e;
    if (!DecodeEntry(bytes, e) || e.serial != serial) break;
    entries.push_back(e);
  }
  return entries;
}

std::vector<Entry> ReadEntries(RecordLayer& ctx, int logFile, long serial) {
  return EntriesOf(serial, [&](int record, std::string& bytes) { return ReadRecordInto(ctx, logFile, record, bytes); });
}

// Keys of a key list as the index layer quotes them, one by one.
std::vector<std::string> KeysOfList(const std::string& list) {
  std::vector<std::string> keys(1);
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == kIndexQuote && i + 1 < list.size())
      keys.back() += list[++i];
    else if (list[i] == '\\')
      keys.emplace_back();
    else
      keys.back() += list[i];
  }
  return keys;
}

// The file parameters ResolveFileParameters sets, kept over a look-up that must not change
// what the caller resolved.
class KeptParameters {
 public:
  explicit KeptParameters(RecordLayer& ctx)
      : ctx_(ctx),
        length_(ctx.config.RecordLength),
        data_(ctx.config.DataPath),
        index_(ctx.config.IndexPath),
        map_(ctx.config.MapPath),
        keys_(ctx.config.KeyCountText) {}
  ~KeptParameters() {
    ctx_.config.RecordLength = length_;
    ctx_.config.DataPath = data_;
    ctx_.config.IndexPath = index_;
    ctx_.config.MapPath = map_;
    ctx_.config.KeyCountText = keys_;
  }
  KeptParameters(const KeptParameters&) = delete;
  KeptParameters& operator=(const KeptParameters&) = delete;

 private:
  RecordLayer& ctx_;
  int length_;
  std::string data_, index_, map_, keys_;
};

// An open keyed file for an undo: the one already open under its number, or opened for it.
class UndoFile {
 public:
  UndoFile(RecordLayer& ctx, int fileNumber) : ctx_(ctx), fileNumber_(fileNumber), keyed_(IsKeyed(fileNumber)) {
    if (DataFile(ctx, fileNumber)) {
      usable_ = true;
      return;
    }
    KeptParameters kept(ctx);
    ResolveFileParameters(ctx, EntryOf(fileNumber));
    dataPath_ = ctx.config.DataPath;
    if (!ctx.os.files->Exists(dataPath_)) {
      missing_ = true;
      return;
    }
    opened_ = true;
    if (!keyed_) {
      usable_ = ctx.config.RecordLength > 0 && OpenRandomFile(ctx, fileNumber, dataPath_, ctx.config.RecordLength);
      return;
    }
    OpenKeyedFile(ctx, 0, fileNumber);
    usable_ = ctx.index.IndexStatus == 0 && DataFile(ctx, fileNumber);
  }
  ~UndoFile() {
    if (!opened_) return;
    CloseDataFile(ctx_, fileNumber_);
    if (keyed_) FileCommand(ctx_, "K", fileNumber_);
    ReleaseFile(ctx_, dataPath_);
  }
  UndoFile(const UndoFile&) = delete;
  UndoFile& operator=(const UndoFile&) = delete;
  bool Usable() const { return usable_; }
  // Whether the file is not in the shop at all (a file the transaction made, lost with it).
  bool Missing() const { return missing_; }
  // Syncs what the undo wrote to the file (a file opened here is synced as it closes too).
  bool Sync() { return SaveRecordWrites(ctx_, fileNumber_); }

 private:
  RecordLayer& ctx_;
  int fileNumber_;
  bool keyed_;
  std::string dataPath_;
  bool opened_ = false;
  bool usable_ = false;
  bool missing_ = false;
};

std::string RecordBytes(RecordLayer& ctx, int fileNumber, int record, bool& read) {
  std::string bytes;
  read = ReadRecordInto(ctx, fileNumber, record, bytes) != RecordRead::kFailed;
  return bytes;
}

std::string Padded(const std::string& bytes, int length) {
  std::string out = bytes;
  if (out.size() < static_cast<size_t>(length)) out.resize(length, '\0');
  return out;
}

bool AllZero(const std::string& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

// The records under a key of a key number (1 unless told), exactly.
std::vector<int> RecordsUnderKey(RecordLayer& ctx, int fileNumber, const std::string& key, int keyNumber = 1) {
  std::vector<int> records;
  ctx.index.IndexKeyNumber = std::to_string(keyNumber);
  KeyedCommand(ctx, "S", fileNumber, key);
  while (ctx.index.IndexStatus == 0) {
    int position = 1;
    ReadFoundKey(ctx, position, static_cast<int>(key.size()) + 1);
    if (ctx.index.FoundKey != key) break;
    records.push_back(ctx.index.IndexRecord);
    NextKeyCommand(ctx, "A", fileNumber, key);
  }
  return records;
}

// Undoes one entry; recovering: the change is taken back only where it is still as the
// entry made it (another station may have changed the record since its station died).
bool UndoEntry(RecordLayer& ctx, const Entry& e, bool recovering) {
  UndoFile file(ctx, e.fileNumber);
  // A record written into a file the transaction made, when a power cut took the file away
  // again: nothing of it is left to take back.
  if (file.Missing() && e.kind == Kind::kWrite && AllZero(e.before)) return true;
  if (!file.Usable()) return false;
  const int length = DataFile(ctx, e.fileNumber)->file.RecordLength();
  switch (e.kind) {
    case Kind::kWrite: {
      bool read = false;
      const std::string now = Padded(RecordBytes(ctx, e.fileNumber, e.record, read), length);
      if (!read) return false;
      if (now == Padded(e.before, length)) return true;
      if (recovering && now != Padded(e.after, length)) return true;
      return WriteRecord(ctx, e.fileNumber, e.record, Padded(e.before, length)) && file.Sync();
    }
    case Kind::kInsert: {
      const std::vector<std::string> keys = KeysOfList(e.keys);
      const std::vector<int> under = RecordsUnderKey(ctx, e.fileNumber, keys.front());
      int record = e.record;
      if (record == 0) {
        // The insert may have been made without its number reaching the log: the record is
        // the highest under the key not yet written, or written as the entry says.
        for (int r : under) {
          bool read = false;
          const std::string now = Padded(RecordBytes(ctx, e.fileNumber, r, read), length);
          if (read && (AllZero(now) || now == Padded(e.after, length))) record = std::max(record, r);
        }
      }
      if (record == 0 || std::find(under.begin(), under.end(), record) == under.end()) return true;
      // Blanked while its keys still hold the number, so no other insert can be given it first.
      if (!WriteRecord(ctx, e.fileNumber, record, std::string(length, '\0')) || !file.Sync()) return false;
      ctx.index.IndexRecord = record;
      KeyedCommand(ctx, "D", e.fileNumber, e.keys);
      return ctx.index.IndexStatus == 0 || ctx.index.IndexStatus == index_code::kKeyNotFoundOnDelete;
    }
    case Kind::kReplaceKey:
      ReplaceKeyCommand(ctx, e.keyNumber, e.record, e.fileNumber, e.newKey, e.keys);
      return ctx.index.IndexStatus == 0 || ctx.index.IndexStatus == index_code::kReplaceMiss;
  }
  return false;
}

// Where an entry's change stands on the disk: made, not made (the record or keys still as
// before it), or neither (changed again since, by another station once the locks went).
enum class Change { kMade, kNotMade, kOther };

Change ChangeOf(RecordLayer& ctx, const Entry& e) {
  UndoFile file(ctx, e.fileNumber);
  // A file the transaction made, lost with it; a file that cannot be read is left to the
  // undo, which fails and leaves the log for the next recovery.
  if (file.Missing() || !file.Usable()) return Change::kNotMade;
  const int length = DataFile(ctx, e.fileNumber)->file.RecordLength();
  bool read = false;
  switch (e.kind) {
    case Kind::kWrite: {
      // A write that left the record as it was is made as soon as it is not undone.
      const std::string now = Padded(RecordBytes(ctx, e.fileNumber, e.record, read), length);
      if (read && now == Padded(e.after, length)) return Change::kMade;
      if (!read || now == Padded(e.before, length)) return Change::kNotMade;
      return Change::kOther;
    }
    case Kind::kInsert: {
      const std::vector<int> under = RecordsUnderKey(ctx, e.fileNumber, KeysOfList(e.keys).front());
      bool keyed = false, blank = false;
      for (int r : under) {
        if (e.record != 0 && r != e.record) continue;
        keyed = true;
        const std::string now = Padded(RecordBytes(ctx, e.fileNumber, r, read), length);
        if (read && now == Padded(e.after, length)) return Change::kMade;
        blank = blank || !read || AllZero(now);
      }
      if (keyed) return blank ? Change::kNotMade : Change::kOther;
      if (e.record == 0) return Change::kNotMade;
      // Its keys gone: not made while the record is blank or as the insert wrote it (the
      // index's commit lost); a record written since (its keys moved with it) was changed again.
      const std::string now = Padded(RecordBytes(ctx, e.fileNumber, e.record, read), length);
      return !read || AllZero(now) || now == Padded(e.after, length) ? Change::kNotMade : Change::kOther;
    }
    case Kind::kReplaceKey: {
      const std::vector<int> underNew = RecordsUnderKey(ctx, e.fileNumber, e.newKey, e.keyNumber);
      if (std::find(underNew.begin(), underNew.end(), e.record) != underNew.end()) return Change::kMade;
      const std::vector<int> underOld = RecordsUnderKey(ctx, e.fileNumber, e.keys, e.keyNumber);
      const bool old = std::find(underOld.begin(), underOld.end(), e.record) != underOld.end();
      return old ? Change::kNotMade : Change::kOther;
    }
  }
  return Change::kNotMade;
}

// Whether a committing transaction was cut short in its syncs: some change of it is not
// made and none has been changed again since. A change made and then changed by another
// station tells that the commit was whole (no other station could change it before the
// commit let go of its locks): a log found long after its commit is never undone for
// what happened to its records since.
bool CommitCutShort(RecordLayer& ctx, const std::vector<Entry>& entries) {
  const IndexState index = ctx.index;
  bool notMade = false, changedSince = false;
  for (const Entry& e : entries) {
    const Change change = ChangeOf(ctx, e);
    notMade = notMade || change == Change::kNotMade;
    changedSince = changedSince || change == Change::kOther;
  }
  ctx.index = index;
  return notMade && !changedSince;
}

// Whether a log's header is this program's own last commit, known whole.
bool KnownWhole(const RecordLayer& ctx, const Header& h) {
  return h.state == kCommitting && ctx.intent.lastCommitted != 0 && h.serial == ctx.intent.lastCommitted;
}

// Whether a committing transaction is done: made in this boot of the machine (a station
// killed after its mark leaves every change in the system's cache, whatever other stations
// have made of its records since), or, after a power cut or restart, with no change of it
// lost.
bool CommitWhole(RecordLayer& ctx, const Header& h, const std::vector<Entry>& entries) {
  if (!h.boot.empty() && h.boot == BootId()) return true;
  return !CommitCutShort(ctx, entries);
}

// Writes a record of a log and puts it on the disk. A write or sync that failed fails the
// transaction (a retry could not tell whether the failed sync took the log's name in the
// directory with it); the log is closed, since an open whose sync failed can never say its
// writes are on the disk, and its next use opens it afresh.
bool WriteLogRecord(RecordLayer& ctx, int logFile, int station, int record, const std::string& text) {
  if (!OpenLog(ctx, logFile, station)) return false;
  if (WriteRecord(ctx, logFile, record, text) && DataFile(ctx, logFile)->file.SyncNow()) return true;
  CloseDataFile(ctx, logFile);
  return false;
}

// Writes a log's header and puts it on the disk.
bool WriteHeader(RecordLayer& ctx, int logFile, int station, const Header& h) {
  return WriteLogRecord(ctx, logFile, station, 1, EncodeHeader(h));
}

// Undoes the transaction in flight of an open log, newest change first; marks it done
// when every change is undone and on the disk.
bool UndoLog(RecordLayer& ctx, int logFile, int station, const Header& h, bool recovering) {
  const IndexState index = ctx.index;
  bool whole = ReopenFailedFiles(ctx);
  const std::vector<Entry> entries = ReadEntries(ctx, logFile, h.serial);
  // A disk that refuses the index's writes meanwhile leaves the undo unfinished (a search
  // it refused finds nothing to undo): the log stays in flight, and the program goes on.
  ctx.intent.undoing = true;
  ctx.intent.indexRefused = false;
  for (size_t i = entries.size(); i-- > 0;) whole = UndoEntry(ctx, entries[i], recovering) && whole;
  whole = !ctx.intent.indexRefused && whole;
  ctx.intent.undoing = false;
  // The log is closed first: one whose sync failed is opened afresh for the done mark.
  CloseDataFile(ctx, logFile);
  whole = SyncDataFiles(ctx) && whole;
  ctx.index = index;
  if (!whole) return false;
  return WriteHeader(ctx, logFile, station, DoneHeader(h));
}

// Writes an entry of the open transaction and puts it on the disk before its change.
bool WriteEntry(RecordLayer& ctx, const Entry& e, int record) {
  return WriteLogRecord(ctx, kIntentLogFile, ctx.config.StationNumber, record, EncodeEntry(e));
}

bool AddEntry(RecordLayer& ctx, Entry& e) {
  IntentState& x = ctx.intent;
  e.serial = x.serial;
  const std::string text = EncodeEntry(e);
  if (text.size() > static_cast<size_t>(kLogRecordLength)) return false;
  if (!WriteEntry(ctx, e, x.entries + 2)) return false;
  ++x.entries;
  return true;
}

// Undoes the in-flight transaction of one station's log, under the posting section and the
// locks of the records it wrote; nothing when another station holds one of those.
bool RecoverLog(RecordLayer& ctx, int station, std::vector<std::string>& messages) {
  const bool own = station == ctx.config.StationNumber;
  const int logFile = own ? kIntentLogFile : kOtherLogFile;
  if (!ctx.os.files->Exists(IntentLogPath(ctx, station)) || !OpenLog(ctx, logFile, station)) return false;
  std::string bytes;
  const Header h = ReadRecordInto(ctx, logFile, 1, bytes) == RecordRead::kWhole ? DecodeHeader(bytes) : Header{};
  bool undone = false;
  // This program's own last commit is known whole: marked done for whoever reads the log
  // next, without a sync (the transaction is whole on the disk already; a mark lost in a
  // power cut leaves it committing, and found whole).
  const bool knownDone = own && KnownWhole(ctx, h);
  if (knownDone) MarkCommitDone(ctx);
  if ((h.state == kInFlight || h.state == kCommitting) && !knownDone) {
    int status = 0;
    LogRecord(ctx, status, kDepartmentFile, kRecoveryLockBase - station);
    LockSet(ctx, status, 0);
    if (status == 0) {
      EnterExclusiveSection(ctx, kTicketMasterFile, kDepartmentFile);
      std::vector<std::pair<int, int>> locked;
      bool free = true;
      for (const Entry& e : ReadEntries(ctx, logFile, h.serial)) {
        if (e.kind != Kind::kWrite || !DataFile(ctx, e.fileNumber)) continue;
        LogRecord(ctx, status, e.fileNumber, e.record);
        locked.emplace_back(e.fileNumber, e.record);
      }
      LockSet(ctx, status, 0);
      free = status == 0;
      // The header read again under the lock: another station may have undone it meanwhile.
      std::string again;
      const bool still = ReadRecordInto(ctx, logFile, 1, again) == RecordRead::kWhole &&
                         DecodeHeader(again).state == h.state && DecodeHeader(again).serial == h.serial;
      if (free && still) {
        // A commit whose syncs were all made is done: nothing to undo, nothing to tell.
        if (h.state == kCommitting && CommitWhole(ctx, h, ReadEntries(ctx, logFile, h.serial)))
          WriteHeader(ctx, logFile, station, DoneHeader(h));
        else
          undone = UndoLog(ctx, logFile, station, h, true);
      }
      for (const auto& [file, record] : locked) ClearRecord(ctx, status, file, record);
      LeaveExclusiveSection(ctx, kTicketMasterFile, kDepartmentFile);
    }
    ClearRecord(ctx, status, kDepartmentFile, kRecoveryLockBase - station);
    if (undone) messages.push_back(UndoneMessage(h.what, station));
  }
  if (!own) CloseDataFile(ctx, logFile);
  return undone;
}

}  // namespace

std::string UndoneMessage(const std::string& what, int station) {
  return " * Unfinished " + what + " Of Station " + std::to_string(station) + " Undone * ";
}

std::string IntentLogPath(RecordLayer& ctx, int station) {
  KeptParameters kept(ctx);
  ResolveFileParameters(ctx, kDepartmentEntry);
  const std::string data = ctx.config.DataPath;
  const size_t end = data.find_last_of(":\\/");
  std::string number = std::to_string(station);
  number.insert(0, number.size() < 3 ? 3 - number.size() : 0, '0');
  return (end == std::string::npos ? "" : data.substr(0, end + 1)) + kLogName + number;
}

namespace {

// The other stations that have a log beside the department file.
std::vector<int> OtherLogStations(RecordLayer& ctx) {
  std::vector<int> stations;
  const std::string prefix = kLogName;
  for (const std::string& name : ctx.os.files->NamesBeside(IntentLogPath(ctx, ctx.config.StationNumber))) {
    if (name.size() != prefix.size() + 3 || strncasecmp(name.c_str(), prefix.c_str(), prefix.size()) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    const int station = std::stoi(digits);
    if (station >= 1 && station <= kHighestConnection && station != ctx.config.StationNumber) stations.push_back(station);
  }
  return stations;
}

// Whether another station's transaction is left in flight (its station killed part-way, or
// its undo cut short, its locks gone with it): its station no longer runs, or it names a
// record whose lock this station holds now. What this station read may be half made. Each
// such transaction is undone here.
bool SettledWorkLeftOnHeldRecords(RecordLayer& ctx) {
  if (!ctx.os.network) return false;
  bool found = false;
  for (int station : OtherLogStations(ctx)) {
    RecordFile log;
    std::string bytes;
    if (!log.Open(ctx.os.files->HostPath(IntentLogPath(ctx, station)), kLogRecordLength) ||
        log.Read(1, bytes) != RecordRead::kWhole)
      continue;
    const Header h = DecodeHeader(bytes);
    if (h.state != kInFlight) continue;
    // A station that no longer runs left it: its locks went with it.
    bool held = !ctx.os.network->StationRunning(station);
    if (!held) {
      for (const Entry& e : EntriesOf(h.serial, [&](int record, std::string& b) { return log.Read(record, b); }))
        held = held || (e.kind != Kind::kInsert && ctx.os.network->IsLocked(RecordLockName(ctx, e.fileNumber, e.record)));
    }
    if (!held) continue;
    log.Close();
    found = true;
    std::vector<std::string> messages;
    const IndexState index = ctx.index;
    RecoverLog(ctx, station, messages);
    ctx.index = index;
    for (const std::string& message : messages) ReportToClerk(ctx, message);
  }
  return found;
}

}  // namespace

bool BeginIntent(RecordLayer& ctx, const std::string& what) {
  IntentState& x = ctx.intent;
  if (x.open) return false;
  // A disk error of an earlier transaction leaves no file unable to save this one.
  if (!ReopenFailedFiles(ctx) || !OpenLog(ctx, kIntentLogFile, ctx.config.StationNumber)) return false;
  std::string bytes;
  const Header last = ReadRecordInto(ctx, kIntentLogFile, 1, bytes) == RecordRead::kWhole ? DecodeHeader(bytes) : Header{};
  Header h;
  // This program's own last commit is known whole; any other left in flight or committing
  // is settled first, never written over.
  const bool knownDone = KnownWhole(ctx, last);
  if ((last.state == kInFlight || last.state == kCommitting) && !knownDone) {
    std::vector<std::string> messages;
    const IndexState index = ctx.index;
    RecoverLog(ctx, ctx.config.StationNumber, messages);
    ctx.index = index;
    for (const std::string& message : messages) ReportToClerk(ctx, message);
    if (ReadRecordInto(ctx, kIntentLogFile, 1, bytes) != RecordRead::kWhole || DecodeHeader(bytes).state != kDone)
      return false;
  }
  // Another station's half-made transaction on records this one holds is undone first, and
  // this transaction refused: what it read of them must be read again.
  if (SettledWorkLeftOnHeldRecords(ctx)) return false;
  h.state = kInFlight;
  h.serial = last.serial + 1;
  h.what = what;
  if (!WriteRecord(ctx, kIntentLogFile, 1, EncodeHeader(h))) return false;
  const long lastCommitted = x.lastCommitted;
  x = IntentState{};
  x.lastCommitted = lastCommitted;
  x.open = true;
  x.serial = h.serial;
  x.what = what;
  x.failedSyncs = ctx.files.failedSyncs;
  x.batch = std::make_unique<RecordSyncGroup>(ctx, IndexCommits::kInBatch);
  ctx.files.inTransaction = true;
  return true;
}

bool IntentOpen(const RecordLayer& ctx) { return ctx.intent.open; }

bool LoggedWrite(RecordLayer& ctx, int fileNumber, int recordNumber, const std::string& bytes) {
  if (!ctx.intent.open || EntryOf(fileNumber) == 0) return WriteRecord(ctx, fileNumber, recordNumber, bytes);
  OpenDataFile* f = DataFile(ctx, fileNumber);
  if (!f) return false;
  Entry e;
  e.kind = Kind::kWrite;
  e.fileNumber = fileNumber;
  e.record = recordNumber;
  bool read = false;
  e.before = RecordBytes(ctx, fileNumber, recordNumber, read);
  if (!read) return false;
  e.after = Padded(bytes, f->file.RecordLength());
  return AddEntry(ctx, e) && WriteRecord(ctx, fileNumber, recordNumber, bytes);
}

bool LoggedInsert(RecordLayer& ctx, int fileNumber, const std::string& keyList, const std::string& bytes) {
  IntentState& x = ctx.intent;
  Entry e;
  e.kind = Kind::kInsert;
  e.fileNumber = fileNumber;
  e.keys = keyList;
  OpenDataFile* f = DataFile(ctx, fileNumber);
  if (!f) return false;
  e.after = Padded(bytes, f->file.RecordLength());
  const int slot = x.entries + 2;
  // A log or a record the disk refused is a write error, as the kit would say of its own.
  auto refused = [&ctx] {
    ctx.index.IndexStatus = index_code::kWriteError;
    return false;
  };
  if (x.open && (EntryOf(fileNumber) == 0 || !AddEntry(ctx, e))) return refused();
  KeyedCommand(ctx, "I", fileNumber, keyList);
  if (ctx.index.IndexStatus != 0) return false;
  const int record = ctx.index.IndexRecord;
  if (x.open) {
    // The number goes into the entry; it reaches the disk with the record or the log's next sync.
    e.record = record;
    if (!WriteRecord(ctx, kIntentLogFile, slot, EncodeEntry(e))) return refused();
  }
  if (!WriteRecord(ctx, fileNumber, record, bytes)) return refused();
  ctx.index.IndexRecord = record;
  return true;
}

bool LoggedReplaceKey(RecordLayer& ctx, int fileNumber, int keyNumber, int recordNumber, const std::string& oldKey,
                      const std::string& newKey) {
  if (ctx.intent.open) {
    Entry e;
    e.kind = Kind::kReplaceKey;
    e.fileNumber = fileNumber;
    e.record = recordNumber;
    e.keyNumber = keyNumber;
    e.keys = oldKey;
    e.newKey = newKey;
    if (EntryOf(fileNumber) == 0 || !AddEntry(ctx, e)) {
      ctx.index.IndexStatus = index_code::kWriteError;
      return false;
    }
  }
  ReplaceKeyCommand(ctx, keyNumber, recordNumber, fileNumber, oldKey, newKey);
  return ctx.index.IndexStatus == 0;
}

bool CommitIntent(RecordLayer& ctx) {
  IntentState& x = ctx.intent;
  if (!x.open) return false;
  // The done mark goes with the changes: the log, overwritten in place, is only written out
  // when a full sync of the group flushes the disk's cache after it.
  Header committing;
  committing.state = kCommitting;
  committing.serial = x.serial;
  committing.what = x.what;
  committing.boot = BootId();
  OpenDataFile* log = DataFile(ctx, kIntentLogFile);
  bool whole = log && WriteRecord(ctx, kIntentLogFile, 1, EncodeHeader(committing)) &&
               log->file.Sync(GatheredSync::kInPlace);
  // An index write the disk refused is a change missing, whether or not its caller saw it.
  whole = x.batch && x.batch->End() && whole;
  x.batch.reset();
  whole = whole && ctx.files.failedSyncs == x.failedSyncs && !x.indexRefused;
  if (!whole) {
    // The mark is taken back first: a commit that failed is undone, even where every change
    // of it reached the disk.
    Header inFlight = committing;
    inFlight.state = kInFlight;
    WriteHeader(ctx, kIntentLogFile, ctx.config.StationNumber, inFlight);
    UndoIntent(ctx);
    return false;
  }
  x.open = false;
  x.lastCommitted = x.serial;
  ctx.files.inTransaction = false;
  if (ctx.files.afterSaved) ctx.files.afterSaved();
  return true;
}

void MarkCommitDone(RecordLayer& ctx) {
  if (ctx.intent.open || !DataFile(ctx, kIntentLogFile)) return;
  std::string bytes;
  if (ReadRecordInto(ctx, kIntentLogFile, 1, bytes) != RecordRead::kWhole) return;
  const Header h = DecodeHeader(bytes);
  if (KnownWhole(ctx, h)) WriteRecord(ctx, kIntentLogFile, 1, EncodeHeader(DoneHeader(h)));
}

bool UndoIntent(RecordLayer& ctx) {
  IntentState& x = ctx.intent;
  if (!x.open) return true;
  Header h;
  h.state = kInFlight;
  h.serial = x.serial;
  h.what = x.what;
  // What the batch gathered is put on the disk first: the undo's own syncs are made at once.
  if (x.batch) x.batch->End();
  x.batch.reset();
  x.open = false;
  ctx.files.inTransaction = false;
  return OpenLog(ctx, kIntentLogFile, ctx.config.StationNumber) &&
         UndoLog(ctx, kIntentLogFile, ctx.config.StationNumber, h, false);
}

std::vector<std::string> RecoverIntents(RecordLayer& ctx) {
  std::vector<std::string> messages;
  if (ctx.intent.open || !ctx.os.network) return messages;
  const IndexState index = ctx.index;
  HoldMessages held(ctx);
  const int own = ctx.config.StationNumber;
  RecoverLog(ctx, own, messages);
  const std::vector<int> running = ctx.os.network ? ctx.os.network->RunningStations() : std::vector<int>{};
  for (int station = 1; station <= kHighestConnection; ++station) {
    if (station == own || std::find(running.begin(), running.end(), station) != running.end()) continue;
    RecoverLog(ctx, station, messages);
  }
  held.Release();
  ctx.index = index;
  return messages;
}

void RecoverAndTell(RecordLayer& ctx) {
  for (const std::string& message : RecoverIntents(ctx)) {
    SoundBell(ctx);
    ShowMessage(ctx, message);
  }
}

std::vector<UnfinishedIntent> UnfinishedIntents(RecordLayer& ctx) {
  std::vector<UnfinishedIntent> found;
  const std::vector<int> running = ctx.os.network ? ctx.os.network->RunningStations() : std::vector<int>{};
  for (int station = 1; station <= kHighestConnection; ++station) {
    if (std::find(running.begin(), running.end(), station) != running.end()) continue;
    if (!ctx.os.files->Exists(IntentLogPath(ctx, station)) || !OpenLog(ctx, kOtherLogFile, station)) continue;
    std::string bytes;
    if (ReadRecordInto(ctx, kOtherLogFile, 1, bytes) == RecordRead::kWhole) {
      const Header h = DecodeHeader(bytes);
      const bool unfinished = h.state == kInFlight ||
                              (h.state == kCommitting && !CommitWhole(ctx, h, ReadEntries(ctx, kOtherLogFile, h.serial)));
      if (unfinished) found.push_back({h.what, station, IntentLogPath(ctx, station)});
    }
    CloseDataFile(ctx, kOtherLogFile);
  }
  return found;
}

}  // namespace tk
