// Byte fields of the fixed record layouts and the locked rewrite of a record.
#include "data/record_fields.h"

#include <algorithm>
#include <cstdint>

#include "data/intent_log.h"
#include "data/record_layer.h"
#include "platform/network_shell.h"
#include "station/data_files.h"
#include "station/station.h"
#include "text/text_justify.h"
#include "values/dec4.h"

namespace tk {

namespace {

// Reads and writes fields at fixed byte offsets of a record held in a string, and rewrites such a
// record on file under a lock. The writers first grow the buffer to the end of their field, so the
// replace or index that follows stays inside it; the readers accept a buffer that ends early.
// RewriteRecord hands the bytes read from file to a callback, which can use these writers before
// the record goes back.
void Reserve(std::string& bytes, size_t end) {
  if (bytes.size() < end) bytes.resize(end, '\0');
}

}  // namespace

std::string FitText(const std::string& text, int width, Justify how) {
  if (width <= 0) return "";
  size_t w = static_cast<size_t>(width);
  if (how == Justify::kLeft) {
    std::string out = text.substr(0, w);
    out.resize(w, ' ');
    return out;
  }
  // Trimming comes before the cut, so outer blanks use up no width: " 1501 " in width 6 becomes
  // "1501" with two blanks in front. The cut keeps the subtraction below from wrapping.
  std::string trimmed = Trim(text).substr(0, w);
  return std::string(w - trimmed.size(), ' ') + trimmed;
}

void PutText(std::string& bytes, int offset, int width, const std::string& text, Justify how) {
  Reserve(bytes, static_cast<size_t>(offset + width));
  bytes.replace(static_cast<size_t>(offset), static_cast<size_t>(width), FitText(text, width, how));
}

std::string GetText(const std::string& bytes, int offset, int width) {
  std::string out(static_cast<size_t>(width), ' ');
  for (int i = 0; i < width; ++i) {
    size_t at = static_cast<size_t>(offset + i);
    if (at < bytes.size() && bytes[at] != '\0') out[static_cast<size_t>(i)] = bytes[at];
  }
  return out;
}

void PutInt16(std::string& bytes, int offset, int value) {
  Reserve(bytes, static_cast<size_t>(offset + 2));
  // Without the clamp the narrowing cast would wrap: 40000 would be stored as -25536 instead of
  // 32767.
  int held = std::clamp(value, -32768, 32767);
  uint16_t bits = static_cast<uint16_t>(static_cast<int16_t>(held));
  bytes[static_cast<size_t>(offset)] = static_cast<char>(bits & 0xFF);
  bytes[static_cast<size_t>(offset) + 1] = static_cast<char>(bits >> 8);
}

int GetInt16(const std::string& bytes, int offset) {
  auto byteAt = [&](int at) -> unsigned {
    return static_cast<size_t>(at) < bytes.size() ? static_cast<unsigned char>(bytes[static_cast<size_t>(at)]) : 0u;
  };
  uint16_t bits = static_cast<uint16_t>(byteAt(offset) | byteAt(offset + 1) << 8);
  // The signed cast brings negative values back: bytes FF FF give 65535, then -1.
  return static_cast<int16_t>(bits);
}

bool PutDec4(std::string& bytes, int offset, const Decimal& value) {
  std::string four;
  // Encoding goes first, so a refused amount does not even grow the buffer.
  if (!EncodeDec4(value, four)) return false;
  Reserve(bytes, static_cast<size_t>(offset) + kDec4Size);
  bytes.replace(static_cast<size_t>(offset), kDec4Size, four);
  return true;
}

Decimal GetDec4(const std::string& bytes, int offset) {
  // substr throws when the offset lies past the end, so that case is answered here.
  if (static_cast<size_t>(offset) >= bytes.size()) return Decimal();
  return DecodeDec4(bytes.substr(static_cast<size_t>(offset), kDec4Size));
}

bool IsPositiveNumber(const std::string& text) { return Decimal::ValueOf(text) > Decimal(); }

// How long a rewrite waits for a lock another station holds: 5 seconds.
constexpr int kRewriteLockTicks = 5 * kTicksPerSecond;

bool RewriteRecord(RecordLayer& ctx, int fileNumber, int recordNumber, int lockRecord,
                   const std::function<bool(std::string& bytes)>& fill) {
  int status = 0;
  LogRecord(ctx, status, fileNumber, lockRecord);
  LockSet(ctx, status, 1);
  // Another station's write holds it a moment; a lock never had is no licence to write.
  if (status != 0) LockSet(ctx, status, kRewriteLockTicks);
  if (status != 0) {
    ClearRecord(ctx, status, fileNumber, lockRecord);
    return false;
  }
  // The buffer starts as the record on file, so bytes no layout field covers keep their value;
  // past the end of the file the record is a new one. A record that cannot be read is not
  // overwritten with what the layout alone knows.
  std::string bytes;
  bool read = ReadRecordInto(ctx, fileNumber, recordNumber, bytes) != RecordRead::kFailed;
  bool written = read && fill(bytes) && LoggedWrite(ctx, fileNumber, recordNumber, bytes) &&
                 SaveRecordWrites(ctx, fileNumber);
  ClearRecord(ctx, status, fileNumber, lockRecord);
  return written;
}

}  // namespace tk
