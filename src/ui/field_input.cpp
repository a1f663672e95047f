// Field input: typed fields read key by key and exit keys looked up in the key tables
// (filled from the table file by LoadTables in data/configuration).
#include "ui/field_input.h"

#include <algorithm>
#include <cctype>

#include "ui/ui_layer.h"
#include "platform/index_kit.h"
#include "platform/key_texts.h"
#include "platform/program_end.h"
#include "text/format_amount.h"
#include "text/text_justify.h"
#include "ui/screen.h"
#include "values/money.h"

namespace tk {

namespace {

// Upper limit on typed characters, whatever length the caller asks for; a longer field counts as
// full at 66.
constexpr int kFieldBufferSize = 66;
constexpr const char* kKeyNames[] = {"ESC", "UP", "DOWN", "LFT", "RHT", "PLUS", "HYPHEN",
                                     "PGUP", "PGDN", "STAR", "CR", "TAB", "SPCBR"};

// The codes beginning with P take no minus sign; I, F and R do. F and R are handled alike here, as
// are PF and PR.
bool IsNumericType(const std::string& type) {
  return type == "PI" || type == "I" || type == "PF" || type == "PR" || type == "F" || type == "R";
}
bool IsSignedType(const std::string& type) { return type == "I" || type == "F" || type == "R"; }
bool IsDecimalType(const std::string& type) {
  return type == "PF" || type == "PR" || type == "F" || type == "R";
}

// What an empty field shows.
std::string EmptyField(const std::string& type, int length, int decimals) {
  if (type == "L" || type == "K") return "_";
  if (type == "D") return "__/__/__";
  // Signed types get one more place for the minus. An F field of length 4 with 2 decimals shows
  // five places, the point and two more: eight characters, the same as its full count.
  int width = IsSignedType(type) ? length + 1 : length;
  std::string shown(std::max(width, 0), '_');
  if (IsDecimalType(type) && decimals > 0) shown += "." + std::string(decimals, '_');
  return shown;
}

// Number of characters that fill the field.
int FullCount(const std::string& type, int length, int decimals) {
  if (type == "D") return 6;
  if (type == "I") return length + 1;
  if (type == "PF" || type == "PR") return length + decimals + 1;
  // Counts the minus and the point. With length 3 and 2 decimals, -123.45 fills all seven places,
  // but 123.45 has six and so waits for Enter.
  if (type == "F" || type == "R") return length + decimals + 2;
  if (type == "K") return 0;
  return length;
}

// Screen offset of the character at buffer position i (dates skip the slashes).
int CharOffset(const std::string& type, int i) {
  // Positions 0 to 5 map to offsets 0, 1, 3, 4, 6 and 7, leaving offsets 2 and 5 to the slashes.
  if (type == "D") return i + i / 2;
  return i;
}

// Whether the type takes character c after the buffer's contents.
bool Accepts(const std::string& type, int length, int decimals, const std::string& buffer, int c) {
  if (type == "A") return c >= 0 && c <= 255 && IsTextFieldCharacter(static_cast<unsigned char>(c));
  if (type == "L") return c == 'Y' || c == 'N';
  if (type == "K") return false;
  if (type == "D") return c >= '0' && c <= '9';
  if (!IsNumericType(type)) return false;
  bool digit = c >= '0' && c <= '9';
  if (c == '-') return IsSignedType(type) && buffer.empty();
  if (c == '.') return IsDecimalType(type) && buffer.find('.') == std::string::npos;
  if (!digit) return false;
  size_t point = buffer.find('.');
  if (point != std::string::npos) return static_cast<int>(buffer.size() - point - 1) < decimals;
  int digits = static_cast<int>(std::count_if(buffer.begin(), buffer.end(), [](char b) { return b >= '0' && b <= '9'; }));
  return digits < length;
}

std::string FormatTypedAmount(const std::string& typed, int width, int decimals);

// The value written over the field when it ends.
std::string Redisplay(const std::string& type, int length, int decimals, const std::string& typed) {
  int kind = 1;
  std::string text = typed;
  if (type == "A") {
    if (length == 1) return typed;
    LeftJustify(kind, length, 0, text);
    return text;
  }
  if (type == "L") return typed;
  if (type == "D") {
    std::string shown = typed;
    if (shown.size() == 6) shown = shown.substr(0, 2) + "/" + shown.substr(2, 2) + "/" + shown.substr(4, 2);
    return shown;
  }
  if (type == "PI" || type == "I") {
    kind = 2;
    RightJustify(kind, type == "I" ? length + 1 : length, 0, text);
    return text;
  }
  if (IsDecimalType(type)) {
    // The width covers the places before the point, including the one for a minus; the decimals
    // are passed on separately.
    int width = IsSignedType(type) ? length + 1 : length;
    if (decimals > 0) return FormatTypedAmount(typed, width, decimals);
    kind = 2;
    RightJustify(kind, width, 0, text);
    return text;
  }
  return typed;
}

// A typed decimal number formatted to its field.
std::string FormatTypedAmount(const std::string& typed, int width, int decimals) {
  Decimal value = Decimal::ValueOf(typed);
  std::string text;
  FormatAmount(text, width, decimals, value);
  return text;
}

// Ordinary keys arrive as decimal character codes, such as 13 or 100, which never start with 0, so
// a three-character text with a leading zero marks an extended key.
bool IsExtendedKey(const std::string& key) { return key.size() == 3 && key[0] == '0'; }

}  // namespace

bool IsTextFieldCharacter(unsigned char code) { return (code >= 32 && code <= 125) || (code >= 128 && code <= 254); }

void EndReadSnapshots(UiLayer& ctx) {
  if (!ctx.os.kit) return;
  ctx.os.kit->EndSnapshots();
  // The clerk is awaited: an index log that has grown is folded now, not at a commit.
  ctx.os.kit->FoldGrownLogs();
}

bool IsKeyName(const std::string& result) {
  return std::find(std::begin(kKeyNames), std::end(kKeyNames), result) != std::end(kKeyNames);
}

void InputField(UiLayer& ctx, int column, int row, const std::string& type, int length, int decimals) {
  ctx.screen.FieldResult.clear();
  InputFieldTyped(ctx, column, row, type, length, decimals);
}

void InputFieldTyped(UiLayer& ctx, int column, int row, const std::string& type, int length, int decimals) {
  auto& s = ctx.screen;
  Console& console = *ctx.os.console;
  // 1. Row 24 fields sit on row 25.
  if (row == 24) row = 25;
  // 2. Empty buffer, the empty field drawn, cursor on its first position.
  std::string buffer;
  ShowAt(ctx, row, column, EmptyField(type, length, decimals), 1);
  console.SetCursor(row, column);
  // 3. A key already typed by the caller is the first keystroke.
  std::string pending;
  if (!s.FieldResult.empty()) pending = std::to_string(static_cast<unsigned char>(s.FieldResult[0]));
  int full = std::min(FullCount(type, length, decimals), kFieldBufferSize);
  bool endedByExitKey = false;
  // 4. Key loop.
  for (;;) {
    // No read snapshot may stay open while the clerk is awaited.
    if (pending.empty()) EndReadSnapshots(ctx);
    std::string key = pending.empty() ? ReadKeyKeepingClock(ctx) : pending;
    pending.clear();
    // A character the screen and the files cannot hold is refused aloud, never dropped unheard.
    if (key == kCharacterNotInCodePage) {
      SoundBell(ctx);
      continue;
    }
    int code = 0;
    if (IsExtendedKey(key) && (!buffer.empty() || s.ExitKeys.empty())) {
      code = 0;
    } else if (!buffer.empty()) {
      code = std::atoi(key.c_str());
    } else {
      bool found = false;
      std::string value;
      for (size_t i = 0; i < s.ExitKeys.size() && !found; ++i) {
        if (s.ExitKeys[i] == '0') continue;
        TableLookup(ctx, key, value, static_cast<int>(i) + 1, found);
      }
      if (found) {
        s.FieldResult = value;
        endedByExitKey = true;
        break;
      }
      code = IsExtendedKey(key) ? 0 : std::atoi(key.c_str());
    }
    if (type == "K") continue;
    if (code == 13) {
      if (type == "D" && buffer.size() != 6) continue;
      break;
    }
    if (code == 8) {
      if (buffer.empty()) continue;
      buffer.pop_back();
      int at = column + CharOffset(type, static_cast<int>(buffer.size()));
      ShowAt(ctx, row, at, "_", 1);
      console.SetCursor(row, at);
      continue;
    }
    if (type == "L" && code >= 'a' && code <= 'z') code = std::toupper(code);
    if (static_cast<int>(buffer.size()) >= full || !Accepts(type, length, decimals, buffer, code)) continue;
    int at = column + CharOffset(type, static_cast<int>(buffer.size()));
    buffer += static_cast<char>(code);
    if (s.EchoOn) {
      ShowAt(ctx, row, at, std::string(1, static_cast<char>(code)), 1);
      if (type == "D" && (buffer.size() == 2 || buffer.size() == 4)) PrintAt(ctx, row, at + 1, "/");
    }
    console.SetCursor(row, at + 1 + ((type == "D" && (buffer.size() == 2 || buffer.size() == 4)) ? 1 : 0));
    if (static_cast<int>(buffer.size()) >= full) {
      console.SetCursor(row, at);
      if (s.AutoEnd) break;
    }
  }
  // 5. The typed characters as the result, redisplayed formatted.
  if (!endedByExitKey) {
    s.FieldResult = buffer;
    SetColour(ctx, 1);
    console.SetCursor(row, column);
    if (s.EchoOn && type != "K") PrintAt(ctx, row, column, Redisplay(type, length, decimals, buffer));
  }
  // 6. Back to the defaults for the next field.
  s.ExitKeys.clear();
  s.EchoOn = true;
  s.AutoEnd = true;
}

void TableLookup(UiLayer& ctx, const std::string& key, std::string& value, int tableNumber, bool& found) {
  auto& tables = ctx.screen.keyTables.tables;
  if (tableNumber < 1 || tableNumber > static_cast<int>(tables.size())) {
    static constexpr const char* kUndefined = " TABLE STRING REFERS TO UNDEFINED TABLE";
    ShowAt(ctx, 25, 1, kUndefined, 1);
    throw ProgramEnd{3, kUndefined, "", "", kLastScreenRow, kLastScreenRow};
  }
  const auto& table = tables[tableNumber - 1];
  std::string wanted = RightJustified(key, 3);
  value.clear();
  int low = 1, high = static_cast<int>(table.size());
  while (low <= high) {
    int middle = (low + high + 1) / 2;
    std::string entry = RightJustified(table[middle - 1].first, 3);
    if (entry == wanted) {
      value = table[middle - 1].second;
      found = true;
      return;
    }
    if (wanted < entry) high = middle - 1;
    else low = middle + 1;
  }
}

}  // namespace tk
