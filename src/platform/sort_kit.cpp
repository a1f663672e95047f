// The sort kit: the command parsed into its fields, the records read whole, the dropped
// ones left out, the rest ordered by a stable sort and their numbers written as a tag file.
#include "platform/sort_kit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_system.h"

namespace tk {

namespace {

using namespace sort_code;

// Turns one command text into a sorted list of record numbers, leaving the input file itself
// unchanged. The text is split and checked in full first, so the later steps can index into
// records and convert digits without checks of their own. The input is then held in memory as one
// string, and selection and sorting handle only record numbers from 1, from which each record's
// address is computed. The result goes out in one pass as 2-byte numbers headed by their count.
// Errors travel as codes, and the count stays 0 unless the tag file was written.
constexpr char kQuote = '\x10';
constexpr size_t kMaxCommandLength = 4096;
constexpr int kMaxRecordLength = 32767;
constexpr int kMaxRecords = 32767;  // record numbers must fit the tag file's 2-byte records
constexpr int kFixedFields = 11;    // up to and including the reserved number before the keys

// Splits at each backslash, so "a\b" gives two fields and a trailing backslash adds an empty last
// one. A quote byte moves the index on and takes the next byte literally; with nothing after it,
// the text is refused, as is an empty or overlong one.
std::vector<std::string> SplitFields(const std::string& text, bool& ok) {
  std::vector<std::string> fields(1);
  ok = !text.empty() && text.size() <= kMaxCommandLength;
  for (size_t i = 0; ok && i < text.size(); ++i) {
    if (text[i] == kQuote) {
      if (++i == text.size()) ok = false;
      else fields.back() += text[i];
    } else if (text[i] == '\\') {
      fields.emplace_back();
    } else {
      fields.back() += text[i];
    }
  }
  return fields;
}

// Takes plain digits only, so signs and blanks fail. The limit of six characters keeps n at 999999
// or below, which cannot overflow an int; value is untouched on failure.
bool Number(const std::string& field, int low, int high, int& value) {
  if (field.empty() || field.size() > 6) return false;
  int n = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < low || n > high) return false;
  value = n;
  return true;
}

bool OneOf(const std::string& field, const char* letters, char& letter) {
  // strchr also finds the terminator of letters, so a field holding a single zero byte must be
  // refused separately.
  if (field.size() != 1 || !std::strchr(letters, field[0]) || field[0] == '\0') return false;
  letter = field[0];
  return true;
}

// A field's place in a record of the given length: integers take two bytes, dates six.
bool FieldFits(int position, int length, char type, int recordLength) {
  if (type == 'I' && length != 2) return false;
  if (type == 'D' && length < 6) return false;
  // Positions count from 1. In a record of 12 bytes, position 11 with length 4 gives 10 + 4 = 14
  // and is refused, which keeps later compares inside the record.
  return position >= 1 && length >= 1 && position - 1 + length <= recordLength;
}

int Int16At(const char* field) {
  // Each byte passes through unsigned char first, or a low byte above 127 would spread its sign
  // over the high one. FF FF becomes 65535 and then -1.
  unsigned bits = static_cast<unsigned char>(field[0]) | static_cast<unsigned>(static_cast<unsigned char>(field[1])) << 8;
  return static_cast<int16_t>(bits);
}

long DateAt(const char* field) {
  auto digits = [&](int at) {
    int n = 0;
    // Anything but a digit counts as 0, so a blank date becomes 20000000: after 991231 (19991231)
    // and before 000105 (20000105).
    for (int i = at; i < at + 2; ++i) n = n * 10 + (field[i] >= '0' && field[i] <= '9' ? field[i] - '0' : 0);
    return n;
  };
  int year = digits(0);
  long fullYear = year >= 80 ? 1900 + year : 2000 + year;
  return fullYear * 10000 + digits(2) * 100 + digits(4);
}

// -1, 0 or 1 as the field of a record is below, equal to or above the other's.
int CompareField(const char* a, const char* b, int length, char type) {
  if (type == 'I') {
    int x = Int16At(a), y = Int16At(b);
    return x < y ? -1 : x > y;
  }
  if (type == 'D') {
    long x = DateAt(a), y = DateAt(b);
    // Equal dates fall through to the byte compare, which still separates fields such as blanks
    // and "000000" that give the same number.
    if (x != y) return x < y ? -1 : 1;
  }
  int c = std::memcmp(a, b, static_cast<size_t>(length));
  return c < 0 ? -1 : c > 0;
}

// How many bytes SortBytes makes of a key: an integer two, a date its day as eight digits
// and then its field, a text its field.
size_t SortBytesLength(const SortKey& key) {
  if (key.type == 'I') return 2;
  return static_cast<size_t>(key.length) + (key.type == 'D' ? 8 : 0);
}

// A key's field as bytes whose byte order (memcmp) is the key's order, as CompareField
// orders fields, inverted when descending; returns the end of what it wrote at out.
char* SortBytes(const char* field, const SortKey& key, char* out) {
  char* start = out;
  if (key.type == 'I') {
    const unsigned biased = static_cast<unsigned>(Int16At(field) + 32768);
    *out++ = static_cast<char>(biased >> 8);
    *out++ = static_cast<char>(biased & 0xFF);
  } else {
    if (key.type == 'D') {
      // The day as eight digits, YYYYMMDD (DateAt is never negative nor wider).
      long day = DateAt(field);
      for (int i = 7; i >= 0; --i) {
        out[i] = static_cast<char>('0' + day % 10);
        day /= 10;
      }
      out += 8;
    }
    std::memcpy(out, field, static_cast<size_t>(key.length));
    out += key.length;
  }
  if (key.descending)
    for (char* c = start; c < out; ++c) *c = static_cast<char>(~static_cast<unsigned char>(*c));
  return out;
}

// Tells whether one test removes the record; with the tests "L 2" and "G 3" a status of 1 or 4
// goes and 2 or 3 stays.
bool Dropped(const char* record, const SortDrop& drop) {
  const char* field = record + drop.position - 1;
  int c;
  if (drop.type == 'I') {
    int value = 0;
    // Parsing has already limited an integer value to digits of at most 32767, so this needs no
    // check for overflow.
    for (char d : drop.value) value = value * 10 + (d - '0');
    int x = Int16At(field);
    c = x < value ? -1 : x > value;
  } else {
    std::string value = drop.value.substr(0, static_cast<size_t>(drop.length));
    // The value is cut or padded with blanks to the field's length, because the compare reads that
    // many bytes from both sides: "AB" against a field of 4 becomes "AB" and two blanks.
    value.resize(static_cast<size_t>(drop.length), ' ');
    c = CompareField(field, value.data(), drop.length, drop.type);
  }
  switch (drop.test) {
    case 'L': return c < 0;
    case 'G': return c > 0;
    case 'E': return c == 0;
    default: return c != 0;
  }
}

bool ReadWholeFile(const std::string& path, std::string& bytes, int& code) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    code = errno == ENOENT ? kInputMissing : kReadError;
    return false;
  }
  bytes.clear();
  // Room for the whole file at once, so that a long file is not copied as it grows.
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      code = kReadError;
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

int WriteTagFile(const std::string& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0664);
  if (fd < 0) return errno == ENOSPC || errno == EDQUOT ? kDiskFull : kWriteError;
  struct stat st;
  // Only a file this kit made is taken away again after a failed write, never a device.
  bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  int err = 0;
  for (size_t done = 0; err == 0 && done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write may take only part of the bytes, so done moves on by what was taken. A result of 0
    // sets no errno and is treated as a full disk; otherwise the loop would spin.
    if (n <= 0) err = n < 0 ? errno : ENOSPC;
    else done += static_cast<size_t>(n);
  }
  // Some file systems report a failed write only at close, so its result counts too, but an
  // earlier error keeps precedence.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0) return kOk;
  if (regular) ::unlink(path.c_str());
  return err == ENOSPC || err == EDQUOT || err == EFBIG ? kDiskFull : kWriteError;
}

// Low byte first: 300 is written as 2C 01.
void PutTag(std::string& bytes, int value) {
  bytes += static_cast<char>(value & 0xFF);
  bytes += static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

bool ParseSortCommand(const std::string& text, SortCommand& command) {
  bool ok = false;
  std::vector<std::string> f = SplitFields(text, ok);
  // The shortest command has two fields after the fixed ones: the "0" that ends an empty key list
  // and the "N" for no selection.
  if (!ok || static_cast<int>(f.size()) < kFixedFields + 2) return false;
  int ignored = 0;
  char flag = 0;
  // Fields are collected in a local copy, so the caller's command stays as it was when parsing
  // fails halfway.
  SortCommand c;
  if (f[0] != "7" || !Number(f[1], 0, 999, ignored) || !Number(f[2], 0, 999999, ignored) ||
      !Number(f[3], 0, 999999, ignored) || f[4].empty() || f[5].empty() ||
      !Number(f[6], 0, kMaxRecords, c.skippedRecords) || !Number(f[7], 1, kMaxRecordLength, c.recordLength) ||
      !OneOf(f[8], "YN", flag) || !OneOf(f[9], "YN", flag) || !Number(f[10], 0, 999999, ignored))
    return false;
  c.station = f[1];
  c.input = f[4];
  c.output = f[5];
  size_t at = kFixedFields;
  // The keys, ended by "0".
  while (at < f.size() && f[at] != "0") {
    SortKey key;
    char order = 0;
    // The field count is tested first, since the checks after it index up to at + 3. A "0" cannot
    // be mistaken for a key, because positions start at 1.
    if (at + 4 > f.size() || !Number(f[at], 1, kMaxRecordLength, key.position) ||
        !Number(f[at + 1], 1, kMaxRecordLength, key.length) || !OneOf(f[at + 2], "AD", order) ||
        !OneOf(f[at + 3], "IAD", key.type) || !FieldFits(key.position, key.length, key.type, c.recordLength))
      return false;
    key.descending = order == 'D';
    c.keys.push_back(key);
    at += 4;
  }
  if (at >= f.size()) return false;
  ++at;
  // The selection: "N", or "Y" and drop tests ended by "0".
  char selection = 0;
  if (at >= f.size() || !OneOf(f[at], "YN", selection)) return false;
  ++at;
  if (selection == 'Y') {
    while (at < f.size() && f[at] != "0") {
      SortDrop drop;
      int value = 0;
      if (at + 6 > f.size() || f[at] != "D" || !Number(f[at + 1], 1, kMaxRecordLength, drop.position) ||
          !Number(f[at + 2], 1, kMaxRecordLength, drop.length) || !OneOf(f[at + 3], "IAD", drop.type) ||
          !OneOf(f[at + 4], "LGEN", drop.test) ||
          !FieldFits(drop.position, drop.length, drop.type, c.recordLength) ||
          (drop.type == 'I' && !Number(f[at + 5], 0, 32767, value)))
        return false;
      drop.value = f[at + 5];
      c.drops.push_back(drop);
      at += 6;
    }
    if (at >= f.size()) return false;
    ++at;
  }
  // Leftover fields make the whole command bad, so an extra field is never silently ignored.
  if (at != f.size()) return false;
  command = c;
  return true;
}

void SortKit::Sort(const std::string& text, int& errorCode, int& count) {
  count = 0;
  SortCommand command;
  if (!ParseSortCommand(text, command)) {
    errorCode = kBadCommand;
    return;
  }
  std::string input = files_ ? files_->HostPath(command.input) : command.input;
  std::string output = files_ ? files_->HostPath(command.output) : command.output;
  std::string bytes;
  if (!ReadWholeFile(input, bytes, errorCode)) return;
  const size_t length = static_cast<size_t>(command.recordLength);
  int records = static_cast<int>(std::min<size_t>(bytes.size() / length, kMaxRecords));
  // Record numbers of the records selected, in file order.
  std::vector<int> selected;
  for (int r = command.skippedRecords + 1; r <= records; ++r) {
    const char* record = bytes.data() + static_cast<size_t>(r - 1) * length;
    bool drop = std::any_of(command.drops.begin(), command.drops.end(),
                            [&](const SortDrop& d) { return Dropped(record, d); });
    if (!drop) selected.push_back(r);
  }
  // Each record's keys made once into bytes that compare as the keys do (SortBytes), so
  // that the sort compares two records with one memcmp.
  size_t keyBytes = 0;
  for (const SortKey& key : command.keys) keyBytes += SortBytesLength(key);
  std::string sortKeys(keyBytes * selected.size(), '\0');
  for (size_t i = 0; i < selected.size(); ++i) {
    const char* record = bytes.data() + static_cast<size_t>(selected[i] - 1) * length;
    char* out = sortKeys.data() + i * keyBytes;
    for (const SortKey& key : command.keys) out = SortBytes(record + key.position - 1, key, out);
  }
  // The first eight key bytes of each record as one number in the same order, so that most
  // comparisons are one of numbers; the rest of the bytes decide between equal ones.
  const size_t head = std::min<size_t>(keyBytes, 8);
  std::vector<uint64_t> heads(selected.size());
  for (size_t i = 0; i < selected.size(); ++i) {
    uint64_t h = 0;
    const unsigned char* key = reinterpret_cast<const unsigned char*>(sortKeys.data() + i * keyBytes);
    for (size_t b = 0; b < 8; ++b) h = h << 8 | (b < head ? key[b] : 0u);
    heads[i] = h;
  }
  std::vector<int> order(selected.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const uint64_t ha = heads[static_cast<size_t>(a)], hb = heads[static_cast<size_t>(b)];
    if (ha != hb) return ha < hb;
    return keyBytes > head && std::memcmp(sortKeys.data() + static_cast<size_t>(a) * keyBytes + head,
                                          sortKeys.data() + static_cast<size_t>(b) * keyBytes + head,
                                          keyBytes - head) < 0;
  });
  for (int& i : order) i = selected[static_cast<size_t>(i)];
  selected.swap(order);
  std::string tags;
  PutTag(tags, static_cast<int>(selected.size()));
  for (int r : selected) PutTag(tags, r);
  errorCode = WriteTagFile(output, tags);
  if (errorCode == kOk && !selected.empty()) count = static_cast<int>(selected.size()) + 1;
}

}  // namespace tk
